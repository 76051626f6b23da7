#include "platform/IstanzaUnica.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/time.h>

class TestIstanzaUnica : public QObject {
    Q_OBJECT

private slots:
    void secondaCopia()
    {
        QTemporaryDir dir;
        auto prima = std::make_unique<IstanzaUnica>(dir.path());
        QVERIFY(prima->acquisisci());
        QVERIFY(prima->acquisisci());
        QVERIFY(QFile::exists(dir.filePath("vorntellan.lock")));

        IstanzaUnica seconda(dir.path());
        QVERIFY(!seconda.acquisisci());

        prima.reset();
        QVERIFY(seconda.acquisisci());
    }

    void cartellaSenzaBlocco()
    {
        // A folder where no lock file can be made does not keep the program from starting.
        QTemporaryDir dir;
        IstanzaUnica copia(dir.filePath("manca"));
        QVERIFY(copia.acquisisci());
    }

    void bloccoVecchioResta()
    {
        // A copy running for a long time keeps its lock.
        QTemporaryDir dir;
        IstanzaUnica prima(dir.path());
        QVERIFY(prima.acquisisci());
        const QByteArray nome = QFile::encodeName(dir.filePath("vorntellan.lock"));
        const struct timeval ore[2] = {{0, 0}, {0, 0}};
        QVERIFY(::utimes(nome.constData(), ore) == 0);
        IstanzaUnica seconda(dir.path());
        QVERIFY(!seconda.acquisisci());
    }

    void bloccoDiUnaCopiaCaduta()
    {
        // The lock file of a copy that crashed names a process that is gone.
        QTemporaryDir dir;
        const QString percorso = dir.filePath("vorntellan.lock");
        QByteArray contenuto;
        {
            QLockFile l(percorso);
            QVERIFY(l.tryLock(0));
            QFile f(percorso);
            QVERIFY(f.open(QIODevice::ReadOnly));
            contenuto = f.readAll();
        }
        QProcess p;
        qint64 pidMorto = 0;
        connect(&p, &QProcess::started, [&] { pidMorto = p.processId(); });
        p.start("true");
        QVERIFY(p.waitForFinished(10000));
        QVERIFY(pidMorto > 0);
        QList<QByteArray> righe = contenuto.split('\n');
        QCOMPARE(righe.first(), QByteArray::number(QCoreApplication::applicationPid()));
        righe.first() = QByteArray::number(pidMorto);
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(righe.join('\n'));
        f.close();

        IstanzaUnica nuova(dir.path());
        QVERIFY(nuova.acquisisci());
        IstanzaUnica altra(dir.path());
        QVERIFY(!altra.acquisisci());
    }
};

QTEST_GUILESS_MAIN(TestIstanzaUnica)
#include "tst_istanzaunica.moc"
