// The fuzz targets' property checks over every input kept in fuzz/corpus/:
// inputs that once broke a property, and a few seeds that reach deep.

#include "Proprieta.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {
struct Fallimento : std::runtime_error {
    using std::runtime_error::runtime_error;
};
}

class TstCorpusFuzz : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Proprieta::impostaGestore([](const QString &m) { throw Fallimento(m.toStdString()); });
        Proprieta::preparoBersagli();
    }

    void corpus_data()
    {
        QTest::addColumn<QString>("bersaglio");
        QTest::addColumn<QString>("file");
        const QDir radice(QStringLiteral(VT_SOURCE_DIR "/fuzz/corpus"));
        for (const QString &nome : radice.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir d(radice.filePath(nome));
            for (const QString &f : d.entryList(QDir::Files))
                QTest::newRow(qPrintable(nome + "/" + f)) << nome << d.filePath(f);
        }
    }

    void corpus()
    {
        QFETCH(QString, bersaglio);
        QFETCH(QString, file);
        const Proprieta::Bersaglio *b = Proprieta::bersaglio(bersaglio);
        QVERIFY2(b, qPrintable("no target " + bersaglio));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray dati = f.readAll();
        try {
            b->prova(reinterpret_cast<const std::uint8_t *>(dati.constData()), std::size_t(dati.size()));
        } catch (const Fallimento &e) {
            QFAIL(e.what());
        }
    }

    // The folders the targets make go with the program that ran them: a run
    // of one kept input, in a temporary folder of its own, leaves it empty.
    void temporaneiTolti()
    {
        const QDir radice(QStringLiteral(VT_SOURCE_DIR "/fuzz/corpus/archivio"));
        const QStringList kept = radice.entryList(QDir::Files, QDir::Name);
        QVERIFY(!kept.isEmpty());
        // The system's temporary folder, and the toolkit's runtime folder
        // apart from it (without one the toolkit makes its own in the former).
        QTemporaryDir sistema, runtime;
        QVERIFY(sistema.isValid() && runtime.isValid());
        QProcess figlio;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), sistema.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        figlio.setProcessEnvironment(env);
        figlio.setProcessChannelMode(QProcess::MergedChannels);
        figlio.start(QCoreApplication::applicationFilePath(), {QStringLiteral("corpus:archivio/") + kept.first()});
        QVERIFY(figlio.waitForFinished(60000));
        QVERIFY2(figlio.exitStatus() == QProcess::NormalExit && figlio.exitCode() == 0, figlio.readAll().constData());
        QCOMPARE(QDir(sistema.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{});
    }
};

QTEST_MAIN(TstCorpusFuzz)
#include "tst_corpusfuzz.moc"
