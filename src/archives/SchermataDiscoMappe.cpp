/*
 * Builds the controls shared by the map disk screens and lays out the part of them that is common.
 * The constructor creates the map picker, the folder chooser, three bold captions, the message
 * band and the two foot buttons. A resize calls the screen's Form_Resize, which is expected to
 * call DisponoComune. A new message text makes the band's viewport request a layout. The filter
 * reposts that request to the screen, and event() lays the screen out again so the band can take
 * the lines the text needs. Keys pass through a key preview to Form_KeyDown, which maps the
 * action's key and Esc to the two buttons.
 */
#include "archives/SchermataDiscoMappe.h"
#include "archives/SceltaCartella.h"
#include "archives/SceltaMappe.h"
#include "core/Applicazione.h"
#include "core/MarcaFuoco.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/AnteprimaTasti.h"
#include "shell/BandaSegnalazione.h"
#include "shell/TastiF2Esc.h"
#include "shell/Navigazione.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {
// Takes the font by value and returns a bold copy; a widget changes only when the copy is given to
// setFont.
QFont Grassetto(QFont f)
{
    f.setBold(true);
    return f;
}
} // namespace

SchermataDiscoMappe::SchermataDiscoMappe(Applicazione &app, const QString &nome, bool conNome,
                                         const QString &nomeDisco, const QString &nomeCartella,
                                         const QString &etichette, const QString &azione,
                                         const QString &suggerimento, int tasto)
    : Schermata(app, nome), m_tasto(tasto)
{
    ColoreSfondo(this, QColor(255, 255, 192));
    // Slots 1 and 2 of the image list get the style's folder and file icons.
    m_immagini.impostoImmagine(1, style()->standardIcon(QStyle::SP_DirIcon));
    m_immagini.impostoImmagine(2, style()->standardIcon(QStyle::SP_FileIcon));
    m_scelta = new SceltaMappe(this);
    m_cartelle = new SceltaCartella(this, conNome, nomeDisco, nomeCartella);
    // Nome() can be null, so the bold font is set only when a name field exists.
    if (QLineEdit *n = m_cartelle->Nome())
        n->setFont(Grassetto(n->font()));
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(this);
        // With etichette "Cap" the names are "Cap(0)", "Cap(1)" and "Cap(2)".
        l->setObjectName(QStringLiteral("%1(%2)").arg(etichette).arg(i));
        l->setFont(Grassetto(l->font()));
        ColoreTesto(l, QColor(0, 0, 192));
        m_etichette[i] = l;
    }
    m_banda = new BandaSegnalazione(this, QStringLiteral("Segnalazione"));
    m_banda->setObjectName("AreaSegnalazione");
    m_segnalazione = m_banda->etichetta();
    // A new text posts a layout request to the band's viewport.
    m_banda->viewport()->installEventFilter(this);
    m_esci = new QPushButton(this);
    m_esci->setObjectName("Esci");
    m_esci->setToolTip(QStringLiteral("ESC"));
    m_esci->setVisible(false);
    m_azione = new QPushButton(this);
    m_azione->setObjectName(azione);
    m_azione->setToolTip(suggerimento);
    for (QPushButton *b : {m_esci, m_azione}) {
        b->resize(Twips::px(1695), Twips::px(495));
        b->setAutoDefault(false);
    }
    // Both clicks go through the virtual handlers, so a screen's override runs.
    connect(m_esci, &QPushButton::clicked, this, [this] { Esci_Click(); });
    connect(m_azione, &QPushButton::clicked, this, [this] { Azione_Click(); });
    // Every key first reaches Form_KeyDown; its return value says whether the key was taken.
    new AnteprimaTasti(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });
    DimensionoFinestra(*this, 0);
}

QWidget *SchermataDiscoMappe::AreaSegnalazione() const { return m_banda; }

void SchermataDiscoMappe::Posiziono(QWidget *w, int x, int y, int larghezza, int altezza)
{
    w->setGeometry(Twips::px(x), Twips::px(y), Twips::px(larghezza), Twips::px(altezza));
}

void SchermataDiscoMappe::resizeEvent(QResizeEvent *e)
{
    Schermata::resizeEvent(e);
    Form_Resize();
}

void SchermataDiscoMappe::DisponoComune()
{
    const int w = width(), h = height();
    QTreeWidget *mm = m_scelta->ElencoMM(), *all = m_scelta->ElencoAll();
    const int sinistra = mm->x();
    // Two equal trees and three gaps as wide as the left tree's x: w = 800 and sinistra = 20 give
    // (800 − 60) / 2 = 370, and the second tree runs from 410 to 780. qMax keeps the width
    // positive on a very narrow window.
    const int larghezza = qMax(1, (w - 3 * sinistra) / 2);
    mm->resize(larghezza, mm->height());
    all->setGeometry(2 * sinistra + larghezza, all->y(), larghezza, all->height());
    // The third caption stays aligned with the second tree's left edge.
    m_etichette[2]->move(all->x(), m_etichette[2]->y());
    QWidget *box = m_scelta->BoxTasti();
    box->move(w / 2 - box->width() / 2, box->y());
    // The action button only moves: it stays disabled when the screen disabled it.
    const int top = qRound(h - 1.2 * m_esci->height());
    m_esci->move(w / 2 - m_esci->width() / 2, top);
    // The constructor hides the exit button; each layout shows and enables it again.
    m_esci->setVisible(true);
    m_esci->setEnabled(true);
    // The action button starts 0.2 button widths right of the exit button.
    m_azione->move(qRound(m_esci->x() + 1.2 * m_esci->width()), top);
    // Room for a message that names maps or entries of a disk: three lines,
    // and as many more as its text needs, up to eight; a longer one scrolls.
    const int largo = qMax(1, qRound(0.98 * w));
    const int riga = m_banda->riga();
    const int testo = m_segnalazione->heightForWidth(qMax(1, largo - 2 * MarcaFuoco::kSpessore));
    // Lines are rounded up: testo = 50 and riga = 16 give (50 + 15) / 16 = 4 lines, then clamped
    // to 3..8.
    const int altezza = m_banda->altezza(qBound(3, (testo + riga - 1) / riga, 8));
    // The band spans 1% to 99% of the width, and its bottom sits 60 twips above the buttons.
    m_banda->setGeometry(qRound(0.01 * w), m_esci->y() - altezza - Twips::px(60), largo, altezza);
}

bool SchermataDiscoMappe::event(QEvent *e)
{
    // The base class handles the event first, and its result is returned unchanged.
    const bool fatto = Schermata::event(e);
    // Posted to a shown screen when the message line's text changed.
    if (e->type() == QEvent::LayoutRequest && isVisible())
        Form_Resize();
    return fatto;
}

bool SchermataDiscoMappe::eventFilter(QObject *o, QEvent *e)
{
    // Reposting queues the layout for the screen instead of running it inside the viewport's
    // event. The event still goes on to the base filter and is not swallowed.
    if (o == m_banda->viewport() && e->type() == QEvent::LayoutRequest)
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    return Schermata::eventFilter(o, e);
}

int SchermataDiscoMappe::AltezzaInPiu(int fondo) const
{
    // Band top less a 120-twip gap and the design bottom; 0 when the band rises above that point.
    return qMax(0, m_banda->y() - Twips::px(120) - Twips::px(fondo));
}

bool SchermataDiscoMappe::Form_KeyDown(QKeyEvent *e)
{
    // m_tasto is the action button's key, given by the screen.
    return TastoF2OEsc(e, this, m_azione, [this] { Azione_Click(); }, m_esci, [this] { Esci_Click(); }, m_tasto);
}

void SchermataDiscoMappe::Esci_Click() { TornoAlMenu(app(), this); }
