// The archive database layer: seeks and walks in the archives' text order,
// writes with their refusals, opening modes, and damaged files that are
// repaired or refused without losing anything.

#include "RecordIn.h"
#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// One catalogue sheet: the three key fields that Aggiungi stores, with the note passed to it
// separately.
struct Scheda {
    QString marca, modello, file;
};

// Sheets stored in this order; the expected orders below refer to their FILE.
const QList<Scheda> &Schede()
{
    // Built once and shared by every test. Its order is the insertion order that the unindexed
    // walk expects (F1, F2, F3, O1, E1, A1, Q1). The three Fiat sheets differ only in the case of
    // the brand, so indexed walks order them by model: Panda (F2), Punto (F1), Uno (F3). The last
    // sheet holds quotes and SQL words in its keys, and the "quotes are data" seek finds it by
    // them.
    static const QList<Scheda> s{
        {"Fiat", "Punto", "F1"}, {"fiat", "Panda", "F2"}, {"FIAT", "Uno", "F3"},
        {"Opel", "Astra", "O1"}, {QString::fromUtf8("Élan"), "Zeta", "E1"}, {"alfa", "147", "A1"},
        {"Quote's", "'); DROP TABLE DATI; --", "Q1"},
    };
    return s;
}

// A file's whole bytes, or the marker "<missing>" when it cannot be opened, so an absent file
// never compares equal to an empty one.
QByteArray Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Plain files only, sorted by name. Tests compare this list with the archive's own name alone, to
// show that no copy or other file is left beside it.
QStringList Voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::Files, QDir::Name);
}

// The FILE values of a walk from the first record of the index.
QStringList Cammino(Tabella &t, const QString &indice)
{
    QStringList r;
    // An empty index name leaves the order the table already has. On a fresh table the "no index"
    // row sees insertion order.
    if (!indice.isEmpty())
        t.Indice(indice);
    // Primo is false on an empty table, which gives an empty list. The walk ends when Successivo
    // reports no further record.
    for (bool ok = t.Primo(); ok; ok = t.Successivo())
        r << t.Testo(CampiDati::File);
    return r;
}

// The chain stops at the first step that fails, so false can come from any of them. Key clashes
// and size limits show up at Aggiorna. The default note is a Null QVariant, and a Null note is
// stored as Null (see "Null note" in dimensioni).
bool Aggiungi(Tabella &t, const Scheda &s, const QVariant &note = QVariant())
{
    return t.Nuovo() && t.Imposta("Marca", s.marca) && t.Imposta("modello", s.modello)
           && t.Imposta(CampiDati::File, s.file) && t.Imposta(CampiDati::Note, note) && t.Aggiorna();
}

// Rebuilds every index of the file in another order than the archives' own,
// after running `prima` on it: the file then fails its integrity check.
void IndiciInAltroOrdine(const QString &file, const char *prima = nullptr)
{
    // SQLite compares text through the collation registered under a name, so rebuilding with a
    // function registered under the archives' name puts the indexes in an order the archives' own
    // comparison disagrees with.
    sqlite3 *h = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
    sqlite3_create_collation(h, Collazione::Nome, SQLITE_UTF8, nullptr,
                             [](void *, int na, const void *a, int nb, const void *b) {
                                 // Negated case-sensitive byte comparison. For example, "A1"
                                 // against "F1" compares negative, the negation is positive, and
                                 // A1 sorts after F1, the reverse of the archive's order.
                                 return -QByteArray(static_cast<const char *>(a), na)
                                             .compare(QByteArray(static_cast<const char *>(b), nb));
                             });
    // Runs before REINDEX, so that whatever it inserts also enters the rebuilt indexes. A failing
    // QCOMPARE here returns only from this helper, which is why the caller checks
    // QTest::currentTestFailed.
    if (prima)
        QCOMPARE(sqlite3_exec(h, prima, nullptr, nullptr, nullptr), SQLITE_OK);
    // Rebuilds every index of every table with the reversed comparison. The archive's integrity
    // check then finds the indexes out of order.
    QCOMPARE(sqlite3_exec(h, "REINDEX", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
}

// The input kept for the archive fuzz target whose repaired copy cannot be
// prepared, as the maps archive it stands for.
QByteArray ArchivioNonRiparabile()
{
    // VT_SOURCE_DIR is a path the build provides. The input is read as bytes, like every other
    // file here.
    const QByteArray ingresso =
        Leggi(VT_SOURCE_DIR "/fuzz/corpus/archivio/maps-field-lost-in-create-text-and-damaged-index");
    // Only an input of exactly this size whose first byte is zero is taken. That byte is dropped
    // and the rest is written as the archive. Anything else gives an empty array, including the
    // "<missing>" marker, and callers check for that.
    return ingresso.size() == 1296 && ingresso.at(0) == '\0' ? ingresso.mid(1) : QByteArray();
}

// Expects "type/brand/model/file", with at least four parts split on '/'. The note is not set, so
// RecordIn later shows it as "<null>".
bool AggiungoMappa(Tabella &t, const QString &record)
{
    const QStringList p = record.split('/');
    return t.Nuovo() && t.Imposta("TipoImpianto", p[0]) && t.Imposta("Marca", p[1]) && t.Imposta("Modello", p[2])
           && t.Imposta("File", p[3]) && t.Aggiorna();
}

QStringList Tutte(const QString &cartella)
{
    // Unlike Voci, this also lists folders, links and hidden entries. A repair's leftover of any
    // kind, or a dangling link, therefore changes the list.
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
}

// A database in memory, in the given encoding, that knows the archives' order.
struct Memoria {
    // Owned handle, closed once in the destructor. Copying is deleted, so no second object closes
    // it again.
    sqlite3 *h = nullptr;
    explicit Memoria(const char *codifica)
    {
        // ":memory:" gives each object a private database that vanishes when the handle closes.
        sqlite3_open(":memory:", &h);
        sqlite3_exec(h, (QByteArray("PRAGMA encoding = '") + codifica + "'").constData(), nullptr, nullptr, nullptr);
        // The comparison queries use COLLATE VTNOCASE, which has to be registered on this handle
        // before they are prepared.
        Collazione::Registra(h);
    }
    ~Memoria() { sqlite3_close(h); }
    Memoria(const Memoria &) = delete;
    Memoria &operator=(const Memoria &) = delete;
};

// The text SQLite makes of a UTF-8 database's bytes when it hands them to a
// UTF-16 comparison.
QString TestoDiSqlite(sqlite3 *utf8, const QByteArray &byte)
{
    sqlite3_stmt *s = nullptr;
    // Bound as a blob and cast to TEXT, the bytes become text in the UTF-8 database unchanged,
    // whether or not they are valid UTF-8.
    sqlite3_prepare_v2(utf8, "SELECT CAST(?1 AS TEXT)", -1, &s, nullptr);
    sqlite3_bind_blob(s, 1, byte.constData(), int(byte.size()), SQLITE_TRANSIENT);
    QString r;
    if (sqlite3_step(s) == SQLITE_ROW)
        r = QString(static_cast<const QChar *>(sqlite3_column_text16(s, 0)), sqlite3_column_bytes16(s, 0) / 2);
    sqlite3_finalize(s);
    return r;
}

// The sign of a comparison of the two values SQLite makes in the archives'
// order, the texts bound as bytes (UTF-8 database) or as UTF-16.
int SegnoDiSqlite(sqlite3 *h, const QVariant &a, const QVariant &b)
{
    // Each comparison in SQL gives 0 or 1, and the difference gives the sign. For a > b it is 1 -
    // 0 = 1. The COLLATE clause on the left operand decides which order both comparisons use.
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT (CAST(?1 AS TEXT) COLLATE VTNOCASE > CAST(?2 AS TEXT))"
                       " - (CAST(?1 AS TEXT) COLLATE VTNOCASE < CAST(?2 AS TEXT))",
                       -1, &s, nullptr);
    for (int i : {1, 2}) {
        const QVariant &v = i == 1 ? a : b;
        // A QString is bound as UTF-16 text, its size times two bytes. Anything else is bound as a
        // blob, which the CAST then treats as text in the database's encoding.
        if (v.typeId() == QMetaType::QString)
            sqlite3_bind_text16(s, i, v.toString().utf16(), int(v.toString().size() * 2), SQLITE_TRANSIENT);
        else
            sqlite3_bind_blob(s, i, v.toByteArray().constData(), int(v.toByteArray().size()), SQLITE_TRANSIENT);
    }
    // 99 stands for a failed step. It equals no expected sign, so a failed statement fails the
    // comparison instead of passing as 0.
    const int r = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 99;
    sqlite3_finalize(s);
    return r;
}

int Segno(int c)
{
    // Collapses any comparison result to -1, 0 or 1. For example, Segno(-7) = 0 - 1 = -1 and
    // Segno(12) = 1 - 0 = 1.
    return (c > 0) - (c < 0);
}

} // namespace

// Each test row works in its own folder under one temporary directory, which is removed with the
// test object.
class TestArchivio : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set by init before every test row, and read through file() and the Apro calls.
    QString m_cartella;

    // The catalogue's path: the same folder and name that the AproArchivioDati calls below
    // receive.
    QString file() const { return m_cartella + "/ARCHDATI.MDB"; }

    // A catalogue holding the sheets above, closed again.
    void Catalogo()
    {
        // The writable open creates the catalogue, because init has already made the folder it
        // needs. Each sheet's note is "note " followed by its FILE, which cerca checks after a
        // match.
        Archivio db;
        QVERIFY2(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db), qPrintable(db.errore()));
        Tabella t = db.tabella(SchemaDati());
        for (const Scheda &s : Schede())
            QVERIFY2(Aggiungi(t, s, "note " + s.file), qPrintable(t.errore()));
    }

private slots:
    void init()
    {
        // currentDataTag is empty for a test without data, which gives "name-". For example,
        // "cerca" with row "= ignores case" gives "cerca-= ignores case", and the blanks become
        // underscores on the next line.
        m_cartella = m_dir.path() + "/" + QTest::currentTestFunction() + "-" + QTest::currentDataTag();
        m_cartella.replace(' ', '_');
        // Made here because AproArchivioDati does not create the catalogue's folder, as creazione
        // shows.
        QVERIFY(QDir().mkpath(m_cartella));
    }

    void cerca_data()
    {
        QTest::addColumn<QString>("indice");
        QTest::addColumn<bool>("maggiore");
        QTest::addColumn<QStringList>("chiavi");
        QTest::addColumn<QString>("atteso"); // FILE found, empty for no match

        // Forty blanks, appended to brand and model in the next row. They must be ignored, as must
        // the single blank after "F1".
        const QString pad50 = QString(40, ' ');
        QTest::newRow("= ignores case") << "PER_FILE" << false << QStringList{"FIAT", "punto", "f1"} << "F1";
        QTest::newRow("= ignores trailing blanks") << "PER_FILE" << false << QStringList{"Fiat" + pad50, "Punto" + pad50, "F1 "} << "F1";
        // A leading blank is part of the key, so nothing matches and every "not found" check
        // applies.
        QTest::newRow("= leading blank counts") << "PER_FILE" << false << QStringList{" Fiat", "Punto", "F1"} << "";
        // Only the first key of a two-key index is given. The first Fiat record in order is Panda,
        // F2, whatever the case of the brand.
        QTest::newRow("= on the first keys") << "PER_MARCAMOD" << false << QStringList{"fIAt"} << "F2";
        QTest::newRow("= no match") << "PER_FILE" << false << QStringList{"Fiat", "Tipo", "F1"} << "";
        QTest::newRow("= Latin capitals") << "PER_FILE" << false << QStringList{QString::fromUtf8("ÉLAN"), "ZETA", "e1"} << "E1";
        QTest::newRow("= quotes are data") << "PER_FILE" << false << QStringList{"quote's", "'); drop table dati; --", "q1"} << "Q1";
        // Prefixes sort first, so "fi" comes before every "fiat" record. The first record at or
        // after ("fi", "P") is therefore Fiat Panda, F2.
        QTest::newRow(">= between keys") << "PER_MARCAMOD" << true << QStringList{"fi", "P"} << "F2";
        QTest::newRow(">= brand, empty model") << "PER_MARCAMOD" << true << QStringList{"fi", ""} << "F2";
        QTest::newRow(">= equal in other case") << "PER_MARCAMOD" << true << QStringList{"FIAT", "PUNTO"} << "F1";
        // Every key is at or after the empty text, so the seek lands on the first record in order:
        // alfa, A1.
        QTest::newRow(">= empty keys give the first") << "PER_MARCAMOD" << true << QStringList{"", ""} << "A1";
        // "fiaz" sorts after "fiat" because z follows t. The next brand is Opel, O1.
        QTest::newRow(">= after the last brand of a letter") << "PER_MARCAMOD" << true << QStringList{"fiaz"} << "O1";
        // In the archives' order a Latin capital such as É sorts after z. Élan, E1, is therefore
        // the first record at or after "zz".
        QTest::newRow(">= Latin letters after z") << "PER_MARCAMOD" << true << QStringList{"zz"} << "E1";
        // Nothing sorts after ÿ among these records. The seek fails and leaves the table at its
        // end.
        QTest::newRow(">= past the last") << "PER_MARCAMOD" << true << QStringList{QString::fromUtf8("ÿ")} << "";
    }
    void cerca()
    {
        QFETCH(QString, indice);
        QFETCH(bool, maggiore);
        QFETCH(QStringList, chiavi);
        QFETCH(QString, atteso);
        Catalogo();
        Archivio db;
        QVERIFY(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db));
        Tabella t = db.tabella(SchemaDati());
        QVERIFY(t.Indice(indice));
        QVariantList k;
        for (const QString &c : chiavi)
            k << c;
        // A miss must show in all three ways: Cerca false, NessunRisultato true and Fine true.
        // Testo then gives empty text, which equals the empty expected FILE.
        const bool trovato = t.Cerca(maggiore ? Ricerca::MaggioreUguale : Ricerca::Uguale, k);
        QCOMPARE(trovato, !atteso.isEmpty());
        QCOMPARE(t.NessunRisultato(), atteso.isEmpty());
        QCOMPARE(t.Fine(), atteso.isEmpty());
        QCOMPARE(t.Testo(CampiDati::File), atteso);
        if (trovato)
            QCOMPARE(t.Testo(CampiDati::Note), "note " + atteso);
    }

    void cammino_data()
    {
        QTest::addColumn<QString>("indice");
        QTest::addColumn<QStringList>("ordine");
        // The order is alfa, the three Fiat records by model, Opel, Quote's, Élan.
        QTest::newRow("brand and model") << "PER_MARCAMOD" << QStringList{"A1", "F2", "F1", "F3", "O1", "Q1", "E1"};
        // Brand and model already tell these records apart, so adding FILE as a third key leaves
        // the order unchanged.
        QTest::newRow("brand, model, file") << "PER_FILE" << QStringList{"A1", "F2", "F1", "F3", "O1", "Q1", "E1"};
        QTest::newRow("no index: as added") << "" << QStringList{"F1", "F2", "F3", "O1", "E1", "A1", "Q1"};
    }
    void cammino()
    {
        QFETCH(QString, indice);
        QFETCH(QStringList, ordine);
        Catalogo();
        Archivio db;
        QVERIFY(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db));
        Tabella t = db.tabella(SchemaDati());
        QCOMPARE(Cammino(t, indice), ordine);
        // After the last record the table stays at its end, and a further Successivo stays false.
        QVERIFY(t.Fine());
        QVERIFY(!t.Successivo());
    }

    // A walk goes on from a seek, and across records that share their keys.
    void camminoDaUnaRicerca()
    {
        Catalogo();
        Archivio db;
        QVERIFY(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db));
        Tabella t = db.tabella(SchemaDati());
        // Same brand and model as F1 in another case, with a different FILE, so PER_MARCAMOD holds
        // two records with equal keys.
        QVERIFY(Aggiungi(t, {"fiat", "punto", "F0"}));
        QVERIFY(t.Indice("PER_MARCAMOD"));
        // The test expects F1, stored first, before F0 that shares its keys. It also expects the
        // walk from there to carry on through the records after them.
        QVERIFY(t.Cerca(Ricerca::MaggioreUguale, {"FIAT", "PUNTO"}));
        QStringList r{t.Testo("FILE")};
        while (t.Successivo())
            r << t.Testo("FILE");
        QCOMPARE(r, (QStringList{"F1", "F0", "F3", "O1", "Q1", "E1"}));
    }

    // A walk that has read records ahead sees what is written meanwhile
    // through another recordset of the same archive, as a walk that seeks
    // each next record does: the writes happen at F3, by then the records
    // after it have been read ahead.
    void camminoMentreSiScrive_data()
    {
        QTest::addColumn<QString>("scrittura");
        QTest::addColumn<QStringList>("ordine");
        // The records up to F3 are read before the write happens, so every row starts with them.
        const QStringList prima{"A1", "F2", "F1", "F3"};
        QTest::newRow("nothing") << "" << prima + QStringList{"O1", "Q1", "E1"};
        QTest::newRow("added ahead") << "add Opel/Corsa/O2" << prima + QStringList{"O1", "O2", "Q1", "E1"};
        // Abarth sorts before F3, so the record lands behind the walk and never shows.
        QTest::newRow("added behind") << "add Abarth/500/B1" << prima + QStringList{"O1", "Q1", "E1"};
        QTest::newRow("deleted ahead") << "delete Q1" << prima + QStringList{"O1", "E1"};
        // With brand Abarth, O1 moves behind the walk and drops out of the rest of it.
        QTest::newRow("moved behind") << "brand of O1 Abarth" << prima + QStringList{"Q1", "E1"};
        // Fiat Zafira sorts after Fiat Uno (F3), so F2, already walked as Panda, shows up again
        // right after F3.
        QTest::newRow("moved ahead") << "model of F2 Zafira" << prima + QStringList{"F2", "O1", "Q1", "E1"};
        // The order stays the same, but the note the walk reads for O1 must be the changed one.
        QTest::newRow("note changed ahead") << "note of O1" << prima + QStringList{"O1", "Q1", "E1"};
    }
    void camminoMentreSiScrive()
    {
        QFETCH(QString, scrittura);
        QFETCH(QStringList, ordine);
        Catalogo();
        Archivio db;
        QVERIFY(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db));
        // Two recordsets over one open archive. u makes the writes while t walks.
        Tabella t = db.tabella(SchemaDati()), u = db.tabella(SchemaDati());
        QVERIFY(t.Indice("PER_FILE") && u.Indice("PER_FILE"));
        QStringList r, note;
        for (bool ok = t.Primo(); ok; ok = t.Successivo()) {
            r << t.Testo("FILE");
            note << t.Testo("NOTE");
            // The write happens only once, when the walk reaches F3.
            if (t.Testo("FILE") != "F3")
                continue;
            // For example, "brand of O1 Abarth" splits into p[0] "brand", p[2] "O1" and p[3]
            // "Abarth". The empty "nothing" row gives p[0] empty, which matches no branch, so
            // nothing is written.
            const QStringList p = scrittura.split(' ');
            // Walks u from its first record and stops on the record with that FILE, leaving it
            // current for Elimina or Modifica.
            const auto trova = [&u](const QString &file) {
                for (bool ok = u.Primo(); ok; ok = u.Successivo())
                    if (u.Testo("FILE") == file)
                        return true;
                return false;
            };
            if (p[0] == "add") {
                const QStringList k = p[1].split('/');
                // The new record's note is "note " followed by its FILE, like the catalogue's own
                // notes.
                QVERIFY(Aggiungi(u, {k[0], k[1], k[2]}, "note " + k[2]));
            } else if (p[0] == "delete") {
                QVERIFY(trova(p[1]) && u.Elimina());
            } else if (p[0] == "brand" || p[0] == "model") {
                QVERIFY(trova(p[2]) && u.Modifica() && u.Imposta(p[0] == "brand" ? "MARCA" : "MODELLO", p[3])
                        && u.Aggiorna());
            } else if (p[0] == "note") {
                QVERIFY(trova(p[2]) && u.Modifica() && u.Imposta("NOTE", "changed") && u.Aggiorna());
            }
        }
        QCOMPARE(r, ordine);
        // note runs in step with r, so O1's position in the walk finds the note that was read with
        // it.
        if (r.contains("O1"))
            QCOMPARE(note.value(r.indexOf("O1")), scrittura.startsWith("note") ? "changed" : "note O1");
    }

    // Keys that hold Null (a field that an older archive lacked) come before
    // every text, in a walk and in a seek.
    void chiaviNulle()
    {
        {
            // A raw Qt connection builds an older DATI table that has MODELLO and FILE but no
            // MARCA.
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "grezzo");
            raw.setDatabaseName(file());
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.exec("CREATE TABLE DATI (MODELLO TEXT, FILE TEXT)"));
            QVERIFY(q.exec("INSERT INTO DATI VALUES ('Punto', 'N2'), ('Astra', 'N1'), ('punto', 'N3')"));
        }
        // Removed only after the inner block has destroyed raw and q, because Qt warns when a
        // connection is removed while copies of it are still alive.
        QSqlDatabase::removeDatabase("grezzo");
        Archivio db;
        // The open has to accept this table and give it what it lacks: the adds below set MARCA,
        // and both indexes are walked.
        QVERIFY2(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db), qPrintable(db.errore()));
        Tabella t = db.tabella(SchemaDati());
        // V1's brand is empty text, not Null. This tells the two apart in the order.
        QVERIFY(Aggiungi(t, {"Fiat", "Uno", "F1"}) && Aggiungi(t, {"", "Zeta", "V1"}));
        // The Null brands come first (N1 Astra, N2 Punto, N3 punto, in model order), then the
        // empty text V1, then Fiat F1.
        QCOMPARE(Cammino(t, "PER_MARCAMOD"), (QStringList{"N1", "N2", "N3", "V1", "F1"}));
        QCOMPARE(Cammino(t, "PER_FILE"), (QStringList{"N1", "N2", "N3", "V1", "F1"}));
        // A Null first key with "PUNTO" lands on N2, the first Null-brand record with model Punto
        // in any case.
        QVERIFY(t.Cerca(Ricerca::MaggioreUguale, {QVariant(), "PUNTO"}));
        QStringList r{t.Testo("FILE")};
        while (t.Successivo())
            r << t.Testo("FILE");
        QCOMPARE(r, (QStringList{"N2", "N3", "V1", "F1"}));
        // The empty text sorts after every Null, so the seek skips N1 to N3 and lands on V1.
        QVERIFY(t.Cerca(Ricerca::MaggioreUguale, {""}));
        QCOMPARE(t.Testo("FILE"), "V1");
    }

    void scritture()
    {
        Catalogo();
        Archivio db;
        QVERIFY(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db));
        Tabella t = db.tabella(SchemaDati());
        // With PER_FILE current, the seeks below take three keys.
        t.Indice("PER_FILE");

        // The same key in another case or with trailing blanks is refused.
        QVERIFY(!Aggiungi(t, {"FIAT ", "PUNTO", "f1"}));
        QVERIFY(!t.errore().isEmpty());
        QVERIFY(t.Cerca(Ricerca::Uguale, {"Fiat", "Punto", "F1"}));
        QCOMPARE(t.Testo("NOTE"), "note F1");

        // Editing keeps the record; editing its key moves it in the order.
        QVERIFY(t.Modifica());
        // A note of blanks only reads back as Null after the write, and Testo gives empty text for
        // Null.
        QVERIFY(t.Imposta("NOTE", TestoONull("   ")));
        // Fiat Bravo sorts before Fiat Panda, so F1 moves ahead of F2 in the walk checked below.
        QVERIFY(t.Imposta("MODELLO", "Bravo"));
        QVERIFY(t.Aggiorna());
        QVERIFY(t.Valore("NOTE").isNull());
        QCOMPARE(t.Testo("NOTE"), QString());
        QCOMPARE(Cammino(t, "PER_MARCAMOD"), (QStringList{"A1", "F1", "F2", "F3", "O1", "Q1", "E1"}));
        // Cammino switched the table to PER_MARCAMOD, and the three-key seeks that follow need
        // PER_FILE again.
        t.Indice("PER_FILE");

        // Editing a record onto another's key is refused and changes nothing.
        QVERIFY(t.Cerca(Ricerca::Uguale, {"fiat", "panda", "f2"}));
        // Model "bravo" and file "f1" equal F1's keys after its edit. Aggiorna refuses, and
        // Annulla drops the pending edit, so F2 is still found by its old keys.
        QVERIFY(t.Modifica() && t.Imposta("MODELLO", "bravo") && t.Imposta("FILE", "f1"));
        QVERIFY(!t.Aggiorna());
        t.Annulla();
        QVERIFY(t.Cerca(Ricerca::Uguale, {"fiat", "panda", "f2"}));

        // Deleting: the walk goes on with the next record.
        QVERIFY(t.Cerca(Ricerca::Uguale, {"fiat", "panda", "f2"}));
        // After Elimina the table reports its end, yet Successivo moves to the record that
        // followed the deleted one, F3.
        QVERIFY(t.Elimina());
        QVERIFY(t.Fine());
        QVERIFY(t.Successivo());
        QCOMPARE(t.Testo("FILE"), "F3");
        QVERIFY(!t.Cerca(Ricerca::Uguale, {"fiat", "panda", "f2"}));
        // With no record current after the failed seek, Elimina has nothing to delete and fails.
        QVERIFY(!t.Elimina());

        // A new record leaves the current one current.
        QVERIFY(t.Cerca(Ricerca::Uguale, {"opel", "astra", "o1"}));
        // The added record does not become current: O1 stays current.
        QVERIFY(Aggiungi(t, {"Opel", "Corsa", "O2"}));
        QCOMPARE(t.Testo("FILE"), "O1");

        // Everything written is there after closing and opening again.
        db.chiudi();
        // Closing the archive makes the tables made from it invalid, and moves on them fail.
        QVERIFY(!t.valida());
        QVERIFY(!t.Primo());
        QVERIFY(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db));
        Tabella u = db.tabella(SchemaDati());
        // The order after the edits: Fiat Bravo F1 comes before Uno F3, and Opel Corsa O2 sorts
        // after Astra O1.
        QCOMPARE(Cammino(u, "PER_FILE"), (QStringList{"A1", "F1", "F3", "O1", "O2", "Q1", "E1"}));
    }

    void dimensioni_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<bool>("accettato");
        QTest::newRow("brand of 50") << "MARCA" << QVariant(QString(50, 'b')) << true;
        QTest::newRow("brand of 51") << "MARCA" << QVariant(QString(51, 'b')) << false;
        // Fifty è characters take two bytes each in UTF-8 and are still accepted, so the limit
        // counts characters.
        QTest::newRow("Latin letters count as one") << "MARCA" << QVariant(QString(50, QChar(0xE8))) << true;
        QTest::newRow("file of 20") << "FILE" << QVariant(QString(20, 'f')) << true;
        QTest::newRow("file of 21") << "FILE" << QVariant(QString(21, 'f')) << false;
        QTest::newRow("long note") << "NOTE" << QVariant(QString(70000, 'n')) << true;
        QTest::newRow("Null note") << "NOTE" << QVariant() << true;
        // A Null key field is refused, while empty text in the next row is accepted.
        QTest::newRow("Null key") << "MODELLO" << QVariant() << false;
        QTest::newRow("empty text key") << "MODELLO" << QVariant(QString()) << true;
    }
    void dimensioni()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, valore);
        QFETCH(bool, accettato);
        Archivio db;
        QVERIFY(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db));
        Tabella t = db.tabella(SchemaDati());
        QVERIFY(t.Nuovo());
        // Every field gets "x" first, so only the field under test decides whether the record is
        // accepted.
        for (const char *c : {"MARCA", "MODELLO", "FILE", "NOTE"})
            t.Imposta(c, "x");
        QVERIFY(t.Imposta(campo, valore));
        QCOMPARE(t.Aggiorna(), accettato);
        // A refused record is not stored, so the table stays empty.
        QCOMPARE(t.Vuota(), !accettato);
        if (accettato) {
            QVERIFY(t.Primo());
            QCOMPARE(t.Valore(campo).isNull(), valore.isNull());
            QCOMPARE(t.Testo(campo), valore.toString());
        }
    }

    void creazione()
    {
        // Neither folder exists yet. Opening the maps archive makes both, unlike the catalogue's
        // folder below.
        const QString cartella = m_cartella + "/MAPPATURE/sub";
        Archivio db;
        QVERIFY2(AproArchivioMappe(cartella, "ARCHMAPPE.MDB", db), qPrintable(db.errore()));
        Tabella t = db.tabella(SchemaMappe());
        QVERIFY(t.valida());
        QVERIFY(t.Vuota());
        // The maps archive has only the MAPPE table, so asking it for the software schema gives an
        // invalid table.
        QVERIFY(!db.tabella(SchemaSoftware()).valida());
        QVERIFY(t.Nuovo() && t.Imposta("TipoImpianto", "LPG") && t.Imposta("Marca", "Fiat")
                && t.Imposta("Modello", "Punto") && t.Imposta("File", "M1") && t.Aggiorna());
        QVERIFY(t.Indice("PER_NOME"));
        // The same four keys in another case clash with the first record on PER_NOME.
        QVERIFY(!(t.Nuovo() && t.Imposta("TipoImpianto", "lpg") && t.Imposta("Marca", "FIAT")
                  && t.Imposta("Modello", "punto") && t.Imposta("File", "m1") && t.Aggiorna()));
        // A type of LPGX is refused as well, even though the other keys clash with nothing.
        QVERIFY(!(t.Nuovo() && t.Imposta("TipoImpianto", "LPGX") && t.Imposta("Marca", "a")
                  && t.Imposta("Modello", "b") && t.Imposta("File", "c") && t.Aggiorna()));
        db.chiudi();
        // The test expects a second close on a closed archive to do no harm.
        db.chiudi();

        Archivio sw;
        QVERIFY(AproArchivioSoftware(m_cartella + "/SOFTWARE", "SOFTWARE.MDB", sw));
        Tabella s = sw.tabella(SchemaSoftware());
        QVERIFY(s.Indice("PER_NOME"));
        QVERIFY(s.Nuovo() && s.Imposta("NomeSW", "SW01") && s.Imposta("Versione", "1.0") && s.Aggiorna());
        // A name that differs only in case clashes. A name of 31 characters is refused as too
        // long.
        QVERIFY(!(s.Nuovo() && s.Imposta("NomeSW", "sw01") && s.Aggiorna()));
        QVERIFY(!(s.Nuovo() && s.Imposta("NomeSW", QString(31, 's')) && s.Aggiorna()));
        QVERIFY(s.Cerca(Ricerca::Uguale, {"Sw01"}));
        // The Note field was never set and reads back as empty text.
        QCOMPARE(s.Testo("Note"), QString());

        // The catalogue's folder itself is not made: without it there is no catalogue.
        Archivio dati;
        QVERIFY(!AproArchivioDati(m_cartella + "/DATI", "ARCHDATI.MDB", dati));
        QVERIFY(!dati.errore().isEmpty());
        QVERIFY(!QFileInfo::exists(m_cartella + "/DATI"));
    }

    // An existing file keeps its records; a table without its index gets it,
    // a read-only file is made writable.
    void fileEsistente()
    {
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "grezzo");
            raw.setDatabaseName(m_cartella + "/SOFTWARE.MDB");
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            // A software table from before the Note field, with no index, as an existing file
            // might hold.
            QVERIFY(q.exec("CREATE TABLE SOFTWARE (NomeSW TEXT, Versione TEXT)"));
            QVERIFY(q.exec("INSERT INTO SOFTWARE VALUES ('AB12', '2.1')"));
        }
        QSqlDatabase::removeDatabase("grezzo");
        // The owner can only read the file, and the writable open must turn its write permission
        // back on.
        QFile::setPermissions(m_cartella + "/SOFTWARE.MDB", QFile::ReadOwner);
        Archivio db;
        QVERIFY2(AproArchivioSoftware(m_cartella, "SOFTWARE.MDB", db), qPrintable(db.errore()));
        QVERIFY(QFileInfo(m_cartella + "/SOFTWARE.MDB").permissions() & QFile::WriteOwner);
        Tabella t = db.tabella(SchemaSoftware());
        QVERIFY(t.Indice("PER_NOME"));
        QVERIFY(t.Cerca(Ricerca::Uguale, {"ab12"}));
        QCOMPARE(t.Testo("Versione"), "2.1");
        // The added field reads as empty on the old record. Field names are given here both as
        // "NOTE" and as "Note".
        QCOMPARE(t.Testo("NOTE"), QString());
        QVERIFY(t.Modifica() && t.Imposta("Note", "added field") && t.Aggiorna());
        // The unique index the open added refuses a name that differs only by a trailing blank.
        QVERIFY(!(t.Nuovo() && t.Imposta("NomeSW", "AB12 ") && t.Aggiorna()));
        db.chiudi();
        QVERIFY(AproArchivioSoftware(m_cartella, "SOFTWARE.MDB", db));
        t = db.tabella(SchemaSoftware());
        QVERIFY(t.Indice("PER_NOME") && t.Cerca(Ricerca::Uguale, {"AB12"}));
        QCOMPARE(t.Testo("Note"), "added field");
        db.chiudi();
        // Neither open leaves another file beside the archive.
        QCOMPARE(Voci(m_cartella), QStringList{"SOFTWARE.MDB"});
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "grezzo");
            raw.setDatabaseName(m_cartella + "/SOFTWARE.MDB");
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            // The index that the open added is a unique one.
            QVERIFY(q.exec("SELECT sql FROM sqlite_master WHERE type = 'index'"));
            QVERIFY(q.next());
            QVERIFY2(q.value(0).toString().startsWith("CREATE UNIQUE INDEX"), qPrintable(q.value(0).toString()));
        }
        QSqlDatabase::removeDatabase("grezzo");
    }

    // While one holds the archive, nobody else opens it.
    void esclusivo()
    {
        Catalogo();
        Archivio a, b;
        QVERIFY(AproArchivioDati(m_cartella, "ARCHDATI.MDB", a));
        // While a holds the archive, a second writable open, a read-only open and compaction are
        // all refused.
        QVERIFY(!AproArchivioDati(m_cartella, "ARCHDATI.MDB", b));
        QVERIFY(!b.apri(file(), {&SchemaDati()}, ModoApertura::SolaLettura));
        QVERIFY(!CompattoFile(file()));
        a.chiudi();
        QVERIFY(b.apri(file(), {&SchemaDati()}, ModoApertura::SolaLettura));
        Archivio c;
        // A second reader is accepted while another reads.
        QVERIFY(c.apri(file(), {&SchemaDati()}, ModoApertura::SolaLettura)); // readers share it
        // While readers hold the archive, a writable open is refused.
        QVERIFY(!AproArchivioDati(m_cartella, "ARCHDATI.MDB", a));
    }

    // Reading only: the file keeps its bytes, nothing is created or written.
    void solaLettura()
    {
        Catalogo();
        const QByteArray prima = Leggi(file());
        {
            // Opening an archive that has its tables and indexes writes nothing either.
            Archivio db;
            // The catalogue already has its tables and indexes, so this open must leave the bytes
            // as they were.
            QVERIFY(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db));
        }
        QCOMPARE(Leggi(file()), prima);
        QFile::setPermissions(file(), QFile::ReadOwner);
        {
            Archivio db;
            QVERIFY2(db.apri(file(), {&SchemaDati()}, ModoApertura::SolaLettura), qPrintable(db.errore()));
            Tabella t = db.tabella(SchemaDati());
            QCOMPARE(Cammino(t, "PER_FILE").size(), Schede().size());
            QVERIFY(t.Primo());
            // Modifica and Imposta are accepted. Only the writes, at Aggiorna, Elimina and
            // Aggiungi, are refused.
            QVERIFY(t.Modifica() && t.Imposta("NOTE", "changed"));
            QVERIFY(!t.Aggiorna());
            QVERIFY(!t.Elimina());
            QVERIFY(!Aggiungi(t, {"New", "One", "N1"}));
        }
        QCOMPARE(Leggi(file()), prima);
        // Unlike the writable open in fileEsistente, a read-only open leaves the permissions as
        // they were.
        QCOMPARE(QFileInfo(file()).permissions() & QFile::WriteOwner, QFile::Permissions());
        QCOMPARE(Voci(m_cartella), QStringList{"ARCHDATI.MDB"});

        Archivio db;
        // A read-only open of a missing maps archive fails without making its folder.
        QVERIFY(!AproArchivioMappe(m_cartella + "/DISK", "DBTEMP.MDB", db, ModoApertura::SolaLettura));
        QVERIFY(!QFileInfo::exists(m_cartella + "/DISK"));
        // A database without the table asked for is not read, and not changed.
        QVERIFY(!db.apri(file(), {&SchemaMappe()}, ModoApertura::SolaLettura));
        // The refusal's message names the missing table.
        QVERIFY(db.errore().contains("MAPPE"));
        QCOMPARE(Leggi(file()), prima);
    }

    void danneggiati_data()
    {
        QTest::addColumn<QString>("danno");
        QTest::addColumn<QStringList>("restano"); // records after the open; empty: refused, file unchanged
        const QStringList tutti{"A1", "F2", "F1", "F3", "O1", "Q1", "E1"};
        QTest::newRow("not a database") << "text" << QStringList{};
        QTest::newRow("truncated") << "truncated" << QStringList{};
        QTest::newRow("header torn") << "header" << QStringList{};
        // The indexes are rebuilt in reverse order. The writable open repairs them, and every
        // record is back in the archives' order.
        QTest::newRow("index out of order: repaired") << "index" << tutti;
        // Repaired, but the unique index cannot be made on the repaired copy.
        QTest::newRow("index out of order, a key twice: refused") << "index, twice" << QStringList{};
        // An empty file (a creation cut short) holds nothing to lose: it becomes a new archive.
        QTest::newRow("empty file: a new archive") << "empty" << QStringList{"new"};
    }
    void danneggiati()
    {
        QFETCH(QString, danno);
        QFETCH(QStringList, restano);
        Catalogo();
        QByteArray dati = Leggi(file());
        if (danno == "text")
            dati = "[IMPOSTAZIONI]\r\nLingua=ENGLISH\r\n";
        else if (danno == "empty")
            dati.clear();
        else if (danno == "truncated")
            dati.truncate(4096 + 100); // the table's page cut short
        else if (danno == "header")
            dati.replace(0, 16, QByteArray(16, 'x'));
        if (danno.startsWith("index")) {
            // For "twice" the unique FILE index is dropped and a copy of F1's keys is inserted.
            // The repaired copy then cannot get its unique index back.
            IndiciInAltroOrdine(file(), danno.endsWith("twice")
                                            ? "DROP INDEX DATI_PER_FILE; INSERT INTO DATI (MARCA, MODELLO, FILE) "
                                              "SELECT MARCA, MODELLO, FILE FROM DATI WHERE FILE = 'F1'"
                                            : nullptr);
            // A failed QCOMPARE inside the helper returns only from the helper, so this check ends
            // the test there.
            if (QTest::currentTestFailed())
                return;
            // Read after the damage, so later comparisons are made against the damaged bytes.
            dati = Leggi(file());
        } else {
            QFile f(file());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(dati);
        }

        // Read-only never repairs.
        Archivio db;
        // A read-only open refuses every damaged form, the empty file included, and leaves the
        // bytes as they were.
        QVERIFY(!db.apri(file(), {&SchemaDati()}, ModoApertura::SolaLettura));
        QCOMPARE(Leggi(file()), dati);

        // The writable open succeeds exactly when something is expected to remain.
        QCOMPARE(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db), !restano.isEmpty());
        if (restano.isEmpty()) {
            QVERIFY(!db.errore().isEmpty());
            QCOMPARE(Leggi(file()), dati);
        } else if (restano == QStringList{"new"}) {
            Tabella t = db.tabella(SchemaDati());
            QVERIFY(t.Vuota());
            QVERIFY(Aggiungi(t, {"b", "m", "f"}));
        } else {
            Tabella t = db.tabella(SchemaDati());
            QCOMPARE(Cammino(t, "PER_FILE"), restano);
        }
        db.chiudi();
        // Whether the file was repaired, refused or made new, no working copy is left beside it.
        QCOMPARE(Voci(m_cartella), QStringList{"ARCHDATI.MDB"}); // no copies left behind
    }

    void campoPersoNelTesto_data()
    {
        QTest::addColumn<bool>("reindicizzato"); // the index rebuilt first: the file passes its check
        QTest::newRow("damaged index: the repair on a copy") << false;
        QTest::newRow("index rebuilt: the schema step on the file") << true;
    }
    // A maps archive whose table text lost a comma, so that the NOTE field
    // reads as part of the type of the field before it (an input kept for the
    // archive fuzz target): adding the field leaves the file malformed. The
    // open is refused, every time, with a message that says why, and so is
    // the start-up's; the file stays byte for byte and nothing is left beside
    // it.
    void campoPersoNelTesto()
    {
        QFETCH(bool, reindicizzato);
        const QString mappature = m_cartella + "/MAPPATURE", f = mappature + "/ARCHMAPPE.MDB";
        // A map folder is in place so that the start-up check at the end has a record it would
        // add.
        QVERIFY(QDir().mkpath(mappature + "/LPG/Fiat/Punto"));
        const QByteArray ingresso = ArchivioNonRiparabile();
        QVERIFY(!ingresso.isEmpty());
        {
            QFile w(f);
            QVERIFY(w.open(QIODevice::WriteOnly));
            QCOMPARE(w.write(ingresso), qint64(ingresso.size()));
        }
        if (reindicizzato) {
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(f).constData(), &h), SQLITE_OK);
            // Rebuilt with the archives' own collation, the indexes pass integrity_check, so the
            // open takes the schema path and not the repair.
            QVERIFY(Collazione::Registra(h));
            QCOMPARE(sqlite3_exec(h, "REINDEX", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_stmt *q = nullptr;
            QCOMPARE(sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &q, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_step(q), SQLITE_ROW);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(q, 0))), QByteArray("ok"));
            sqlite3_finalize(q);
            sqlite3_close(h);
        }
        const QByteArray dati = Leggi(f);
        // Opened twice, to show that a refusal leaves nothing that changes the next attempt.
        for (int volta = 0; volta < 2; ++volta) {
            Archivio db;
            QVERIFY(!AproArchivioMappe(mappature, "ARCHMAPPE.MDB", db));
            QVERIFY(!db.aperto());
            // The message's start tells the two paths apart: the repair on a copy and the schema
            // step on the file itself.
            QVERIFY2(db.errore().startsWith(f + (reindicizzato ? " cannot be prepared: " : " is damaged (")),
                     qPrintable(db.errore()));
            QVERIFY2(db.errore().endsWith("adding what it lacks would damage it (database disk image is malformed)"),
                     qPrintable(db.errore()));
            QCOMPARE(Leggi(f), dati);
            // Only the archive and the map folder remain: no copy or journal.
            QCOMPARE(QDir(mappature).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList({"ARCHMAPPE.MDB", "LPG"}));
        }
        // The start-up, with a map set whose record it would add.
        QFile m1(mappature + "/LPG/Fiat/Punto/M1.LVT");
        QVERIFY(m1.open(QIODevice::WriteOnly));
        m1.close();
        // The start-up gives -1 when the archive is refused. In collegamento, a successful
        // start-up gives the number of records it added.
        QCOMPARE(AllineoArchivioMappe(m_cartella), -1);
        QCOMPARE(Leggi(f), dati);
        QCOMPARE(QDir(mappature).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"ARCHMAPPE.MDB", "LPG"}));
    }

    void collegamento_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("avvio");    // at start-up, else at an open
        QTest::addColumn<bool>("riparato"); // else refused, and everything stays as it was
        const struct {
            const char *riga, *caso;
            bool riparato;
        } casi[] = {
            {"to a damaged archive elsewhere: repaired there", "link", true},
            {"to a link to it: repaired where the last one leads", "two links", true},
            {"to a read-only archive: refused", "read-only", false},
            {"no copy can be made beside it: refused", "in the way", false},
            {"its repaired copy cannot be prepared: refused", "not repairable", false},
            {"to nothing: refused, nothing made", "nothing", false},
        };
        // Six cases, each run at an open and at start-up, make twelve rows. For example: "to
        // nothing: refused, nothing made, at start-up".
        for (const auto &c : casi)
            for (const bool avvio : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(c.riga, avvio ? "at start-up" : "at an open")))
                    << QString(c.caso) << avvio << c.riparato;
    }
    // The maps archive is a link, set up by the technician, to a file in
    // another folder. A damaged one is repaired where that file lies: the
    // link stays a link to it, the file passes its check and takes the
    // records, and nothing is left beside either. A repair that cannot be
    // made there is refused with a message that names the link, and both
    // stay byte for byte as they were.
    void collegamento()
    {
        QFETCH(QString, caso);
        QFETCH(bool, avvio);
        QFETCH(bool, riparato);
        const QString mappature = m_cartella + "/MAPPATURE", collegamento = mappature + "/ARCHMAPPE.MDB";
        // The real archive lies in another folder, under a name with a blank.
        const QString altrove = m_cartella + "/altrove", reale = altrove + "/Mappe officina.MDB";
        QVERIFY(QDir().mkpath(mappature + "/LPG/Fiat/Punto") && QDir().mkpath(altrove));
        const QStringList prima{"CNG/Opel/Astra/O1", "LPG/Alfa/147/A1"};
        // Here the real file holds the kept input that no repair can prepare.
        if (caso == "not repairable") {
            QFile w(reale);
            QVERIFY(w.open(QIODevice::WriteOnly) && w.write(ArchivioNonRiparabile()) > 0);
        } else if (caso != "nothing") {
            {
                Archivio db;
                QVERIFY(AproArchivioMappe(altrove, "Mappe officina.MDB", db));
                Tabella t = db.tabella(SchemaMappe());
                for (const QString &r : prima)
                    QVERIFY(AggiungoMappa(t, r));
            }
            IndiciInAltroOrdine(reale);
            QCOMPARE(RecordIn(reale).value(0).left(1), "<"); // damaged
        }
        if (caso == "read-only")
            QVERIFY(QFile::setPermissions(reale, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // A folder at the compacted copy's place, holding an entry, keeps the copy from being
        // made.
        if (caso == "in the way") // where the compacted copy goes
            QVERIFY(QDir().mkpath(altrove + "/Mappe officina.REP/held"));
        // With two links the chain is ARCHMAPPE.MDB to via.MDB to the real file, and the repair
        // must reach the last one.
        const QString via = caso == "two links" ? altrove + "/via.MDB" : reale;
        if (via != reale)
            QVERIFY(QFile::link(reale, via));
        QVERIFY(QFile::link(via, collegamento));
        // Bytes, permissions and neighbours are taken before the attempt, to be compared
        // afterwards. For "nothing", Leggi gives "<missing>".
        const QByteArray dati = Leggi(reale);
        const QFile::Permissions modo = QFileInfo(reale).permissions();
        const QStringList accanto = Tutte(altrove);

        bool aperto = false;
        QString errore;
        if (avvio) {
            QFile m1(mappature + "/LPG/Fiat/Punto/M1.LVT");
            QVERIFY(m1.open(QIODevice::WriteOnly));
            m1.close();
            // The start-up adds M1's record only if it can repair and open the archive. That makes
            // 1 when repaired, otherwise -1.
            const int aggiunti = AllineoArchivioMappe(m_cartella);
            QCOMPARE(aggiunti, riparato ? 1 : -1);
            aperto = aggiunti == 1;
        } else {
            Archivio db;
            aperto = AproArchivioMappe(mappature, "ARCHMAPPE.MDB", db);
            errore = db.errore();
            if (aperto) {
                Tabella t = db.tabella(SchemaMappe());
                QVERIFY(AggiungoMappa(t, "LPG/Fiat/Punto/M1"));
            }
        }
        QCOMPARE(aperto, riparato);
        // The link itself must stay a link to the same target, not be replaced by a repaired file.
        QVERIFY(QFileInfo(collegamento).isSymLink());
        QCOMPARE(QFileInfo(collegamento).symLinkTarget(), via);
        QVERIFY(QFileInfo(via).isSymLink() == (via != reale));
        QCOMPARE(Tutte(mappature), (QStringList{"ARCHMAPPE.MDB", "LPG"}));
        QCOMPARE(Tutte(altrove), accanto);
        QCOMPARE(QFileInfo(reale).permissions(), modo);
        if (riparato) {
            // The repaired file keeps both earlier records and takes M1. None of them has a note.
            QCOMPARE(RecordIn(reale), (QStringList{"CNG/Opel/Astra/O1/<null>", "LPG/Alfa/147/A1/<null>",
                                                   "LPG/Fiat/Punto/M1/<null>"}));
            Archivio db;
            // After the repair the archive opens through the link again.
            QVERIFY2(AproArchivioMappe(mappature, "ARCHMAPPE.MDB", db), qPrintable(db.errore()));
            return;
        }
        QCOMPARE(Leggi(reale), dati);
        QCOMPARE(QFileInfo::exists(reale), caso != "nothing");
        // The message names the link and where it leads: the path as given when the target is
        // missing, otherwise the canonical path, with every link resolved.
        const QString destinazione = caso == "nothing" ? reale : QFileInfo(reale).canonicalFilePath();
        // Only the open's message is checked, since the start-up reports only -1.
        if (!avvio)
            QVERIFY2(errore.startsWith(collegamento + " (a link to " + destinazione + ")"), qPrintable(errore));
    }

    void compatta()
    {
        Catalogo();
        {
            Archivio db;
            QVERIFY(AproArchivioDati(m_cartella, "ARCHDATI.MDB", db));
            Tabella t = db.tabella(SchemaDati());
            // Two hundred records with notes of 2000 characters grow the file. Then each is
            // deleted, seeking the first "bulk" record again until the seek fails.
            for (int i = 0; i < 200; ++i)
                QVERIFY(Aggiungi(t, {"Bulk", QString::number(i), "B"}, QString(2000, 'n')));
            t.Indice("PER_MARCAMOD");
            while (t.Cerca(Ricerca::Uguale, {"bulk"}))
                QVERIFY(t.Elimina());
        }
        const qint64 prima = QFileInfo(file()).size();
        // A stale ARCHDATI.REP file lies where the compaction works. The compaction must still
        // succeed and leave only the archive.
        QFile::remove(m_cartella + "/ARCHDATI.REP");
        QFile stantio(m_cartella + "/ARCHDATI.REP");
        QVERIFY(stantio.open(QIODevice::WriteOnly));
        stantio.write("left over");
        stantio.close();
        QString e;
        // Takes the path without its .MDB ending, and returns its error text in e.
        QVERIFY2(CompattoDataBase(m_cartella + "/ARCHDATI", &e), qPrintable(e));
        QVERIFY(QFileInfo(file()).size() < prima);
        QCOMPARE(Voci(m_cartella), QStringList{"ARCHDATI.MDB"});
        Archivio db;
        QVERIFY(db.apri(file(), {&SchemaDati()}, ModoApertura::SolaLettura));
        Tabella t = db.tabella(SchemaDati());
        QCOMPARE(Cammino(t, "PER_FILE"), (QStringList{"A1", "F2", "F1", "F3", "O1", "Q1", "E1"}));
        QVERIFY(t.Cerca(Ricerca::Uguale, {"fiat", "uno", "f3"}));
        QCOMPARE(t.Testo("NOTE"), "note F3");

        // A missing database cannot be compacted, and the attempt must not create it.
        QVERIFY(!CompattoDataBase(m_cartella + "/MISSING", &e));
        QVERIFY(!QFileInfo::exists(m_cartella + "/MISSING.MDB"));
    }

    void collazione_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("segno");
        QTest::newRow("ASCII case") << "Fiat" << "fIAT" << 0;
        QTest::newRow("trailing blanks") << "Fiat   " << "FIAT" << 0;
        QTest::newRow("leading blank") << " Fiat" << "Fiat" << -1;
        // Latin-1 capitals fold to their small letters.
        QTest::newRow("Latin-1 case") << QString::fromUtf8("ÀÉÎÕÜÞ") << QString::fromUtf8("àéîõüþ") << 0;
        QTest::newRow("code page extras") << QString::fromUtf8("ŠŒŽŸ") << QString::fromUtf8("šœžÿ") << 0;
        // × and ÷ have no case and stay apart, × first.
        QTest::newRow("times and division differ") << QString::fromUtf8("×") << QString::fromUtf8("÷") << -1;
        QTest::newRow("underscore before letters") << "_" << "A" << -1;
        // A shorter text that is a prefix, ignoring case, sorts first.
        QTest::newRow("prefix first") << "Fia" << "fiat" << -1;
    }
    void collazione()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, segno);
        const int c = Collazione::Confronta(a, b);
        QCOMPARE((c > 0) - (c < 0), segno);
        // IniziaCon(b, a) is expected true when a equals b or is a prefix of it ignoring case. For
        // example, with "Fia" and "fiat" the sign is -1 and "fiat" starts with "Fia", so it is
        // true.
        QCOMPARE(Collazione::IniziaCon(b, a), segno == 0 || (segno < 0 && b.startsWith(a, Qt::CaseInsensitive)));
    }

    // The order over UTF-8 bytes gives, for whatever bytes a database holds,
    // the sign the UTF-16 order gives for the texts SQLite makes of them.
    void collazioneUtf8_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("segno");
        // A null and an empty QByteArray both stand for empty text here.
        QTest::newRow("empty") << QByteArray() << QByteArray("") << 0;
        QTest::newRow("blanks only") << QByteArray("   ") << QByteArray() << 0;
        QTest::newRow("trailing blanks") << QByteArray("Fiat   ") << QByteArray("FIAT") << 0;
        QTest::newRow("inner blank") << QByteArray("a b") << QByteArray("ab") << -1;
        QTest::newRow("blanks after a letter of two bytes") << QByteArray("\xC3\x89  ") << QByteArray("\xC3\xA9") << 0;
        QTest::newRow("mixed case, then two bytes") << QByteArray("FiAt\xC3\x89") << QByteArray("fiat\xC3\xA9x") << -1;
        QTest::newRow("Latin-1 folded") << QByteArray("\xC3\x80\xC3\x9E") << QByteArray("\xC3\xA0\xC3\xBE") << 0;
        QTest::newRow("times not folded") << QByteArray("\xC3\x97") << QByteArray("\xC3\xB7") << -1;
        QTest::newRow("code page extras folded") << QByteArray("\xC5\x92\xC5\xA0\xC5\xBD\xC5\xB8")
                                                 << QByteArray("\xC5\x93\xC5\xA1\xC5\xBE\xC3\xBF") << 0;
        QTest::newRow("DEL before C1") << QByteArray("\x7F") << QByteArray("\xC2\x80") << -1;
        QTest::newRow("three bytes before a surrogate pair") << QByteArray("\xE2\x82\xAC")
                                                             << QByteArray("\xF0\x9F\x98\x80") << -1;
        QTest::newRow("surrogate pair before the top of the plane")
            << QByteArray("\xF0\x90\x80\x80") << QByteArray("\xEF\xBC\xA1") << -1;
        QTest::newRow("pair halves compared one by one")
            << QByteArray("\xF0\x9F\x98\x80") << QByteArray("\xF0\x9F\x98\x81") << -1;
        QTest::newRow("lone lead") << QByteArray("a\xC3") << QByteArray("a\xEF\xBF\xBD") << 0;
        QTest::newRow("truncated three bytes") << QByteArray("\xE2\x82") << QByteArray("\xC2\x82") << 0;
        QTest::newRow("truncated, then a letter") << QByteArray("\xE2\x82z") << QByteArray("\xC2\x82Z") << 0;
        QTest::newRow("lead, then a blank") << QByteArray("\xC3 x") << QByteArray("\xEF\xBF\xBD X") << 0;
        QTest::newRow("lone continuation") << QByteArray("\x80") << QByteArray("\xC2\x80") << 0;
        QTest::newRow("continuations after ASCII") << QByteArray("A\xBF\xBF") << QByteArray("a\xC2\xBF\xC2\xBF") << 0;
        QTest::newRow("overlong ASCII") << QByteArray("\xE0\x81\x81") << QByteArray("\xEF\xBF\xBD") << 0;
        QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << QByteArray("\xEF\xBF\xBD") << 0;
        QTest::newRow("overlong letter, folded") << QByteArray("\xE0\x83\x80") << QByteArray("\xC3\xA0") << 0;
        QTest::newRow("surrogate in UTF-8") << QByteArray("\xED\xA0\x80") << QByteArray("\xEF\xBF\xBD") << 0;
        QTest::newRow("surrogate in UTF-8 after a pair")
            << QByteArray("\xED\xA0\x80") << QByteArray("\xF0\x90\x80\x80") << 1;
        QTest::newRow("U+FFFE and U+FFFF") << QByteArray("\xEF\xBF\xBE") << QByteArray("\xEF\xBF\xBF") << 0;
        QTest::newRow("past U+10FFFF wraps") << QByteArray("\xF4\x90\x80\x80") << QByteArray("\xF0\x90\x80\x80") << 0;
        QTest::newRow("five and six bytes wrap alike")
            << QByteArray("\xF8\x88\x80\x80\x80") << QByteArray("\xFC\x84\x80\x80\x80\x80") << 0;
        QTest::newRow("FE and FF") << QByteArray("\xFE") << QByteArray("\xFF\xBF") << 0;
        QTest::newRow("continuations past 32 bits") << QByteArray("\xC2\x80\x80\x80\x80\x80\x80\x80\x80\x80")
                                                    << QByteArray("\xEF\xBF\xBD") << 0;
        QTest::newRow("continuations up to 32 bits") << QByteArray("\xF7\xBF\xBF\xBF\xBF\xBF")
                                                     << QByteArray("\xF0\x9F\x98\x80") << 1;
        QTest::newRow("embedded NUL") << QByteArray("a\0B", 3) << QByteArray("A\0b", 3) << 0;
        QTest::newRow("NUL before a blank") << QByteArray("a\0 ", 3) << QByteArray("a") << 1;
        QTest::newRow("NUL after empty") << QByteArray() << QByteArray("\0", 1) << -1;
    }
    void collazioneUtf8()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, segno);
        Memoria utf8("UTF-8"), utf16("UTF-16");
        // The expected sign comes from the texts SQLite itself makes of the bytes, compared in
        // UTF-16.
        const QString ta = TestoDiSqlite(utf8.h, a), tb = TestoDiSqlite(utf8.h, b);
        QCOMPARE(Segno(Collazione::Confronta(ta, tb)), segno);
        QCOMPARE(Segno(Collazione::ConfrontaUtf8(a, b)), segno);
        // Swapping the arguments must flip the sign, and any text must equal itself.
        QCOMPARE(Segno(Collazione::ConfrontaUtf8(b, a)), -segno);
        QCOMPARE(Collazione::ConfrontaUtf8(a, a), 0);
        // The same through SQLite, in either encoding of the database.
        QCOMPARE(SegnoDiSqlite(utf8.h, a, b), segno);
        // The UTF-16 database is given the converted texts, so both encodings must agree with the
        // byte comparison.
        QCOMPARE(SegnoDiSqlite(utf16.h, ta, tb), segno);
    }

    // Random bytes, leaning on those that make the cases above: pairs of
    // independent strings, and of a string and its copy with letters of
    // another case, blanks added at the end or one byte changed.
    void collazioneUtf8Casuale()
    {
        // Two draws in three pick from this list, and the rest pick any byte.
        static const char alfabeto[] = "aAzZ \x7F\x80\x80\x88\x9F\xA0\xBF\xBF\xC0\xC2\xC3\xC5\xDF\xE0\xED\xEF\xF0\xF4\xF7\xF8\xFC\xFE\xFF";
        // A fixed seed makes every run draw the same strings, so a failure repeats.
        QRandomGenerator caso(20261216);
        const auto stringa = [&] {
            QByteArray r;
            // Each string has from 0 to 13 bytes.
            for (int n = caso.bounded(14); n > 0; --n)
                r += caso.bounded(3) == 0 ? char(caso.bounded(256)) : alfabeto[caso.bounded(int(sizeof alfabeto))];
            return r;
        };
        Memoria utf8("UTF-8");
        for (int i = 0; i < 3000; ++i) {
            const QByteArray a = stringa();
            QByteArray b = stringa();
            // Rows with i % 3 == 0 compare two independent strings. Rows with 1 compare a string
            // with its case-changed copy plus 0 to 2 blanks. Rows with 2 compare it with a copy
            // that has one byte replaced.
            switch (i % 3) {
            case 1:
                b = caso.bounded(2) ? a.toUpper() : a.toLower();
                b += QByteArray(caso.bounded(3), ' ');
                break;
            case 2:
                b = a;
                if (!b.isEmpty())
                    b[caso.bounded(int(b.size()))] = alfabeto[caso.bounded(int(sizeof alfabeto))];
                break;
            }
            // The expected sign comes from SQLite's conversion to UTF-16, and the byte comparison
            // must match it.
            const int atteso = Segno(Collazione::Confronta(TestoDiSqlite(utf8.h, a), TestoDiSqlite(utf8.h, b)));
            // On a mismatch the message gives both strings in hex and the expected sign.
            QVERIFY2(Segno(Collazione::ConfrontaUtf8(a, b)) == atteso,
                     qPrintable(a.toHex(' ') + " vs " + b.toHex(' ') + ": expected " + QString::number(atteso)));
        }
    }
};

// A main without a GUI application, since the archive tests open no window.
QTEST_GUILESS_MAIN(TestArchivio)
#include "tst_archivio.moc"
