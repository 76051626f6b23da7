/*
 * Checks how CartellaProgramma::scegli picks the folder the program works in. It returns the
 * executable's folder when that folder can be written and holds its own language files. Otherwise
 * it returns a per-user folder, seeded with language files the user does not already have. Before
 * each test, init builds a fresh temporary tree in which bin/ holds two shipped language files and
 * the executable. After each test, cleanup makes bin/ writable again. Each test compares the
 * returned path, then lists and reads both folders to see what was copied and what was left alone.
 */
#include "platform/CartellaProgramma.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// If the file cannot be opened, QVERIFY records the failure and returns from this helper only, so
// the calling test goes on.
void scrivi(const QString &p, const QByteArray &dati)
{
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dati);
}
QByteArray leggi(const QString &p)
{
    QFile f(p);
    // Returns a marker rather than empty bytes when the file is absent, so a missing file never
    // equals an expected empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestCartellaProgramma : public QObject {
    Q_OBJECT

private:
    // One temporary root serves the whole test object; init empties and rebuilds it before each
    // test.
    QTemporaryDir m_tmp;
    QString m_exe, m_utente;

private slots:
    void init()
    {
        m_exe = m_tmp.filePath("bin");
        m_utente = m_tmp.filePath("home/.local/share/vorntellan");
        // Removes everything the previous test left, the user folder included, before bin/ is made
        // again.
        QDir(m_tmp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_exe));
        scrivi(m_exe + "/ENGLISH.LNG", "shipped");
        scrivi(m_exe + "/Italiano.lng", "shipped");
        scrivi(m_exe + "/vorntellan", "exe");
    }
    // Runs after every test, including after the 0555 chmod in cartellaSolaLettura, so the next
    // init can remove bin/.
    void cleanup() { ::chmod(QFile::encodeName(m_exe).constData(), 0755); }

    void cartellaScrivibile()
    {
        // The path comes back without the trailing slash it was passed with.
        QCOMPARE(CartellaProgramma::scegli(m_exe + "/", m_utente), m_exe);
        // The write test leaves nothing behind, and the user folder is not made.
        QCOMPARE(QDir(m_exe).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
        QVERIFY(!QFileInfo::exists(m_utente));
    }

    void cartellaSolaLettura()
    {
        // Makes bin/ unwritable, so scegli has to fall back to the user folder.
        QVERIFY(::chmod(QFile::encodeName(m_exe).constData(), 0555) == 0);
        QVERIFY(QDir().mkpath(m_utente));
        // The user already has english.lng, spelled differently from the shipped ENGLISH.LNG. The
        // check below shows that the user's file is kept and no second English file is copied
        // beside it, while the absent Italiano.lng is copied.
        scrivi(m_utente + "/english.lng", "the user's");
        QCOMPARE(CartellaProgramma::scegli(m_exe, m_utente), m_utente);
        QCOMPARE(QDir(m_utente).entryList(QDir::Files, QDir::Name), (QStringList{"Italiano.lng", "english.lng"}));
        QCOMPARE(leggi(m_utente + "/english.lng"), QByteArray("the user's"));
        QCOMPARE(leggi(m_utente + "/Italiano.lng"), QByteArray("shipped"));
    }

    // An installed program: bin/ holds no language file, share/vorntellan
    // does. It works in the user's folder even when bin/ is writable; a build
    // folder with its own language files stays where it is.
    void programmaInstallato()
    {
        const QString installati = m_tmp.filePath("share/vorntellan");
        QVERIFY(QDir().mkpath(installati));
        scrivi(installati + "/ENGLISH.LNG", "installed");
        scrivi(installati + "/ITALIANO.LNG", "installed");
        // bin/ still has its own language files, so bin/ stays the choice and the user folder is
        // never created.
        QCOMPARE(CartellaProgramma::scegli(m_exe, m_utente, installati), m_exe);
        QVERIFY(!QFileInfo::exists(m_utente));

        QVERIFY(QFile::remove(m_exe + "/ENGLISH.LNG") && QFile::remove(m_exe + "/Italiano.lng"));
        QCOMPARE(CartellaProgramma::scegli(m_exe, m_utente, installati), m_utente);
        QCOMPARE(QDir(m_utente).entryList(QDir::Files, QDir::Name), (QStringList{"ENGLISH.LNG", "ITALIANO.LNG"}));
        QCOMPARE(leggi(m_utente + "/ITALIANO.LNG"), QByteArray("installed"));
        // A later start keeps what the user's folder has.
        scrivi(m_utente + "/ENGLISH.LNG", "the user's");
        QCOMPARE(CartellaProgramma::scegli(m_exe, m_utente, installati), m_utente);
        QCOMPARE(leggi(m_utente + "/ENGLISH.LNG"), QByteArray("the user's"));
        // Nothing is copied back into bin/.
        QVERIFY(QDir(m_exe).entryList({"*.LNG"}, QDir::Files).isEmpty());

        // No installed files either: the writable folder, as before.
        QCOMPARE(CartellaProgramma::scegli(m_exe, m_utente, m_tmp.filePath("share/altro")), m_exe);
    }

    void cartellaMancante()
    {
        // When the program folder does not exist, scegli falls back to the user folder and creates
        // it.
        QCOMPARE(CartellaProgramma::scegli(m_tmp.filePath("manca"), m_utente), m_utente);
        QVERIFY(QFileInfo(m_utente).isDir());
    }
};

QTEST_GUILESS_MAIN(TestCartellaProgramma)
#include "tst_cartellaprogramma.moc"
