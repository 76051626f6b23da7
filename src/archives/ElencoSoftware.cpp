/*
 * Shared pieces of the software screens: joining a folder and a name, finding a software's ".S19"
 * file in a FILES19 folder, listing the software names, reading one record from a software
 * database, and the tree with its two boxes that shows them. FileSoftwareIn lists its folder only
 * on the first name not found as spelled and reuses that listing for later names, so it sees no
 * entry added after that. NodoCliccato joins the tree to the database: it takes the node's key,
 * empties the boxes, then reads and shows the record.
 */
#include "archives/ElencoSoftware.h"
#include "archives/ArchiviProgramma.h"
#include "archives/NomeCartella.h"
#include "platform/Colori.h"
#include "shell/AiutiSchermate.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QSet>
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
    // The margin alone keeps the text off the frame: the indent a framed
    // label adds would push a version's line out of its box.
    l->setMargin(4);
    l->setIndent(0);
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

QString CartellaSoftwareArchivio(const QString &cartellaProgramma)
{
    return cartellaProgramma + QStringLiteral("/SOFTWARE/FILES19");
}

QString PercorsoIn(const QString &cartella, const QString &nome)
{
    return cartella.endsWith(u'/') ? cartella + nome : cartella + u'/' + nome;
}

namespace {

// The "*.S19" files of a folder in the order the lists show them.
QFileInfoList FileS19In(const QString &files19)
{
    // The name filter is not case sensitive, so "x.S19" and "x.s19" both match; the listing is
    // sorted by name with letter case ignored.
    return QDir(files19).entryInfoList({QStringLiteral("*.s19")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// The software a file stands for: its name less ".S19", trimmed.
QString NomeDaFile(const QFileInfo &f) { return f.fileName().chopped(4).trimmed(); }

} // namespace

QString FileSoftware(const QString &files19, const QString &nome) { return FileSoftwareIn(files19).file(nome); }

QString FileSoftwareIn::file(const QString &nome)
{
    // NomeInCartella: the name as spelled when it stands there, else the
    // first entry of that name in any letter case, a folder first.
    QString esatto = nome + QStringLiteral(".S19");
    // Fast path: the name as spelled exists, so nothing is listed.
    if (!QFileInfo::exists(PercorsoIn(m_files19, esatto))) {
        if (!m_elencate) {
            m_elencate = true;
            // Folders come first, so when a folder and a file fold to the same name, the folder is
            // the one kept.
            const auto voci = QDir(m_files19).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                                            QDir::DirsFirst | QDir::Name);
            // The first of each name, as the listings give them.
            for (const QFileInfo &v : voci)
                if (const QString k = v.fileName().toCaseFolded(); !m_voci.contains(k))
                    m_voci.insert(k, v.fileName());
            for (const QFileInfo &f : FileS19In(m_files19))
                if (const QString k = NomeDaFile(f).toCaseFolded(); !m_perSoftware.contains(k))
                    m_perSoftware.insert(k, f.fileName());
        }
        // Without an entry of that folded name the exact spelling stays, which gives the path of a
        // new "<nome>.S19".
        esatto = m_voci.value(esatto.toCaseFolded(), esatto);
        // Else the first software file whose name, trimmed, is the software's.
        if (!QFileInfo::exists(PercorsoIn(m_files19, esatto)) && m_perSoftware.contains(nome.toCaseFolded()))
            return PercorsoIn(m_files19, m_perSoftware.value(nome.toCaseFolded()));
    }
    return PercorsoIn(m_files19, esatto);
}

QStringList SoftwareInCartella(const QString &files19, QStringList *collegati)
{
    QStringList r;
    QSet<QString> visti;
    for (const QFileInfo &f : FileS19In(files19)) {
        // Links are left out only when the caller passes `collegati`; without it a linked file is
        // listed like any other.
        if (collegati && f.isSymLink()) {
            *collegati << f.fileName();
            continue;
        }
        const QString n = NomeDaFile(f);
        // A file named just ".S19" trims to an empty name and is dropped; of "Ab.S19" and "ab.s19"
        // only the first in the sorted listing is kept.
        if (!n.isEmpty() && !visti.contains(n.toCaseFolded())) {
            visti.insert(n.toCaseFolded());
            r << n;
        }
    }
    return r;
}

QString NomeSoftware(const QTreeWidgetItem *nodo)
{
    return nodo ? nodo->data(0, Qt::UserRole).toString().trimmed() : QString();
}

SchedaSoftware LeggoSchedaSoftware(const QString &cartella, const QString &nomeFile, const QString &nome,
                                   ModoApertura modo)
{
    SchedaSoftware s;
    Archivio db;
    if (AproArchivioSoftware(cartella, nomeFile, db, modo)) {
        Tabella t = db.tabella(SchemaSoftware());
        t.Indice(QLatin1String(CampiSoftware::PerNome));
        if (t.Cerca(Ricerca::Uguale, {nome})) {
            s.trovata = true;
            s.versione = t.Valore(CampiSoftware::Versione);
            s.note = t.Valore(CampiSoftware::Note);
        }
    }
    // Closed whether or not the open succeeded; on a failed open or search the card stays not
    // found, with Null fields.
    db.chiudi();
    return s;
}

RiquadriSoftware::RiquadriSoftware(QWidget *box, QGridLayout *g, int righeAlbero)
{
    m_albero = new QTreeWidget(box);
    m_albero->setObjectName("LSoftware");
    m_albero->setHeaderHidden(true);
    m_albero->setRootIsDecorated(false);
    m_versione = Riquadro(box, "Versione");
    m_note = Riquadro(box, "Note");
    m_note->setWordWrap(true);

    g->addWidget(m_albero, 0, 0, righeAlbero, 1);
    g->addWidget(Titolo(box, 0, "Versione"), 0, 1);
    g->addWidget(m_versione, 1, 1);
    g->addWidget(Titolo(box, 1, "Note"), 2, 1);
    g->addWidget(m_note, 3, 1);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(3, 1);
    // One line of the font plus room for the margin and the frame, so the version's line is never
    // clipped.
    m_versione->setMinimumHeight(m_versione->fontMetrics().height() + 10);
}

void RiquadriSoftware::ElencoSoftware(const QString &files19) { Elenco(SoftwareInCartella(files19)); }

void RiquadriSoftware::Elenco(const QStringList &nomi)
{
    m_albero->clear();
    const QIcon icona = m_albero->style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString &n : nomi) {
        auto *nodo = new QTreeWidgetItem(m_albero, {n});
        // The name is also stored under UserRole, where NomeSoftware reads the node's key.
        nodo->setData(0, Qt::UserRole, n);
        nodo->setIcon(0, icona);
    }
}

QString RiquadriSoftware::NodoCliccato(QTreeWidgetItem *nodo, const QString &cartella, const QString &nomeFile,
                                       ModoApertura modo)
{
    const QString nome = NomeSoftware(nodo);
    // Emptied first so that a node without a record, or an empty folder, leaves the boxes blank
    // instead of showing the previous software.
    Svuoto();
    if (!nome.isEmpty() && !cartella.isEmpty())
        Mostro(LeggoSchedaSoftware(cartella, nomeFile, nome, modo));
    return nome;
}

void RiquadriSoftware::Mostro(const SchedaSoftware &s)
{
    // A Null field gives an empty text.
    m_versione->setText(s.versione.toString());
    m_note->setText(s.note.toString());
}

void RiquadriSoftware::Svuoto()
{
    m_versione->clear();
    m_note->clear();
}
