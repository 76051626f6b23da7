#pragma once
// Puts the program's parts together at start-up: the screens' factories and
// the ECU link with the hooks it calls in the other parts.

class Applicazione;

// Registers every screen the program can open by name.
void RegistroTutteLeSchermate(Applicazione &app);
// Creates the application's ECU link and wires its hooks, and what the
// program's end writes (the samples a recording still holds).
void CreoCollegamento(Applicazione &app);
