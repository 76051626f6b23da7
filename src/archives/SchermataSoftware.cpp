/*
 * Builds the software screens on top of the programming screen. One frame holds the software grid.
 * The disk screens add a second frame with the folder chooser and move the action button to the
 * foot. The tree's highlighted node reaches LSoftware_NodeClick, which keeps the chosen software
 * in m_scelto. Occupato switches the busy state: it sets the wait cursor, disables the screen, and
 * saves and restores the focus. The destructor undoes a busy state that is still on.
 */
#include "archives/SchermataSoftware.h"
#include "archives/ElencoSoftware.h"
#include "archives/SceltaCartella.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "shell/Fuoco.h"
#include "platform/Colori.h"
#include "shell/Navigazione.h"

#include <QApplication>
#include <QGridLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

// The same margin the programming screens use for the status band's width, so the frames line up
// with the band.
constexpr int kMargine = 120; // twips

SchermataSoftware::SchermataSoftware(Applicazione &app, const QString &nome, const Forma &forma)
    : SchermataProgrammazione(app, nome, forma.azione, 1), m_cartellaSopra(forma.cartellaSopra)
{
    m_box->setObjectName(forma.box);
    auto *g = new QGridLayout(m_box);
    m_riquadri = std::make_unique<RiquadriSoftware>(m_box, g, 5);
    // The deletion screen keeps its button in the software frame, the disk
    // screens have it at the foot beside the exit button.
    if (forma.boxCartella.isEmpty()) {
        // Row 4, column 1 of the frame's grid, at the bottom right.
        g->addWidget(m_azione, 4, 1, Qt::AlignRight | Qt::AlignBottom);
    } else {
        // A reparented widget is hidden, so it is shown again; Form_Resize places it at the foot.
        m_azione->setParent(this);
        m_azione->show();
    }
    m_azione->setText(app.LeggoTestoLingua(QStringLiteral("TASTI"), forma.tastoAzione));
    m_esci->setText(app.LeggoTestoLingua(QStringLiteral("TASTI"), QStringLiteral("ESCI")));

    if (!forma.boxCartella.isEmpty()) {
        m_boxCartella = new QGroupBox(this);
        m_boxCartella->setObjectName(forma.boxCartella);
        m_scelta = new SceltaCartella(m_boxCartella, true);
        auto *gc = new QGridLayout(m_boxCartella);
        gc->addWidget(m_scelta->Disco(), 0, 0);
        gc->addWidget(m_scelta->Nome(), 0, 1);
        gc->addWidget(m_scelta->Cartella(), 1, 0, 1, 2);
        // The disk box takes one share of the width and the name field two.
        gc->setColumnStretch(0, 1);
        gc->setColumnStretch(1, 2);
    }
    // Runs for every highlight change, with null when nothing is highlighted.
    CollegoAlbero(m_riquadri->albero(), [this](QTreeWidgetItem *n) { LSoftware_NodeClick(n); });
}

SchermataSoftware::~SchermataSoftware()
{
    // Pops the wait cursor pushed by Occupato(true), so the override stack stays balanced.
    if (m_occupato)
        QApplication::restoreOverrideCursor();
}

QTreeWidget *SchermataSoftware::LSoftware() const { return m_riquadri->albero(); }
QLabel *SchermataSoftware::Versione() const { return m_riquadri->versione(); }
QLabel *SchermataSoftware::Note() const { return m_riquadri->note(); }

void SchermataSoftware::DidascalieSoftware(const QString &chiaveBox, const QString &chiaveBoxCartella)
{
    Applicazione &a = app();
    setWindowTitle(a.LeggoTestoLingua(nome(), QStringLiteral("CAPTION")));
    if (VORNTellan *f = a.finestraPrincipale)
        f->setWindowTitle(windowTitle());
    m_box->setTitle(a.LeggoTestoLingua(nome(), chiaveBox));
    if (m_boxCartella)
        m_boxCartella->setTitle(chiaveBoxCartella.isEmpty() ? QStringLiteral("DESTINAZIONE")
                                                            : a.LeggoTestoLingua(nome(), chiaveBoxCartella));
}

void SchermataSoftware::ElencoSoftware()
{
    m_riquadri->ElencoSoftware(CartellaSoftwareArchivio(app().PercorsoProgramma));
}

void SchermataSoftware::LSoftware_NodeClick(QTreeWidgetItem *nodo)
{
    m_scelto =
        m_riquadri->NodoCliccato(nodo, app().percorso(QStringLiteral("SOFTWARE")), QStringLiteral("SOFTWARE.MDB"));
}

void SchermataSoftware::Esci_Click() { TornoAlMenu(app(), this); }

void SchermataSoftware::Occupato(bool occupato)
{
    // A repeated call changes nothing, so the cursor is pushed only once per busy period.
    if (occupato == m_occupato)
        return;
    m_occupato = occupato;
    if (occupato) {
        // The focus is saved before disabling, because disabling takes it away. It is given back
        // only after enabling, since a disabled screen cannot hold it.
        m_fuoco = FuocoIn(this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
    } else {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        RestituiscoFuoco(this, m_fuoco);
    }
}

// The exit button at the foot (the action button right of it on the disk
// screens), the status band above them where the programming screens have
// it, the frames filling the rest.
void SchermataSoftware::Form_Resize()
{
    const int h = m_esci->height();
    const int cimaTasti = qRound(height() - 1.2 * h);
    if (m_boxCartella) {
        // The exit button's right edge is at the centre, and the action button starts 0.2 widths
        // to the right of it.
        m_esci->move(width() / 2 - m_esci->width(), cimaTasti);
        m_azione->move(qRound(m_esci->x() + 1.2 * m_esci->width()), cimaTasti);
    } else {
        m_esci->move((width() - m_esci->width()) / 2, cimaTasti);
    }
    m_esci->setVisible(true);
    m_esci->setEnabled(true);

    const int cimaSegn = PongoSegnalazione(cimaTasti);
    const int larghezza = qMax(1, width() - 2 * Twips::px(kMargine));
    const int x = (width() - larghezza) / 2;
    const int cima = Twips::px(kMargine);
    // The space runs from the frames' top to 60 twips above the band. The minimum of 2 keeps both
    // halves at least 1 px tall.
    const int spazio = qMax(2, cimaSegn - Twips::px(60) - cima);
    if (m_boxCartella) {
        // Two frames of equal height with a 60-twip gap between them. For example, spazio = 400
        // with 30 twips equal to 2 px gives alto = 198, and the second frame starts at cima + 202.
        const int alto = spazio / 2 - Twips::px(30);
        QGroupBox *primo = m_cartellaSopra ? m_boxCartella : m_box;
        QGroupBox *secondo = m_cartellaSopra ? m_box : m_boxCartella;
        primo->setGeometry(x, cima, larghezza, qMax(1, alto));
        secondo->setGeometry(x, cima + spazio - alto, larghezza, qMax(1, alto));
    } else {
        m_box->setGeometry(x, cima, larghezza, spazio);
    }
    m_box->setVisible(true);
}
