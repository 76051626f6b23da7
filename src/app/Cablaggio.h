#pragma once
// Puts the program's parts together at start-up: the screens' factories and
// the ECU link with the hooks it calls in the other parts.

class Applicazione;
class Collegamento;

// Registers every screen the program can open by name.
void RegistroTutteLeSchermate(Applicazione &app);
// Creates the application's ECU link and wires its hooks in the screens'
// layers (the main menu's refresh, the recording's, below).
void CreoCollegamento(Applicazione &app);
// Wires the recording to the rest: the link's full ring, what the program's
// end writes (the samples a recording still holds) and the recording's stop
// when the serial port is lost.
void CollegoRegistrazione(Applicazione &app, Collegamento &collegamento);
