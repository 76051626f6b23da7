/*
 * Tests IstanzaUnica, which uses vorntellan.lock in a folder to tell whether another copy of the
 * program is running there. secondaCopia walks through the states that acquisisci returns as
 * copies take and give up the lock. vociAlNome uses Metto to put a different kind of entry at the
 * lock's name. It then checks which entries become the lock and which are refused as NonBloccabile
 * with a reason naming the path. A refused entry must keep its inode and its mode. The POSIX
 * headers serve to make pipes, sockets and links and to lstat the result.
 */
#include "platform/IstanzaUnica.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Puts at `percorso` what `cosa` says.
bool Metto(const QString &percorso, const QString &cosa, const QString &altrove)
{
    // The path is encoded once for the POSIX calls, which take a byte path.
    const QByteArray p = QFile::encodeName(percorso);
    if (cosa == "folder")
        return QDir().mkdir(percorso);
    if (cosa == "pipe")
        return ::mkfifo(p.constData(), 0666) == 0;
    // The pipe lives in the other temporary folder, so only the link stands at the lock's name.
    if (cosa == "link to a pipe")
        return ::mkfifo(QFile::encodeName(altrove + "/fifo").constData(), 0666) == 0
               && QFile::link(altrove + "/fifo", percorso);
    // The link points at a name that is never created.
    if (cosa == "dangling link")
        return QFile::link(altrove + "/nothing", percorso);
    if (cosa == "socket") {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // sun_path must also hold the terminating zero, which the zeroed sockaddr_un already
        // supplies, so a path as long as sun_path is refused.
        if (s < 0 || size_t(p.size()) >= sizeof a.sun_path)
            return false;
        std::memcpy(a.sun_path, p.constData(), size_t(p.size()));
        // Binding leaves a socket entry in the folder, and closing the descriptor does not remove
        // it, so the entry remains for the test.
        const bool ok = ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    // Every other kind is a plain file; "empty file" gets no bytes at all.
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Content standing for what an older run left behind.
    if (cosa == "stale content" && f.write("12345\nvorntellan\nhost\n") <= 0)
        return false;
    f.close();
    // Only the owner's read bit is left set.
    return cosa != "read-only file" || QFile::setPermissions(percorso, QFile::ReadOwner);
}
} // namespace

class TestIstanzaUnica : public QObject {
    Q_OBJECT

private slots:
    // A second copy ends while the first runs, and starts once it has gone;
    // the lock's file goes with the copy that held it.
    void secondaCopia()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("vorntellan.lock");
        // Held through a pointer, so reset() can end the first copy partway through the test.
        auto prima = std::make_unique<IstanzaUnica>(dir.path());
        QCOMPARE(prima->acquisisci(), IstanzaUnica::Stato::Presa);
        // Asking again while already holding the lock still answers Presa.
        QCOMPARE(prima->acquisisci(), IstanzaUnica::Stato::Presa);
        QVERIFY(QFileInfo(file).isFile());

        IstanzaUnica seconda(dir.path());
        QCOMPARE(seconda.acquisisci(), IstanzaUnica::Stato::AltraCopia);
        // Another copy holding the lock gives no reason text.
        QVERIFY(seconda.perche().isEmpty());

        prima.reset();
        // Destroying the holder removes the lock file itself.
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(seconda.acquisisci(), IstanzaUnica::Stato::Presa);
        IstanzaUnica terza(dir.path());
        QCOMPARE(terza.acquisisci(), IstanzaUnica::Stato::AltraCopia);
        // rilascio frees the lock without destroying the object, and terza can then take it.
        seconda.rilascio();
        QCOMPARE(terza.acquisisci(), IstanzaUnica::Stato::Presa);
    }

    // What stands at the lock's name. A plain file, whatever it holds (an
    // empty one a power cut left, an older run's content), is the lock when
    // no copy holds it. Anything else is refused at once, never opened (a
    // pipe is never waited on), never removed, and named.
    void vociAlNome_data()
    {
        // cosa is one of the words Metto understands; presa says whether that entry should become
        // the lock.
        QTest::addColumn<QString>("cosa");
        QTest::addColumn<bool>("presa");
        QTest::newRow("an empty file") << "empty file" << true;
        QTest::newRow("an older run's content") << "stale content" << true;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a named pipe") << "pipe" << false;
        QTest::newRow("a link to a named pipe") << "link to a pipe" << false;
        QTest::newRow("a dangling link") << "dangling link" << false;
        QTest::newRow("a socket") << "socket" << false;
        // A plain file that lacks write permission is refused like the non-files.
        QTest::newRow("a read-only file") << "read-only file" << false;
    }

    void vociAlNome()
    {
        QFETCH(QString, cosa);
        QFETCH(bool, presa);
        QTemporaryDir dir, altrove;
        const QString file = dir.filePath("vorntellan.lock");
        QVERIFY(Metto(file, cosa, altrove.path()));
        // lstat rather than stat, so a link is recorded as itself and not as what it leads to.
        struct stat prima {};
        QVERIFY(::lstat(QFile::encodeName(file).constData(), &prima) == 0);
        {
            // Scoped so the copy's destructor runs before the checks below. A taken lock's file
            // goes with its holder, so those checks run only for refused entries.
            IstanzaUnica copia(dir.path());
            QCOMPARE(copia.acquisisci(), presa ? IstanzaUnica::Stato::Presa : IstanzaUnica::Stato::NonBloccabile);
            if (presa) {
                IstanzaUnica seconda(dir.path());
                QCOMPARE(seconda.acquisisci(), IstanzaUnica::Stato::AltraCopia);
            } else {
                // The reason begins with the path followed by a space.
                QVERIFY2(copia.perche().startsWith(file + " "), qPrintable(copia.perche()));
            }
        }
        if (!presa) {
            struct stat dopo {};
            QVERIFY(::lstat(QFile::encodeName(file).constData(), &dopo) == 0);
            // Same inode and mode, so the entry was neither removed and remade nor changed in kind
            // or permissions.
            QCOMPARE(dopo.st_ino, prima.st_ino);
            QCOMPARE(dopo.st_mode, prima.st_mode);
        }
    }
};

QTEST_GUILESS_MAIN(TestIstanzaUnica)
#include "tst_istanzaunica.moc"
