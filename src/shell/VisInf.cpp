/*
 * Builds the ECU identification screen: a sunken box of four rows, each a blue right-aligned
 * caption beside a boxed bold value, and an OK button that returns to the menu. The constructor
 * takes the captions from the language file and the values from the identification the application
 * holds. These texts are set once and not refreshed while the screen is open. Each resize
 * re-centres the box and the button, and Escape, seen through the key preview, does what the
 * button does.
 */
#include "shell/VisInf.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "platform/Ansi.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/Navigazione.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// Row offsets in twips: row i starts at 180 + 465·i (180, 645, 1110, 1575) and is 375 high, so the
// last row ends at 1950, inside the box's 2055.
constexpr int kRigaTop = 180, kRigaPasso = 465, kRigaAltezza = 375;
}

VisInf::VisInf(Applicazione &app) : Schermata(app, QStringLiteral("VisInf"))
{
    ColoreSfondo(this, QColor(255, 255, 192));

    m_box = new QFrame(this);
    m_box->setObjectName("BoxInf");
    m_box->setFrameShape(QFrame::StyledPanel);
    m_box->setFrameShadow(QFrame::Sunken);
    m_box->resize(Twips::px(7095), Twips::px(2055));

    for (int i = 0; i < 4; ++i) {
        const int top = Twips::px(kRigaTop + i * kRigaPasso);
        auto *d = new QLabel(m_box);
        d->setObjectName(QStringLiteral("LabInfC_%1").arg(i));
        d->setGeometry(Twips::px(120), top, Twips::px(2280), Twips::px(kRigaAltezza));
        d->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ColoreTesto(d, Qt::blue);
        m_didascalie[i] = d;

        auto *v = new QLabel(m_box);
        v->setObjectName(QStringLiteral("InfVis_%1").arg(i));
        v->setGeometry(Twips::px(2520), top, Twips::px(4455), Twips::px(kRigaAltezza));
        v->setFrameShape(QFrame::Box);
        v->setTextFormat(Qt::PlainText);
        v->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        ColoreSfondo(v, Qt::white);
        ColoreTesto(v, Qt::black);
        QFont fv = v->font();
        fv.setBold(true);
        v->setFont(fv);
        m_valori[i] = v;
    }

    m_ok = new QPushButton(this);
    m_ok->setObjectName("TastoOK");
    m_ok->setToolTip(QStringLiteral("ESC"));
    m_ok->resize(Twips::px(1455), Twips::px(495));
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &VisInf::TastoOK_Click);

    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });

    // Load.
    DimensionoFinestra(*this, 0);
    if (VORNTellan *f = app.finestraPrincipale)
        f->setWindowTitle(app.LeggoTestoLingua("VisInf", "CAPTION"));
    m_ok->setText(app.LeggoTestoLingua("TASTI", "ESCI"));
    for (int i = 0; i < 4; ++i)
        m_didascalie[i]->setText(app.LeggoTestoLingua(QStringLiteral("VisInf"), QStringLiteral("LABINFC.%1").arg(i)));
    // Each value is the whole fixed-length text; the second field is not shown.
    const Identificazione &id = app.ecu.IdentificazioneCentralina;
    m_valori[0]->setText(Ansi::decode(id.Campo3));
    m_valori[1]->setText(Ansi::decode(id.Campo1));
    m_valori[2]->setText(Ansi::decode(id.Campo4));
    m_valori[3]->setText(Ansi::decode(id.Campo5));
    // Places the box and button for the current size, so they are laid out before any resize event
    // arrives.
    Form_Resize();
}

void VisInf::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

void VisInf::Form_Resize()
{
    // Centred across the window, with the button's top 1.2 button-heights above the bottom: a 600
    // px window and a 33 px button give a top of 560 (rounded from 560.4).
    m_ok->move((width() - m_ok->width()) / 2, qRound(height() - 1.2 * m_ok->height()));
    m_ok->setVisible(true);
    m_ok->setEnabled(true);
    m_box->move((width() - m_box->width()) / 2, (height() - m_box->height()) / 2);
}

bool VisInf::Form_KeyDown(QKeyEvent *e)
{
    // Only a bare Escape counts, and only while the button is enabled; any other key returns false
    // and is left for others to handle.
    if (AnteprimaTasti::Maiuscole(e) == Qt::NoModifier && e->key() == Qt::Key_Escape && m_ok->isEnabled()) {
        TastoOK_Click();
        return true;
    }
    return false;
}

void VisInf::TastoOK_Click()
{
    TornoAlMenu(app(), this);
}
