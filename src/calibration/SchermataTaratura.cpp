/*
 * Base of the calibration step screens, in guided or single mode. The mode picks the screen name
 * that lookups by name answer to, for example "T_Giri" or "T_Giri_Single". It builds named
 * controls that Controlli can find, and two exits: Esci returns to the menu, and EsciTar is
 * offered through MostroUscite in place of Esci. Keys go first to TastoProprio and then to the Esc
 * handling. Commands go out through the link, with this screen as the pending one. The last
 * focused control inside the screen is remembered and gets the focus back when the screen is
 * enabled again.
 */
#include "calibration/SchermataTaratura.h"
#include "calibration/Taratura.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "editors/StileEditor.h"
#include "link/CodiciRichiesta.h"
#include "link/Controlli.h"
#include "link/Collegamento.h"
#include "platform/Colori.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/MsgBox1.h"
#include "link/Messaggio.h"
#include "shell/Navigazione.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

SchermataTaratura::SchermataTaratura(Applicazione &app, Modo modo, const QString &nomeGuidata,
                                     const QString &nomeSingola)
    : Schermata(app, modo == Modo::Guidata ? nomeGuidata : nomeSingola), m_modo(modo)
{
    ColoreSfondo(this, StileEditor::sfondo());
    // A single step starts with the unanswered-command mark cleared; the link's abandon handler
    // sets it again.
    if (modo == Modo::Singola)
        Taratura::SegnoComandoSenzaRisposta(app, false);
    m_segnalazione1 = etichetta(QStringLiteral("Segnalazione1"));
    m_segnalazione1->setAlignment(Qt::AlignCenter);
    ColoreTesto(m_segnalazione1, Qt::red);
    QFont f = m_segnalazione1->font();
    f.setBold(true);
    f.setPointSizeF(guidata() ? 13.5 : 9.75);
    m_segnalazione1->setFont(f);
    m_segnalazione1->resize(100, Twips::px(375));

    m_esci = pulsante(QStringLiteral("Esci"), QStringLiteral("ESC"));
    m_esciTar = pulsante(QStringLiteral("EsciTar"), QStringLiteral("ESC"));
    // The EsciTar caption is fixed and does not come from the language file.
    m_esciTar->setText(QStringLiteral("&ESCI"));
    // Esci is the only way out left after a time-out, in either mode: it
    // always has its caption.
    m_esci->setText(TestoSezione("TASTI", "ESCI"));
    connect(m_esci, &QPushButton::clicked, this, &SchermataTaratura::Esci_Click);
    connect(m_esciTar, &QPushButton::clicked, this, [this] { EsciTar_Click(); });

    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });
    // The application-wide focus signal keeps m_fuoco on the last focused widget inside this
    // screen.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *nuovo) {
        if (nuovo && isAncestorOf(nuovo))
            m_fuoco = nuovo;
    });
}

QString SchermataTaratura::Testo(const QString &chiave) const
{
    return app().LeggoTestoLingua(nome(), chiave);
}

QString SchermataTaratura::TestoSezione(const char *sezione, const char *chiave) const
{
    return app().LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave));
}

void SchermataTaratura::ScrivoTitolo()
{
    VORNTellan *f = app().finestraPrincipale;
    if (!f)
        return;
    // The guided caption carries the current step number; the single-mode caption is fixed.
    f->setWindowTitle(guidata() ? Taratura::SostituiscoPasso(Testo(QStringLiteral("CAPTION.1")),
                                                             app().taratura.PassoTaratura)
                                : Testo(QStringLiteral("CAPTION.0")));
}

QLabel *SchermataTaratura::etichetta(const QString &nome, QWidget *dentro)
{
    auto *l = new QLabel(dentro ? dentro : this);
    l->setObjectName(nome);
    return l;
}

QLabel *SchermataTaratura::etichettaMessaggio(const QString &nome, QWidget *dentro)
{
    QLabel *l = etichetta(nome, dentro);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    ColoreTesto(l, Qt::red);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(13.5);
    l->setFont(f);
    return l;
}

// Makes a caption and, 420 twips lower, a framed data field. Both are named from the prefix and
// index through Controlli::nome, so they can later be found by name.
void SchermataTaratura::coppiaDato(const QString &prefissoEtichetta, const QString &prefissoDato, int i, int top,
                                   QWidget *dentro, QLabel *&etichettaCreata, QLabel *&datoCreato)
{
    etichettaCreata = etichetta(Controlli::nome(prefissoEtichetta, i), dentro);
    etichettaCreata->setGeometry(Twips::px(120), Twips::px(top), Twips::px(2700), Twips::px(375));
    etichettaCreata->setAlignment(Qt::AlignCenter);
    ColoreTesto(etichettaCreata, Qt::blue);
    datoCreato = etichetta(Controlli::nome(prefissoDato, i), dentro);
    datoCreato->setGeometry(Twips::px(480), Twips::px(top + 420), Twips::px(1980), Twips::px(615));
    datoCreato->setAlignment(Qt::AlignCenter);
    datoCreato->setFrameShape(QFrame::Box);
    ColoreSfondo(datoCreato, Qt::black);
    ColoreTesto(datoCreato, Qt::green);
    QFont fd = datoCreato->font();
    fd.setBold(true);
    fd.setPointSizeF(15);
    datoCreato->setFont(fd);
}

QPushButton *SchermataTaratura::pulsante(const QString &nome, const QString &suggerimento)
{
    auto *b = new QPushButton(this);
    b->setObjectName(nome);
    b->setToolTip(suggerimento);
    b->setAutoDefault(false);
    b->resize(Twips::px(1455), Twips::px(495));
    return b;
}

// Exactly one exit stays usable, so Esc in Form_KeyDown reaches EsciTar.
void SchermataTaratura::MostroUscite()
{
    m_esci->setVisible(false);
    m_esci->setEnabled(false);
    m_esciTar->setVisible(true);
    m_esciTar->setEnabled(true);
}

void SchermataTaratura::CentroInBasso(QPushButton *b)
{
    // For example, a 600 px screen and a 98 px button give x = 251, with a gap of 0.2 button
    // heights below the button.
    b->move((width() - b->width()) / 2, qRound(height() - 1.2 * b->height()));
}

// False when there is no link or AvvioRichiesta refuses. This screen becomes the pending screen
// that the continuations fetch with SchermataInAttesa.
bool SchermataTaratura::InvioComando(qint16 codice, char sottoCodice)
{
    Collegamento *c = Collegamento::di(app());
    return c && c->AvvioRichiesta(codice, Taratura::ComandoTaratura(sottoCodice), this, false);
}

void SchermataTaratura::EscoDalPasso(qint16 codiceSingolo)
{
    Applicazione &a = app();
    // In single mode, if the exit command cannot go out, the calibration ends locally at once.
    if (!guidata()) {
        if (!InvioComando(codiceSingolo, SottoComandoTaratura::UscitaPasso))
            Taratura::TerminoTaratura(a);
        return;
    }
    const int risposta = MostroMessaggio(a, TestoSezione("SEGNALAZIONI", "SEGNALAZIONE_54"), 36,
                                         TestoSezione("SEGNALAZIONI", "TITOLO_1"), 0);
    // The ECU may have moved the wizard on to its next step while the
    // question waited, closing this screen: Yes still leaves the wizard, as
    // long as it runs (an ended calibration dismissed the question). Once
    // the lambda check is over the ECU has left its calibration mode by
    // itself: 'A' 2 would only put it back there.
    if (risposta != MsgBox1::Si || !a.taratura.TaraturaGuidata)
        return;
    // The leave command is sent only while the ECU is still in guided mode.
    if (Taratura::EcuInModoGuidato(a))
        Taratura::LascioModoGuidato(a);
    Taratura::TerminoTaratura(a);
}

void InvioTab(QWidget *controllo)
{
    // The synthetic Tab goes to the field itself, so Enter moves on as Tab would.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(controllo, &tab);
}

bool TastoNumerico(QLineEdit *campo, QKeyEvent *e)
{
    const int k = e->key();
    // Space empties the field instead of typing.
    if (k == Qt::Key_Space) {
        campo->clear();
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        InvioTab(campo);
        return true;
    }
    // Only characters are filtered: digits pass, any other printable
    // character is dropped, and the editing keys (Backspace, Delete, Home,
    // End, the arrows, Tab, the Ctrl shortcuts) work as in any field.
    const QString t = e->text();
    const bool carattere = !t.isEmpty() && t.at(0).isPrint();
    const bool cifra = t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9');
    // True drops the key. For example, "a" and "." are dropped, "7" passes, and Backspace has no
    // printable text and passes.
    return carattere && !cifra;
}

void SchermataTaratura::Esci_Click()
{
    TornoAlMenu(app(), this);
}

// Screens with no keys of their own handle none here.
bool SchermataTaratura::TastoProprio(QKeyEvent *)
{
    return false;
}

void SchermataTaratura::FuocoA(QWidget *controllo)
{
    m_fuoco = controllo;
    // The control is remembered even when it cannot take the focus now; changeEvent gives it the
    // focus later.
    if (isEnabled() && controllo->isVisible() && controllo->isEnabled())
        controllo->setFocus(Qt::TabFocusReason);
}

bool SchermataTaratura::Form_KeyDown(QKeyEvent *e)
{
    if (AnteprimaTasti::Maiuscole(e) & Qt::ShiftModifier)
        return false;
    // The screen's own keys take priority over the Esc handling.
    if (TastoProprio(e))
        return true;
    if (e->key() != Qt::Key_Escape)
        return false;
    // Esci has priority over EsciTar when both are usable.
    if (m_esci->isVisible() && m_esci->isEnabled())
        Esci_Click();
    else if (m_esciTar->isVisible() && m_esciTar->isEnabled())
        EsciTar_Click();
    // Esc is consumed even when neither exit is usable.
    return true;
}

void SchermataTaratura::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

void SchermataTaratura::changeEvent(QEvent *e)
{
    Schermata::changeEvent(e);
    if (e->type() != QEvent::EnabledChange)
        return;
    // A screen disabled while a request was pending gets its focus back once re-enabled.
    if (isEnabled() && m_fuoco && m_fuoco->isVisible() && m_fuoco->isEnabled())
        m_fuoco->setFocus(Qt::OtherFocusReason);
}

QString FormatoCanale(const Applicazione &app, int canale, double valore)
{
    const QString formato = app.Canali[canale].Formato;
    // A channel with no format of its own is shown with "#0".
    return Vb::format(valore, formato.isEmpty() ? QStringLiteral("#0") : formato);
}
