#pragma once
// A raw pseudo-terminal for tests and the simulated ECU. The master side is
// ours: reads are non-blocking and announced by received(); writes are queued
// and finished as the terminal accepts them. The slave side is what the
// program opens as its serial device, through slavePath(): a symbolic link
// with a name of its own in a private temporary folder. The serial port's
// lock file is named after the path it opens, and terminal numbers are
// reused at once by other processes, so opening /dev/pts/N directly could
// meet a lock another process is just letting go of. We keep a slave descriptor
// open ourselves, so the program may open and close the device as often as it
// likes without the terminal ever hanging up. close() drops both sides: the
// program's open device then sees a hangup, as when a USB adapter is pulled.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QTemporaryDir;

class QSocketNotifier;

class Pty : public QObject {
    Q_OBJECT
public:
    explicit Pty(QObject *parent = nullptr);
    ~Pty() override;

    // Opens a new terminal pair (closing any earlier one). False with a reason on failure.
    bool open(QString *error = nullptr);
    void close();
    bool isOpen() const { return m_master >= 0; }

    // The path the program opens: a link to the slave side (empty when closed).
    QString slavePath() const { return m_collegamento; }
    // The slave terminal itself, e.g. /dev/pts/7 (empty when closed).
    QString ttyName() const { return m_slavePath; }

    // Queues bytes for the program's side; false when the terminal is closed.
    bool write(const QByteArray &bytes);
    // Bytes queued but not yet accepted by the terminal.
    int pendingWrite() const { return int(m_daScrivere.size()); }
    // Bytes the terminal holds for the program's side that nobody has read yet,
    // and a way to drop them (as a line that nobody listens to loses them).
    int unread() const;
    void discardUnread();

signals:
    // Bytes the program wrote to its side, as they arrive.
    void received(const QByteArray &bytes);

private:
    void leggo();
    void scrivo();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_collegamento;
    std::unique_ptr<QTemporaryDir> m_cartella;
    QByteArray m_daScrivere;
    QSocketNotifier *m_lettura = nullptr;
    QSocketNotifier *m_scrittura = nullptr;
};
