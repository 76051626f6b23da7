/*
 * Builds the expert password dialog and handles its keys and buttons. The constructor makes it a
 * fixed-size dialog child of the main window, with positions given in twips and converted by
 * Twips::px; a key preview hands Esc to Form_KeyDown, and the line edit's own filter turns Enter
 * into a move to the next control. OK checks the word through VerificoPasswordEsperto and sets or
 * clears the expert flag in app.link. OK, Esci and the close box all end in scarica, whose
 * scaricata signal brings the main menu back through RiabilitoMenu.
 */
#include "shell/Password.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/MsgBox1.h"
#include "shell/Navigazione.h"
#include "shell/PasswordEsperto.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// A bold red button of the dialog's button row, placed at the given left edge in twips;
// auto-default, so Enter clicks it while it has the focus.
QPushButton *TastoRosso(QWidget *parent, const QString &testo, const char *nome, int sinistra)
{
    auto *b = new QPushButton(testo, parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(Twips::px(sinistra), Twips::px(1560), Twips::px(1455), Twips::px(495));
    b->setAutoDefault(true);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, QColor(255, 0, 0));
    p.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(p);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}
}

Password::Password(Applicazione &app) : Schermata(app, QStringLiteral("Password"))
{
    // A fixed dialog frame with a close box, over the main window.
    setParent(app.finestraPrincipale,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::px(5040), Twips::px(2340));
    ColoreSfondo(this, QColor(255, 255, 192));
    setWindowTitle(QStringLiteral("Richiesta parola chiave"));

    m_etichetta = new QLabel(QStringLiteral("Parola chiave : "), this);
    m_etichetta->setObjectName("Lab_PW");
    m_etichetta->setGeometry(Twips::px(360), Twips::px(390), Twips::px(2040), Twips::px(375));
    m_etichetta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_parola = new QLineEdit(this);
    m_parola->setObjectName("Parola");
    m_parola->setGeometry(Twips::px(2520), Twips::px(390), Twips::px(1500), Twips::px(375));
    // Five characters at most, the length ParolaValida requires of an expert word.
    m_parola->setMaxLength(5);
    m_parola->setEchoMode(QLineEdit::Password);
    m_parola->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // The dialog's eventFilter trims the word when it gains the focus and takes Enter.
    m_parola->installEventFilter(this);

    m_segnalazione = new QLabel(this);
    m_segnalazione->setObjectName("Segnalazione");
    m_segnalazione->setGeometry(Twips::px(120), Twips::px(960), Twips::px(4800), Twips::px(375));
    m_segnalazione->setAlignment(Qt::AlignCenter);

    m_ok = TastoRosso(this, QStringLiteral("&OK"), "TastoOK", 840);
    m_esci = TastoRosso(this, QStringLiteral("&Esci"), "Esci", 2745);
    connect(m_ok, &QPushButton::clicked, this, &Password::TastoOK_Click);
    connect(m_esci, &QPushButton::clicked, this, &Password::Esci_Click);
    setTabOrder(m_parola, m_ok);
    setTabOrder(m_ok, m_esci);

    // Form_KeyDown sees each key before the focused control does.
    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });
    // However it closes, the main menu is usable again.
    connect(this, &Schermata::scaricata, this, [this] { RiabilitoMenu(this->app()); });

    // Load.
    m_parola->clear();
}

void Password::showEvent(QShowEvent *e)
{
    Schermata::showEvent(e);
    // The dialog is centred each time it is shown, then the focus goes to the word.
    CentroSullaFinestra(app(), this);
    m_parola->setFocus(Qt::OtherFocusReason);
}

bool Password::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_parola)
        return false;
    if (e->type() == QEvent::FocusIn) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // Focus that comes back with the window or after a popup leaves the text alone; any other
        // arrival trims the spaces around the word.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            m_parola->setText(m_parola->text().trimmed());
    } else if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter moves on, as Tab would.
            focusNextChild();
            // Returning true keeps Enter from reaching the line edit.
            return true;
        }
    }
    return false;
}

bool Password::Form_KeyDown(QKeyEvent *e)
{
    // Only Esc with no modifier reported by Maiuscole closes the dialog; any other key goes on to
    // the controls.
    if (AnteprimaTasti::Maiuscole(e) == Qt::NoModifier && e->key() == Qt::Key_Escape) {
        Esci_Click();
        return true;
    }
    return false;
}

void Password::TastoOK_Click()
{
    Applicazione &a = app();
    const QString parola = m_parola->text().toUpper();
    // The word is put in capitals first, since the stored hash was made from the word in capitals.
    // A right word sets expert mode; a wrong one while expert mode is on switches it off without a
    // message; a wrong one while it is off is reported. In each case the dialog then unloads,
    // unless it was deleted while the message was up.
    if (VerificoPasswordEsperto(a, parola)) {
        a.link.ModoEsperto = true;
    } else if (a.link.ModoEsperto) {
        a.link.ModoEsperto = false;
    } else {
        // The message box may let the dialog be deleted; then nothing more is done with it.
        QPointer<Password> io(this);
        MostroMessaggio(a, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_22"), 0,
                        a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
        if (!io)
            return;
    }
    scarica();
}

void Password::Esci_Click()
{
    scarica();
}

void Password::closeEvent(QCloseEvent *e)
{
    // The close box does not close the dialog directly: it goes through Esci, so the dialog is
    // unloaded by scarica like the buttons do.
    e->ignore();
    Esci_Click();
}
