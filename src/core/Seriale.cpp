/*
 * Reads the port number and speed from the [SERIALE] section of the settings file into the
 * application's serial settings, and opens the serial control with them. LeggoParametriSeriale
 * fills the values that AproPortaSeriale then uses: it formats them with StringaImpostazioni and
 * gives the control a resolver that maps a port number to a device through DispositivoPorta. A
 * failed open shows an error box and leaves the port closed. A successful one lets the main window
 * clear its port-loss texts.
 */
#include "core/Seriale.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "platform/Ansi.h"
#include "platform/PrivateProfile.h"
#include "platform/SerialControl.h"

#include <QMessageBox>
#include <limits>

namespace {
// The whole number at the start of a text (blanks first skipped, optional
// sign); 'ok' false when there is none or it does not fit in 32 bits.
qint64 NumeroIniziale(const QString &testo, bool *ok)
{
    int i = 0;
    while (i < testo.size() && (testo[i] == ' ' || testo[i] == '\t'))
        ++i;
    bool negativo = false;
    if (i < testo.size() && (testo[i] == '-' || testo[i] == '+'))
        negativo = testo[i++] == '-';
    qint64 v = 0;
    int cifre = 0;
    while (i < testo.size() && testo[i].isDigit() && testo[i].unicode() < 128) {
        v = v * 10 + (testo[i].unicode() - '0');
        // Checked after every digit, so v stays within a few times the 32-bit limit and cannot
        // overflow 64 bits. For example, "99999999999" stops at the eleventh digit. The limit
        // applies before the sign, so "-2147483648" is rejected as well.
        if (v > std::numeric_limits<qint32>::max()) {
            *ok = false;
            return 0;
        }
        ++i;
        ++cifre;
    }
    *ok = cifre > 0;
    return negativo ? -v : v;
}
}

void LeggoParametriSeriale(Applicazione &app)
{
    const QString ini = app.fileImpostazioni();
    auto &s = app.ImpostazioniSeriale;

    const QString porta = Ansi::decode(PrivateProfile::getString(ini, "SERIALE", "Porta", "COM1"));
    bool ok = false;
    // The first three characters are skipped whatever they are. "COM4" gives 4; "COM12", an empty
    // value or a non-number falls back to port 1.
    const qint64 n = NumeroIniziale(porta.mid(3), &ok);
    s.NumeroPorta = (ok && n >= 1 && n <= 10) ? qint16(n) : qint16(1);

    const QString velocita = Ansi::decode(PrivateProfile::getString(ini, "SERIALE", "BaudRate", "9600"));
    const qint64 v = NumeroIniziale(velocita, &ok);
    // Only these four speeds are kept; "115200" or "9600x"-free garbage falls back to 9600.
    s.Velocita = (ok && (v == 4800 || v == 9600 || v == 19200 || v == 38400)) ? qint32(v) : 9600;

    // Parity, data bits and stop bits are fixed here, not read from the file.
    s.Parita = 'N';
    s.BitDati = 8;
    s.BitStop = 1;
}

QString StringaImpostazioni(const Applicazione &app)
{
    const auto &s = app.ImpostazioniSeriale;
    return QStringLiteral("%1,%2,%3,%4").arg(s.Velocita).arg(QChar(s.Parita)).arg(s.BitDati).arg(s.BitStop);
}

QString DispositivoPorta(const Applicazione &app, int porta)
{
    const QByteArray chiave = "COM" + QByteArray::number(porta);
    const QString dispositivo =
        Ansi::decode(PrivateProfile::getString(app.fileImpostazioni(), "PORTE", chiave, "")).trimmed();
    // An empty or missing COMn key gives the device numbered from zero: port 3 becomes /dev/ttyS2.
    return dispositivo.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(porta - 1) : dispositivo;
}

void AproPortaSeriale(Applicazione &app)
{
    SerialControl &c = app.Comunic();
    if (c.isOpen())
        c.close();
    c.setCommPort(app.ImpostazioniSeriale.NumeroPorta);
    Applicazione *a = &app;
    c.setResolver([a](int porta) { return DispositivoPorta(*a, porta); });
    QString errore;
    // open is only tried after the settings string is accepted.
    const bool aperta = c.setSettings(StringaImpostazioni(app)) && c.open(&errore);
    if (aperta && app.finestraPrincipale)
        app.finestraPrincipale->PortaRiaperta();
    if (!aperta) {
        QMessageBox::critical(nullptr, app.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_2"),
                              app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_3"));
        if (c.isOpen())
            c.close();
    }
}
