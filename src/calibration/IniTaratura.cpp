/*
 * Builds the wizard's confirmation box in code, with its geometry given in twips and its texts
 * from the language file, and marks the box as open in the calibration state. On show, the hosting
 * MDI subwindow is turned into a fixed, dialog-like frame, which is then centred. OK sets step 1,
 * starts it through Taratura::AvvioPassoTaratura and unloads the box. ANNULLA resets both step
 * fields to -1, restores the window title and enables the menu again. AnteprimaTasti sees keys
 * before the controls do, so F2 and Esc act as the two buttons.
 */
#include "calibration/IniTaratura.h"
#include "calibration/Taratura.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "editors/StileEditor.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/Navigazione.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

IniTaratura::IniTaratura(Applicazione &app) : Schermata(app, QStringLiteral("IniTaratura"))
{
    ColoreSfondo(this, StileEditor::sfondo());
    resize(Twips::px(6030), Twips::px(3660));

    m_segnalazione = new QLabel(this);
    m_segnalazione->setObjectName(QStringLiteral("Segnalazione"));
    m_segnalazione->setGeometry(Twips::px(240), Twips::px(240), Twips::px(5550), Twips::px(2280));
    m_segnalazione->setAlignment(Qt::AlignCenter);
    m_segnalazione->setWordWrap(true);
    ColoreTesto(m_segnalazione, Qt::red);
    QFont f = m_segnalazione->font();
    f.setBold(true);
    m_segnalazione->setFont(f);

    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("TastoOK"));
    m_ok->setToolTip(QStringLiteral("F2"));
    m_ok->setGeometry(Twips::px(1200), Twips::px(2760), Twips::px(1455), Twips::px(495));
    m_annulla = new QPushButton(this);
    m_annulla->setObjectName(QStringLiteral("TastoAnnulla"));
    m_annulla->setToolTip(QStringLiteral("ESC"));
    m_annulla->setGeometry(Twips::px(3375), Twips::px(2760), Twips::px(1455), Twips::px(495));
    // With autoDefault off, Enter presses neither button.
    for (QPushButton *b : {m_ok, m_annulla})
        b->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &IniTaratura::TastoOK_Click);
    connect(m_annulla, &QPushButton::clicked, this, &IniTaratura::TastoAnnulla_Click);
    // A true result from Form_KeyDown consumes the key before any control gets it.
    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });

    // Load. The caption is the box's own title too.
    const QString titolo = Taratura::SostituiscoPasso(app.LeggoTestoLingua("IniTaratura", "CAPTION"), 1);
    setWindowTitle(titolo);
    // The current title is saved before the main window's title changes, so that RipristinoTitolo
    // on ANNULLA can restore it.
    Taratura::RicordoTitolo(app);
    if (VORNTellan *fp = app.finestraPrincipale)
        fp->setWindowTitle(titolo);
    m_segnalazione->setText(app.LeggoTestoLingua("IniTaratura", "SEGNALAZIONE.1"));
    m_ok->setText(app.LeggoTestoLingua("TASTI", "OK"));
    m_annulla->setText(app.LeggoTestoLingua("TASTI", "ANNULLA"));
    // While this flag is set, RitornoStatoNormale does nothing.
    app.taratura.IniTaraturaAperta = true;
}

void IniTaratura::showEvent(QShowEvent *e)
{
    Schermata::showEvent(e);
    auto *sotto = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Once the flags include WindowTitleHint this block is skipped, so later shows do not rebuild
    // the frame.
    if (sotto && !(sotto->windowFlags() & Qt::WindowTitleHint)) {
        // A dialog's frame: a border and the caption as its title, no
        // control box, no system menu and no resizing. The frame goes
        // around the box, which keeps its own size.
        setFixedSize(size());
        sotto->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sotto->setSystemMenu(nullptr);
        sotto->setWindowTitle(windowTitle());
        sotto->setFixedSize(sotto->minimumSizeHint());
        if (QLayout *l = sotto->layout())
            l->activate();
    }
    // Centred on the main window's client area.
    QWidget *cornice = sotto ? static_cast<QWidget *>(sotto) : this;
    if (QWidget *area = cornice->parentWidget())
        cornice->move((area->width() - cornice->width()) / 2, (area->height() - cornice->height()) / 2);
}

void IniTaratura::TastoOK_Click()
{
    Applicazione &a = app();
    auto &t = a.taratura;
    t.PassoTaratura = 1;
    t.SottoPassoGiri = 0;
    t.UscitaTaratura = false;
    // AvvioPassoTaratura may destroy this box, so the QPointer is checked before the box is used
    // again.
    QPointer<IniTaratura> io(this);
    Taratura::AvvioPassoTaratura(a);
    // The menu stays disabled while the set-up command waits (the main
    // window is disabled too); the answer or the time-out enables it.
    if (io) {
        // -1 in RichiestaInCorso means no request was started.
        if (a.link.RichiestaInCorso == -1)
            RiabilitoMenu(a); // nothing went out: the menu is usable again
        io->scarica();
    }
}

void IniTaratura::TastoAnnulla_Click()
{
    Applicazione &a = app();
    auto &t = a.taratura;
    t.IniTaraturaAperta = false;
    t.TaraturaGuidata = false;
    t.PassoTaratura = -1;
    t.SottoPassoGiri = -1;
    Taratura::RipristinoTitolo(a);
    scarica();
    RiabilitoMenu(a);
}

bool IniTaratura::Form_KeyDown(QKeyEvent *e)
{
    // Shift combinations are left to other handlers.
    if (AnteprimaTasti::Maiuscole(e) & Qt::ShiftModifier)
        return false;
    if (e->key() == Qt::Key_F2) {
        // When the button is disabled, the key is still consumed but does nothing.
        if (m_ok->isEnabled())
            TastoOK_Click();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        if (m_annulla->isEnabled())
            TastoAnnulla_Click();
        return true;
    }
    return false;
}
