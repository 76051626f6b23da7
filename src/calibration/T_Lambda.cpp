/*
 * Runs the lambda probe check screen in either mode: the constructor lays out the probe group, the
 * three live values and the graph, then in single mode asks the ECU to start. Each live frame goes
 * to DatoVivo, which refreshes the values, the probe type and the graph, and answers with an Esito
 * that tells the caller whether to go on, stop or show the end message. EsciTar hands the exit to
 * EscoDalPasso.
 */
#include "calibration/T_Lambda.h"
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
#include <QRadioButton>

namespace {
// Indices into the channel table and into a sample's Valori.
enum { CanaleCampioni = 0, CanaleGiri = 2, CanaleLambda = 4, CanaleMotore = 5, CanaleSonda = 11 };
}

T_Lambda::T_Lambda(Applicazione &app, Modo modo)
    : SchermataTaratura(app, modo, QStringLiteral("T_Lambda"), QStringLiteral("T_Lambda_Single"))
{
    m_box = new QGroupBox(this);
    m_box->setObjectName(QStringLiteral("BoxSonda"));
    m_box->setGeometry(Twips::px(120), Twips::px(120), Twips::px(11655), Twips::px(7815));
    ColoreTesto(m_box, Qt::red);

    m_boxS = new QGroupBox(m_box);
    m_boxS->setObjectName(QStringLiteral("BoxS"));
    m_boxS->setGeometry(Twips::px(240), Twips::px(300), Twips::px(2460), Twips::px(1035));
    m_boxS->setEnabled(false);
    const char *const sonde[] = {"0-5 V", "0-1 V"};
    for (int i = 0; i < 2; ++i) {
        m_sonda[i] = new QRadioButton(QLatin1String(sonde[i]), m_boxS);
        m_sonda[i]->setObjectName(Controlli::nome(QStringLiteral("TensSonda"), i));
        m_sonda[i]->setGeometry(Twips::px(240), Twips::px(300 + i * 345), Twips::px(2000), Twips::px(330));
    }

    m_grafico = new GraficoTaratura(2, m_box);
    m_grafico->setObjectName(QStringLiteral("GraficoLambda"));
    // Axis 1 uses the samples channel's title, axis 2 lambda and axis 3 motor position, as titled
    // below.
    m_grafico->IntervalloAsse(1, 0, 200);
    m_grafico->IntervalloAsse(2, 0, 255);
    m_grafico->IntervalloAsse(3, 0, 255);

    m_msg = etichettaMessaggio(QStringLiteral("Msg_Lambda"), m_box);
    m_msg->setGeometry(Twips::px(3000), Twips::px(6780), Twips::px(8415), Twips::px(960));

    for (int i = 0; i < 3; ++i)
        coppiaDato(QStringLiteral("LabTarLambda"), QStringLiteral("DatiTarLambda"), i, 1560 + i * 1680, m_box,
                   m_lab[i], m_dati[i]);

    // Load.
    Applicazione &a = app;
    DimensionoFinestra(*this, 0);
    ScrivoTitolo();
    if (!guidata())
        EsciTar()->setText(TestoSezione("TASTI", "ESCI"));
    for (int i = 0; i < 3; ++i)
        m_lab[i]->setText(Testo(QStringLiteral("LABTARLAMBDA.%1").arg(i)));
    m_box->setTitle(Testo(QStringLiteral("BOXSONDA.CAPTION")));
    m_boxS->setTitle(Testo(guidata() ? QStringLiteral("CAPTION.2") : QStringLiteral("CAPTION.1")));
    for (int i = 0; i < 2; ++i)
        m_sonda[i]->setText(Testo(QStringLiteral("TENSSONDA.%1").arg(i)));
    MostroUscite();
    // The status label is shown only in the single step.
    Segnalazione1()->setVisible(!guidata());
    Taratura::AzzeroGrafico(a);
    const Canale &lambda = a.Canali[CanaleLambda];
    m_grafico->TitoloAsse(1, a.Canali[CanaleCampioni].Nome.trimmed());
    m_grafico->TitoloAsse(2, EtichettaCanale(lambda));
    m_grafico->TitoloAsse(3, a.Canali[CanaleMotore].Nome.trimmed());
    Form_Resize();

    // The wizard sends nothing at load; only the single step records step 4 and sends its start
    // command, and only when the port is open.
    if (!guidata()) {
        a.taratura.PassoTaratura = 4;
        a.link.CodaInvio = Taratura::ComandoTaratura(SottoComandoTaratura::LambdaSingolo);
        if (a.Comunic().isOpen())
            InvioComando(Codice::AvvioLambdaSingolo, SottoComandoTaratura::LambdaSingolo);
    }
}

void T_Lambda::Form_Resize()
{
    PiazzoNellaCornice(*m_grafico, QRect(Twips::px(3000), Twips::px(240), Twips::px(8415), Twips::px(6495)));
    CentroInBasso(Esci());
    // Esci and EsciTar share the same bottom-centre spot; MostroUscite decides which is shown.
    CentroInBasso(EsciTar());
    m_box->move((width() - m_box->width()) / 2, m_box->y());
    // The status label sits just above EsciTar at 1.1 times its own height, with 1% side margins.
    Segnalazione1()->setGeometry(qRound(0.01 * width()), qRound(EsciTar()->y() - 1.1 * Segnalazione1()->height()),
                                 qMax(1, qRound(0.98 * width())), Segnalazione1()->height());
}

void T_Lambda::EsciTar_Click()
{
    EscoDalPasso(Codice::UscitaLambdaSingolo);
}

T_Lambda::Esito T_Lambda::DatoVivo(int stato, bool cambiato)
{
    Applicazione &a = app();
    Campione &c = a.ecu.DatiCentralina[0];
    // The values, probe type and graph are refreshed before the status is judged, so even a frame
    // outside the window is drawn.
    m_dati[0]->setText(FormatoCanale(a, CanaleGiri, c.Valori[CanaleGiri]));
    m_dati[1]->setText(FormatoCanale(a, CanaleLambda, c.Valori[CanaleLambda]));
    m_dati[2]->setText(FormatoCanale(a, CanaleMotore, c.Valori[CanaleMotore]));
    // Probe channel value 1 checks button 1 and hides button 0; any other value checks button 0
    // and hides button 1.
    const int t = c.Valori[CanaleSonda] == 1 ? 1 : 0;
    m_sonda[t]->setChecked(true);
    m_sonda[t == 1 ? 0 : 1]->setVisible(false);
    PassoGrafico(*m_grafico, c.Contatore, c.Valori[CanaleLambda], c.Valori[CanaleMotore]);

    if (guidata()) {
        // Wizard window 204..207: any status outside it answers FuoriFinestra; 204 completes the
        // step, 205 to 207 continue, and 206 sets the message only on a change.
        if (stato < 204 || stato > 207)
            return Esito::FuoriFinestra;
        if (stato == 206 && cambiato)
            m_msg->setText(Testo(QStringLiteral("MSG_LAMBDA.0")));
        return stato == 204 ? Esito::Completato : Esito::Continua;
    }
    // In the single step 206 rewrites the message on every frame, and 204 or 29 ask the caller for
    // the end message.
    if (stato == 206)
        m_msg->setText(Testo(QStringLiteral("MSG_LAMBDA.0")));
    return (stato == 204 || stato == 29) ? Esito::Messaggio : Esito::Continua;
}
