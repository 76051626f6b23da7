#pragma once
// Start-up: prepares the program folder (leftovers of a run that was cut
// short go), resets the link and ECU state, reads language and serial
// settings, puts the archives in step with their folders (map-set files
// without their archive record get one, map folders of one name become one,
// data sheets without their folder get it), opens the port, fills the
// tables and shows the main window.

#include <QString>

class Applicazione;

// Runs the start-up in its order in the given program folder. Answers whether
// the program goes on: false, having done nothing, when another copy of the
// program runs in that folder; false too when an end was asked for by a
// signal during the start-up (see FineProgramma), which then stops before
// the port is opened or once its box closed, and shows no main window.
bool Main(Applicazione &app, const QString &cartella);

void InizializzoComunicazione(Applicazione &app);
void AzzeroStatoCentralina(Applicazione &app);

// Program folder as every path is built from: blanks trimmed, no trailing separator.
QString NormalizzoPercorso(const QString &cartella);
