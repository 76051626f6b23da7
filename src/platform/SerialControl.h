#pragma once
// The serial control: port number, settings string ("9600,N,8,1"), open state,
// a receive signal as soon as one byte has arrived, input and output of bytes
// with no conversion. Port COMn opens the device that the resolver names (the
// program maps it through its settings file), else /dev/ttyS{n-1}. On a read
// or resource error (cable pulled, device gone) the port closes itself and
// reports once, so senders see it closed and no storm of errors follows.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QSerialPort;

class SerialControl : public QObject {
    Q_OBJECT
public:
    using Resolver = std::function<QString(int port)>;

    explicit SerialControl(QObject *parent = nullptr);
    ~SerialControl() override;

    void setCommPort(int port);
    int commPort() const { return m_port; }
    // "speed,parity,data,stop", parity one of N/E/O/M/S. Answers false on a malformed string.
    bool setSettings(const QString &settings);
    QString settings() const { return m_settings; }
    void setResolver(Resolver r) { m_resolver = std::move(r); }
    QString deviceFor(int port) const;

    // Opens the port; on failure answers false with a reason in *error.
    bool open(QString *error = nullptr);
    void close();
    bool isOpen() const;

    // Writes the bytes; answers false when the port is closed or the write fails.
    bool output(const QByteArray &bytes);
    // Takes every byte received so far.
    QByteArray input();
    // The same, and also the bytes the system already holds for the port but
    // has not announced yet. It never waits for more.
    QByteArray drainInput();
    int inBufferCount() const;

signals:
    // At least one byte has arrived.
    void received();
    // The port was closed because of a read or resource error.
    void lostPort(const QString &reason);

private:
    void onError();
    void reportLost(const QString &reason);
    bool applySettings(QString *error);
    QSerialPort *m_serial = nullptr;
    // Set from the first read/write/resource error until the port is closed:
    // the control already counts as closed and later errors are not reported.
    bool m_lost = false;
    int m_port = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
    Resolver m_resolver;
};
