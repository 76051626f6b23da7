// The start's recovery of a software restore cut short, where it cannot
// look: something else at the note's name, a scratch file with a second
// name, a note too damaged to use with thousands of scratch files. Whatever
// the start cannot read or use stays as it is, named, and a later start
// that can finishes the act: every software with file and record of one
// generation, the act all or nothing.

#include "BancoArchivi.h"
#include "CartellaProva.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiscoSoftware.h"
#include "platform/Cammino.h"
#include "platform/PrivateProfile.h"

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

    // Nothing of the act left: no scratch file, no note, no mark.
    void finito(const QString &dove)
    {
        const QStringList resti = QDir(files19).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QVERIFY2(resti.isEmpty() || resti == QStringList{".RIPRISTINO.lock"}, qPrintable(dove + ": " + resti.join(", ")));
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
};

void TstDiscoSWRipresa::notaNonLeggibile_data()
{
    QTest::addColumn<QString>("cosa"); // at the note's name, the note itself set aside
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to the note") << "link";
    QTest::newRow("link leading nowhere") << "dangling";
}

// A restore killed past its commit, with something at its note's name that
// the start cannot read as a note: the note may be there all the same
// (behind a link, or where the start cannot see it). Nothing is touched (the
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
    QVERIFY(QFile::rename(b.diario, altrove));
    if (cosa == "folder")
        QVERIFY(QDir().mkpath(b.diario + "/inside"));
    else if (cosa == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(b.diario).constData(), 0644), 0);
    else
        QVERIFY(QFile::link(cosa == "link" ? altrove : b.fuori + "/nothing", b.diario));
    const QMap<QString, QByteArray> fermo = Stato(b.programma);
    for (int volta = 0; volta < 2; ++volta) {
        QStringList rifiutati;
        QVERIFY(!AllineoArchivioSoftware(b.programma, &rifiutati));
        QCOMPARE(Stato(b.programma), fermo);
        QCOMPARE(rifiutati.size(), 1);
        const QString perche = cosa == "folder" || cosa == "pipe"
                                   ? Motivo("NON_FILE").arg(b.diario)
                                   : Motivo("COLLEGAMENTO_NON_LETTO").arg(b.diario);
        QVERIFY2(rifiutati.first().startsWith(perche + " "), qPrintable(rifiutati.first()));
        for (const char *n : {"A", "B", "E"})
            QVERIFY2(rifiutati.first().contains(b.files19 + "/." + n + ".S19.NUOVO"), qPrintable(rifiutati.first()));
    }
    const EsitoRipristino e = b.ripristino();
    QCOMPARE(e.ripristinati, QStringList{});
    QCOMPARE(Stato(b.programma), fermo);

    if (cosa == "folder")
        QVERIFY(QDir(b.diario).removeRecursively());
    else
        QVERIFY(QFile::remove(b.diario));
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

QTEST_MAIN(TstDiscoSWRipresa)
#include "tst_discosw_ripresa.moc"
