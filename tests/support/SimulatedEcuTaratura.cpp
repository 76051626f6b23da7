// The simulated ECU's calibration play: what the ECU's status byte reports
// while it runs its calibrations, phase by phase, in answer to the
// calibration command 'A'.

#include "SimulatedEcu.h"

#include "link/Messaggio.h"

#include <cmath>

namespace {
constexpr int IndirizzoFattoreGiri = 0x0105;
constexpr quint8 StatoModoGuidato = 255;

using Passo = SimulatedEcu::StatusStep;

// The throttle-sensor procedure up to its last phase (the throttle position
// on the 10-bit scale): the pedal released, then pressed slowly down to the
// floor and released again.
QList<Passo> ProceduraTps()
{
    QList<Passo> p{{223, 30, 60}, {222, 10, 60}, {221, 10, 62}, {220, 20, 60}};
    for (int i = 1; i <= 15; ++i)
        p << Passo{219, 1, 60 + i * 60};
    for (int i = 1; i <= 10; ++i)
        p << Passo{219, 1, 960 - i * 90};
    return p;
}

// The lambda probe check, to its end, with the engine held at about 2500 rpm;
// then the engine idles again in the normal status.
QList<Passo> ControlloLambda()
{
    return {{206, 50, -1, -1, 2500}, {205, 50, -1, -1, 2500}, {204, 10, -1, -1, 2500}, {0, 1, -1, -1, 850}};
}
} // namespace

void SimulatedEcu::holdSingleCalibrations()
{
    setCalibrationScript(SottoComandoTaratura::GiriSingolo, {{234, 1}});
    setCalibrationScript(SottoComandoTaratura::TpsSingolo, {{219, 1}});
    setCalibrationScript(SottoComandoTaratura::LambdaSingolo, {{205, 1}});
    setCalibrationScript(SottoComandoTaratura::UscitaPasso, {{0, 1}});
}

void SimulatedEcu::setCalibrationPlay(bool on, int pace)
{
    m_gioco = Gioco{};
    m_gioco.attivo = on;
    m_gioco.ritmo = qMax(1, pace);
    m_gioco.fattoreRiferimento = value(IndirizzoFattoreGiri, 2);
}

int SimulatedEcu::fotogrammi(int n) const
{
    return qMax(1, n / m_gioco.ritmo);
}

quint16 SimulatedEcu::giriCalcolati(quint16 giri) const
{
    if (!m_gioco.attivo || m_gioco.fattoreRiferimento == 0)
        return giri;
    const double g = std::round(double(giri) * value(IndirizzoFattoreGiri, 2) / m_gioco.fattoreRiferimento);
    return quint16(qBound(0.0, g, 65535.0));
}

void SimulatedEcu::giocoTaratura(char sottoCodice)
{
    QList<Passo> fasi;
    Gioco &g = m_gioco;
    switch (sottoCodice) {
    case SottoComandoTaratura::ModoTaratura:
        // Acknowledged by the live data, never with 'e'.
        m_statoUnaVolta = StatoModoGuidato;
        if (g.guidato) {
            fasi = {{0, 1}};
        } else {
            g.guidato = true;
            g.procedura = Procedura::Nessuna;
            fasi = {{StatoModoGuidato, 1}};
        }
        break;
    case SottoComandoTaratura::AvvioGiriGuidato:
        if (!g.guidato)
            return;
        g.procedura = Procedura::GiriGuidato;
        fasi = {{239, 20}, {234, 1}};
        break;
    case SottoComandoTaratura::UscitaPasso:
        switch (g.procedura) {
        case Procedura::GiriGuidato:
            g.procedura = Procedura::TpsLambdaGuidato;
            fasi = ProceduraTps() + ControlloLambda();
            break;
        case Procedura::GiriSingolo:
        case Procedura::TpsSingolo:
        case Procedura::LambdaSingolo:
            fasi = {{0, 1}};
            break;
        case Procedura::Nessuna:
        case Procedura::TpsLambdaGuidato:
            return;
        }
        break;
    case SottoComandoTaratura::GiriSingolo:
        g.procedura = Procedura::GiriSingolo;
        fasi = {{234, 1}};
        break;
    case SottoComandoTaratura::TpsSingolo:
        g.procedura = Procedura::TpsSingolo;
        fasi = ProceduraTps() + QList<Passo>{{218, 1}};
        break;
    case SottoComandoTaratura::LambdaSingolo:
        g.procedura = Procedura::LambdaSingolo;
        fasi = ControlloLambda();
        break;
    default:
        return;
    }
    // The last phase holds until the next command: one frame is enough.
    for (qsizetype i = 0; i + 1 < fasi.size(); ++i)
        fasi[i].frames = fotogrammi(fasi[i].frames);
    m_sequenza = fasi;
}
