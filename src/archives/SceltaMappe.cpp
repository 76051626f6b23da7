/*
 * Copies nodes from the available tree into the chosen tree and removes them again, keeping two
 * records of what is chosen: m_ordine in the order nodes were added and m_chiavi by case-folded
 * key. Aggiungo refuses a node whose parent key is not yet chosen, so callers walk the available
 * tree with QTreeWidgetItemIterator, which reaches a parent before its children. Once a node, or
 * the root level, has been marked as ordered, later copies are inserted at their alphabetical
 * place. Reordering takes items out and puts them back, so open nodes are noted first and reopened
 * afterwards.
 */
#include "archives/SceltaMappe.h"
#include "archives/AlberoMappe.h"
#include "platform/Colori.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {
// A chosen node whose children are kept in alphabetical order.
constexpr int OrdinatoRuolo = ChiaveRuolo + 1;

QString Chiave(const QTreeWidgetItem *n) { return n->data(0, ChiaveRuolo).toString(); }

bool PrimaPerTesto(const QTreeWidgetItem *a, const QTreeWidgetItem *b)
{
    return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
}

QTreeWidget *NuovoAlbero(QWidget *padre, const char *nome)
{
    auto *t = new QTreeWidget(padre);
    t->setObjectName(QLatin1String(nome));
    t->setHeaderHidden(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    ChiusoSullaScelta(t);
    return t;
}

// Where a node goes among its siblings: at the end, or in alphabetical order.
int Posizione(const QList<QTreeWidgetItem *> &fratelli, const QTreeWidgetItem *nodo, bool ordinato)
{
    if (!ordinato)
        return int(fratelli.size());
    // upper_bound needs the siblings already sorted, which Ordino or OrdinoRadici ensured when the
    // flag was set; a text equal to an existing one goes after it. Siblings "a", "C" and node "b"
    // give 1.
    return int(std::upper_bound(fratelli.begin(), fratelli.end(), nodo, PrimaPerTesto) - fratelli.begin());
}

QList<QTreeWidgetItem *> Figli(const QTreeWidgetItem *n)
{
    QList<QTreeWidgetItem *> r;
    for (int i = 0; i < n->childCount(); ++i)
        r << n->child(i);
    return r;
}

// The open nodes among these and below them: a node taken out of its tree and
// put back shows closed, and is opened again.
QList<QTreeWidgetItem *> Aperti(const QList<QTreeWidgetItem *> &nodi)
{
    QList<QTreeWidgetItem *> r, via = nodi;
    // via grows while it is read, so an index is used rather than iterators that appending would
    // invalidate.
    for (qsizetype i = 0; i < via.size(); ++i) {
        if (via[i]->isExpanded())
            r << via[i];
        via << Figli(via[i]);
    }
    return r;
}
} // namespace

ChiaveMappa DividoChiave(const QString &chiave)
{
    ChiaveMappa r;
    // Text before the first TAB is skipped, and each part ends at the next TAB. "CMAPPATURE\tA\tB"
    // gives i = 10 and tipo "A"; no TAB follows B, so marca and the rest stay empty.
    qsizetype i = chiave.indexOf(u'\t');
    if (i < 0)
        return r;
    QString *parti[4] = {&r.tipo, &r.marca, &r.modello, &r.file};
    for (QString *p : parti) {
        const qsizetype fine = chiave.indexOf(u'\t', i + 1);
        if (fine < 0)
            break;
        *p = chiave.mid(i + 1, fine - i - 1);
        i = fine;
    }
    return r;
}

SceltaMappe::SceltaMappe(QWidget *padre) : QObject(padre)
{
    m_mm = NuovoAlbero(padre, "ElencoMM");
    m_all = NuovoAlbero(padre, "ElencoAll");
    m_box = new QWidget(padre);
    m_box->setObjectName("BoxTasti");
    m_box->resize(Twips::px(6135), Twips::px(735));
    struct Tasto {
        QPushButton **dove;
        const char *nome, *testo, *suggerimento;
        int x;
    };
    const Tasto tasti[] = {
        {&m_aggiungi[0], "Aggiungi(0)", ">>", "Aggiungi tutti", 240},
        {&m_aggiungi[1], "Aggiungi(1)", ">", "Aggiungi selezionato", 1800},
        {&m_rimuovi[1], "Rimuovi(1)", "<", "Rimuovi selezionato", 3360},
        {&m_rimuovi[0], "Rimuovi(0)", "<<", "Rimuovi tutti", 4920},
    };
    for (const Tasto &t : tasti) {
        auto *b = new QPushButton(QLatin1String(t.testo), m_box);
        b->setObjectName(QLatin1String(t.nome));
        b->setToolTip(QLatin1String(t.suggerimento));
        b->setAutoDefault(false);
        b->setGeometry(Twips::px(t.x), Twips::px(120), Twips::px(975), Twips::px(495));
        *t.dove = b;
    }
    for (int i = 0; i < 2; ++i) {
        connect(m_aggiungi[i], &QPushButton::clicked, this, [this, i] { Aggiungi_Click(i); });
        connect(m_rimuovi[i], &QPushButton::clicked, this, [this, i] { Rimuovi_Click(i); });
    }
}

void SceltaMappe::Aggiungi_Click(int indice)
{
    // Only 0 and 1 act; any other index does nothing.
    if (indice == 0) {
        CopioTutto();
        return;
    }
    if (indice != 1)
        return;
    const QTreeWidgetItem *scelto = m_mm->currentItem();
    // A current item may exist without being selected; both are required.
    if (!scelto || !scelto->isSelected())
        return;
    const QString s = Chiave(scelto);
    // A root chosen means copying the whole available tree.
    if (!scelto->parent()) {
        CopioTutto();
    } else {
        for (QTreeWidgetItemIterator it(m_mm); *it; ++it) {
            const QString n = Chiave(*it);
            // Every root is taken so that top-level parents exist for Aggiungo; beyond that, the
            // selected key itself, keys that s begins with followed by a TAB, and keys that begin
            // with s and a TAB.
            const bool preso = !(*it)->parent() || n.compare(s, Qt::CaseInsensitive) == 0
                               || s.startsWith(n + u'\t', Qt::CaseInsensitive)
                               || n.startsWith(s + u'\t', Qt::CaseInsensitive);
            if (!preso)
                continue;
            Aggiungo(*it);
            if (!(*it)->parent())
                OrdinoRadici();
        }
    }
    // Only the selected node's copy gets its children sorted.
    if (QTreeWidgetItem *n = Scelto(s))
        Ordino(n);
    OrdinoRadici();
    m_all->expandAll();
}

void SceltaMappe::Rimuovi_Click(int indice)
{
    if (indice == 0) {
        // clear() deletes the items, so both records are emptied to leave no pointer to a deleted
        // node.
        m_all->clear();
        m_ordine.clear();
        m_chiavi.clear();
        return;
    }
    if (indice != 1)
        return;
    QTreeWidgetItem *scelto = m_all->currentItem();
    if (!scelto || !scelto->isSelected())
        return;
    Tolgo(scelto);
    OrdinoRadici();
}

QList<QTreeWidgetItem *> SceltaMappe::Foglie() const
{
    QList<QTreeWidgetItem *> r;
    // The child count is taken now, so a node that lost its children to Rimuovi counts as a leaf.
    for (QTreeWidgetItem *n : m_ordine)
        if (n->childCount() == 0)
            r << n;
    return r;
}

QList<ChiaveMappa> SceltaMappe::MappeScelte() const
{
    const auto foglie = Foglie();
    QList<ChiaveMappa> r;
    r.reserve(foglie.size());
    for (const QTreeWidgetItem *n : foglie)
        if (const ChiaveMappa c = DividoChiave(Chiave(n)); c.completa())
            r << c;
    return r;
}

void SceltaMappe::CopioTutto()
{
    // Starting empty means no copy is refused for being chosen already; the copy stops at the
    // first node Aggiungo still refuses, such as a second key that differs only in letter case.
    Rimuovi_Click(0);
    for (QTreeWidgetItemIterator it(m_mm); *it; ++it) {
        QTreeWidgetItem *n = Aggiungo(*it);
        if (!n)
            return;
        // n has no children yet, so Ordino only sets the flag and children added later go in
        // alphabetical order.
        if ((*it)->parent())
            Ordino(n);
        else
            OrdinoRadici();
    }
    m_all->expandAll();
}

// Adds a copy of an available node under the chosen node of its parent's key;
// answers null when its key is already chosen or its parent is not.
QTreeWidgetItem *SceltaMappe::Aggiungo(const QTreeWidgetItem *origine)
{
    const QString chiave = Chiave(origine);
    // Keys are compared case-folded, so "abc" and "ABC" are one entry.
    if (Scelto(chiave))
        return nullptr;
    QTreeWidgetItem *padre = nullptr;
    if (origine->parent()) {
        padre = Scelto(Chiave(origine->parent()));
        if (!padre)
            return nullptr;
    }
    auto *n = new QTreeWidgetItem;
    n->setText(0, origine->text(0));
    n->setIcon(0, origine->icon(0));
    n->setData(0, ChiaveRuolo, chiave);
    if (padre) {
        padre->insertChild(Posizione(Figli(padre), n, padre->data(0, OrdinatoRuolo).toBool()), n);
    } else {
        QList<QTreeWidgetItem *> radici;
        for (int i = 0; i < m_all->topLevelItemCount(); ++i)
            radici << m_all->topLevelItem(i);
        m_all->insertTopLevelItem(Posizione(radici, n, m_radiciOrdinate), n);
    }
    m_ordine << n;
    m_chiavi.insert(chiave.toCaseFolded(), n);
    return n;
}

QTreeWidgetItem *SceltaMappe::Scelto(const QString &chiave) const
{
    return m_chiavi.value(chiave.toCaseFolded());
}

// From now on the node's children are kept in alphabetical order.
void SceltaMappe::Ordino(QTreeWidgetItem *nodo)
{
    nodo->setData(0, OrdinatoRuolo, true);
    const QList<QTreeWidgetItem *> figli = Figli(nodo);
    // Returning here avoids taking the children out, which would close the open ones.
    if (std::is_sorted(figli.begin(), figli.end(), PrimaPerTesto))
        return;
    const QList<QTreeWidgetItem *> aperti = Aperti(figli);
    QList<QTreeWidgetItem *> ordinati = nodo->takeChildren();
    // stable_sort keeps siblings with equal text in their current order.
    std::stable_sort(ordinati.begin(), ordinati.end(), PrimaPerTesto);
    nodo->addChildren(ordinati);
    for (QTreeWidgetItem *n : aperti)
        n->setExpanded(true);
}

void SceltaMappe::OrdinoRadici()
{
    m_radiciOrdinate = true;
    QList<QTreeWidgetItem *> radici;
    for (int i = 0; i < m_all->topLevelItemCount(); ++i)
        radici << m_all->topLevelItem(i);
    if (std::is_sorted(radici.begin(), radici.end(), PrimaPerTesto))
        return;
    const QList<QTreeWidgetItem *> aperti = Aperti(radici);
    // takeTopLevelItem detaches items without deleting them, so radici still holds live pointers.
    while (m_all->topLevelItemCount() > 0)
        m_all->takeTopLevelItem(0);
    std::stable_sort(radici.begin(), radici.end(), PrimaPerTesto);
    m_all->addTopLevelItems(radici);
    for (QTreeWidgetItem *n : aperti)
        n->setExpanded(true);
}

void SceltaMappe::Tolgo(QTreeWidgetItem *nodo)
{
    QList<QTreeWidgetItem *> via{nodo};
    // The whole subtree is collected before the delete below frees its items.
    for (qsizetype i = 0; i < via.size(); ++i)
        via << Figli(via[i]);
    for (QTreeWidgetItem *n : via) {
        m_ordine.removeOne(n);
        m_chiavi.remove(Chiave(n).toCaseFolded());
    }
    delete nodo;
}
