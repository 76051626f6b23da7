#pragma once
// However the program ends, what it holds in memory for its files (the
// samples a recording has not yet written) reaches them, as the main menu's
// exit and the desktop session's end already do:
// - SIGTERM, SIGHUP and SIGINT end it as the desktop session's end does: the
//   held samples written, the main window's close let through, the serial
//   port closed (nothing more reaches the ECU) and the event loops left, so
//   that the program returns from main() as after its own exit;
// - an end through exit() that the program did not choose (the window
//   system's plugin calls it when the display connection is lost) writes them
//   first, from a handler of exit(), and lets the running-copy lock go; when
//   the display connection is indeed lost the program then ends with status
//   0, as after SIGTERM, instead of the plugin's 1.
// Made by main() after the start-up, for as long as the event loop runs.

#include <memory>

class Applicazione;
class SegnaliTermine;

class FineProgramma {
public:
    explicit FineProgramma(Applicazione &app);
    ~FineProgramma();
    FineProgramma(const FineProgramma &) = delete;
    FineProgramma &operator=(const FineProgramma &) = delete;

private:
    std::unique_ptr<SegnaliTermine> m_segnali;
};

// The end that a signal asks for (see above).
void TerminoSuRichiesta(Applicazione &app);
