/*
 * The software download screen: the constructor lays out the software panels, makes a tree click
 * choose a file, and creates the downloader on the application's link, wiring its progress,
 * block-end and end signals to the bar and status. PROGRAMMA refuses with a message while no file
 * is chosen; otherwise it clears the status and starts downloading the chosen file. The end hides
 * the bar and shows any outcome text.
 */
#include "archives/ProgSW.h"
#include "archives/ElencoSoftware.h"
#include "archives/ScaricoSoftware.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "link/Collegamento.h"
#include "shell/AiutiSchermate.h"
#include "shell/MsgBox1.h"
#include "shell/Navigazione.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

ProgSW::ProgSW(Applicazione &app)
    : SchermataProgrammazione(app, QStringLiteral("ProgSW"), QStringLiteral("Programma"), 220)
{
    auto *g = new QGridLayout(m_box);
    m_riquadri = std::make_unique<RiquadriSoftware>(m_box, g, 5);
    g->addWidget(m_azione, 4, 1, Qt::AlignRight | Qt::AlignBottom);

    // Each highlighted node goes through LSoftware_NodeClick, so m_scelto always follows the tree.
    CollegoAlbero(m_riquadri->albero(), [this](QTreeWidgetItem *n) { LSoftware_NodeClick(n); });

    Collegamento *c = Collegamento::di(app);
    Q_ASSERT(c);
    m_scarico = new ScaricoSoftware(*c, this);
    connect(m_scarico, &TrasferimentoBlocchi::avanzamento, this, &ProgSW::MostroAvanzamento);
    connect(m_scarico, &ScaricoSoftware::fineBlocchi, this, [this] {
        ConcludoAvanzamento(); // the last block's text stays while 'F' is answered
        m_barra->setVisible(false);
    });
    // Terminato also ends the progress and hides the bar, so the bar is hidden whether or not
    // fineBlocchi came first.
    connect(m_scarico, &TrasferimentoBlocchi::terminato, this, &ProgSW::Terminato);

    // Load.
    Didascalie(QStringLiteral("PROGRAMMA"));
    CreoCartelle(app.percorso(QStringLiteral("SOFTWARE/FILES19/")));
    ElencoSoftware();
}

ProgSW::~ProgSW() = default;

void ProgSW::ElencoSoftware()
{
    m_riquadri->ElencoSoftware(CartellaSoftwareArchivio(app().PercorsoProgramma));
}

void ProgSW::LSoftware_NodeClick(QTreeWidgetItem *nodo)
{
    // An empty result means no software is chosen, which Azione_Click then refuses.
    m_scelto =
        m_riquadri->NodoCliccato(nodo, app().percorso(QStringLiteral("SOFTWARE")), QStringLiteral("SOFTWARE.MDB"));
}

void ProgSW::Azione_Click()
{
    Applicazione &a = app();
    if (m_scelto.isEmpty()) {
        MostroMessaggio(a, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_13"), 64,
                        a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
        return;
    }
    // Clears the previous outcome so it is not shown during the new download.
    m_segnalazione->clear();
    // The listed name in the letter case the folder has.
    m_scarico->avvio(FileSoftware(CartellaSoftwareArchivio(a.PercorsoProgramma), m_scelto), this);
}

void ProgSW::Terminato(const EsitoTrasferimento &e)
{
    ConcludoAvanzamento();
    m_barra->setVisible(false);
    // An empty outcome text leaves the status as it is.
    if (!e.testo.isEmpty())
        m_segnalazione->setText(e.testo);
}

void ProgSW::Esci_Click()
{
    TornoAlMenu(app(), this);
}

QTreeWidget *ProgSW::LSoftware() const { return m_riquadri->albero(); }
QLabel *ProgSW::Versione() const { return m_riquadri->versione(); }
QLabel *ProgSW::Note() const { return m_riquadri->note(); }
