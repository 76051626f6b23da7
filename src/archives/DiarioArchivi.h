#pragma once
// The notes a save or a deletion writes down before it touches a file or a
// record, so that a program killed in the middle is finished or undone at the
// next start: a small hidden file of the program's own beside the archive
// (MAPPATURE/.VORNTELLAN-MAPPE for map sets, DATI/.VORNTELLAN-SCHEDA for the
// recording data sheet), written whole (never through a link, never over
// anything but a plain file of its own) and removed once the act is done.

#include "platform/Cammino.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace DiarioArchivi {

// Writes the note whole; false (with the reason naming the file) when it cannot be.
bool Scrivo(const QString &file, const QJsonObject &nota, QString *errore = nullptr);
// The note, when a plain file of the program's stands at the name and holds
// one; nothing otherwise (*esito says what stands there instead, if anything).
std::optional<QJsonObject> Leggo(const QString &file, Cammino::Esito *esito = nullptr);
// Removes the note (only a plain file: anything else stays, and the answer is false).
bool Tolgo(const QString &file);
// The words of a refusal of a note that cannot be used (not one the program
// wrote, or damaged), naming it.
QString Inutile(const QString &file);

// A text, or Null, as the note keeps it.
QJsonValue Valore(const QVariant &v);
QVariant DaValore(const QJsonValue &v);
QJsonArray Lista(const QStringList &l);
QStringList DaLista(const QJsonValue &v);

} // namespace DiarioArchivi

// Finishes or undoes a map-set save or deletion that a kill cut short, as its
// note MAPPATURE/.VORNTELLAN-MAPPE tells (see ReadMappe and CancelMappe): a
// map set saved whose record was committed gets its new file, any other keeps
// its old file and record; a map set whose record a deletion removed loses its
// file too, any other keeps both. A note that does not say what to finish
// (damaged, or naming a file that is not its record's own) changes nothing,
// stays and is named. Run at start-up before the scratch files
// are cleaned up (a save's new content waits in one). False (the note kept
// for the next start) when the archive cannot be opened or a file cannot be
// put in agreement; refusals naming the entries in *rifiutati.
bool RiprendoMappeInterrotte(const QString &cartellaProgramma, QStringList *rifiutati = nullptr);
// The note's path.
QString DiarioMappe(const QString &cartellaProgramma);
