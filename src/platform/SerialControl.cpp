#include "platform/SerialControl.h"
#include "platform/Motivi.h"

#include <QSerialPort>
#include <QStringList>
#include <optional>

namespace {

struct Impostazioni {
    qint32 velocita = 9600;
    QSerialPort::Parity parita = QSerialPort::NoParity;
    QSerialPort::DataBits bitDati = QSerialPort::Data8;
    QSerialPort::StopBits bitStop = QSerialPort::OneStop;
};

// "speed,parity,data,stop": speed a positive whole number, parity one of
// N/E/O/M/S, data bits 5 to 8, stop bits 1, 1.5 or 2. Blanks around a field
// are allowed; anything else is malformed.
std::optional<Impostazioni> leggoImpostazioni(const QString &testo)
{
    const QStringList campi = testo.split(QLatin1Char(','));
    if (campi.size() != 4)
        return std::nullopt;
    Impostazioni r;

    bool ok = false;
    const QString velocita = campi[0].trimmed();
    const qint64 v = velocita.toLongLong(&ok);
    if (!ok || v <= 0 || v > 0x7FFFFFFF || !velocita.front().isDigit())
        return std::nullopt;
    r.velocita = qint32(v);

    const QString parita = campi[1].trimmed().toUpper();
    if (parita.size() != 1)
        return std::nullopt;
    switch (parita.front().unicode()) {
    case 'N': r.parita = QSerialPort::NoParity; break;
    case 'E': r.parita = QSerialPort::EvenParity; break;
    case 'O': r.parita = QSerialPort::OddParity; break;
    case 'M': r.parita = QSerialPort::MarkParity; break;
    case 'S': r.parita = QSerialPort::SpaceParity; break;
    default: return std::nullopt;
    }

    const QString dati = campi[2].trimmed();
    if (dati == QLatin1String("5")) r.bitDati = QSerialPort::Data5;
    else if (dati == QLatin1String("6")) r.bitDati = QSerialPort::Data6;
    else if (dati == QLatin1String("7")) r.bitDati = QSerialPort::Data7;
    else if (dati == QLatin1String("8")) r.bitDati = QSerialPort::Data8;
    else return std::nullopt;

    const QString stop = campi[3].trimmed();
    if (stop == QLatin1String("1")) r.bitStop = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5")) r.bitStop = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2")) r.bitStop = QSerialPort::TwoStop;
    else return std::nullopt;
    return r;
}

} // namespace

SerialControl::SerialControl(QObject *parent)
    : QObject(parent), m_serial(new QSerialPort(this))
{
    connect(m_serial, &QSerialPort::readyRead, this, &SerialControl::received);
    connect(m_serial, &QSerialPort::errorOccurred, this, &SerialControl::onError);
}

SerialControl::~SerialControl()
{
    m_lost = true; // nothing more is reported while the port goes away
    m_serial->close();
}

void SerialControl::setCommPort(int port)
{
    m_port = port;
}

bool SerialControl::setSettings(const QString &settings)
{
    if (!leggoImpostazioni(settings))
        return false;
    m_settings = settings;
    if (isOpen())
        return applySettings(nullptr);
    return true;
}

QString SerialControl::deviceFor(int port) const
{
    if (m_resolver) {
        const QString device = m_resolver(port);
        if (!device.isEmpty())
            return device;
    }
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

bool SerialControl::applySettings(QString *error)
{
    const auto imp = leggoImpostazioni(m_settings);
    const bool ok = imp && m_serial->setBaudRate(imp->velocita)
        && m_serial->setParity(imp->parita) && m_serial->setDataBits(imp->bitDati)
        && m_serial->setStopBits(imp->bitStop)
        && m_serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok && error)
        *error = Motivi::Testo("PORTA_IMPOSTAZIONI_RIFIUTATE", "%1: settings %2 refused (%3)")
                     .arg(m_serial->portName(), m_settings, m_serial->errorString());
    return ok;
}

bool SerialControl::open(QString *error)
{
    close();
    const QString device = deviceFor(m_port);
    m_serial->setPortName(device);
    m_lost = false;
    if (!m_serial->open(QIODevice::ReadWrite)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(device, m_serial->errorString());
        m_serial->clearError();
        return false;
    }
    if (!applySettings(error)) {
        close();
        return false;
    }
    m_serial->clearError();
    return true;
}

void SerialControl::close()
{
    m_lost = true; // errors raised while closing are not reported
    if (m_serial->isOpen())
        m_serial->close();
    m_serial->clearError();
    // A loss still waiting to be reported is dropped: the port was closed on purpose.
    m_lost = false;
}

bool SerialControl::isOpen() const
{
    return m_serial->isOpen() && !m_lost;
}

bool SerialControl::output(const QByteArray &bytes)
{
    if (!isOpen())
        return false;
    if (bytes.isEmpty())
        return true;
    if (m_serial->write(bytes) != bytes.size())
        return false;
    // Out now, not on the event loop's next pass: the ECU answers sooner.
    // A failure there is reported as any write error is (lostPort).
    m_serial->flush();
    return true;
}

QByteArray SerialControl::input()
{
    if (!m_serial->isOpen())
        return {};
    return m_serial->readAll();
}

QByteArray SerialControl::drainInput()
{
    QByteArray bytes;
    while (m_serial->isOpen()) {
        bytes += m_serial->readAll();
        // A poll that does not wait: true when it brought more bytes. A read
        // error on the way is reported as any other (lostPort) and ends it.
        if (m_lost || !m_serial->waitForReadyRead(0))
            break;
    }
    // The poll that found nothing leaves a time-out error behind; it is none.
    if (m_serial->error() == QSerialPort::TimeoutError)
        m_serial->clearError();
    return bytes;
}

int SerialControl::inBufferCount() const
{
    return m_serial->isOpen() ? int(m_serial->bytesAvailable()) : 0;
}

void SerialControl::onError()
{
    const QSerialPort::SerialPortError errore = m_serial->error();
    if (errore != QSerialPort::ResourceError && errore != QSerialPort::ReadError
        && errore != QSerialPort::WriteError)
        return;
    if (m_lost || !m_serial->isOpen())
        return;
    // The port is closed on the next pass of the event loop, not inside the
    // port's own notification; until then it already counts as closed.
    m_lost = true;
    const QString motivo = QStringLiteral("%1: %2").arg(m_serial->portName(), m_serial->errorString());
    QMetaObject::invokeMethod(this, [this, motivo] { reportLost(motivo); }, Qt::QueuedConnection);
}

void SerialControl::reportLost(const QString &reason)
{
    if (!m_lost || !m_serial->isOpen())
        return; // closed (and maybe reopened) on purpose in the meantime
    m_serial->close();
    m_serial->clearError();
    m_lost = false;
    emit lostPort(reason);
}
