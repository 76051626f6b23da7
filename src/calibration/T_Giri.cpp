/*
 * Runs the engine-speed calibration screen in either mode: the constructor builds the entry group
 * and asks the ECU to start the step, then DatoVivo feeds each live frame through MostroGiri and,
 * once the ECU reports status 234, unlocks the group with SbloccoGiri. The technician types the
 * measured speed in GiriTeo; Conferma_Click scales the engine-speed factor by typed / real speed
 * and queues its write with six fixed thresholds. The new factor is held in m_fattoreInViaggio
 * until ScritturaAccettata sees its own frame acknowledged. m_presoDaSblocco tracks whether the
 * field still holds only the focus the unlock gave it, so live updates keep overwriting it until
 * something is typed.
 */
#include "calibration/T_Giri.h"
#include "calibration/Taratura.h"
#include "core/Applicazione.h"
#include "editors/StileEditor.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Conversioni.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "platform/Colori.h"
#include "platform/SerialControl.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int CanaleGiri = 2;
constexpr int StatoPreparazione = 239;
constexpr int StatoPronto = 234;

// The six thresholds that CONFERMA writes after the factor.
struct Soglia {
    const char *membro;
    double valore;
};
constexpr Soglia kSoglie[] = {
    {"GiriEntrataMinimo", 1100}, {"GiriUscitaMinimo", 1200}, {"GiriIngressoCutOff", 2000},
    {"GiriUscitaCutOff", 1800},  {"GiriIngressoPienoCarico", 2000}, {"GiriUscitaPienoCarico", 1800},
};

// One complete write frame: the write request, the parameter's RAM address, its byte count, then
// the value spread over that many bytes, all wrapped by CreoMessaggio.
QByteArray scrittura(const DescrParametro &d, double valore)
{
    return CreoMessaggio(QByteArray(1, Comando::RichiestaScrittura) + CreoIndirizzo(d.IndirizzoRAM)
                         + char(d.NumByte) + ConvertoNumeroInBytes(valore, d.NumByte));
}
} // namespace

T_Giri::T_Giri(Applicazione &app, Modo modo)
    : SchermataTaratura(app, modo, QStringLiteral("T_Giri"), QStringLiteral("T_Giri_Single"))
{
    m_boxGiri = new QFrame(this);
    m_boxGiri->setObjectName(QStringLiteral("BoxGiri"));
    // Positions in twips. The group stays disabled until SbloccoGiri turns it on at status 234.
    m_boxGiri->setGeometry(0, Twips::px(1800), Twips::px(7200), Twips::px(1500));
    m_boxGiri->setEnabled(false);

    // Row tops in twips: row 0 holds the ECU's speed, row 1 the typed speed and Conferma.
    const int righe[] = {240, 840};
    for (int i = 0; i < 2; ++i) {
        QLabel *l = etichetta(Controlli::nome(QStringLiteral("LabParametro"), i), m_boxGiri);
        l->setGeometry(Twips::px(120), Twips::px(righe[i]), Twips::px(2900), Twips::px(375));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ColoreTesto(l, Qt::blue);
        QLabel *p = etichetta(Controlli::nome(QStringLiteral("DuePunti"), i), m_boxGiri);
        p->setText(QStringLiteral(":"));
        p->setGeometry(Twips::px(3060), Twips::px(righe[i]), Twips::px(120), Twips::px(375));
        QLabel *m = etichetta(Controlli::nome(QStringLiteral("Misura"), i), m_boxGiri);
        m->setGeometry(Twips::px(4620), Twips::px(righe[i]), Twips::px(700), Twips::px(375));
        ColoreTesto(m, Qt::blue);
    }
    m_giriReali = etichetta(QStringLiteral("GiriReali"), m_boxGiri);
    m_giriReali->setGeometry(Twips::px(3240), Twips::px(righe[0]), Twips::px(1300), Twips::px(375));
    m_giriReali->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_giriReali->setFrameShape(QFrame::Box);
    StileEditor::campo(m_giriReali, StileEditor::Normale);

    m_giriTeo = new QLineEdit(m_boxGiri);
    m_giriTeo->setObjectName(QStringLiteral("GiriTeo"));
    m_giriTeo->setGeometry(Twips::px(3240), Twips::px(righe[1]), Twips::px(1300), Twips::px(375));
    m_giriTeo->setAlignment(Qt::AlignRight);
    m_giriTeo->setMaxLength(8);
    StileEditor::campo(m_giriTeo, StileEditor::Normale);
    m_giriTeo->installEventFilter(this);

    m_conferma = new QPushButton(QStringLiteral("&Conferma"), m_boxGiri);
    m_conferma->setObjectName(QStringLiteral("Conferma"));
    m_conferma->setToolTip(QStringLiteral("F2"));
    m_conferma->setAutoDefault(false);
    // The button is 495 twips tall, 120 more than the 375-twip field, so starting 60 twips higher
    // centres it on row 1.
    m_conferma->setGeometry(Twips::px(5520), Twips::px(righe[1] - 60), Twips::px(1455), Twips::px(495));
    connect(m_conferma, &QPushButton::clicked, this, &T_Giri::Conferma_Click);

    // The status may need two lines (what failed, and what to do).
    Segnalazione1()->setWordWrap(true);
    // Two lines of the label's font plus 4 px, so a wrapped second line is not cut.
    Segnalazione1()->resize(100, 2 * Segnalazione1()->fontMetrics().lineSpacing() + 4);
    m_segnalazione = etichettaMessaggio(QStringLiteral("Segnalazione"));
    m_segnalazione->resize(100, Twips::px(1200));

    m_avantiTar = pulsante(QStringLiteral("AvantiTar"), QStringLiteral("PgUp"));
    connect(m_avantiTar, &QPushButton::clicked, this, &T_Giri::AvantiTar_Click);
    // GiriTeo hands its Tab to Conferma.
    setTabOrder(m_giriTeo, m_conferma);

    // Load.
    Applicazione &a = app;
    DimensionoFinestra(*this, 0);
    ScrivoTitolo();
    for (int i = 0; i < 2; ++i) {
        Controlli::impostoTesto(Controlli::richiesto(this, QStringLiteral("LabParametro"), i),
                                Testo(QStringLiteral("LABPARAMETRO.%1").arg(i)));
        Controlli::impostoTesto(Controlli::richiesto(this, QStringLiteral("Misura"), i),
                                Testo(QStringLiteral("MISURA.%1").arg(i)));
    }
    m_avantiTar->setText(TestoSezione("TASTI", "AVANTI"));
    if (guidata()) {
        m_conferma->setText(TestoSezione("TASTI", "CONFERMA"));
        // The wizard leaves by EsciTar and goes on by AVANTI; both wait for the ECU.
        MostroUscite();
        m_avantiTar->setVisible(true);
        m_avantiTar->setEnabled(false);
        m_conferma->setEnabled(false);
    } else {
        EsciTar()->setText(TestoSezione("TASTI", "FINE"));
        MostroUscite();
        m_avantiTar->setVisible(false);
        m_avantiTar->setEnabled(false);
        // Only the single step records its step number here.
        a.taratura.PassoTaratura = 2;
    }
    a.taratura.GiriTeoInserito = false;
    // The factor counts only once this step has read it from the ECU.
    ValoreParametro &fattore = *a.parametri.trovaValore("FattoreGiri");
    // -1 marks the factor as not read; Conferma_Click refuses to scale while Modificato stays
    // below 0.
    fattore.Letto = fattore.Modificato = fattore.Memorizzato = -1;
    Form_Resize();

    // The start command is kept in CodaInvio even when no port is open, in which case nothing is
    // sent and the screen just waits.
    a.link.CodaInvio = Taratura::ComandoTaratura(guidata() ? SottoComandoTaratura::AvvioGiriGuidato
                                                           : SottoComandoTaratura::GiriSingolo);
    Collegamento *c = Collegamento::di(a);
    if (c && a.Comunic().isOpen()) {
        if (!guidata())
            Segnalazione1()->setText(TestoSezione("SEGNALAZIONI", "SEGNALAZIONE_1"));
        c->AvvioRichiesta(guidata() ? Codice::AvvioGiri : Codice::AvvioGiriSingolo, a.link.CodaInvio, this, true);
    }
}

QByteArray T_Giri::CodaScrittura(const Applicazione &app, double fattore)
{
    const TabellaParametri &t = app.parametri;
    // The factor's frame comes first, then the six thresholds in kSoglie's order.
    QByteArray coda = scrittura(*t.trova("FattoreGiri"), fattore);
    for (const Soglia &s : kSoglie)
        coda += scrittura(*t.trova(s.membro), s.valore);
    return coda;
}

void T_Giri::Form_Resize()
{
    CentroInBasso(Esci());
    EsciTar()->move(Esci()->pos());
    // AvantiTar sits to the right of the shared exit spot, 1.2 button widths along, so it never
    // overlaps Esci or EsciTar.
    m_avantiTar->move(Esci()->x() + qRound(1.2 * Esci()->width()), Esci()->y());
    // 1% margins, e.g. a 800 px window gives left 8 and width 784.
    const int sinistra = qRound(0.01 * width());
    const int larghezza = qMax(1, qRound(0.98 * width()));
    Segnalazione1()->setGeometry(sinistra, qRound(Esci()->y() - 1.1 * Segnalazione1()->height()), larghezza,
                                 Segnalazione1()->height());
    m_segnalazione->setGeometry(sinistra, Segnalazione1()->y() - 2 * m_segnalazione->height(), larghezza,
                                m_segnalazione->height());
    m_boxGiri->move((width() - m_boxGiri->width()) / 2, m_boxGiri->y());
}

bool T_Giri::TastoProprio(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        // F2 counts only when Conferma would be enabled with the screen and the entry group is
        // unlocked; the key is consumed either way.
        if (m_conferma->isEnabledTo(this) && m_boxGiri->isEnabled())
            Conferma_Click();
        return true;
    case Qt::Key_PageUp:
        if (guidata() && m_avantiTar->isEnabled() && m_avantiTar->isVisible() && app().taratura.TaraturaGuidata)
            AvantiTar_Click();
        return true;
    default:
        return false;
    }
}

bool T_Giri::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_giriTeo) {
        switch (e->type()) {
        case QEvent::FocusIn:
            if (!StileEditor::fuocoDaIgnorare(e)) {
                // Read before the setText below, since QLineEdit::setText clears the modified
                // flag.
                const bool intatto = m_presoDaSblocco && !m_giriTeo->isModified();
                StileEditor::campo(m_giriTeo, StileEditor::Fuoco);
                m_giriTeo->setText(m_giriTeo->text().trimmed());
                // Focused for the unlock, by whatever hands it the focus (the
                // unlock itself, or the screen enabled again after it): the
                // live speed is selected, so the first digit replaces it.
                if (intatto)
                    m_giriTeo->selectAll();
            }
            break;
        case QEvent::FocusOut:
            if (!StileEditor::fuocoDaIgnorare(e))
                GiriTeo_LostFocus();
            break;
        case QEvent::MouseButtonPress:
            // A click hands the field to the technician, so live updates stop overwriting it.
            m_presoDaSblocco = false; // the technician takes the field himself
            break;
        case QEvent::KeyPress:
            return GiriTeo_KeyPress(static_cast<QKeyEvent *>(e));
        default:
            break;
        }
    }
    return SchermataTaratura::eventFilter(o, e);
}

bool T_Giri::GiriTeo_KeyPress(QKeyEvent *e)
{
    return TastoNumerico(m_giriTeo, e);
}

void T_Giri::GiriTeo_LostFocus()
{
    // The flag is read before setText, which would clear isModified.
    StileEditor::campo(m_giriTeo, StileEditor::Normale);
    // Given the focus by the unlock and left untouched, the field still
    // shows the live speed: nothing has been typed.
    const bool intatto = m_presoDaSblocco && !m_giriTeo->isModified();
    m_presoDaSblocco = false;
    const QString t = m_giriTeo->text();
    // An untouched field still shows the live speed, so it is neither formatted nor marked as
    // typed and keeps following the engine; text that is not a number is left as it is.
    if (intatto || !Vb::isNumeric(t))
        return;
    m_giriTeo->setText(FormatoCanale(app(), CanaleGiri, LeggoNumero(t)));
    app().taratura.GiriTeoInserito = true;
    if (guidata()) {
        m_conferma->setEnabled(true);
        m_conferma->setFocus(Qt::OtherFocusReason);
    }
}

// Beeps, marks the typed speed invalid and shows SEGNALAZIONE_59; used for a non-numeric, zero or
// out-of-range entry.
void T_Giri::Rifiuto()
{
    QApplication::beep();
    // The focus first, so that the red mark stays on the focused box.
    if (m_giriTeo->isEnabled() && m_boxGiri->isEnabled())
        m_giriTeo->setFocus(Qt::OtherFocusReason);
    StileEditor::campo(m_giriTeo, StileEditor::NonValido);
    Segnalazione1()->setText(TestoSezione("SEGNALAZIONI", "SEGNALAZIONE_59"));
}

void T_Giri::Conferma_Click()
{
    Applicazione &a = app();
    const QString testo = m_giriTeo->text();
    if (!Vb::isNumeric(testo)) {
        Rifiuto();
        return;
    }
    if (!guidata())
        a.taratura.GiriTeoInserito = true;
    const ValoreParametro &fattore = *a.parametri.trovaValore("FattoreGiri");
    if (fattore.Modificato < 0) {
        // The read-back of the factor failed: a factor never read is never
        // written. The text names the way out the screen still offers: after
        // a time-out of the single step only Esci is left.
        QApplication::beep();
        // Esci visible with EsciTar hidden picks SEGNALAZIONE1.1; any other layout picks
        // SEGNALAZIONE1.0.
        const bool soloEsci = Esci()->isVisibleTo(this) && !EsciTar()->isVisibleTo(this);
        Segnalazione1()->setText(Testo(QStringLiteral("SEGNALAZIONE1.%1").arg(soloEsci ? 1 : 0)));
        return;
    }
    const double reale = LeggoNumero(m_giriReali->text());
    // With no positive real speed shown there is no ratio to take, so the click does nothing.
    if (!(reale > 0))
        return;
    const double teorico = LeggoNumero(testo);
    // For example, factor 1000, typed 3000 and real 2500 give 1000 x 3000 / 2500 = 1200.
    const double nuovo = fattore.Modificato * teorico / reale;
    // A speed of 0 or a factor the ECU cannot hold is not written: it would
    // be truncated or stop the engine-speed reading.
    if (!(teorico > 0) || !(nuovo >= 0 && nuovo <= 65535)) {
        Rifiuto();
        return;
    }
    // The new factor counts once the ECU has acknowledged its write.
    const QByteArray coda = CodaScrittura(a, nuovo);
    m_fattoreInViaggio = nuovo;
    // Kept so that ScritturaAccettata can pick the factor's acknowledgement out of the seven
    // frames.
    m_frameFattore = scrittura(*a.parametri.trova("FattoreGiri"), nuovo);
    // In the wizard the buttons switch before sending; a failed send resets the pending factor but
    // leaves them switched.
    if (guidata()) {
        m_conferma->setEnabled(false);
        m_avantiTar->setEnabled(true);
        m_avantiTar->setFocus(Qt::OtherFocusReason);
    }
    Collegamento *c = Collegamento::di(a);
    Segnalazione1()->setText(TestoSezione("SEGNALAZIONI", "SEGNALAZIONE_4"));
    if (!c || !c->AvvioRichiesta(guidata() ? Codice::ScritturaGiri : Codice::ScritturaGiriSingolo, coda, this, false)) {
        m_fattoreInViaggio.reset();
        Segnalazione1()->setText(TestoSezione("SEGNALAZIONI", "SEGNALAZIONE_5"));
    }
}

void T_Giri::ScritturaAccettata(const QByteArray &frame)
{
    // Threshold frames, and frames arriving when no factor is pending, leave the factor unchanged.
    if (!m_fattoreInViaggio || frame != m_frameFattore)
        return;
    // From now on a new Conferma scales this value: with 1200 acknowledged, typing 3000 against a
    // real 3000 keeps 1200.
    app().parametri.trovaValore("FattoreGiri")->Modificato = *m_fattoreInViaggio;
    m_fattoreInViaggio.reset();
}

void T_Giri::AvantiTar_Click()
{
    // AVANTI only acts in the wizard and only while DatiCentralina[0].Valori[1] equals
    // StatoPronto.
    if (!guidata() || app().ecu.DatiCentralina[0].Valori[1] != StatoPronto)
        return;
    InvioComando(Codice::UscitaGiri, SottoComandoTaratura::UscitaPasso);
}

void T_Giri::EsciTar_Click()
{
    Applicazione &a = app();
    if (!guidata()) {
        // FINE: 'A' 1 ends the procedure; with no port there is nothing to end in the ECU.
        if (!InvioComando(Codice::UscitaGiriSingolo, SottoComandoTaratura::UscitaPasso))
            Taratura::TerminoTaratura(a);
        return;
    }
    // The modal message runs its own event loop, during which the screen can be destroyed; the
    // guard stops the code below from touching it then.
    QPointer<T_Giri> io(this);
    const int risposta = MostroMessaggio(a, TestoSezione("SEGNALAZIONI", "SEGNALAZIONE_54"), 36,
                                         TestoSezione("SEGNALAZIONI", "TITOLO_1"), 0);
    if (!io || risposta != MsgBox1::Si)
        return;
    a.taratura.TaraturaGuidata = false;
    // The flag is cleared before sending; if nothing could be sent it is set back and
    // TerminoTaratura ends the calibration locally.
    if (!InvioComando(Codice::UscitaGiri, SottoComandoTaratura::UscitaPasso)) {
        a.taratura.TaraturaGuidata = true;
        Taratura::TerminoTaratura(a);
    }
}

void T_Giri::MostroGiri(double giri)
{
    m_giriReali->setText(FormatoCanale(app(), CanaleGiri, giri));
    // Once a speed was typed the field keeps it; only the real speed updates.
    if (app().taratura.GiriTeoInserito)
        return;
    // An unfocused field mirrors the real speed. A field the technician has started typing in, or
    // clicked, is left alone.
    if (focusWidget() != m_giriTeo) {
        m_giriTeo->setText(m_giriReali->text());
    } else if (m_presoDaSblocco && !m_giriTeo->isModified()) {
        // Focused by the unlock and not typed in: it follows the engine,
        // selected, so that the first digit typed replaces it.
        m_giriTeo->setText(m_giriReali->text());
        m_giriTeo->selectAll();
    }
}

void T_Giri::DatoVivo(double giri, int stato)
{
    auto &t = app().taratura;
    if (!guidata()) {
        // The single step reacts only to status 234 with no request pending; each such frame
        // redraws, and SbloccoGiri returns at once after the first unlock.
        if (stato != StatoPronto || app().link.RichiestaInCorso != Codice::Nessuna)
            return;
        MostroGiri(giri);
        m_segnalazione->setText(Testo(QStringLiteral("SEGNALAZIONE.1")));
        SbloccoGiri();
        return;
    }
    MostroGiri(giri);
    // SottoPassoGiri makes each transition happen once: 0 to 1 at status 239 locks the group, 1 to
    // 2 at status 234 unlocks it. Any other pair only updates the speed.
    if (t.SottoPassoGiri == 0 && stato == StatoPreparazione) {
        m_segnalazione->setText(Testo(QStringLiteral("SEGNALAZIONE.0")));
        m_boxGiri->setEnabled(false);
        t.SottoPassoGiri = 1;
    } else if (t.SottoPassoGiri == 1 && stato == StatoPronto) {
        m_conferma->setEnabled(true);
        m_segnalazione->setText(Testo(QStringLiteral("SEGNALAZIONE.1")));
        SbloccoGiri();
        t.SottoPassoGiri = 2;
    }
}

void T_Giri::SbloccoGiri()
{
    // Already unlocked: the focus is taken only on the first unlock, not on every frame.
    if (m_boxGiri->isEnabled())
        return;
    m_boxGiri->setEnabled(true);
    // The technician types the measured speed at once.
    m_presoDaSblocco = true;
    // Cleared so that the untouched test in eventFilter, MostroGiri and GiriTeo_LostFocus holds
    // until the first keystroke.
    m_giriTeo->setModified(false);
    FuocoA(m_giriTeo);
}
