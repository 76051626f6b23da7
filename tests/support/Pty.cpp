/*
 * Wraps a pseudo-terminal pair. open() creates the pair in raw mode, links the slave from a
 * private temporary folder, and watches the non-blocking master with notifiers. leggo drains
 * incoming bytes and emits them as received. write queues bytes that scrivo pushes until the
 * terminal refuses more, enabling the write notifier only while bytes remain. open and the
 * destructor both call close(), so one Pty can be reopened.
 */
#include "Pty.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
bool rendoRaw(int fd)
{
    // cfmakeraw turns off echo, line editing and character translation, so frames pass byte for
    // byte in both directions.
    termios t {};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}
}

Pty::Pty(QObject *parent) : QObject(parent) {}

Pty::~Pty()
{
    close();
}

bool Pty::open(QString *error)
{
    close();
    int master = -1, slave = -1;
    char nome[256] = {};
    // openpty writes the slave's device path into nome.
    if (::openpty(&master, &slave, nome, nullptr, nullptr) != 0) {
        if (error)
            *error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // On failure both descriptors are closed here, because m_master and m_slave are not set yet
    // and close() would not see them.
    if (!rendoRaw(slave) || !rendoRaw(master)) {
        if (error)
            *error = QStringLiteral("raw terminal settings: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(master);
        ::close(slave);
        return false;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    m_master = master;
    m_slave = slave;
    m_slavePath = QString::fromLocal8Bit(nome);

    // Each open makes a new folder holding the link "ecu"; freeing the folder removes the link.
    m_cartella = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vt-pty-XXXXXX"));
    const QString collegamento = m_cartella->filePath(QStringLiteral("ecu"));
    if (!m_cartella->isValid()
        || ::symlink(nome, QFile::encodeName(collegamento).constData()) != 0) {
        if (error)
            *error = QStringLiteral("link to %1: %2")
                         .arg(m_slavePath, QString::fromLocal8Bit(std::strerror(errno)));
        // close() also releases the descriptors just stored.
        close();
        return false;
    }
    m_collegamento = collegamento;

    // The write notifier starts disabled: a writable terminal would otherwise fire it without
    // pause. scrivo enables it only while the queue is not empty.
    m_lettura = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_lettura, &QSocketNotifier::activated, this, &Pty::leggo);
    m_scrittura = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_scrittura->setEnabled(false);
    connect(m_scrittura, &QSocketNotifier::activated, this, &Pty::scrivo);
    return true;
}

void Pty::close()
{
    // The notifiers may be inside their own signal right now: let them go later.
    for (QSocketNotifier *n : {m_lettura, m_scrittura}) {
        if (n) {
            n->setEnabled(false);
            n->deleteLater();
        }
    }
    m_lettura = m_scrittura = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    m_slavePath.clear();
    m_collegamento.clear();
    m_cartella.reset(); // removes the link with its folder
    m_daScrivere.clear();
}

// FIONREAD on the slave counts the bytes written from the master that the program has not read
// yet. When the terminal is closed or the ioctl fails, the answer is 0.
int Pty::unread() const
{
    int n = 0;
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &n) != 0)
        return 0;
    return n;
}

void Pty::discardUnread()
{
    // TCIFLUSH on the slave drops only the input waiting on the program's side.
    if (m_slave >= 0)
        ::tcflush(m_slave, TCIFLUSH);
}

bool Pty::write(const QByteArray &bytes)
{
    if (m_master < 0)
        return false;
    m_daScrivere.append(bytes);
    scrivo();
    return true;
}

void Pty::scrivo()
{
    while (m_master >= 0 && !m_daScrivere.isEmpty()) {
        const ssize_t n = ::write(m_master, m_daScrivere.constData(), size_t(m_daScrivere.size()));
        if (n > 0) {
            // A partial write leaves the rest at the front of the queue, so the order of bytes is
            // kept.
            m_daScrivere.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Terminal full (EAGAIN): go on when it accepts bytes again.
        break;
    }
    if (m_scrittura)
        m_scrittura->setEnabled(!m_daScrivere.isEmpty());
}

void Pty::leggo()
{
    QByteArray letti;
    char blocco[4096];
    for (;;) {
        // Reading goes on until the terminal would block, so one notification drains everything
        // and a single received carries it all.
        const ssize_t n = ::read(m_master, blocco, sizeof blocco);
        if (n > 0) {
            letti.append(blocco, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && m_lettura)
            m_lettura->setEnabled(false); // a broken terminal: no busy loop
        break;
    }
    // A wake-up that finds nothing emits no signal.
    if (!letti.isEmpty())
        emit received(letti);
}
