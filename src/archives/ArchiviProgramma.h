#pragma once
// The program's four archives and their openers:
//   table MAPPE    in "ARCHMAPPE.MDB" (folder MAPPATURE) and "DBTEMP.MDB" (map update disks)
//   table SOFTWARE in "SOFTWARE.MDB"  (folder SOFTWARE)  and "SOFTRIPR.MDB" (software update disks)
//   table DATI     in "ARCHDATI.MDB"  (folder DATI), the recordings catalogue
//
// Texts are stored trimmed; an empty note is stored as Null (TestoONull) and
// read back as an empty text (Tabella::Testo).
//
// The openers answer true when the archive is open and usable. Opened
// exclusively (the default) an archive is created with its table and indexes
// when missing and repaired when damaged; a file that cannot be opened is
// left as it is and the answer is false, with the reason in db.errore().
// Opened read-only (an update disk that should stay as it is) nothing is
// created or written. Close with db.chiudi() (harmless when not open).

#include "archives/Archivio.h"

// Field and index names of the tables.
namespace CampiMappe {
inline constexpr const char *TipoImpianto = "TipoImpianto";
inline constexpr const char *Marca = "Marca";
inline constexpr const char *Modello = "Modello";
inline constexpr const char *File = "File";
inline constexpr const char *Note = "NOTE";
inline constexpr const char *PerNome = "PER_NOME"; // TipoImpianto, Marca, Modello, File; primary
}
namespace CampiSoftware {
inline constexpr const char *NomeSW = "NomeSW";
inline constexpr const char *Versione = "Versione";
inline constexpr const char *Note = "NOTE";
inline constexpr const char *PerNome = "PER_NOME"; // NomeSW; primary
}
namespace CampiDati {
inline constexpr const char *Marca = "MARCA";
inline constexpr const char *Modello = "MODELLO";
inline constexpr const char *File = "FILE";
inline constexpr const char *Note = "NOTE";
inline constexpr const char *PerMarcaMod = "PER_MARCAMOD"; // MARCA, MODELLO; not unique
inline constexpr const char *PerFile = "PER_FILE";         // MARCA, MODELLO, FILE; primary
}
// The mark of a map-disk restore in the map archive: one row, written in the
// transaction of the restore's records, so that the records committed and
// the mark are one (see RipriMappe and RiprendoMappeInterrotte).
namespace CampiAtti {
inline constexpr const char *Atto = "Atto"; // never shown
inline constexpr const char *PerAtto = "PER_ATTO"; // Atto; primary
}

const SchemaTabella &SchemaMappe();
const SchemaTabella &SchemaSoftware();
const SchemaTabella &SchemaDati();
// Table ATTI of "ARCHMAPPE.MDB": the marks of the acts in progress.
const SchemaTabella &SchemaAttiMappe();

// Map archive or map disk database: makes the folder (not when read-only),
// then opens <cartella>/<nomeFile>.
bool AproArchivioMappe(const QString &cartella, const QString &nomeFile, Archivio &db,
                       ModoApertura modo = ModoApertura::Esclusivo);
// The map archive "ARCHMAPPE.MDB" of `cartella` opened exclusively with its
// table of marks too (added to an archive that lacks it).
bool AproArchivioMappeConAtti(const QString &cartella, Archivio &db);
// Software archive or software disk database, likewise.
bool AproArchivioSoftware(const QString &cartella, const QString &nomeFile, Archivio &db,
                          ModoApertura modo = ModoApertura::Esclusivo);
// The recordings catalogue: makes the folders above `cartella` but not
// `cartella` itself (the program makes DATI at start-up; when it has gone the
// catalogue cannot be opened), then opens <cartella>/<nomeFile> exclusively.
bool AproArchivioDati(const QString &cartella, const QString &nomeFile, Archivio &db);

// Gives every map-set file of the map folders that has no record in the map
// archive a record with an empty note, as storing a map set read from the ECU
// does (file first, record second): a program stopped between the two leaves
// a file that the update-disk picker, which lists records, would leave out.
// Run at start-up. Files are those the map screens list: MAPPATURE/<LPG or
// CNG>/<brand>/<model>/<name>.LVT, hidden folders and links left out; a file
// whose names could not be a record's (not trimmed, too long for their fields,
// or refused for a new name by ControlloNomeNuovo) is left as it is. Records
// without their file are kept (the map writing screen lists files only).
// Answers the number of records added, -1 when the archive cannot be opened
// or written.
// A record's type is stored in capitals, whatever the folder's letter case.
//
// First, folders that the archive cannot tell apart become one (copied in
// from elsewhere, they would leave a record with a file in each): a type
// folder in other letter case or with blanks ("lpg", "Cng ") is merged into
// the type folder in capitals, brand and model folders of one name into the
// first of them (spelled without blanks, capitals first). No file is lost:
// a file whose name the folder it comes into already bears goes only when it
// holds the same bytes; otherwise it comes in under a free name
// ("M1-2.LVT", passing over a name that a record kept without its file
// holds), and its new record gets the note `notaCopia` with XXX
// replaced by where it came from. Entries are moved by renaming, so a
// program stopped meanwhile leaves each file whole, and the next start
// goes on; each rename to a free name is first written down in the hidden
// file MAPPATURE/.VORNTELLAN-UNIONE, so that the next start also gives the
// copies of a merge cut short their notes (the file goes once the records
// are written). Links are never moved, followed or removed: a link stays
// where it is (its folder with it), and a type folder that is a link is not
// merged. Each folder is listed once: the work grows with the number of
// entries.
// The journal is read one line at a time, and never past the size the
// merge writes it to at most.
// What stands at the journal's name and is not the program's own journal (a
// link, a pipe, a folder) is left alone, never waited on, and named in
// *rifiutati. A journal that cannot be read (the system refusing), larger
// than the merge writes, or with a whole line that is not one the merge
// writes (two paths, each percent-encoded as it encodes them) stays, named
// in *rifiutati, and nothing is merged nor given a record; so too while a
// note of the map sets stands (MAPPATURE/.VORNTELLAN-MAPPE, one the start
// could not finish) or the start cannot look whether one does: what those
// may name stays where it is. A read-only journal is read, but the merge
// makes no copies under free names, and it stays, named.
// A map folder that cannot be listed is named with the reason; its map sets
// get no record this time, and the journal stays for the start that lists it.
int AllineoArchivioMappe(const QString &cartellaProgramma, const QString &notaCopia = {},
                         QStringList *rifiutati = nullptr);

// Finishes or undoes, as a whole, a software restore of an update disk that
// was cut short (the program stopped in the middle): when its records were
// committed, each software whose record holds its new state gets its new
// file; otherwise every software keeps its old file. What the restore left
// beside the archive's files goes. Run at start-up, and by every restore
// before it begins. False (all left for the next time) when the archive
// cannot be opened, a file cannot be put in place, the note is another
// archive's (FILES19 shared with another program folder) or cannot be used.
// In DiscoSoftware.cpp. Only what the restore itself made goes: plain files
// of its names whose owner-write bit is on; a folder, a pipe, a link or a
// read-only file of such a name stays, and is named in *rifiutati. A
// read-only software file is never replaced nor removed. A note that does not
// say what to finish (a damaged one), or that cannot be read (anything but
// nothing at its name: the system refused, a folder, a pipe or a link there),
// stays, named in *rifiutati in one line with the first files it may name
// and how many more, and nothing it may name is touched, the act's mark
// included. Only a plain file of the restore's with no other name is put in
// place; an entry that cannot be looked at, or that is not the restore's
// where its new content should be, leaves the note for a later start.
bool AllineoArchivioSoftware(const QString &cartellaProgramma, QStringList *rifiutati = nullptr);
