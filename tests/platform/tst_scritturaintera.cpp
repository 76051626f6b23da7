// A file replaced whole: what stands at its name (nothing, a file, a link, a
// folder), the scratch file of the program's own name while the new content
// is written, and nothing left beside the file afterwards.

#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray Leggo(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Scrivo(const QString &file, const QByteArray &dati)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size());
}

QStringList Voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What `cosa` says stands at `file`: nothing (""), a plain file of `dati`
// ("file", 0644, or a mode in octal such as "0444"), a link to `meta` or to
// `nessuno` ("link", "dangling link"), a folder or a pipe.
void Preparo(const QString &file, const QString &cosa, const QByteArray &dati, const QString &meta,
             const QString &nessuno)
{
    if (cosa == "file" || cosa.startsWith('0')) {
        Scrivo(file, dati);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), cosa == "file" ? 0644 : mode_t(cosa.toInt(nullptr, 8))),
                 0);
    } else if (cosa == "link") {
        QVERIFY(QFile::link(meta, file));
    } else if (cosa == "dangling link") {
        QVERIFY(QFile::link(nessuno, file));
    } else if (cosa == "folder") {
        QVERIFY(QDir().mkdir(file));
    } else if (cosa == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    }
}
} // namespace

class TstScritturaIntera : public QObject {
    Q_OBJECT
private slots:
    // What stands at the name decides: nothing or a plain file gets the new
    // bytes (a plain file keeps its permissions); a link, whether it leads to
    // a file or nowhere, and a folder are left as they are, and so is what a
    // link leads to. Nothing else is left in the folder.
    void sostituzione_data()
    {
        QTest::addColumn<QString>("cosa"); // "", "file", "link", "dangling link", "folder"
        QTest::addColumn<int>("errore");
        QTest::newRow("nothing") << "" << int(ScritturaIntera::Errore::Nessuno);
        QTest::newRow("a file") << "file" << int(ScritturaIntera::Errore::Nessuno);
        QTest::newRow("a link to a file") << "link" << int(ScritturaIntera::Errore::Collegamento);
        QTest::newRow("a link to nothing") << "dangling link" << int(ScritturaIntera::Errore::Collegamento);
        QTest::newRow("a folder") << "folder" << int(ScritturaIntera::Errore::NonFile);
    }

    void sostituzione()
    {
        QFETCH(QString, cosa);
        QFETCH(int, errore);
        QTemporaryDir dir, altrove;
        const QString file = dir.filePath("M1.LVT"), meta = altrove.filePath("T1.LVT");
        Scrivo(meta, "the other map set");
        if (cosa == "file") {
            Scrivo(file, "old");
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        } else if (cosa == "link") {
            QCOMPARE(::symlink(QFile::encodeName(meta).constData(), QFile::encodeName(file).constData()), 0);
        } else if (cosa == "dangling link") {
            QCOMPARE(::symlink(QFile::encodeName(altrove.filePath("NEW.LVT")).constData(),
                               QFile::encodeName(file).constData()), 0);
        } else if (cosa == "folder") {
            QVERIFY(QDir().mkdir(file));
        }
        const QStringList prima = Voci(dir.path());

        ScritturaIntera s(file);
        const bool scritto = s.apro() && s.scrivo("new") && s.confermo();
        QCOMPARE(int(s.errore()), errore);
        QCOMPARE(scritto, errore == int(ScritturaIntera::Errore::Nessuno));
        QString testo;
        QCOMPARE(ScrivoIntero(file, "new", &testo), scritto);
        QCOMPARE(testo, s.testoErrore());

        QCOMPARE(Leggo(meta), QByteArray("the other map set"));
        QVERIFY(!QFileInfo::exists(altrove.filePath("NEW.LVT")));
        QCOMPARE(Voci(altrove.path()), QStringList{"T1.LVT"});
        QCOMPARE(Voci(dir.path()), prima.isEmpty() ? QStringList{"M1.LVT"} : prima);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
        if (scritto) {
            QCOMPARE(Leggo(file), QByteArray("new"));
            QVERIFY(S_ISREG(st.st_mode));
            if (cosa == "file")
                QCOMPARE(st.st_mode & 07777, mode_t(0640));
        } else {
            QVERIFY(cosa == "folder" ? S_ISDIR(st.st_mode) : S_ISLNK(st.st_mode));
            QVERIFY(testo.contains(cosa == "folder" ? "not a file" : "is a link"));
        }
    }

    // A scratch copy taken as the new content is moved, not copied: its
    // bytes and times come with it, its permissions are the ones a write
    // gives (the old file's, or a new file's), and it is gone from where it
    // was. What cannot be moved (a read-only copy, one with a second name, a
    // link, a folder, nothing) stays where it was, the write is still to be
    // opened, and no scratch file is left.
    void presoDa_data()
    {
        QTest::addColumn<QString>("copia"); // what stands at the copy's name (see Preparo)
        QTest::addColumn<bool>("vecchio");  // an old file (mode 0640) stands at the file's name
        QTest::addColumn<bool>("preso");
        QTest::newRow("a file, no old one") << "file" << false << true;
        QTest::newRow("a file over an old one") << "file" << true << true;
        QTest::newRow("a file of mode 0600") << "0600" << false << true;
        QTest::newRow("a read-only file") << "0444" << false << false;
        QTest::newRow("a file with a second name") << "hard link" << false << false;
        QTest::newRow("a link to a file") << "link" << false << false;
        QTest::newRow("a folder") << "folder" << true << false;
        QTest::newRow("nothing") << "" << true << false;
    }

    void presoDa()
    {
        QFETCH(QString, copia);
        QFETCH(bool, vecchio);
        QFETCH(bool, preso);
        QTemporaryDir dir, temp;
        const QString file = dir.filePath("M1.LVT"), sorgente = temp.filePath("M1.LVT"), meta = temp.filePath("T1.LVT");
        Scrivo(meta, "the other map set");
        if (copia == "hard link") {
            Scrivo(sorgente, "new");
            QCOMPARE(::link(QFile::encodeName(sorgente).constData(), QFile::encodeName(temp.filePath("M2.LVT")).constData()), 0);
        } else {
            Preparo(sorgente, copia, "new", meta, temp.filePath("NONE.LVT"));
        }
        const struct timespec tempi[2] = {{1000000000, 0}, {1500000000, 0}};
        if (copia != "")
            ::utimensat(AT_FDCWD, QFile::encodeName(sorgente).constData(), tempi, AT_SYMLINK_NOFOLLOW);
        if (vecchio) {
            Scrivo(file, "old");
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        }
        const mode_t maschera = ::umask(022);
        ::umask(maschera);
        const QStringList primaTemp = Voci(temp.path());

        ScritturaIntera s(file);
        Cammino::Esito e;
        const Cammino::Cartella cartella = Cammino::AproCartella(temp.path(), &e);
        QVERIFY(cartella.valida());
        QCOMPARE(s.aproDa(cartella, "M1.LVT"), preso);
        QCOMPARE(int(s.errore()), int(ScritturaIntera::Errore::Nessuno));
        if (!preso) {
            QCOMPARE(Voci(temp.path()), primaTemp);
            QCOMPARE(Voci(dir.path()), vecchio ? QStringList{"M1.LVT"} : QStringList{});
            // The caller copies it then: the write opens as ever.
            QVERIFY(s.apro() && s.scrivo("copied") && s.confermo());
            QCOMPARE(Leggo(file), QByteArray("copied"));
            return;
        }
        QVERIFY(!QFileInfo::exists(sorgente));
        // Held by the write until it is confirmed: no clean-up takes it.
        QCOMPARE(CancelloScrittureInterrotte(dir.path()), 0);
        QVERIFY(s.confermo());
        QCOMPARE(Leggo(file), QByteArray("new"));
        QCOMPARE(Voci(dir.path()), QStringList{"M1.LVT"});
        QCOMPARE(Voci(temp.path()), QStringList{"T1.LVT"});
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, vecchio ? mode_t(0640) : mode_t(0666 & ~maschera));
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1500000000));
    }

    // A read-only file (its owner-write bit off, whatever else its mode
    // allows, and whoever runs the program: root too) is not replaced: its
    // bytes and mode stay, the refusal names it, and no scratch file is left.
    // A file its owner may write is replaced and keeps its mode.
    void solaLettura_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("sostituito");
        QTest::newRow("0444") << 0444 << false;
        QTest::newRow("0400") << 0400 << false;
        QTest::newRow("0000") << 0000 << false;
        QTest::newRow("0464: the group may write") << 0464 << false;
        QTest::newRow("0555: executable") << 0555 << false;
        QTest::newRow("0644") << 0644 << true;
        QTest::newRow("0200: write only") << 0200 << true;
    }

    void solaLettura()
    {
        QFETCH(int, modo);
        QFETCH(bool, sostituito);
        QTemporaryDir dir;
        const QString file = dir.filePath("M1.LVT");
        Scrivo(file, "old");
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(modo)), 0);
        QCOMPARE(ScritturaIntera::SolaLettura(file), !sostituito);

        ScritturaIntera s(file);
        QCOMPARE(s.apro(), sostituito);
        s.annullo();
        QString testo;
        QCOMPARE(ScrivoIntero(file, "new", &testo), sostituito);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), modo);
        QCOMPARE(Voci(dir.path()), QStringList{"M1.LVT"});
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        QCOMPARE(Leggo(file), QByteArray(sostituito ? "new" : "old"));
        if (!sostituito) {
            QCOMPARE(int(s.errore()), int(ScritturaIntera::Errore::SolaLettura));
            QCOMPARE(testo, s.testoErrore());
            QVERIFY2(testo.contains(file) && testo.contains("read-only"), qPrintable(testo));
        }
    }

    // What stands at the name is looked at again just before the new content
    // takes its place: a file made read-only, or put in place of a link,
    // while the new content was written stays as it is, and so does what
    // the link leads to.
    void cambiatoPrimaDellaConferma_data()
    {
        QTest::addColumn<QString>("cosa"); // "read-only", "link"
        QTest::addColumn<int>("errore");
        QTest::newRow("made read-only") << "read-only" << int(ScritturaIntera::Errore::SolaLettura);
        QTest::newRow("made a link") << "link" << int(ScritturaIntera::Errore::Collegamento);
    }

    void cambiatoPrimaDellaConferma()
    {
        QFETCH(QString, cosa);
        QFETCH(int, errore);
        QTemporaryDir dir, altrove;
        const QString file = dir.filePath("M1.LVT"), meta = altrove.filePath("T1.LVT");
        Scrivo(file, "old");
        Scrivo(meta, "the other map set");
        ScritturaIntera s(file);
        QVERIFY(s.apro() && s.scrivo("new"));
        if (cosa == "read-only") {
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        } else {
            QCOMPARE(::unlink(QFile::encodeName(file).constData()), 0);
            QCOMPARE(::symlink(QFile::encodeName(meta).constData(), QFile::encodeName(file).constData()), 0);
        }
        QVERIFY(!s.confermo());
        QCOMPARE(int(s.errore()), errore);
        QCOMPARE(Voci(dir.path()), QStringList{"M1.LVT"});
        QCOMPARE(Leggo(meta), QByteArray("the other map set"));
        QCOMPARE(QFileInfo(file).isSymLink(), cosa == "link");
        if (cosa == "read-only")
            QCOMPARE(Leggo(file), QByteArray("old"));
    }

    // While the new content is written it stands in one hidden file of the
    // program's own name beside the file, which stays as it was; a write
    // given up (the program stopped before it was confirmed) takes it away,
    // a confirmed one leaves the file alone. A name as long as a folder
    // entry's can be has its scratch name cut to fit.
    void fileProvvisorio_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("testa"); // the scratch name up to its random part
        QTest::newRow("settings") << "VORNTELLAN.INI" << ".VORNTELLAN.INI.vorntellan-nuovo-";
        const QString lungo = "VERY" + QString(247, 'L') + ".S19";
        QTest::newRow("255 characters") << lungo << "." + lungo.left(228) + ".vorntellan-nuovo-";
        const QString accenti = QString(125, QChar(0xE8)) + ".S19"; // 254 bytes
        QTest::newRow("254 bytes in 129 characters") << accenti << "." + QString(114, QChar(0xE8)) + ".vorntellan-nuovo-";
    }

    void fileProvvisorio()
    {
        QFETCH(QString, nome);
        QFETCH(QString, testa);
        QTemporaryDir dir;
        const QString file = dir.filePath(nome);
        Scrivo(file, "old");
        for (const bool confermo : {false, true}) {
            ScritturaIntera s(file);
            QVERIFY(s.apro());
            QVERIFY(s.scrivo("new"));
            const QStringList voci = Voci(dir.path());
            QCOMPARE(voci.size(), 2);
            QCOMPARE(voci[1], nome);
            QVERIFY2(ScritturaIntera::Provvisorio(voci[0], nome), qPrintable(voci[0]));
            QVERIFY2(ScritturaIntera::Provvisorio(voci[0]), qPrintable(voci[0]));
            QVERIFY2(voci[0].startsWith(testa), qPrintable(voci[0]));
            QCOMPARE(voci[0].size(), testa.size() + 8);
            QCOMPARE(Leggo(file), QByteArray("old"));
            if (confermo)
                QVERIFY(s.confermo());
        }
        QCOMPARE(Voci(dir.path()), QStringList{nome});
        QCOMPARE(Leggo(file), QByteArray("new"));
    }

    // The scratch names of a file and nothing else: not the technician's
    // copies, not another file's scratch files; and the scratch names of any
    // file (`diQualunque`), which another file's are, and a copy is not.
    void nomeProvvisorio_data()
    {
        QTest::addColumn<QString>("voce");
        QTest::addColumn<bool>("provvisorio");
        QTest::addColumn<bool>("diQualunque");
        QTest::newRow("own") << ".M1.LVT.vorntellan-nuovo-a1B2c3D4" << true << true;
        QTest::newRow("digits") << ".M1.LVT.vorntellan-nuovo-00000000" << true << true;
        for (const char *copia : {"M1.LVT.backup", "M1.LVT.a1B2c3", "M1.LVT.bak", ".M1.LVT.a1B2c3"})
            QTest::newRow(copia) << copia << false << false;
        QTest::newRow("seven") << ".M1.LVT.vorntellan-nuovo-a1B2c3D" << false << false;
        QTest::newRow("nine") << ".M1.LVT.vorntellan-nuovo-a1B2c3D4e" << false << false;
        QTest::newRow("not a letter") << ".M1.LVT.vorntellan-nuovo-a1B2c3-4" << false << false;
        QTest::newRow("not plain ASCII") << ".M1.LVT.vorntellan-nuovo-a1B2c3D\u00e8" << false << false;
        QTest::newRow("unhidden") << "M1.LVT.vorntellan-nuovo-a1B2c3D4" << false << false;
        QTest::newRow("another file's") << ".M2.LVT.vorntellan-nuovo-a1B2c3D4" << false << true;
        QTest::newRow("other letter case") << ".m1.lvt.vorntellan-nuovo-a1B2c3D4" << false << true;
        QTest::newRow("a hidden file's") << "..RIPRISTINO.vorntellan-nuovo-a1B2c3D4" << false << true;
        QTest::newRow("no name") << ".vorntellan-nuovo-a1B2c3D4" << false << false;
        QTest::newRow("mark in capitals") << ".M1.LVT.VORNTELLAN-NUOVO-a1B2c3D4" << false << false;
        QTest::newRow("mark cut") << ".M1.LVT.vorntellan-nuov-a1B2c3D4" << false << false;
    }

    void nomeProvvisorio()
    {
        QFETCH(QString, voce);
        QFETCH(bool, provvisorio);
        QFETCH(bool, diQualunque);
        QCOMPARE(ScritturaIntera::Provvisorio(voce, "M1.LVT"), provvisorio);
        QCOMPARE(ScritturaIntera::Provvisorio(voce), diQualunque);
    }

    // A write the system refuses names the file it was to replace.
    void erroreNominaIlFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("NONE/M1.LVT");
        QString testo;
        QVERIFY(!ScrivoIntero(file, "new", &testo));
        QCOMPARE(testo, file + " cannot be written: " + QString::fromLocal8Bit(std::strerror(ENOENT)));
    }

    // The clean-up after a kill takes the scratch files no writer holds and
    // spares the one a writer is filling, whose write then goes through:
    // another copy of the program saving into a map folder that two program
    // folders share (the lock is one of the open file, so the writer in this
    // process stands for one in any other). Only the folder named and the
    // levels below it asked for are cleaned, hidden folders never.
    void pulizia_data()
    {
        QTest::addColumn<QString>("cartella"); // below the folder cleaned
        QTest::addColumn<int>("livelli");
        QTest::addColumn<bool>("tolti");       // the leftover goes
        QTest::newRow("the folder itself") << "" << 0 << true;
        QTest::newRow("one level below") << "LPG" << 1 << true;
        QTest::newRow("three levels below") << "LPG/Fiat/Punto" << 3 << true;
        QTest::newRow("below the levels") << "LPG/Fiat/Punto/old" << 3 << false;
        QTest::newRow("below, none asked") << "LPG" << 0 << false;
        QTest::newRow("a hidden folder") << ".backup" << 3 << false;
        QTest::newRow("below a hidden folder") << "LPG/.old/Punto" << 3 << false;
    }

    void pulizia()
    {
        QFETCH(QString, cartella);
        QFETCH(int, livelli);
        QFETCH(bool, tolti);
        QTemporaryDir dir;
        const QString qui = cartella.isEmpty() ? dir.path() : dir.filePath(cartella);
        QVERIFY(QDir().mkpath(qui));
        const QString avanzo = qui + "/.M2.LVT.vorntellan-nuovo-a1B2c3D4";
        Scrivo(avanzo, "left by a kill");
        Scrivo(qui + "/M1.LVT", "old");
        ScritturaIntera vivo(qui + "/M1.LVT");
        QVERIFY(vivo.apro() && vivo.scrivo("new"));
        const QStringList prima = Voci(qui);
        QCOMPARE(prima.size(), 3);

        QCOMPARE(CancelloScrittureInterrotte(dir.path(), livelli), tolti ? 1 : 0);
        QCOMPARE(QFileInfo::exists(avanzo), !tolti);
        QCOMPARE(Voci(qui).size(), tolti ? 2 : 3);
        QVERIFY(vivo.confermo());
        QCOMPARE(Leggo(qui + "/M1.LVT"), QByteArray("new"));
        const QStringList dopo = tolti ? QStringList{"M1.LVT"} : QStringList{".M2.LVT.vorntellan-nuovo-a1B2c3D4", "M1.LVT"};
        QCOMPARE(Voci(qui), dopo);
    }

    // Adding to a file (a log, a recording): a missing file is made, a plain
    // file its owner may write gets the bytes at its end. A read-only file
    // (root too), a link, whether it leads to a file or nowhere, a folder and
    // a pipe are refused by name; they stay as they are, and so does what a
    // link leads to: nothing is made there.
    void inCoda_data()
    {
        QTest::addColumn<QString>("cosa"); // "", "file", "0444", "0400", "0464", "link", "dangling link", "folder", "pipe"
        QTest::addColumn<int>("errore");
        using E = ScritturaIntera::Errore;
        QTest::newRow("nothing") << "" << int(E::Nessuno);
        QTest::newRow("a file") << "file" << int(E::Nessuno);
        QTest::newRow("0444") << "0444" << int(E::SolaLettura);
        QTest::newRow("0400") << "0400" << int(E::SolaLettura);
        QTest::newRow("0464: the group may write") << "0464" << int(E::SolaLettura);
        QTest::newRow("a link to a file") << "link" << int(E::Collegamento);
        QTest::newRow("a link to nothing") << "dangling link" << int(E::Collegamento);
        QTest::newRow("a folder") << "folder" << int(E::NonFile);
        QTest::newRow("a pipe") << "pipe" << int(E::NonFile);
    }

    void inCoda()
    {
        QFETCH(QString, cosa);
        QFETCH(int, errore);
        QTemporaryDir dir, altrove;
        const QString file = dir.filePath("REC.ACQ"), meta = altrove.filePath("ALTRO.ACQ");
        Scrivo(meta, "elsewhere");
        const QByteArray vecchi = "old lines\r\n";
        Preparo(file, cosa, vecchi, meta, altrove.filePath("NEW.ACQ"));
        struct stat prima {};
        ::lstat(QFile::encodeName(file).constData(), &prima);

        ScritturaInCoda f(file);
        const bool aperto = f.apro();
        QCOMPARE(int(f.errore()), errore);
        QCOMPARE(aperto, errore == int(ScritturaIntera::Errore::Nessuno));
        if (aperto) {
            QCOMPARE(f.creato(), cosa.isEmpty());
            QCOMPARE(f.dimensioneIniziale(), cosa.isEmpty() ? 0 : vecchi.size());
            QCOMPARE(f.coda(3), cosa.isEmpty() ? QByteArray() : QByteArray("s\r\n"));
            QVERIFY(f.scrivo("new\r\n"));
            f.chiudo();
            QCOMPARE(Leggo(file), (cosa.isEmpty() ? QByteArray() : vecchi) + "new\r\n");
        } else {
            const QString testo = f.testoErrore();
            QVERIFY2(testo.startsWith(file + " is "), qPrintable(testo));
            struct stat dopo {};
            QCOMPARE(::lstat(QFile::encodeName(file).constData(), &dopo), 0);
            QCOMPARE(dopo.st_mode, prima.st_mode);
            QCOMPARE(dopo.st_size, prima.st_size);
            if (cosa.startsWith('0')) {
                QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
                QCOMPARE(Leggo(file), vecchi);
            }
        }
        QCOMPARE(Leggo(meta), QByteArray("elsewhere"));
        QCOMPARE(Voci(altrove.path()), QStringList{"ALTRO.ACQ"});
        QCOMPARE(Voci(dir.path()), QStringList{"REC.ACQ"});
    }

    // What was added is taken back: a file made for it goes, an existing one
    // gets its former length.
    void inCodaRipristino()
    {
        QTemporaryDir dir;
        const QString nuovo = dir.filePath("NEW.ACQ"), vecchio = dir.filePath("OLD.ACQ");
        Scrivo(vecchio, "old");
        for (const QString &file : {nuovo, vecchio}) {
            ScritturaInCoda f(file);
            QVERIFY(f.apro());
            QVERIFY(f.scrivo("half a li"));
            f.ripristino();
        }
        QVERIFY(!QFileInfo::exists(nuovo));
        QCOMPARE(Leggo(vecchio), QByteArray("old"));
    }

    // Taking away a file the program keeps for itself: only a plain file its
    // owner may write; a link (and what it leads to), a read-only file and a
    // folder stay, and the refusal names the name.
    void tolgo_data() { inCoda_data(); }

    void tolgo()
    {
        QFETCH(QString, cosa);
        QFETCH(int, errore);
        QTemporaryDir dir, altrove;
        const QString file = dir.filePath("VTMAPPA.TMP"), meta = altrove.filePath("M1.LVT");
        Scrivo(meta, "elsewhere");
        Preparo(file, cosa, "blocks", meta, altrove.filePath("NEW.LVT"));
        QString testo;
        const bool tolto = ScritturaInCoda::Tolgo(file, &testo);
        QCOMPARE(tolto, errore == int(ScritturaIntera::Errore::Nessuno));
        QCOMPARE(QFileInfo(file).exists() || QFileInfo(file).isSymLink(), !tolto);
        if (!tolto)
            QVERIFY2(testo.startsWith(file + " is "), qPrintable(testo));
        QCOMPARE(Leggo(meta), QByteArray("elsewhere"));
        QCOMPARE(Voci(altrove.path()), QStringList{"M1.LVT"});
    }
};

QTEST_GUILESS_MAIN(TstScritturaIntera)
#include "tst_scritturaintera.moc"
