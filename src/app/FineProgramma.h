#pragma once
// However the program ends, what it holds in memory for its files (the
// samples a recording has not yet written) reaches them, as the main menu's
// exit and the desktop session's end already do:
// - SIGTERM, SIGHUP and SIGINT end it as the desktop session's end does: the
//   held samples written, the main window's close let through, the serial
//   port closed (nothing more reaches the ECU) and the event loops left (a
//   box's too), so that the program returns from main() as after its own
//   exit; during the start-up, the start-up stops at its next step (Main);
// - an end through exit() that the program did not choose (the window
//   system's plugin calls it when the display connection is lost) writes them
//   first, from a handler of exit(), and lets the running-copy lock go; when
//   the display connection is indeed lost the program then ends with status
//   0, as after SIGTERM, instead of the plugin's 1.
// Made by main() before the start-up (with the signals it caught from its
// first moment), for as long as the event loop runs.

class Applicazione;
class SegnaliTermine;

class FineProgramma {
public:
    FineProgramma(Applicazione &app, SegnaliTermine &segnali);
    ~FineProgramma();
    FineProgramma(const FineProgramma &) = delete;
    FineProgramma &operator=(const FineProgramma &) = delete;

    // Once the start-up is done: the handler of exit() is registered again,
    // so that it runs before anything the start-up made for the process's
    // life (a function's static) is destroyed by exit().
    void avviato();
};

// The end that a signal asks for (see above).
void TerminoSuRichiesta(Applicazione &app);
