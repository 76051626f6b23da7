// A file replaced whole: what stands at its name (nothing, a file, a link, a
// folder), the scratch file of the program's own name while the new content
// is written, and nothing left beside the file afterwards.

#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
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
};

QTEST_GUILESS_MAIN(TstScritturaIntera)
#include "tst_scritturaintera.moc"
