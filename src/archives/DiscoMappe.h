#pragma once
// Map update disks: a folder holding "DBTEMP.MDB" (table MAPPE, one record per
// map) and the map-set files <type>/<brand>/<model>/<file>.LVT. A disk is made
// from the map archive of one installation (CreaDiscoMappe) and merged into
// the archive of another (RipriMappe); both assemble or unpack it in the
// folder TEMP of the program folder.
//
// A disk comes from outside: every record read from it is judged before its
// names become folder and file names, and a bad one is left out.

#include "platform/Cammino.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QTreeWidget;
class Tabella;
class VociCartelle;
struct ChiaveMappa;

// The disk's database file and the folders of its map-set files.
inline constexpr const char *FileDiscoMappe = "DBTEMP.MDB";

// Why a map record cannot be taken (type, brand, model, file as read).
enum class MappaRifiutata {
    Nessuna,
    Tipo,  // the type is not LPG or CNG
    Vuota, // brand, model or file empty (or Null)
    Lunga, // longer than its field in the MAPPE table
    Nome,  // brand, model or file would not stay one name inside its folder
};

// Judges the four names of a map record: the type is "LPG" or "CNG" (any
// letter case, no blanks), brand, model and file (taken trimmed) are not
// empty, fit their fields and are each one name of a path (ControlloNome).
MappaRifiutata ControlloMappaDisco(const QString &tipo, const QString &marca, const QString &modello,
                                   const QString &file);

// A map record as the tree and the restore use it.
struct MappaDisco {
    QString tipo, marca, modello, file; // the type in capitals, the rest trimmed
    QVariant nota;
    // As every message names it (the overwrite question first).
    QString nome() const { return tipo + u'\\' + marca + u'\\' + modello + u'\\' + file; }
};

// The map a key of the picker stands for: the type in capitals (as the
// archive stores it, whatever its letter case on a disk), the rest trimmed.
MappaDisco MappaScelta(const ChiaveMappa &chiave);

// The records of a MAPPE table that ControlloMappaDisco accepts, in PER_NOME
// order; `rifiutate` gets how many it refused. With `disco` (the disk's
// folder) a map whose file there is a link, or lies under a folder that is
// one, is refused too: nothing of a disk is read through a link. Each folder
// of the disk is listed once for all the records.
QList<MappaDisco> MappeValide(Tabella &tabella, int *rifiutate, const QString &disco = {});

// An entry of the folder named `nome`, in any letter case, is a link (one
// that leads nowhere too).
bool VoceCollegata(const QString &cartella, const QString &nome);

// The entries of the folder named `nome` without regard to letter case, of
// every kind (a link that leads nowhere, a pipe...), the one an update disk
// uses first: the exact spelling, else the first by name. The others are
// not used: the disk screens name them.
QStringList VociDisco(const QString &cartella, const QString &nome);
// The disk's database as the restore uses it (empty when there is none), and
// in `nonUsati` every other entry of the same name in another letter case.
QString DatabaseDisco(const QString &disco, const QString &nome, QStringList *nonUsati = nullptr);

// The records of a MAPPE table (its index PER_NOME chosen) read once, in one
// walk, and looked up by their four names as a seek "=" on that index finds
// them: without regard to letter case or trailing blanks, the first in the
// index's order of the records that match. For an act that looks up
// thousands of maps in a table that does not change meanwhile.
class RecordMappe {
public:
    struct Record {
        QString tipo, marca, modello, file;
        QVariant nota;
    };
    // Reads the table; false when it could not be read whole (each map is
    // then to be sought in the table itself).
    bool Leggo(Tabella &tabella);
    // The record of those names; null when there is none.
    const Record *Cerca(const QString &tipo, const QString &marca, const QString &modello, const QString &file) const;
    // Tells that a record of those names was written meanwhile (by the act itself).
    void Aggiunto(const Record &record);

private:
    QHash<QStringList, Record> m_record;
};

// Takes out of a tree filled by CaricoAlberoMappe every node that does not
// belong to one of the maps given (at its own depth), so that a refused
// record leaves nothing behind; a tree left with its root only is emptied.
void TengoSoloMappe(QTreeWidget *albero, const QList<MappaDisco> &mappe);

// The map-set file <radice>/<type>/<brand>/<model>/<file>.LVT, each name
// matched against what exists as CercoMappa matches it (letter case and
// blanks around a name aside); empty when the path would leave `radice`, when
// a link stands on it (the file or a folder above it), or when more than one
// file bears those names. An act that looks up many maps gives `voci`, its
// listings of the folders below `radice` (CercoMappa). *trovato tells whether
// an entry of those names was found (a new file is made otherwise).
QString FileMappaIn(const QString &radice, const QString &tipo, const QString &marca, const QString &modello,
                    const QString &file, VociCartelle *voci = nullptr, bool *trovato = nullptr);

// The map-set file of a map on a disk (or on its copy in TEMP), for the
// record's names as the record spells them (trimmed; the file without its
// extension). Every entry that bears those names (CercoMappa: letter case and
// blanks aside, at every level) counts: one alone is the map's file; of
// several, only the one spelled as the record names it, "<file>.LVT" in the
// folders the record names (as a disk is written), is the map's file, and
// none when no entry is spelled so. Whatever is not taken is named in
// `nonUsati`, as its path below `disco` ("lpg/Fiat/Punto/M1.LVT"): no twin's
// bytes are ever taken in silence. `voci` as for FileMappaIn.
struct FileDiscoMappa {
    QString file;          // the path of the map's file; empty when there is none to take
    QStringList nonUsati;  // the other entries that bear the map's names
};
FileDiscoMappa FileMappaDisco(const QString &disco, const QStringList &nomi, VociCartelle *voci = nullptr);

// Copies the disk in `disco` (its database as DatabaseDisco finds it and its
// LPG and CNG folders, names matched as CercoMappa matches them) into
// `immagine`, which must not exist; each folder keeps its own name, so that
// folders whose names differ only in letter case or blanks stay apart. The disk itself is only read, and never
// through a link: a database that is a link is not copied, a link in the
// folders is left out. False when the database could not be copied, with the
// step refused (the disk's folder, the image's, the database read or
// written) in *motivo when one was; a map-set file that could not be copied
// shows later as missing, and why (its folder's copy refused) is in *motivo
// all the same.
bool CopioDiscoMappe(const QString &disco, const QString &immagine, Cammino::Esito *motivo = nullptr);

// The database that CopioDiscoMappe copies can be read: when the copy failed
// all the same, it was the image's folder that could not be written.
bool DiscoMappeLeggibile(const QString &disco);

// Puts the disk image `immagine` in place of the map content of an older disk
// in `destinazione` (its DBTEMP.MDB and its LPG and CNG folders; anything else
// stays). The new content is copied into a new folder inside the destination
// first and only then swapped in, so that when the medium is read-only or full
// the old disk stays whole. Makes the destination when missing.
// False, with nothing changed, when SolaLetturaNelDisco finds a read-only
// entry there; when a file of the new content could not be written there,
// *motivo says why (the medium full...), naming it.
bool SostituiscoDisco(const QString &immagine, const QString &destinazione, QString *motivo = nullptr);
// The first read-only entry (its owner-write bit off) of the map content of a
// disk in `disco`: its DBTEMP.MDB and its LPG and CNG folders (any letter
// case) and everything in them, as a path below `disco`; empty when there is
// none. Such a disk is not replaced: it would not go whole, and a read-only
// file is its owner's.
QString SolaLetturaNelDisco(const QString &disco);
// Puts back together a map disk in `disco` whose swap was cut short.
bool RiparoDiscoMappe(const QString &disco);
// The disk's DBTEMP.MDB is a link, or its swap cut short would bring one in
// (RiparoConCollegamenti): nothing of the disk is read or moved.
bool DiscoMappeCollegato(const QString &disco);
