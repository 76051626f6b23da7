#include "archives/ProgMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/ScritturaMappa.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"
#include "link/Collegamento.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"
#include "shell/MsgBox1.h"
#include "shell/Navigazione.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

ProgMappe::ProgMappe(Applicazione &app)
    : SchermataProgrammazione(app, QStringLiteral("ProgMappe"), QStringLiteral("Programma"), 8)
{
    m_albero = new QTreeWidget(m_box);
    m_albero->setObjectName("LMappe");
    m_albero->setHeaderHidden(true);
    m_mappe = new QListWidget(m_box);
    m_mappe->setObjectName("Mappe");
    m_note = new QLabel(m_box);
    m_note->setObjectName("Note");
    m_note->setFrameShape(QFrame::Box);
    m_note->setAutoFillBackground(true);
    ColoreSfondo(m_note, Qt::white);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note->setMargin(4);
    auto *titolo = new QLabel(QStringLiteral("Note"), m_box);
    titolo->setObjectName("LabSW(1)");
    ColoreTesto(titolo, Qt::blue);

    auto *g = new QGridLayout(m_box);
    g->addWidget(m_albero, 0, 0, 4, 1);
    g->addWidget(m_mappe, 0, 1);
    g->addWidget(titolo, 1, 1);
    g->addWidget(m_note, 2, 1);
    g->addWidget(m_azione, 3, 1, Qt::AlignRight | Qt::AlignBottom);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(0, 2);
    g->setRowStretch(2, 1);

    CollegoAlbero(m_albero, [this](QTreeWidgetItem *n) { LMappe_NodeClick(n); });
    // The note follows the chosen map set, whether a click, a key or the
    // program chose it.
    CollegoLista(m_mappe, [this](QListWidgetItem *v) { Mappe_Click(v); });

    Collegamento *c = Collegamento::di(app);
    Q_ASSERT(c);
    m_scrittura = new ScritturaMappa(*c, this);
    connect(m_scrittura, &TrasferimentoBlocchi::avanzamento, this, [this](int v, int, const QString &testo) {
        m_barra->setValue(v);
        m_barra->setVisible(true);
        if (!testo.isEmpty())
            m_segnalazione->setText(testo);
    });
    connect(m_scrittura, &TrasferimentoBlocchi::terminato, this, &ProgMappe::Terminato);

    // Load.
    Didascalie(QStringLiteral("PROGRAMMA"));
    CreoCartelle(app.percorso(QStringLiteral("MAPPATURE/LPG/")));
    CreoCartelle(app.percorso(QStringLiteral("MAPPATURE/CNG/")));
    m_immagini.impostoImmagine(1, style()->standardIcon(QStyle::SP_DirIcon));
    CaricoMarchi(app.PercorsoProgramma, m_immagini);
    CreoAlberoCartelle(app.PercorsoProgramma, QStringLiteral("MAPPATURE"), true, true, m_albero, m_immagini);
    m_albero->expandToDepth(0);
}

ProgMappe::~ProgMappe() = default;

// Root: nothing chosen; type or brand: that folder, the list emptied; model
// (or below): the model folder and its map sets.
void ProgMappe::LMappe_NodeClick(QTreeWidgetItem *nodo)
{
    const QStringList parti = PercorsoNodo(nodo);
    m_cartella = parti.size() >= 2 ? parti.mid(0, 4) : QStringList();
    // The prompt for a model folder goes once one is chosen.
    if (m_cartella.size() == 4)
        TolgoRichiesta("SEGNALAZIONE1.0");
    ElencoFileMappe();
}

void ProgMappe::TolgoRichiesta(const char *chiave)
{
    if (m_segnalazione->text() == app().LeggoTestoLingua("ProgMappe", chiave))
        m_segnalazione->clear();
}

// Each entry of the list carries its own file; a name borne by more than one
// file is not listed, and the status says which files bear it.
void ProgMappe::ElencoFileMappe()
{
    m_mappe->clear();
    QStringList doppie;
    if (m_cartella.size() == 4) {
        const MappeCartella m = MappeInCartella(app().percorso(CartellaScelta()));
        for (const MappeCartella::Voce &v : m.mappe) {
            auto *voce = new QListWidgetItem(v.nome, m_mappe);
            voce->setData(Qt::UserRole, v.file);
        }
        for (const QStringList &file : m.doppie)
            doppie << u'"' + file.join(QStringLiteral("\", \"")) + u'"';
    }
    const QString avviso = doppie.isEmpty() ? QString()
                                            : app().LeggoTestoLingua("ProgMappe", "NOMI_DOPPI")
                                                  .replace(QLatin1String("XXX"), doppie.join(QStringLiteral("; ")));
    if (!avviso.isEmpty() || m_segnalazione->text() == m_avvisoDoppie)
        m_segnalazione->setText(avviso);
    m_avvisoDoppie = avviso;
}

void ProgMappe::Mappe_Click(QListWidgetItem *voce)
{
    // No note from an earlier choice stays beside another map set.
    m_note->clear();
    if (!voce || m_cartella.size() < 4)
        return;
    // The prompt for a map set goes once one is chosen.
    TolgoRichiesta("SEGNALAZIONE1.3");
    m_mappaScelta = voce->text();
    if (m_mappaScelta.isEmpty())
        return;
    Archivio db;
    if (AproArchivioMappe(app().percorso(QStringLiteral("MAPPATURE")), QStringLiteral("ARCHMAPPE.MDB"), db)) {
        Tabella t = db.tabella(SchemaMappe());
        t.Indice(QLatin1String(CampiMappe::PerNome));
        if (t.Cerca(Ricerca::Uguale, {m_cartella[1], m_cartella[2], m_cartella[3], m_mappaScelta}))
            m_note->setText(t.Testo(CampiMappe::Note));
    }
    db.chiudi();
}

void ProgMappe::Azione_Click()
{
    Applicazione &a = app();
    m_segnalazione->clear();
    if (m_cartella.isEmpty()) {
        m_segnalazione->setText(a.LeggoTestoLingua("ProgMappe", "SEGNALAZIONE1.0"));
        return;
    }
    QListWidgetItem *voce = m_mappe->currentItem();
    const QString scelto = voce && voce->isSelected() ? voce->data(Qt::UserRole).toString() : QString();
    // The entry's own file, as the folder holds it now: still there, its
    // name still borne by no other file, and inside the map folder.
    QString file;
    bool doppio = false;
    if (!scelto.isEmpty() && m_cartella.size() >= 4) {
        const QString cartella = a.percorso(CartellaScelta());
        const MappeCartella ora = MappeInCartella(cartella);
        const bool elencato = std::any_of(ora.mappe.cbegin(), ora.mappe.cend(),
                                          [&](const MappeCartella::Voce &v) { return v.file == scelto; });
        doppio = std::any_of(ora.doppie.cbegin(), ora.doppie.cend(),
                             [&](const QStringList &f) { return f.contains(scelto); });
        const QFileInfo trovato(cartella + u'/' + scelto);
        const QString mappature = QFileInfo(a.percorso(m_cartella[0])).canonicalFilePath();
        if (elencato && trovato.isFile() && !mappature.isEmpty()
            && trovato.canonicalFilePath().startsWith(mappature + u'/'))
            file = trovato.filePath();
    }
    if (doppio) {
        // Another file with its name came in meanwhile: the list is shown anew.
        ElencoFileMappe();
        return;
    }
    if (file.isEmpty()) {
        m_segnalazione->setText(a.LeggoTestoLingua("ProgMappe", "SEGNALAZIONE1.3"));
        return;
    }
    m_scrittura->avvio(file, this);
}

void ProgMappe::Terminato(const EsitoTrasferimento &e)
{
    if (e.fine != FineTrasferimento::Completato) {
        MostroFallimento(e);
        return;
    }
    m_programmate = true;
    m_barra->setVisible(false);
    m_segnalazione->setText(e.testo);
}

void ProgMappe::Esci_Click()
{
    Applicazione &a = app();
    if (m_programmate) {
        QPointer<ProgMappe> io(this);
        const int r = MostroMessaggio(a, a.LeggoTestoLingua("ProgMappe", "USCITA"), 36,
                                      a.LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"), 0);
        if (!io || r != 6)
            return;
    }
    TornoAlMenu(a, this);
}
