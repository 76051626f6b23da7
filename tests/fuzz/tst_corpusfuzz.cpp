// The fuzz targets' property checks over every input kept in fuzz/corpus/:
// inputs that once broke a property, and a few seeds that reach deep.

#include "Proprieta.h"

#include <QDir>
#include <QFile>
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
        for (const Proprieta::Bersaglio &b : Proprieta::bersagli())
            if (b.prepara)
                b.prepara();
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
};

QTEST_MAIN(TstCorpusFuzz)
#include "tst_corpusfuzz.moc"
