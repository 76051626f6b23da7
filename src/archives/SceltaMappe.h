#pragma once
// The two-tree map picker of the map utilities (update disk creation and
// restore, map deletion): the maps available (ElencoMM, filled from a MAPPE
// table by CaricoAlberoMappe) and the maps chosen (ElencoAll), with four
// buttons in BoxTasti:
//   Aggiungi(0) ">>"  copy every available node
//   Aggiungi(1) ">"   copy the selected node with its ancestors and descendants
//   Rimuovi(1)  "<"   remove the selected chosen node with its descendants
//   Rimuovi(0)  "<<"  empty the chosen tree
// A copied node keeps the available node's key, text and picture and hangs
// under the chosen node of its parent's key; a key already chosen is not added
// twice (keys match without regard to letter case, as in the available tree).
// The picker touches no file and no database; the screen reads the chosen
// leaves afterwards.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The four names of a map-set file node's key ("CMAPPATURE" TAB type TAB brand
// TAB model TAB file TAB), as they stand (not trimmed). A part whose ending TAB
// is missing is empty, and so is every part after it.
struct ChiaveMappa {
    QString tipo, marca, modello, file;
    // All four parts are there: the key is that of a map-set file node.
    bool completa() const { return !tipo.isEmpty() && !marca.isEmpty() && !modello.isEmpty() && !file.isEmpty(); }
};
ChiaveMappa DividoChiave(const QString &chiave);

class SceltaMappe : public QObject {
    Q_OBJECT
public:
    // Makes the two trees and the button box as children of `padre`; the
    // screen places them.
    explicit SceltaMappe(QWidget *padre);

    QTreeWidget *ElencoMM() const { return m_mm; }
    QTreeWidget *ElencoAll() const { return m_all; }
    QWidget *BoxTasti() const { return m_box; }
    QPushButton *Aggiungi(int i) const { return (i == 0 || i == 1) ? m_aggiungi[i] : nullptr; }
    QPushButton *Rimuovi(int i) const { return (i == 0 || i == 1) ? m_rimuovi[i] : nullptr; }

    void Aggiungi_Click(int indice);
    void Rimuovi_Click(int indice);

    // The chosen nodes without children, in the order they were added.
    QList<QTreeWidgetItem *> Foglie() const;
    // The keys of those nodes, split; keys that are not a file node's are
    // left out.
    QList<ChiaveMappa> MappeScelte() const;

private:
    void CopioTutto();
    QTreeWidgetItem *Aggiungo(const QTreeWidgetItem *origine);
    void Ordino(QTreeWidgetItem *nodo);
    void OrdinoRadici();
    void Tolgo(QTreeWidgetItem *nodo);
    QTreeWidgetItem *Scelto(const QString &chiave) const;

    QTreeWidget *m_mm = nullptr;
    QTreeWidget *m_all = nullptr;
    QWidget *m_box = nullptr;
    QPushButton *m_aggiungi[2] = {};
    QPushButton *m_rimuovi[2] = {};
    // The chosen nodes in the order they were added.
    QList<QTreeWidgetItem *> m_ordine;
    // The chosen nodes by key (letter case folded).
    QHash<QString, QTreeWidgetItem *> m_chiavi;
    bool m_radiciOrdinate = false;
};
