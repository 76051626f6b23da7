#include "platform/CartellaProgramma.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
void scrivi(const QString &p, const QByteArray &dati)
{
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dati);
}
QByteArray leggi(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestCartellaProgramma : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString m_exe, m_utente;

private slots:
    void init()
    {
        m_exe = m_tmp.filePath("bin");
        m_utente = m_tmp.filePath("home/.local/share/vorntellan");
        QDir(m_tmp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_exe));
        scrivi(m_exe + "/ENGLISH.LNG", "shipped");
        scrivi(m_exe + "/Italiano.lng", "shipped");
        scrivi(m_exe + "/vorntellan", "exe");
    }
    void cleanup() { ::chmod(QFile::encodeName(m_exe).constData(), 0755); }

    void cartellaScrivibile()
    {
        QCOMPARE(CartellaProgramma::scegli(m_exe + "/", m_utente), m_exe);
        // The write test leaves nothing behind, and the user folder is not made.
        QCOMPARE(QDir(m_exe).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
        QVERIFY(!QFileInfo::exists(m_utente));
    }

    void cartellaSolaLettura()
    {
        QVERIFY(::chmod(QFile::encodeName(m_exe).constData(), 0555) == 0);
        QVERIFY(QDir().mkpath(m_utente));
        scrivi(m_utente + "/english.lng", "the user's");
        QCOMPARE(CartellaProgramma::scegli(m_exe, m_utente), m_utente);
        QCOMPARE(QDir(m_utente).entryList(QDir::Files, QDir::Name), (QStringList{"Italiano.lng", "english.lng"}));
        QCOMPARE(leggi(m_utente + "/english.lng"), QByteArray("the user's"));
        QCOMPARE(leggi(m_utente + "/Italiano.lng"), QByteArray("shipped"));
    }

    void cartellaMancante()
    {
        QCOMPARE(CartellaProgramma::scegli(m_tmp.filePath("manca"), m_utente), m_utente);
        QVERIFY(QFileInfo(m_utente).isDir());
    }
};

QTEST_GUILESS_MAIN(TestCartellaProgramma)
#include "tst_cartellaprogramma.moc"
