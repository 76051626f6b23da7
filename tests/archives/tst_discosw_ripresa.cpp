// The start's recovery of a software restore cut short, where it cannot
// look: something else at the note's name, a scratch file with a second
// name, a note too damaged to use with thousands of scratch files. Whatever
// the start cannot read or use stays as it is, named, and a later start
// that can finishes the act: every software with file and record of one
// generation, the act all or nothing.

#include "Arresti.h"
#include "AvvioInAttesa.h"
#include "BancoArchivi.h"
#include "CartellaProva.h"
#include "Guasti.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiscoSoftware.h"
#include "platform/Cammino.h"
#include "platform/PrivateProfile.h"
#include "platform/ScritturaIntera.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A reason's words as the English language file has them.
QString Motivo(const char *chiave)
{
    return QString::fromLatin1(
        PrivateProfile::getString(CartellaLingue() + "/ENGLISH.LNG", "MOTIVI", chiave, "<" + QByteArray(chiave) + ">"));
}

// Where the sweep makes its hundreds of program folders: in memory when
// the system has such a folder (each start flushes its file system).
QString Veloce()
{
    const QString memoria = QStringLiteral("/dev/shm");
    return (QFileInfo(memoria).isDir() && QFileInfo(memoria).isWritable() ? memoria : QDir::tempPath())
           + QStringLiteral("/tst_discosw_ripresa-XXXXXX");
}

QByteArray Contenuto(quint32 seme) { return FileS19(Casuali(0x800, seme)); }

QByteArray Letto(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Registro(const QString &cartella, const QString &nomeFile, const QList<QVariantList> &righe)
{
    Archivio db;
    QVERIFY(AproArchivioSoftware(cartella, nomeFile, db));
    Tabella t = db.tabella(SchemaSoftware());
    t.Indice("PER_NOME");
    for (const QVariantList &r : righe)
        QVERIFY2((t.Cerca(Ricerca::Uguale, {r[0]}) ? t.Modifica() : t.Nuovo()) && t.Imposta("NomeSW", r[0])
                     && t.Imposta("Versione", r[1]) && t.Imposta("NOTE", r[2]) && t.Aggiorna(),
                 qPrintable(t.errore()));
}

// Each record as "name|version|note", read-only.
QMap<QString, QString> Record(const QString &programma)
{
    Archivio db;
    QMap<QString, QString> r;
    if (!db.apri(programma + "/SOFTWARE/SOFTWARE.MDB", {&SchemaSoftware()}, ModoApertura::SolaLettura))
        return {{"<archive>", db.errore()}};
    Tabella t = db.tabella(SchemaSoftware());
    for (bool ok = t.Primo(); ok; ok = t.Successivo())
        r[t.Testo("NomeSW")] = t.Testo("NomeSW") + "|" + t.Testo("Versione") + "|" + t.Testo("NOTE");
    return r;
}

// Every entry below a folder but the note's lock file (which a start may
// make and remove), with its kind, mode and bytes; a link as where it leads.
QMap<QString, QByteArray> Stato(const QString &cartella)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.endsWith(".RIPRISTINO.lock"))
            continue;
        struct stat st {};
        ::lstat(QFile::encodeName(p).constData(), &st);
        QByteArray v = QByteArray::number(st.st_mode, 8) + ':';
        if (S_ISLNK(st.st_mode))
            v += QFile::encodeName(QFileInfo(p).symLinkTarget());
        else if (S_ISREG(st.st_mode))
            v += Letto(p);
        r[QDir(cartella).relativeFilePath(p)] = v;
    }
    return r;
}

// A program folder whose archive holds A 1.0 and E 5.0 with their files, and
// a disk's copy (outside it) that brings A 2.0, B 2.0 (new) and E 5.0 (the
// same record, another file). Each software's older and newer state.
struct Banco {
    QTemporaryDir dir;
    QString programma = dir.filePath("PROGRAM"), temp = dir.filePath("TEMP"), fuori = dir.filePath("ELSEWHERE");
    QString files19 = programma + "/SOFTWARE/FILES19", diario = files19 + "/.RIPRISTINO";
    const QMap<QString, QPair<QString, QByteArray>> vecchio{
        {"A", {"A|1.0|old a", Contenuto(1)}}, {"B", {QString(), "<missing>"}}, {"E", {"E|5.0|same", Contenuto(5)}}};
    const QMap<QString, QPair<QString, QByteArray>> nuovo{{"A", {"A|2.0|new a", Contenuto('A')}},
                                                           {"B", {"B|2.0|new b", Contenuto('B')}},
                                                           {"E", {"E|5.0|same", Contenuto('E')}}};

    Banco()
    {
        ScrivoFile(files19 + "/A.S19", Contenuto(1));
        ScrivoFile(files19 + "/E.S19", Contenuto(5));
        Registro(programma + "/SOFTWARE", "SOFTWARE.MDB", {{"A", "1.0", "old a"}, {"E", "5.0", "same"}});
        Registro(temp, "SOFTRIPR.MDB", {{"A", "2.0", "new a"}, {"B", "2.0", "new b"}, {"E", "5.0", "same"}});
        for (const char *n : {"A", "B", "E"})
            ScrivoFile(temp + "/FILES19/" + n + ".S19", Contenuto(n[0]));
        QDir().mkpath(fuori);
        Cammino::ImpostoRadice(programma);
    }

    EsitoRipristino ripristino()
    {
        return RipristinoDisco(programma, temp, {"A", "B", "E"}, [](const QString &, const QString &) { return true; },
                               [](const QString &, SoftwareRifiutato) {});
    }

    // The restore, killed just past its commit: the records hold their new
    // state, each new file waits in its scratch file, the note and the act's
    // mark are in place.
    void uccisoDopoConferma()
    {
        // The archive's commit is told to the walk's spy once the note is
        // written; the restore's next step comes after it.
        bool confermo = false;
        Cammino::ImpostoSpia([&](const QString &voce, bool cambia) {
            confermo = confermo || (cambia && voce.endsWith("/SOFTWARE.MDB") && QFileInfo::exists(diario));
        });
        ImpostoSpiaRipristino([&] {
            if (confermo)
                throw 0;
        });
        bool fermato = false;
        try {
            ripristino();
        } catch (int) {
            fermato = true;
        }
        ImpostoSpiaRipristino({});
        Cammino::ImpostoSpia({});
        QCOMPARE(Record(programma).value("B"), nuovo["B"].first);
        QVERIFY(fermato);
        QCOMPARE(marche().size(), 1);
        for (const char *n : {"A", "B", "E"})
            QCOMPARE(Letto(files19 + "/." + n + ".S19.NUOVO"), nuovo[n].second);
    }

    QStringList marche() const
    {
        return QDir(programma + "/SOFTWARE").entryList({".RIPRISTINO-*"}, QDir::AllEntries | QDir::Hidden);
    }

    // Each software in its older or its newer state, file and record
    // together, all of them in the same one; which one (true: the newer).
    bool unaGenerazione(const QString &dove)
    {
        const QMap<QString, QString> record = Record(programma);
        QSet<bool> stati;
        for (const QString &n : {QString("A"), QString("B"), QString("E")}) {
            const QPair<QString, QByteArray> ora{record.value(n), Letto(files19 + '/' + n + ".S19")};
            [&] { QVERIFY2(ora == vecchio[n] || ora == nuovo[n], qPrintable(dove + ": " + n + " " + ora.first)); }();
            stati << (ora == nuovo[n]);
        }
        [&] { QVERIFY2(stati.size() == 1, qPrintable(dove + ": not one act")); }();
        return stati.contains(true);
    }

    // Nothing of the act left: no scratch file, no note, no mark. (A
    // whole-file write of the note cut short leaves its own scratch file,
    // which the start clears with every other such one.)
    void finito(const QString &dove)
    {
        QStringList resti = QDir(files19).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        resti.removeIf([](const QString &n) { return n == ".RIPRISTINO.lock" || ScritturaIntera::Provvisorio(n); });
        QVERIFY2(resti.isEmpty(), qPrintable(dove + ": " + resti.join(", ")));
        QVERIFY2(marche().isEmpty(), qPrintable(dove));
    }
};

} // namespace

class TstDiscoSWRipresa : public QObject {
    Q_OBJECT
private slots:
    void notaNonLeggibile_data();
    void notaNonLeggibile();
    void appoggioConAltroNome();
    void notaInutileConMoltiProvvisori();
    void avvioConOgniChiamataFallita_data();
    void avvioConOgniChiamataFallita();
};

void TstDiscoSWRipresa::notaNonLeggibile_data()
{
    QTest::addColumn<QString>("cosa"); // at the note's name, the note itself set aside
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to the note") << "link";
    QTest::newRow("link leading nowhere") << "dangling";
    // The note in place, the system refusing to open or read it.
    QTest::newRow("note not opened: permission") << "EACCES";
    QTest::newRow("note not read: I/O error") << "EIO";
}

// A restore killed past its commit, with something at its note's name that
// the start cannot read as a note, or a note the system does not let it
// open or read: the note may be there all the same (behind a link, or
// where the start cannot see it). Nothing is touched (the
// scratch files with the new contents, the mark, the records, the files),
// the note's name and the files it may name are said in one line with the
// reason first; a restore meanwhile restores nothing. With the note back,
// the next start finishes the act.
void TstDiscoSWRipresa::notaNonLeggibile()
{
    QFETCH(QString, cosa);
    Banco b;
    b.uccisoDopoConferma();
    const QString altrove = b.fuori + "/.RIPRISTINO";
    const bool sistema = cosa.startsWith('E');
    if (!sistema)
        QVERIFY(QFile::rename(b.diario, altrove));
    if (cosa == "folder")
        QVERIFY(QDir().mkpath(b.diario + "/inside"));
    else if (cosa == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(b.diario).constData(), 0644), 0);
    else if (!sistema)
        QVERIFY(QFile::link(cosa == "link" ? altrove : b.fuori + "/nothing", b.diario));
    // Each time the walk comes to the note, the next opening (or read) fails.
    Guasti guasti;
    const int codice = cosa == "EIO" ? EIO : EACCES;
    if (sistema)
        Cammino::ImpostoSpia([&](const QString &voce, bool) {
            if (voce == b.diario)
                guasti.armo(1, codice, {codice == EIO ? Cammino::Chiamata::Lettura : Cammino::Chiamata::Apertura});
        });
    const QMap<QString, QByteArray> fermo = Stato(b.programma);
    for (int volta = 0; volta < 2; ++volta) {
        QStringList rifiutati;
        QVERIFY(!AllineoArchivioSoftware(b.programma, &rifiutati));
        QCOMPARE(Stato(b.programma), fermo);
        QCOMPARE(rifiutati.size(), 1);
        const QString perche = sistema                            ? Motivo("NON_LETTO").arg(b.diario, qt_error_string(codice))
                               : cosa == "folder" || cosa == "pipe" ? Motivo("NON_FILE").arg(b.diario)
                                                                    : Motivo("COLLEGAMENTO_NON_LETTO").arg(b.diario);
        QVERIFY2(rifiutati.first().startsWith(perche + " "), qPrintable(rifiutati.first()));
        for (const char *n : {"A", "B", "E"})
            QVERIFY2(rifiutati.first().contains(b.files19 + "/." + n + ".S19.NUOVO"), qPrintable(rifiutati.first()));
    }
    const EsitoRipristino e = b.ripristino();
    QCOMPARE(e.ripristinati, QStringList{});
    QCOMPARE(Stato(b.programma), fermo);

    Cammino::ImpostoSpia({});
    if (cosa == "folder")
        QVERIFY(QDir(b.diario).removeRecursively());
    else if (!sistema)
        QVERIFY(QFile::remove(b.diario));
    if (!sistema)
        QVERIFY(QFile::rename(altrove, b.diario));
    QStringList rifiutati;
    QVERIFY(AllineoArchivioSoftware(b.programma, &rifiutati));
    QCOMPARE(rifiutati, QStringList{});
    QVERIFY(b.unaGenerazione("after"));
    b.finito("after");
}

// A restore killed past its commit, A's scratch file given a second name
// elsewhere: the start never puts a file with another name in A's place. B
// and E get their new files; A keeps its old one, its scratch file and the
// other name stay as they are, the note and the mark stay, and the refusal
// names the scratch file. Once the other name is gone, a start ends the act.
void TstDiscoSWRipresa::appoggioConAltroNome()
{
    Banco b;
    b.uccisoDopoConferma();
    const QString appoggio = b.files19 + "/.A.S19.NUOVO", altro = b.fuori + "/A.S19";
    QCOMPARE(::link(QFile::encodeName(appoggio).constData(), QFile::encodeName(altro).constData()), 0);
    const QStringList marche = b.marche();
    QStringList rifiutati;
    QVERIFY(!AllineoArchivioSoftware(b.programma, &rifiutati));
    QCOMPARE(Letto(b.files19 + "/A.S19"), b.vecchio["A"].second);
    QCOMPARE(Letto(appoggio), b.nuovo["A"].second);
    QCOMPARE(Letto(altro), b.nuovo["A"].second);
    for (const char *n : {"B", "E"})
        QCOMPARE(Letto(b.files19 + "/" + n + ".S19"), b.nuovo[n].second);
    QVERIFY(QFileInfo::exists(b.diario));
    QCOMPARE(b.marche(), marche);
    QCOMPARE(rifiutati.value(0), Motivo("PIU_NOMI").arg(appoggio));
    QVERIFY2(rifiutati.value(1).startsWith(Motivo("NOTA_NON_FINITA").arg(b.diario) + " "),
             qPrintable(rifiutati.join('\n')));
    QCOMPARE(rifiutati.size(), 2);

    QVERIFY(QFile::remove(altro));
    rifiutati.clear();
    QVERIFY(AllineoArchivioSoftware(b.programma, &rifiutati));
    QCOMPARE(rifiutati, QStringList{});
    QVERIFY(b.unaGenerazione("after"));
    b.finito("after");
}

// A note that does not say what to finish, with 25 scratch files beside it:
// its line names the first ten of them (in order) and how many more, and
// every one stays.
void TstDiscoSWRipresa::notaInutileConMoltiProvvisori()
{
    Banco b;
    QStringList provvisori;
    for (int i = 0; i < 25; ++i) {
        const QString nome = QString(".S%1.S19.NUOVO").arg(i, 2, 10, QChar('0'));
        ScrivoFile(b.files19 + "/" + nome, Contenuto(i));
        provvisori << b.files19 + "/" + nome;
    }
    ScrivoFile(b.diario, R"({"atto":"ripristino","marca":"Marca0123456789x","software":[{"nome":)");
    const QMap<QString, QByteArray> fermo = Stato(b.programma);
    QStringList rifiutati;
    QVERIFY(!AllineoArchivioSoftware(b.programma, &rifiutati));
    QCOMPARE(Stato(b.programma), fermo);
    QCOMPARE(rifiutati.size(), 1);
    const QString elenco = QStringList(provvisori.first(10)).join(", ") + ", " + Motivo("ALTRI_PROVVISORI").arg(15);
    QCOMPARE(rifiutati.first(), Motivo("NOTA_ESTRANEA").arg(b.diario) + " "
                                    + Motivo("FILE_LASCIATI_CON_NOTA").arg(elenco));
}

void TstDiscoSWRipresa::avvioConOgniChiamataFallita_data()
{
    QTest::addColumn<bool>("condivisa"); // another program folder shares FILES19 and starts first
    QTest::newRow("its own start") << false;
    QTest::newRow("a copy sharing FILES19 first") << true;
}

// The restore killed before each of its steps (a copy of the program
// folder as it stood then), and each of those states started with its N-th
// file call failing, for every N until a start meets no failure (the errors
// taken in turn: permission, I/O, no descriptor left, "not there" where
// something is, a full medium), then started cleanly. A start that fails
// never changes a record, and while the note stands every software can
// still end in either state: its new content waits in its scratch file or
// is in place once its record is new, its old file is there while its
// record is old. After the clean start each software has file and record of
// one generation, all of them the same one, and nothing of the act is left.
// Another program folder whose FILES19 is the same folder (its own archive)
// starts first, failing in turn the same way: it leaves the act alone.
void TstDiscoSWRipresa::avvioConOgniChiamataFallita()
{
    QFETCH(bool, condivisa);
    Banco b;
    QStringList stati;
    Arresti arresti(b.programma);
    QCOMPARE(b.ripristino().ripristinati, (QStringList{"A", "B", "E"}));
    arresti.fine();
    stati = arresti.copie();
    QVERIFY2(stati.size() >= 10, qPrintable(QString::number(stati.size())));
    const int errori[] = {EACCES, EIO, EMFILE, ENOENT, ENOSPC};
    qint64 avvii = 0;
    QSet<QString> visti;
    for (qsizetype i = 0; i < stati.size(); ++i) {
        for (qint64 n = 1;; ++n) {
            const QString dove = QString("killed before step %1, call %2 failing (%3)")
                                     .arg(i + 1)
                                     .arg(n)
                                     .arg(Guasti::NomeErrore(errori[n % 5]));
            QTemporaryDir lavoro(Veloce());
            b.programma = lavoro.filePath("PROGRAM");
            b.files19 = b.programma + "/SOFTWARE/FILES19";
            b.diario = b.files19 + "/.RIPRISTINO";
            QVERIFY(CopioComeSta(stati[i], b.programma));
            const QString altro = lavoro.filePath("OTHER");
            if (condivisa) {
                QVERIFY(!Condivido(b.programma, "SOFTWARE/FILES19", lavoro.path(), altro).isEmpty());
                Registro(altro + "/SOFTWARE", "SOFTWARE.MDB", {{"A", "1.0", "old a"}});
            }
            const QString chi = condivisa ? altro : b.programma;
            const QMap<QString, QString> record = Record(b.programma), altri = Record(altro);
            const bool nota = QFileInfo::exists(b.diario);
            const QMap<QString, QByteArray> fermo = Stato(b.files19);
            bool raggiunto = false;
            Cammino::ImpostoRadice(chi);
            {
                Guasti g(n, errori[n % 5]);
                AllineoArchivioSoftware(chi);
                raggiunto = g.raggiunto();
                ++avvii;
            }
            QVERIFY2(Record(b.programma) == record && Record(altro) == altri, qPrintable(dove));
            if (condivisa && nota) {
                // Another archive's act: nothing of it is touched.
                QVERIFY2(Stato(b.files19) == fermo, qPrintable(dove));
                QVERIFY(AllineoArchivioSoftware(altro) == false);
                QVERIFY2(Stato(b.files19) == fermo, qPrintable(dove));
            }
            // The act's commit changed A's record (E's is the same in both).
            const bool confermato = record.value("A") == b.nuovo["A"].first;
            if (QFileInfo::exists(b.diario)) {
                for (const QString &s : {QString("A"), QString("B"), QString("E")}) {
                    const QByteArray file = Letto(b.files19 + '/' + s + ".S19");
                    const QByteArray appoggio = Letto(b.files19 + "/." + s + ".S19.NUOVO");
                    QVERIFY2(confermato ? file == b.nuovo[s].second || appoggio == b.nuovo[s].second
                                        : file == b.vecchio[s].second,
                             qPrintable(dove + ": " + s + " lost"));
                }
            }
            Cammino::ImpostoRadice(b.programma);
            QStringList rifiutati;
            QVERIFY2(AllineoArchivioSoftware(b.programma, &rifiutati), qPrintable(dove + ": " + rifiutati.join('\n')));
            visti << (b.unaGenerazione(dove) ? "new" : "old");
            b.finito(dove);
            if (QTest::currentTestFailed() || !raggiunto)
                break;
        }
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(visti, (QSet<QString>{"old", "new"}));
    qInfo("%lld states, %lld starts each with one file call failing", qint64(stati.size()), avvii);
}

QTEST_MAIN(TstDiscoSWRipresa)
#include "tst_discosw_ripresa.moc"
