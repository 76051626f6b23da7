#include "archives/ProgSW.h"
#include "archives/ArchiviProgramma.h"
#include "archives/ScaricoSoftware.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "link/Collegamento.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/MsgBox1.h"
#include "shell/Navigazione.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {
QLabel *Riquadro(QWidget *padre, const char *nome)
{
    auto *l = new QLabel(padre);
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    ColoreSfondo(l, Qt::white);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setMargin(4);
    return l;
}

QLabel *Titolo(QWidget *padre, int i, const char *testo)
{
    auto *l = new QLabel(QLatin1String(testo), padre);
    l->setObjectName(QStringLiteral("LabSW(%1)").arg(i));
    ColoreTesto(l, Qt::blue);
    return l;
}
} // namespace

ProgSW::ProgSW(Applicazione &app)
    : SchermataProgrammazione(app, QStringLiteral("ProgSW"), QStringLiteral("Programma"), 220)
{
    m_albero = new QTreeWidget(m_box);
    m_albero->setObjectName("LSoftware");
    m_albero->setHeaderHidden(true);
    m_albero->setRootIsDecorated(false);
    m_versione = Riquadro(m_box, "Versione");
    m_note = Riquadro(m_box, "Note");
    m_note->setWordWrap(true);

    auto *g = new QGridLayout(m_box);
    g->addWidget(m_albero, 0, 0, 5, 1);
    g->addWidget(Titolo(m_box, 0, "Versione"), 0, 1);
    g->addWidget(m_versione, 1, 1);
    g->addWidget(Titolo(m_box, 1, "Note"), 2, 1);
    g->addWidget(m_note, 3, 1);
    g->addWidget(m_azione, 4, 1, Qt::AlignRight | Qt::AlignBottom);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(3, 1);
    m_versione->setMinimumHeight(m_versione->fontMetrics().height() + 10);

    CollegoAlbero(m_albero, [this](QTreeWidgetItem *n) { LSoftware_NodeClick(n); });

    Collegamento *c = Collegamento::di(app);
    Q_ASSERT(c);
    m_scarico = new ScaricoSoftware(*c, this);
    connect(m_scarico, &TrasferimentoBlocchi::avanzamento, this, [this](int v, int massimo, const QString &testo) {
        m_barra->setMaximum(massimo);
        m_barra->setValue(v);
        m_barra->setVisible(true);
        if (!testo.isEmpty())
            m_segnalazione->setText(testo);
    });
    connect(m_scarico, &ScaricoSoftware::fineBlocchi, this, [this] { m_barra->setVisible(false); });
    connect(m_scarico, &TrasferimentoBlocchi::terminato, this, &ProgSW::Terminato);

    // Load.
    Didascalie(QStringLiteral("PROGRAMMA"));
    CreoCartelle(app.percorso(QStringLiteral("SOFTWARE/FILES19/")));
    ElencoSoftware();
}

ProgSW::~ProgSW() = default;

void ProgSW::ElencoSoftware()
{
    m_albero->clear();
    const QIcon icona = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const auto file = QDir(app().percorso(QStringLiteral("SOFTWARE/FILES19")))
                          .entryInfoList({QStringLiteral("*.s19")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : file) {
        const QString n = f.fileName().left(f.fileName().size() - 4).trimmed();
        auto *nodo = new QTreeWidgetItem(m_albero, {n});
        nodo->setData(0, Qt::UserRole, n);
        nodo->setIcon(0, icona);
    }
}

void ProgSW::LSoftware_NodeClick(QTreeWidgetItem *nodo)
{
    m_scelto = nodo ? nodo->data(0, Qt::UserRole).toString().trimmed() : QString();
    m_versione->clear();
    m_note->clear();
    if (m_scelto.isEmpty())
        return;
    Archivio db;
    if (AproArchivioSoftware(app().percorso(QStringLiteral("SOFTWARE")), QStringLiteral("SOFTWARE.MDB"), db)) {
        Tabella t = db.tabella(SchemaSoftware());
        t.Indice(QLatin1String(CampiSoftware::PerNome));
        if (t.Cerca(Ricerca::Uguale, {m_scelto})) {
            m_versione->setText(t.Testo(CampiSoftware::Versione));
            m_note->setText(t.Testo(CampiSoftware::Note));
        }
    }
    db.chiudi();
}

void ProgSW::Azione_Click()
{
    Applicazione &a = app();
    if (m_scelto.isEmpty()) {
        MostroMessaggio(a, a.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_13"), 64,
                        a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
        return;
    }
    m_segnalazione->clear();
    const QString file = a.percorso(QStringLiteral("SOFTWARE/FILES19/"));
    // The listed name in the letter case the folder has.
    QString nome = m_scelto + QStringLiteral(".S19");
    for (const QString &v : QDir(file).entryList({nome}, QDir::Files))
        nome = v;
    m_scarico->avvio(file + nome, this);
}

void ProgSW::Terminato(const EsitoTrasferimento &e)
{
    m_barra->setVisible(false);
    if (!e.testo.isEmpty())
        m_segnalazione->setText(e.testo);
}

void ProgSW::Esci_Click()
{
    TornoAlMenu(app(), this);
}
