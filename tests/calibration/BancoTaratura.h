#pragma once
// Fixture of the calibration's tests: the whole program on the simulated ECU
// (the editors' bench) with the channel table filled, helpers that open the
// calibration entries of the main menu and seed the ECU's installation
// parameters, and the hex text of frames as the computer sends them.

#include "../editors/BancoEditori.h"
#include "calibration/IniTaratura.h"
#include "calibration/T_Giri.h"
#include "calibration/T_Lambda.h"
#include "calibration/T_Parametri.h"
#include "calibration/T_TPS.h"
#include "calibration/Taratura.h"
#include "core/Tempi.h"
#include "livedata/Canali.h"

#include <QImage>
#include <QPixmap>

using Passo = SimulatedEcu::StatusStep;

class BancoTaratura : public BancoEditori {
public:
    // Link intervals at a quarter: the watchdog waits 500 ms for live frames
    // that come every 40 ms, with room to spare on a busy machine.
    explicit BancoTaratura(bool porta = true) : BancoEditori(0.25, porta) { LeggoParametriCanali(app()); }

    // Entry i of the calibration group, as the user picks it.
    void voce(int i)
    {
        MainLambda *m = menu();
        QTEST_ASSERT(m);
        m->SelezionoFunzione(3);
        m->Opzioni_Click(i);
    }

    // The wizard as the technician starts it (the menu's entry, then OK); the
    // ECU accepts its set-up and plays `giri` once the engine-speed step starts.
    void avvioWizard(const QList<Passo> &giri = {{239, 2}, {234, 1}})
    {
        ecu().setCalibrationAckStatus(255);
        ecu().setCalibrationScript(SottoComandoTaratura::AvvioGiriGuidato, giri);
        voce(4);
        schermata<IniTaratura>("IniTaratura")->TastoOK()->click();
    }

    // An engine that idles with the factor and installation parameters a
    // wizard reads back: what every walk through the wizard starts from.
    void motoreProntoPerWizard()
    {
        ecu().setValue(0x0105, 2, 5000);
        ecu().setEngineSpeed(900);
        parametriInstallazione(512, 0x05);
    }

    // The wizard already running at a step, as the ECU's status 255 left it.
    void passoGuidato(qint16 passo)
    {
        auto &s = b.app.taratura;
        s.TaraturaGuidata = true;
        s.PassoTaratura = passo;
        s.SottoPassoGiri = 0;
        Taratura::AvvioPassoTaratura(b.app);
    }

    // The ECU falls silent and the link's watchdog, short now, runs out soon
    // after: a test of the watchdog waits for what it does, never for the
    // five seconds a busy machine may stretch. fineSilenzio() gives the live
    // frames and the watchdog's length back.
    void silenzio()
    {
        m_sorveglianza = Tempi::scalaSorveglianza;
        Tempi::scalaSorveglianza = 0.1;
        b.ecu.setSilent(true);
        b.app.TimeOutDati.start(Tempi::msSorveglianza());
    }
    void fineSilenzio()
    {
        Tempi::scalaSorveglianza = m_sorveglianza;
        b.ecu.setSilent(false);
    }

    template <class T> T *schermata(const char *nome) const
    {
        return qobject_cast<T *>(b.app.schermate.trova(QLatin1String(nome)));
    }

    // Waits for a screen of that name to be loaded, enabled, with nothing
    // pending, its focus pass run (see BancoCollegamento::passoFuoco).
    template <class T> T *attendoSchermata(const char *nome, int entroMs = 5000)
    {
        attendoChe([&] {
            T *s = schermata<T>(nome);
            return s && s->isEnabled() && b.app.link.RichiestaInCorso == -1;
        }, entroMs);
        b.passoFuoco();
        return schermata<T>(nome);
    }

    // The installation parameters in the ECU: reference, correction byte,
    // throttle-sensor type and self-adaptation bytes, the two times.
    void parametriInstallazione(quint32 riferimento, quint8 correzione, quint8 tipo = 0x01, quint8 auto_ = 0x00,
                                quint8 tempo = 30, quint32 anomalia = 600)
    {
        SimulatedEcu &e = b.ecu;
        e.setValue(0x00B8, 2, riferimento);
        e.setByte(0xC162, correzione);
        e.setByte(0x0108, tipo);
        e.setByte(0x0109, auto_);
        e.setByte(0xC164, tempo);
        e.setValue(0xC166, 2, anomalia);
    }

    QString segnalazione(const char *chiave) const
    {
        return b.app.LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QLatin1String(chiave));
    }

    bool menuUsabile() const
    {
        MainLambda *m = menu();
        return m && m->isEnabled() && finestra->isEnabled() && b.app.link.RichiestaInCorso == -1;
    }

private:
    double m_sorveglianza = Tempi::scalaSorveglianza;
};

// Received frames as upper-case hex with blanks ("02 88 3A ...").
inline QStringList InEsa(const QList<QByteArray> &frames)
{
    QStringList r;
    for (const QByteArray &f : frames)
        r << QString::fromLatin1(f.toHex(' ').toUpper());
    return r;
}

// Saves a picture of the widget into <build>/screenshots/ (false when it is blank).
inline bool SalvoImmagine(QWidget *w, const QString &nome)
{
    const QString cartella = QStringLiteral(VT_BINARY_DIR "/screenshots");
    QDir().mkpath(cartella);
    QPixmap pm(w->size());
    pm.fill(Qt::magenta);
    w->render(&pm);
    const QImage img = pm.toImage();
    bool vario = false;
    for (int y = 0; y < img.height() && !vario; y += 7)
        for (int x = 0; x < img.width() && !vario; x += 7)
            vario = img.pixel(x, y) != img.pixel(0, 0);
    return img.save(cartella + "/" + nome + ".png") && vario;
}
