/*
 * Builds the throttle-sensor calibration screen in guided or single mode and reacts to live ECU
 * frames. The constructor puts a chart, a message label and four label/value pairs inside one
 * group box, fills in their texts and resets the chart data. In single mode it also queues the
 * start command and sends it. DatoVivo runs on each frame: it updates the speed and position
 * readouts, advances the chart, then acts on the status. Cursor 1 marks the minimum and cursor 2
 * follows the maximum.
 */
#include "calibration/T_TPS.h"
#include "calibration/GraficoTaratura.h"
#include "calibration/Taratura.h"
#include "core/Applicazione.h"
#include "link/CodiciRichiesta.h"
#include "link/Controlli.h"
#include "link/Messaggio.h"
#include "livedata/Canali.h"
#include "platform/Colori.h"
#include "platform/SerialControl.h"
#include "shell/AiutiSchermate.h"
#include "shell/MsgBox1.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
// Indices used for both a.Canali and a sample's Valori.
enum { CanaleCampioni = 0, CanaleGiri = 2, CanaleTps = 3 };
}

T_TPS::T_TPS(Applicazione &app, Modo modo)
    : SchermataTaratura(app, modo, QStringLiteral("T_TPS"), QStringLiteral("T_TPS_Single"))
{
    m_box = new QGroupBox(this);
    m_box->setObjectName(QStringLiteral("BoxTPS"));
    // In guided mode the box sits 120 twips lower.
    m_box->setGeometry(Twips::px(120), Twips::px(guidata() ? 240 : 120), Twips::px(11655), Twips::px(7815));
    ColoreTesto(m_box, Qt::red);

    m_grafico = new GraficoTaratura(1, m_box);
    m_grafico->setObjectName(QStringLiteral("GraficoTPS"));
    m_grafico->IntervalloAsse(1, 0, 160);
    m_grafico->IntervalloAsse(2, 0, 255);

    m_msg = etichettaMessaggio(QStringLiteral("Msg_TPS"), m_box);
    m_msg->setGeometry(Twips::px(3000), Twips::px(6780), Twips::px(8415), Twips::px(960));

    for (int i = 0; i < 4; ++i)
        coppiaDato(QStringLiteral("LabTarTPS"), QStringLiteral("DatiTarTPS"), i, 360 + i * 1560, m_box,
                   m_lab[i], m_dati[i]);

    // Load.
    Applicazione &a = app;
    DimensionoFinestra(*this, 0);
    ScrivoTitolo();
    m_box->setTitle(Testo(QStringLiteral("BOXTPS.CAPTION")));
    if (!guidata())
        EsciTar()->setText(TestoSezione("TASTI", "ESCI"));
    for (int i = 0; i < 4; ++i)
        m_lab[i]->setText(Testo(QStringLiteral("LABTARTPS.%1").arg(i)));
    MostroUscite();
    Segnalazione1()->setVisible(!guidata());
    // Only single mode sets step 3 here; the wizard opens this screen when its step is already 3.
    if (!guidata())
        a.taratura.PassoTaratura = 3;
    // The sample counter goes to -1 and the second sample's values to -1 before plotting starts.
    Taratura::AzzeroGrafico(a);
    const Canale &tps = a.Canali[CanaleTps];
    m_grafico->TitoloAsse(2, EtichettaCanale(tps));
    m_grafico->TitoloAsse(1, a.Canali[CanaleCampioni].Nome.trimmed());
    m_grafico->MostroCursore(1, false);
    m_grafico->MostroCursore(2, false);
    Form_Resize();

    if (!guidata()) {
        // The command is queued even while the port is closed; it goes out at once only when the
        // port is open.
        a.link.CodaInvio = Taratura::ComandoTaratura(SottoComandoTaratura::TpsSingolo);
        if (a.Comunic().isOpen())
            InvioComando(Codice::AvvioTpsSingolo, SottoComandoTaratura::TpsSingolo);
    }
}

void T_TPS::Form_Resize()
{
    PiazzoNellaCornice(*m_grafico, QRect(Twips::px(3000), Twips::px(240), Twips::px(8415), Twips::px(6495)));
    CentroInBasso(Esci());
    CentroInBasso(EsciTar());
    m_box->move((width() - m_box->width()) / 2, m_box->y());
    // The status text spans 98% of the width and sits 1.1 of its own height above EsciTar; qMax
    // keeps the width at least 1.
    Segnalazione1()->setGeometry(qRound(0.01 * width()), qRound(EsciTar()->y() - 1.1 * Segnalazione1()->height()),
                                 qMax(1, qRound(0.98 * width())), Segnalazione1()->height());
}

void T_TPS::EsciTar_Click()
{
    EscoDalPasso(Codice::UscitaTpsSingolo);
}

T_TPS::Esito T_TPS::DatoVivo(int stato, bool cambiato)
{
    Applicazione &a = app();
    Campione &c = a.ecu.DatiCentralina[0];
    const double tps = c.Valori[CanaleTps];
    m_dati[0]->setText(FormatoCanale(a, CanaleGiri, c.Valori[CanaleGiri]));
    m_dati[1]->setText(FormatoCanale(a, CanaleTps, tps));
    const int x = PassoGrafico(*m_grafico, c.Contatore, tps);

    const int primo = guidata() ? 206 : 218;
    // Example: status 205 returns FuoriFinestra in guided mode but Continua in single mode.
    if (stato < primo || stato > 223)
        return guidata() ? Esito::FuoriFinestra : Esito::Continua;
    // Guided mode acts only when the status has changed; single mode acts on every frame.
    const bool agisce = cambiato || !guidata();
    switch (stato) {
    case 223:
    case 222:
        if (agisce && (stato == 223 || !guidata()))
            m_msg->setText(Testo(QStringLiteral("MSG_TPS.0")));
        break;
    case 221:
        if (agisce) {
            m_grafico->PiazzoCursore(1, x, tps);
            m_grafico->MostroCursore(1, true);
            m_dati[2]->setText(FormatoCanale(a, CanaleTps, tps));
        }
        break;
    case 220:
        if (agisce)
            m_msg->setText(Testo(QStringLiteral("MSG_TPS.1")));
        break;
    case 219:
        // Cursor 2 moves only upward; with the cursor at 180, a tps of 175 leaves it where it is.
        if (!m_grafico->CursoreVisibile(2) || tps > m_grafico->YCursore(2)) {
            m_grafico->PiazzoCursore(2, x, tps);
            m_grafico->MostroCursore(2, true);
            m_dati[3]->setText(FormatoCanale(a, CanaleTps, tps));
        }
        break;
    case 206:
    case 207:
        // Only guided mode reaches these statuses, because the single-mode window starts at 218.
        if (guidata())
            return Esito::Completato;
        break;
    default:
        break;
    }
    return Esito::Continua;
}
