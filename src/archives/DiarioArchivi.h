#pragma once
// The notes a save or a deletion writes down before it touches a file or a
// record, so that a program killed in the middle is finished or undone at the
// next start: a small hidden file of the program's own beside the archive
// (MAPPATURE/.VORNTELLAN-MAPPE for map sets, DATI/.VORNTELLAN-SCHEDA for the
// recording data sheet), written whole (never through a link, never over
// anything but a plain file of its own) and removed once the act is done.
//
// The act holds a lock (BloccoFile) on a file beside its note
// ("<note>.lock") from before the note is written until after it is
// removed; a start finishes or undoes a note only when it can take that
// lock at once, and looks at the note only once it holds it. Two program
// folders may share MAPPATURE or DATI (each a link to one folder): a start
// never finishes what another copy is doing.

#include "platform/BloccoFile.h"
#include "platform/Cammino.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class Archivio;

namespace DiarioArchivi {

// Writes the note whole; false (with the reason naming the file) when it cannot be.
bool Scrivo(const QString &file, const QJsonObject &nota, QString *errore = nullptr);
// The same for the note `nome` of a folder the caller holds open.
bool Scrivo(const Cammino::Cartella &cartella, const QString &nome, const QJsonObject &nota,
            QString *errore = nullptr);
// Writes a note already made into JSON text (for a note of thousands of
// maps, made without a document of its own in memory): the same checks.
bool ScrivoTesto(const QString &file, const QByteArray &testo, QString *errore = nullptr);
// Adds a text to JSON being made, as a JSON string.
void AggiungoTesto(QByteArray &json, QStringView testo);
// Adds a list of texts to JSON being made, as a JSON array (as Lista makes it).
void AggiungoLista(QByteArray &json, const QStringList &lista);
// The largest note of the map sets a start reads: a restore of the largest
// update disk the program makes (100,000 maps, with names as long as the
// archive takes) fits in it with room to spare. The other notes are small.
inline constexpr qint64 kMassimoNotaMappe = qint64(96) << 20;
inline constexpr qint64 kMassimoNota = qint64(1) << 20;
// The note, when a plain file of the program's stands at the name and holds
// one, of at most `massimo` bytes; nothing otherwise (*esito says what stands
// there instead, if anything; a larger file reads as no note of the program's).
std::optional<QJsonObject> Leggo(const QString &file, Cammino::Esito *esito = nullptr, qint64 massimo = kMassimoNota);
// The same, each element of its array `chiave` ("mappe") given to `mappa`
// in turn and left out of the answer: what is held while a note is read
// stays a few times its size (a restore's note names every map). *lista:
// whether the note has such an array.
std::optional<QJsonObject> Leggo(const QString &file, const std::function<void(const QJsonObject &)> &mappa,
                                 bool *lista, Cammino::Esito *esito = nullptr, qint64 massimo = kMassimoNotaMappe,
                                 const char *chiave = "mappe");
// The same on the note's bytes (for the fuzz target).
std::optional<QJsonObject> Leggo(const QByteArray &testo, const std::function<void(const QJsonObject &)> &mappa,
                                 bool *lista, const char *chiave = "mappe");
// Removes the note (only a plain file: anything else stays, and the answer is false).
bool Tolgo(const QString &file);
// The lock file beside the note `file`.
QString FileBlocco(const QString &file);
// For an act about to write the note `file`: takes its lock into *blocco,
// waiting a little while another copy's act holds it; false, with the
// reason naming the lock file in *errore, when it cannot.
bool PrendoPerScrivere(BloccoFile &blocco, QString *errore = nullptr);
// For a start about to finish or undo what the note `file` says: true when
// it may, the note's lock taken into *blocco at once; the start then looks
// at the note and at the act's files (nothing it saw before proves
// anything), and the lock file goes with the lock when nothing is left to
// do. False when another copy is making that act (its note and the files it
// names are that copy's: nothing is said), or when the lock cannot be taken
// (named in *rifiutati, unless nothing stands at the note's name nor at the
// lock's); the note then stays.
bool PrendoPerRiprendere(const QString &file, BloccoFile &blocco, QStringList *rifiutati = nullptr);
// For tests: called with the note's name once a start holds its lock, before
// it looks at the note. Null: nothing is called.
void ImpostoSpiaRipresa(std::function<void(const QString &nota)> spia);
// The words of a refusal of a note that cannot be used (not one the program
// wrote, or damaged), naming it.
QString Inutile(const QString &file);
// The same, naming in the one line the scratch files that the note may name
// and that stay with it (none: Inutile alone).
QString Inutile(const QString &file, const QStringList &provvisori);
// The words of a note that a start could not look at or read (`letto`: the
// refusal, naming it; anything but "not there"), and that stays for a later
// start, naming in the one line the scratch files it may name, which stay too.
QString Illeggibile(const Cammino::Esito &letto, const QStringList &provvisori);
// The words of a note whose act a start could not bring to its end: it
// stays for a later start, and so do the scratch files named in the one line.
QString NonFinita(const QString &file, const QStringList &provvisori);
// Any other reason a note stays, naming the scratch files that stay with it
// in the same way (none: `testo` alone).
QString ConProvvisori(const QString &testo, const QStringList &provvisori);

// The mark of an act whose records are written in one transaction: a new
// one for each act, written in the transaction (ScrivoSegno, which drops
// any left by earlier acts), so that a start tells whether the records were
// committed (SegnoPresente) also when no record changed; removed once the
// act's note has gone (TolgoSegno). On the map archive opened with its marks
// (AproArchivioMappeConAtti).
QString NuovoSegno();
bool ScrivoSegno(Archivio &db, const QString &segno);
bool SegnoPresente(Archivio &db, const QString &segno);
void TolgoSegno(Archivio &db, const QString &segno);

// A text, or Null, as the note keeps it.
QJsonValue Valore(const QVariant &v);
QVariant DaValore(const QJsonValue &v);
QJsonArray Lista(const QStringList &l);
QStringList DaLista(const QJsonValue &v);

} // namespace DiarioArchivi

// Finishes or undoes a map-set save, deletion or update-disk restore that a
// kill cut short, as its note MAPPATURE/.VORNTELLAN-MAPPE tells (see
// ReadMappe, CancelMappe and RipriMappe): a map set saved whose record was
// committed (with the note's new note) gets its new file, any other keeps
// its old file and record (a new one: neither); a restore whose mark is in
// the archive (its records committed) gives every map its new file, and
// none otherwise; a map set whose record a deletion removed loses its file
// too, any other keeps both. Only a plain file is put in a map set's place:
// anything else at a scratch name stays, named, and the map set keeps what
// it had. A note that does not say what to finish (damaged, too large, or
// naming a file that is not its record's own) changes nothing: it stays, and
// so do the scratch files it may name, named with it in one line. Then, the
// note's lock still held and no note left, the scratch files that writes
// cut short left in MAPPATURE and its map folders go
// (CancelloScrittureInterrotte); while another copy holds the lock, or while
// a note is kept, they stay. False (the note kept for the next start) when
// the archive cannot be opened or a file cannot be put in agreement;
// refusals naming the entries in *rifiutati.
bool RiprendoMappeInterrotte(const QString &cartellaProgramma, QStringList *rifiutati = nullptr);
// The note's path.
QString DiarioMappe(const QString &cartellaProgramma);
