#pragma once
// Start-up: prepares the program folder (leftovers of a run that was cut
// short go), resets the link and ECU state, reads language and serial
// settings, puts the archives in step with their folders (map-set files
// without their archive record get one, map folders of one name become one,
// data sheets without their folder get it), opens the port, fills the
// tables and shows the main window.

#include <QString>
#include <QStringList>

class Applicazione;

// Runs the start-up in its order in the given program folder. Answers whether
// the program goes on: false, having done nothing, when another copy of the
// program runs in that folder; false after a box naming it when something
// at the running-copy lock's name keeps that from being told (see
// IstanzaUnica); false too when an end was asked for by a
// signal during the start-up (see FineProgramma), which then stops before
// the port is opened or once its box closed, and shows no main window.
bool Main(Applicazione &app, const QString &cartella);

// The start's first work on the program folder, once the archive folders
// are there: a map-set save or deletion and a data sheet's saving that a kill
// cut short are finished or undone, as their notes tell, and what the last
// run left (its frame log, its map read's scratch file, the scratch files of
// writes cut short) goes. What another copy of the program (in another
// program folder sharing MAPPATURE or DATI) is doing at that moment is left to
// it. What stands at a name of the program's own and is
// left alone (a pipe, a link, a read-only file, a note that cannot be used),
// and a file that cannot be written, are named in *rifiutati.
void RiprendoFile(Applicazione &app, QStringList *rifiutati);
// The archives in step with their folders (see AllineoArchivioMappe,
// AllineoArchivioSoftware and AllineoArchivioDati), once the language is read;
// refusals named in *rifiutati.
void AllineoArchivi(Applicazione &app, QStringList *rifiutati);

void InizializzoComunicazione(Applicazione &app);
void AzzeroStatoCentralina(Applicazione &app);

// Program folder as every path is built from: blanks trimmed, no trailing separator.
QString NormalizzoPercorso(const QString &cartella);
