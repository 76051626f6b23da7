#pragma once
// Registers the factories of the shell's screens (main menu, about box,
// identification screen, language, serial-port and password dialogs) and
// makes the program's pictures available. Start-up calls it before the main
// window is created, since the main window's load opens the main menu.

#include "shell/VersioneProgramma.h"

class Applicazione;

void RegistroSchermateShell(Applicazione &app, const DatiVersione &versione = DatiVersione::delProgramma());
