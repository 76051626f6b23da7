/*
 * The about box is a fixed-size dialog parented to the main window. It shows an icon, a red bold
 * title, the version, a wrapped description, an etched line, the bold maker's notice and one OK
 * button. All geometry is given in twips and converted when it is set. Every way out goes through
 * cmdOK_Click, which unloads the screen: OK, Esc, Enter, Return and the window's close button. The
 * scaricata signal then enables the main menu again.
 */
#include "shell/Infor.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/Navigazione.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
// Plain text format, so any markup in the language file shows exactly as typed.
QLabel *Etichetta(QWidget *parent, const char *nome, const QRect &twips)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nome));
    l->setGeometry(Twips::px(twips.x()), Twips::px(twips.y()), Twips::px(twips.width()), Twips::px(twips.height()));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A strip one pixel high filled with colore. Two of them one pixel apart, grey above white, make
// the etched line.
QFrame *Linea(QWidget *parent, int indice, int top, const QColor &colore)
{
    auto *l = new QFrame(parent);
    l->setObjectName(QStringLiteral("Line1_%1").arg(indice));
    l->setGeometry(Twips::px(120), top, Twips::px(5490), 1);
    ColoreSfondo(l, colore);
    return l;
}
}

Infor::Infor(Applicazione &app, const DatiVersione &versione) : Schermata(app, QStringLiteral("Infor"))
{
    // A fixed dialog frame over the main window.
    setParent(app.finestraPrincipale,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Fixed size, because every control below sits at a fixed twip position.
    setFixedSize(Twips::px(5730), Twips::px(3660));
    ColoreSfondo(this, QColor(255, 255, 192));

    m_icona = Etichetta(this, "picIcon", QRect(120, 120, 480, 480));
    m_icona->setScaledContents(true);
    m_icona->setPixmap(QPixmap(QStringLiteral(":/icons/vorntellan.png")));

    m_titolo = Etichetta(this, "lblTitle", QRect(840, 120, 4770, 420));
    QFont ft = m_titolo->font();
    ft.setBold(true);
    // The title is 1.5 times the default point size.
    ft.setPointSizeF(ft.pointSizeF() * 1.5);
    m_titolo->setFont(ft);
    ColoreTesto(m_titolo, Qt::red);

    m_versione = Etichetta(this, "lblVersion", QRect(840, 570, 4770, 285));
    m_descrizione = Etichetta(this, "lblDescription", QRect(840, 885, 4770, 750));
    m_descrizione->setWordWrap(true);

    // An etched separator above the maker's notice.
    Linea(this, 0, Twips::px(1740), QColor(128, 128, 128));
    Linea(this, 1, Twips::px(1740) + 1, Qt::white);

    m_avviso = Etichetta(this, "lblDisclaimer", QRect(120, 1860, 5490, 1080));
    m_avviso->setWordWrap(true);
    QFont fa = m_avviso->font();
    fa.setBold(true);
    m_avviso->setFont(fa);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName("cmdOK");
    m_ok->setToolTip(QStringLiteral("ESC"));
    m_ok->setGeometry(Twips::px(4170), Twips::px(3090), Twips::px(1440), Twips::px(450));
    // As the default button, OK answers Enter even when the key preview does not take it first.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &Infor::cmdOK_Click);

    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });
    // However it closes, the main menu is usable again.
    connect(this, &Schermata::scaricata, this, [this] { RiabilitoMenu(this->app()); });

    // Load.
    setWindowTitle(app.LeggoTestoLingua("Infor", "CAPTION"));
    m_versione->setText(app.LeggoTestoLingua("Infor", "LBLVERSION") + " "
                        + NumeroVersione(versione.Major, versione.Minor));
    m_titolo->setText(app.LeggoTestoLingua("Infor", "LBLTITLE"));
    m_descrizione->setText(DescrizioneProgramma(app, versione));
    QString avviso = versione.Avviso;
    // Each "#" in the notice becomes a line break. replace works on the copy avviso, so the
    // version data stay unchanged.
    m_avviso->setText(avviso.replace(u'#', u'\n'));
}

void Infor::showEvent(QShowEvent *e)
{
    Schermata::showEvent(e);
    // Centred at each show, after the base class has shown the dialog. The focus goes to OK so
    // that Enter and Esc work at once.
    CentroSullaFinestra(app(), this);
    m_ok->setFocus(Qt::OtherFocusReason);
}

bool Infor::Form_KeyDown(QKeyEvent *e)
{
    if (AnteprimaTasti::Maiuscole(e) != Qt::NoModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_Escape: // cmdOK is the cancel button
    case Qt::Key_Return: // and the default button
    case Qt::Key_Enter:
        cmdOK_Click();
        return true;
    }
    return false;
}

void Infor::cmdOK_Click()
{
    scarica();
}

void Infor::closeEvent(QCloseEvent *e)
{
    // The close is refused and turned into the OK path, so the screen unloads through scarica and
    // the menu is enabled again the same way.
    e->ignore();
    cmdOK_Click();
}
