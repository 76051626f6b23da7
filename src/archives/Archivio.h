#pragma once
// The archive databases: one file each (the ".MDB" names are kept; the content
// is SQLite), opened for one operation and closed after it.
//
//   Archivio db;
//   if (db.apri(percorso, {&SchemaMappe()}, ModoApertura::Esclusivo)) {
//       Tabella t = db.tabella(SchemaMappe());
//       t.Indice("PER_NOME");
//       t.Cerca(Ricerca::Uguale, {tipo, marca, modello, file});
//       ...
//   }
//   db.chiudi();   // also harmless after a failed open, or twice
//
// Opening exclusively (read-write) creates the file when it is missing, adds
// the tables, fields and indexes that are missing and keeps everything else;
// what it adds is checked before it is committed, and a change that would
// leave the file damaged is rolled back (the open is refused, the file left as
// it was). A file that fails the integrity check is repaired on a copy, which
// takes the file's place only once it has taken the tables, fields and
// indexes and, opened afresh, passes its check with all of them (a damaged
// file whose repaired copy cannot be prepared is refused and left as it was). A file that is not a database, or that stays damaged, is
// reported through errore() and left exactly as it was: never replaced by an
// empty database. An empty file (a creation cut short) holds nothing and is
// made a new archive. While open, no other connection (of this program or
// another) can open the file.
//
// Opening read-only never creates, repairs or writes the file (its bytes stay
// the same); it fails when the file is missing, damaged, or lacks a table or
// field of the schemas. Other readers may open it meanwhile, no writer can.
//
// A path that is a link (set up by the technician, maybe to a link again) is
// opened through it: records go to the file it leads to, and a repair
// prepares its copy beside that file, in that file's folder, and puts it in
// that file's place; the link stays as it is. Refused, naming the link and
// leaving both as they are: a link that leads to no file (nothing is created
// through it), and, opening exclusively, one that leads to a read-only file
// (only the archive's own file has its read-only attribute cleared).
//
// Every value reaches the database as a bound parameter; only names from the
// program's own schemas (Schema.h) appear in SQL text.

#include "archives/Schema.h"
#include "archives/Tabella.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

enum class ModoApertura {
    Esclusivo,   // read-write, exclusive; creates and repairs what it must
    SolaLettura, // read-only; touches nothing
};

class Archivio {
public:
    Archivio();
    ~Archivio();
    Archivio(const Archivio &) = delete;
    Archivio &operator=(const Archivio &) = delete;

    // Opens the file with the given tables (an open archive is closed first).
    // Answers true when the archive is open and usable; otherwise errore()
    // says why and the archive is closed. The folder is not created here.
    bool apri(const QString &percorsoFile, const QList<const SchemaTabella *> &schemi, ModoApertura modo);
    bool aperto() const;
    // Closes; every table-type recordset taken from it stops working. Never fails.
    void chiudi();

    // A table-type recordset on one of the schemas it was opened with; an
    // invalid one (every operation fails) when closed or not among them.
    Tabella tabella(const SchemaTabella &schema);

    // The records added, changed or deleted from Inizio() on are written
    // together by Confermo() (a program stopped before leaves none of them;
    // so does Annullo(), or closing). False when the archive is closed, open
    // for reading only, or SQLite refuses.
    bool Inizio();
    bool Confermo();
    void Annullo();

    QString percorso() const { return m_percorso; }
    bool solaLettura() const { return m_modo == ModoApertura::SolaLettura; }
    // Why the last open failed, for the technician.
    QString errore() const { return m_errore; }

private:
    std::shared_ptr<ConnessioneArchivio> m_conn;
    QList<const SchemaTabella *> m_schemi;
    QString m_percorso;
    QString m_errore;
    ModoApertura m_modo = ModoApertura::Esclusivo;
};

// Repairs and compacts the database "<percorsoSenzaEstensione>.MDB" in place:
// the file is checked and, when damaged, its indexes rebuilt on a copy; a
// compacted copy is written next to it, checked to hold the same records, and
// put in place of the file in one atomic step. A link is never replaced: the
// file it leads to is repaired in its own folder (refused when that file is
// read-only). When anything fails the file is
// left as it was and the answer is false (with the reason in *errore). The
// file must not be open meanwhile.
bool CompattoDataBase(const QString &percorsoSenzaEstensione, QString *errore = nullptr);
// The same for a database given by its whole file name. `provaCopia`, when
// given, runs on the checked copy before it takes the file's place (the file
// still locked); when it answers false (its reason in its second argument) the
// copy is dropped and the file stays as it was.
using ProvaCopia = std::function<bool(const QString &copia, QString *errore)>;
bool CompattoFile(const QString &percorsoFile, QString *errore = nullptr, const ProvaCopia &provaCopia = {});
