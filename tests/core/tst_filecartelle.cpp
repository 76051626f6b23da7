/*
 * Tests the file and folder helpers from core/FileCartelle.h against a real temporary folder.
 * init() gives every test function and data row a fresh fixture, and cleanup() restores write bits
 * so it can be deleted. Most checks compare a snapshot from albero() taken before the call with
 * one taken after, or read bytes and modes through contenuto() and modo(). The data-driven tests
 * pair each _data function with a test function of the same stem. The CopioDalDisco test also uses
 * Guasti to make disk reads fail one at a time.
 */
#include "core/FileCartelle.h"

#include "Guasti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Makes the entries under 'radice': a name ending in "/" is a folder, any
// other a file holding 'contenuto'.
void crea(const QString &radice, const QStringList &voci, const QByteArray &contenuto = "x")
{
    // Each test's mkpath and open go through QVERIFY, so a fixture that cannot be built is
    // reported as a failure instead of leaving the test to run on missing entries.
    for (const QString &v : voci) {
        const QString p = radice + u'/' + v;
        if (v.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(p));
        } else {
            // A file under folders that do not exist yet, such as "sub/x.lvt", gets its parent
            // folders made first.
            QVERIFY(QDir().mkpath(QFileInfo(p).path()));
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(contenuto);
        }
    }
}

// Returns the marker "<missing>" when the file cannot be opened, so a comparison shows a readable
// value instead of an empty array that could pass for an empty file.
QByteArray contenuto(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and sticky
// bits, so 02451 survives whole. stat follows links, so on a link this gives the mode of its
// target. A failed stat gives 0.
mode_t modo(const QString &p)
{
    struct stat st {};
    return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void cambiaModo(const QString &p, mode_t m)
{
    QVERIFY(::chmod(QFile::encodeName(p).constData(), m) == 0);
}

// Every entry under a folder, for before/after comparisons.
QStringList albero(const QString &radice)
{
    QStringList tutto;
    const QDir d(radice);
    // Names are sorted so two snapshots of the same tree compare equal. Hidden entries are
    // included, which lets tests see leftover dot-folders.
    for (const QFileInfo &i : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        tutto << i.fileName() + (i.isDir() ? "/" : "");
        // A link to a folder is listed with a trailing "/" because isDir follows it, but it is not
        // descended into, so targets outside the tree never enter the snapshot.
        if (i.isDir() && !i.isSymLink())
            for (const QString &s : albero(i.filePath()))
                tutto << i.fileName() + u'/' + s;
    }
    return tutto;
}

} // namespace

class TestFileCartelle : public QObject {
    Q_OBJECT

private:
    // Made in init() and deleted in cleanup(), so each test function and each data row starts from
    // the same entries.
    QTemporaryDir *m_tmp = nullptr;
    QString r() const { return m_tmp->path(); }

private slots:
    void init()
    {
        m_tmp = new QTemporaryDir;
        crea(r(), {"a.txt", "ro.LVT", ".hidden", "sub/x.lvt", ".cartellanascosta/", "vuota/"});
        // The read-only file lets rows check that lookups and copies still see a file its owner
        // cannot write.
        cambiaModo(r() + "/ro.LVT", 0444);
    }
    void cleanup()
    {
        // Read-only entries would stop the clean-up of a non-root user.
        for (const QString &v : albero(r()))
            ::chmod(QFile::encodeName(r() + u'/' + v).constData(), 0755);
        // Deleting the QTemporaryDir removes the folder and everything in it.
        delete m_tmp;
    }

    void esisteFile_data()
    {
        // With the fixture, rows with mask 16 expect folders to be found, and rows with mask 0 do
        // not. Rows also show that case is ignored, hidden names are never found, and wildcards
        // work only in the last name.
        QTest::addColumn<QString>("percorso"); // below the fixture; "!" for the empty path
        QTest::addColumn<int>("maschera");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("file") << "a.txt" << 0 << true;
        QTest::newRow("file, other case") << "A.TXT" << 0 << true;
        QTest::newRow("file with folder mask") << "a.txt" << 16 << true;
        QTest::newRow("read-only file") << "ro.lvt" << 0 << true;
        QTest::newRow("missing file") << "nessuno.txt" << 0 << false;
        QTest::newRow("folder, file mask") << "sub" << 0 << false;
        QTest::newRow("folder, folder mask") << "sub" << 16 << true;
        QTest::newRow("folder with trailing slash") << "sub/" << 16 << true;
        QTest::newRow("hidden file") << ".hidden" << 0 << false;
        QTest::newRow("hidden file, folder mask") << ".hidden" << 16 << false;
        QTest::newRow("hidden folder") << ".cartellanascosta" << 16 << false;
        QTest::newRow("pattern in folder") << "sub/*.LVT" << 0 << true;
        QTest::newRow("pattern matching nothing") << "sub/*.LVX" << 0 << false;
        QTest::newRow("pattern, read-only match") << "*.lvt" << 0 << true;
        QTest::newRow("question mark") << "?.TXT" << 0 << true;
        QTest::newRow("question mark is one character") << "??.TXT" << 0 << false;
        QTest::newRow("star dot star") << "*.*" << 0 << true;
        QTest::newRow("star matches folder only with mask") << "su*" << 0 << false;
        QTest::newRow("star matches folder") << "su*" << 16 << true;
        QTest::newRow("empty folder") << "vuota/*.*" << 16 << false;
        QTest::newRow("missing folder") << "manca/*.txt" << 0 << false;
        QTest::newRow("wildcard in folder part") << "su*/x.lvt" << 0 << false;
        QTest::newRow("file used as folder") << "a.txt/x" << 0 << false;
        QTest::newRow("empty path") << "!" << 16 << false;
    }

    void esisteFile()
    {
        QFETCH(QString, percorso);
        QFETCH(int, maschera);
        QFETCH(bool, atteso);
        // The "!" marker becomes an empty QString, so the empty path is passed as it is instead of
        // resolving to the fixture folder.
        QCOMPARE(EsisteFile(percorso == u"!" ? QString() : r() + u'/' + percorso, maschera), atteso);
    }

    void primoFileTrovato()
    {
        crea(r() + "/lingue", {"b.LNG", "English.lng", "a.lng", ".z.lng", "c.txt", "d.LNG/"});
        const QString l = r() + "/lingue/";
        // "a.lng" must come before "b.LNG" and "English.lng". The hidden ".z.lng" and the folder
        // "d.LNG" must not be returned.
        QCOMPARE(PrimoFileTrovato(l + "*.LNG", 0), QStringLiteral("a.lng"));
        QCOMPARE(PrimoFileTrovato(l + "ENGLISH.LNG", 0), QStringLiteral("English.lng"));
        QCOMPARE(PrimoFileTrovato(l + "*.xyz", 0), QString());
        // The folder "d.LNG" is the only match for "d.*", so it is found only when mask 16 is
        // passed on the next line.
        QCOMPARE(PrimoFileTrovato(l + "d.*", 0), QString());
        QCOMPARE(PrimoFileTrovato(l + "d.*", 16), QStringLiteral("d.LNG"));
    }

    void creoCartelle_data()
    {
        QTest::addColumn<QString>("percorso"); // "@" stands for the fixture folder
        QTest::addColumn<bool>("atteso");
        QTest::addColumn<QStringList>("cartelle"); // folders that must exist after
        QTest::addColumn<QStringList>("assenti");  // entries that must not exist after

        // The rows expect blanks to be trimmed and doubled slashes to be accepted. A last name
        // without a trailing slash is not created, "/" succeeds, and an empty path fails.
        QTest::newRow("three levels") << "@/x/y/z/" << true << QStringList{"x", "x/y", "x/y/z"} << QStringList{};
        QTest::newRow("blanks around") << "  @/x/y/  " << true << QStringList{"x/y"} << QStringList{};
        QTest::newRow("all there") << "@/sub/" << true << QStringList{"sub"} << QStringList{};
        QTest::newRow("last name without slash is not made") << "@/x/y" << true << QStringList{"x"} << QStringList{"x/y"};
        QTest::newRow("doubled slash") << "@/x//y/" << true << QStringList{"x/y"} << QStringList{};
        QTest::newRow("under a file") << "@/a.txt/n/" << false << QStringList{} << QStringList{"a.txt/n"};
        QTest::newRow("root") << "/" << true << QStringList{} << QStringList{};
        QTest::newRow("empty") << "" << false << QStringList{} << QStringList{};
    }

    void creoCartelle()
    {
        QFETCH(QString, percorso);
        QFETCH(bool, atteso);
        QFETCH(QStringList, cartelle);
        QFETCH(QStringList, assenti);
        const QStringList prima = albero(r());
        // replace() changes the fetched copy in place, turning "@" into the fixture path before
        // the call.
        QCOMPARE(CreoCartelle(percorso.replace(u'@', r())), atteso);
        for (const QString &c : cartelle)
            QVERIFY2(QFileInfo(r() + u'/' + c).isDir(), qPrintable(c));
        for (const QString &c : assenti)
            QVERIFY2(!QFileInfo::exists(r() + u'/' + c), qPrintable(c));
        // The whole tree must stay unchanged in rows where nothing may be created: those with no
        // expected folders and the one where "sub" already exists.
        if (cartelle.isEmpty() || cartelle == QStringList{"sub"})
            QCOMPARE(albero(r()), prima);
    }

    void creoCartelleSottoUnFileLasciaLePrecedenti()
    {
        crea(r(), {"p/f"});
        // "q" is made before the walk reaches the file "f", and the test requires it to stay
        // afterwards.
        QVERIFY(!CreoCartelle(r() + "/p/q/../f/x/"));
        QVERIFY(QFileInfo(r() + "/p/q").isDir());
        QVERIFY(QFileInfo(r() + "/p/f").isFile());
    }

    void creoCartelleDiRete()
    {
        // Without the check, "//server/..." would name a folder at the root.
        const QString nome = QStringLiteral("vt-rete-%1").arg(QCoreApplication::applicationPid());
        // The process id makes the name unlikely to clash with a real folder at the root.
        const bool esito = CreoCartelle("//" + nome + "/condivisa/");
        const bool creata = QFileInfo::exists("/" + nome);
        // The folder is removed before the checks, because a failing QVERIFY returns at once and
        // would leave it at the root.
        if (creata)
            QDir("/" + nome).removeRecursively();
        QVERIFY(!esito);
        QVERIFY(!creata);
    }

    void copioCartellaUnisce()
    {
        crea(r() + "/da", {"a.txt", "sub/b.txt", ".nascosto", "vuota/"}, "nuovo");
        crea(r() + "/a", {"a.txt", "tengo.txt", "sub/c.txt"}, "vecchio");
        cambiaModo(r() + "/da/sub/b.txt", 0440);
        // Copying merges into the destination. Same-named files take the source bytes and mode,
        // entries only in the destination stay, hidden files and empty folders are copied, and the
        // source is left as it was.
        QVERIFY(CopioCartella(r() + "/da", r() + "/a"));
        QCOMPARE(contenuto(r() + "/a/a.txt"), QByteArray("nuovo"));
        QCOMPARE(contenuto(r() + "/a/sub/b.txt"), QByteArray("nuovo"));
        QCOMPARE(contenuto(r() + "/a/.nascosto"), QByteArray("nuovo"));
        QCOMPARE(contenuto(r() + "/a/tengo.txt"), QByteArray("vecchio"));
        QCOMPARE(contenuto(r() + "/a/sub/c.txt"), QByteArray("vecchio"));
        QVERIFY(QFileInfo(r() + "/a/vuota").isDir());
        QCOMPARE(modo(r() + "/a/sub/b.txt"), mode_t(0440));
        QCOMPARE(contenuto(r() + "/da/a.txt"), QByteArray("nuovo"));
    }

    void copioCartellaCreaDestinazione()
    {
        // The destination and its missing parents, two levels deep here, are created by the copy.
        QVERIFY(CopioCartella(r() + "/sub", r() + "/nuova/piu/giu"));
        QCOMPARE(contenuto(r() + "/nuova/piu/giu/x.lvt"), QByteArray("x"));
    }

    void copioCartellaErrori_data()
    {
        QTest::addColumn<QString>("origine");
        QTest::addColumn<QString>("destinazione");
        QTest::newRow("source missing") << "manca" << "dest";
        QTest::newRow("source is a file") << "a.txt" << "dest";
        QTest::newRow("destination is a file") << "sub" << "a.txt";
        QTest::newRow("into itself") << "sub" << "sub/dentro";
        QTest::newRow("onto itself") << "sub" << "sub";
    }

    void copioCartellaErrori()
    {
        QFETCH(QString, origine);
        QFETCH(QString, destinazione);
        // Each refused copy must leave the whole fixture, and the bytes of "a.txt", exactly as
        // they were.
        const QStringList prima = albero(r());
        QVERIFY(!CopioCartella(r() + u'/' + origine, r() + u'/' + destinazione));
        QCOMPARE(albero(r()), prima);
        QCOMPARE(contenuto(r() + "/a.txt"), QByteArray("x"));
    }

    void copioCartellaSuFileSolaLettura()
    {
        crea(r() + "/da", {"ro.LVT"}, "nuovo");
        // The copy tries to overwrite the fixture's 0444 "ro.LVT". It must fail and keep the old
        // bytes.
        QVERIFY(!CopioCartella(r() + "/da", r()));
        QCOMPARE(contenuto(r() + "/ro.LVT"), QByteArray("x"));
    }

    void cancelloCartella()
    {
        crea(r(), {"del/a/b/c.txt", "del/.h", "fuori/tengo.txt"});
        // The link inside the folder leads to "fuori". Deleting the folder must remove the link
        // and leave the target's file in place.
        QVERIFY(QFile::link(r() + "/fuori", r() + "/del/collegamento"));
        QVERIFY(CancelloCartella(r() + "/del"));
        QVERIFY(!QFileInfo::exists(r() + "/del"));
        QCOMPARE(contenuto(r() + "/fuori/tengo.txt"), QByteArray("x"));
    }

    void cancelloCartellaRifiutata_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("solaLettura");
        QTest::newRow("missing") << "manca" << "";
        QTest::newRow("a file") << "a.txt" << "";
        QTest::newRow("read-only file deep inside") << "del" << "del/a/b/c.txt";
        QTest::newRow("read-only folder inside") << "del" << "del/a";
        QTest::newRow("read-only folder itself") << "del" << "del";
    }

    void cancelloCartellaRifiutata()
    {
        QFETCH(QString, percorso);
        QFETCH(QString, solaLettura);
        // "1.txt" comes before the read-only entry by name and "z.txt" after it. Since the tree
        // must be wholly unchanged afterwards, nothing may be deleted before the refusal.
        crea(r(), {"del/1.txt", "del/a/b/c.txt", "del/z.txt"});
        if (!solaLettura.isEmpty())
            cambiaModo(r() + u'/' + solaLettura, QFileInfo(r() + u'/' + solaLettura).isDir() ? 0555 : 0444);
        const QStringList prima = albero(r());
        QVERIFY(!CancelloCartella(r() + u'/' + percorso));
        QCOMPARE(albero(r()), prima);
    }

    void cancelloCartellaVuota()
    {
        QVERIFY(!CancelloCartella(QString()));
        QVERIFY(QFileInfo::exists(r() + "/a.txt"));
    }

    void tolgoSolaLettura_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("prima");
        QTest::addColumn<int>("dopo");
        // Only the owner's write bit is added: 0444 becomes 0644, 02451 becomes 02651, and 0604
        // already has it.
        QTest::newRow("read-only file") << "a.txt" << 0444 << 0644;
        QTest::newRow("not read-only: unchanged") << "a.txt" << 0604 << 0604;
        QTest::newRow("other bits kept") << "a.txt" << 02451 << 02651;
        QTest::newRow("hidden read-only file") << ".hidden" << 0400 << 0600;
        QTest::newRow("read-only folder") << "sub" << 0555 << 0755;
    }

    void tolgoSolaLettura()
    {
        QFETCH(QString, nome);
        QFETCH(int, prima);
        QFETCH(int, dopo);
        const QString p = r() + u'/' + nome;
        cambiaModo(p, mode_t(prima));
        TolgoSolaLettura(p);
        QCOMPARE(int(modo(p)), dopo);
        QVERIFY(QFileInfo::exists(p));
    }

    // A link is left alone, and so is the read-only file or folder it leads to.
    void tolgoSolaLetturaCollegamento()
    {
        // Both a file target and a folder target are tried. Each target is made 0555 and must
        // still be 0555 after the call on the link. Its mode is then restored so the next pass and
        // cleanup() can work.
        for (const QString &meta : {QString("ro.LVT"), QString("sub")}) {
            const QString p = r() + "/link", m = r() + u'/' + meta;
            QFile::remove(p);
            QVERIFY(QFile::link(m, p));
            cambiaModo(m, 0555);
            TolgoSolaLettura(p);
            QCOMPARE(int(modo(m)), 0555);
            cambiaModo(m, 0755);
        }
    }

    // A disk's entries swapped in whole; other entries stay. What a swap cut
    // short left goes: its new copies, and (as the disk that followed it holds
    // that entry) its old entry set aside by a version of the program that
    // kept no list of them.
    void sostituiscoVoci()
    {
        const QString img = r() + "/img", d = r() + "/disco";
        crea(img, {"DB.MDB", "LPG/F/P/M1.LVT"}, "new");
        // "CNG" is in the list but missing from the image, so it must vanish from the disk.
        // "altro.txt" is not in the list and stays. The two dot-folders stand for leftovers of a
        // swap that was cut short.
        crea(d, {"DB.MDB", "CNG/old.LVT", "altro.txt", ".DISCO_NUOVO-abc/DB.MDB", ".DISCO_VECCHIO-xyz/DB.MDB"}, "old");
        QVERIFY(SostituiscoVoci(img, d, {"DB.MDB", "LPG", "CNG"}));
        // albero() includes hidden names, so this comparison also proves that both leftover
        // dot-folders are gone.
        QCOMPARE(albero(d), (QStringList{"DB.MDB", "LPG/", "LPG/F/", "LPG/F/P/", "LPG/F/P/M1.LVT", "altro.txt"}));
        QCOMPARE(contenuto(d + "/DB.MDB"), QByteArray("new"));
        QCOMPARE(contenuto(d + "/altro.txt"), QByteArray("old"));
    }

    // A disk's folder copied into a new one: files at every depth with their
    // bytes, modes and times; links (to a file, to a folder) and a pipe left
    // out and named, never followed; a copy into a folder that holds
    // something, or from a link, refused.
    void copioDalDisco()
    {
        const QString disco = r() + "/disco", copia = r() + "/copia";
        crea(disco, {"LPG/F/P/M1.LVT", "LPG/F/P/M2.LVT", "LPG/vuota/", "CNG.LVT"}, "map");
        crea(r(), {"fuori/segreto.LVT"}, "secret");
        cambiaModo(disco + "/LPG/F/P/M2.LVT", 0440);
        cambiaModo(disco + "/CNG.LVT", 0600);
        // utimensat takes the access time first and the modification time second, so only
        // 1500000000 is checked as the copied modification time.
        const struct timespec tempi[2] = {{1000000000, 0}, {1500000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(disco + "/LPG/F/P/M1.LVT").constData(), tempi, 0), 0);
        // Two links, one to a file and one to a folder, both pointing outside the disk, and a FIFO
        // are the entries the copy must skip and report.
        QVERIFY(QFile::link(r() + "/fuori/segreto.LVT", disco + "/LPG/F/P/L.LVT"));
        QVERIFY(QFile::link(r() + "/fuori", disco + "/LPG/F/Fuori"));
        QCOMPARE(::mkfifo(QFile::encodeName(disco + "/LPG/tubo").constData(), 0644), 0);

        QStringList lasciate;
        QVERIFY(CopioDalDisco(disco + "/LPG", copia, &lasciate));
        // Sorting makes the comparison independent of the order in which entries are met. The
        // names are relative to the folder being copied.
        lasciate.sort();
        QCOMPARE(lasciate, (QStringList{"F/Fuori", "F/P/L.LVT", "tubo"}));
        QCOMPARE(albero(copia), (QStringList{"F/", "F/P/", "F/P/M1.LVT", "F/P/M2.LVT", "vuota/"}));
        QCOMPARE(contenuto(copia + "/F/P/M1.LVT"), QByteArray("map"));
        QCOMPARE(contenuto(copia + "/F/P/M2.LVT"), QByteArray("map"));
        QCOMPARE(modo(copia + "/F/P/M2.LVT"), mode_t(0440));
        QCOMPARE(modo(copia + "/F/P/M1.LVT"), modo(disco + "/LPG/F/P/M1.LVT"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(copia + "/F/P/M1.LVT").constData(), &st), 0);
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1500000000));

        // Not into a folder that holds something, nor from a link.
        QVERIFY(!CopioDalDisco(disco + "/LPG", copia, &lasciate));
        QVERIFY(QFile::link(disco + "/LPG", r() + "/collegato"));
        QVERIFY(!CopioDalDisco(r() + "/collegato", r() + "/altra", &lasciate));
        QVERIFY(!QFileInfo::exists(r() + "/altra/F"));

        // Each read of the disk (a folder's listing, a file) failing in
        // turn: the copy fails and says why, never taking a folder it could
        // not list for an empty one.
        for (qint64 n = 1;; ++n) {
            const QString altra = r() + QStringLiteral("/guasta%1").arg(n);
            // On failure the copy fills in motivo. The loop requires a system refusal carrying the
            // injected EIO code.
            Cammino::Esito motivo;
            bool fatta = false;
            bool raggiunto = false;
            {
                // The extra block ends g before albero() reads the results, so the snapshots are
                // taken after g is gone.
                Guasti g(n, EIO, {Cammino::Chiamata::Lettura});
                fatta = CopioDalDisco(disco + "/LPG", altra, nullptr, &motivo);
                raggiunto = g.raggiunto();
            }
            // Once the n-th read is never reached, every read has been failed once. This run must
            // then succeed and match the first copy. n > 3 requires at least three failures along
            // the way.
            if (!raggiunto) {
                QVERIFY(fatta);
                QCOMPARE(albero(altra), albero(copia));
                QVERIFY(n > 3);
                break;
            }
            QVERIFY2(!fatta, qPrintable(QString::number(n)));
            QCOMPARE(motivo.rifiuto, Cammino::Rifiuto::Sistema);
            QCOMPARE(motivo.codice, EIO);
        }
    }

    void tolgoSolaLetturaPercorsoMancante()
    {
        const QStringList prima = albero(r());
        // A missing file and an empty path must both be no-ops.
        TolgoSolaLettura(r() + "/manca.mdb");
        TolgoSolaLettura(QString());
        QCOMPARE(albero(r()), prima);
    }
};

// Builds a main() with a QCoreApplication and no GUI. The moc include is needed because the test
// class with Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFileCartelle)
#include "tst_filecartelle.moc"
