#pragma once
// The map archive shown as a tree, in two ways: the folders as they are on
// disk below MAPPATURE (CreoAlberoCartelle: the map writing and reading
// screens) and the records of a MAPPE table down to each map-set file
// (CaricoAlberoMappe: the map disk, restore and deletion screens). In both a
// node whose name has a brand picture (MARK/<name>.BMP) shows it.
//
// Node keys (the item's data under ChiaveRuolo):
//   folder tree  "C1" for the start folder, "C1_2" for its second sub-folder, ...
//   record tree  "CMAPPATURE", then + TAB + type, + TAB + brand, + TAB + model,
//                and a map-set file + TAB + file + TAB.
// Keys are unique in a tree without regard to letter case (names that differ
// only in case name one folder for the technician).

#include <QIcon>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class Tabella;

// A screen's image list: image 1 (a node without a picture of its own),
// image 2 (a map-set file node) and the brand pictures by key.
class ImmaginiAlbero {
public:
    explicit ImmaginiAlbero(QSize dimensione = QSize(16, 16));
    QSize dimensione() const { return m_dimensione; }
    void impostoImmagine(int indice, const QIcon &icona) { m_indici[indice] = icona; }
    QIcon immagine(int indice) const { return m_indici.value(indice); }
    void aggiungo(const QString &chiave, const QIcon &icona) { m_chiavi[chiave] = icona; }
    bool contiene(const QString &chiave) const { return m_chiavi.contains(chiave); }
    // The picture of that key (letter case counts), or image 1.
    QIcon perChiave(const QString &chiave) const { return m_chiavi.value(chiave, immagine(1)); }
    QStringList chiavi() const { return m_chiavi.keys(); }

private:
    QSize m_dimensione;
    QMap<int, QIcon> m_indici;
    QMap<QString, QIcon> m_chiavi;
};

// The data role of a node's key.
inline constexpr int ChiaveRuolo = Qt::UserRole;

// Adds the pictures MARK/*.BMP of the program folder under the file name less
// its extension, in upper case. No folder MARK: nothing is added; a picture
// that cannot be read is left out.
void CaricoMarchi(const QString &cartellaProgramma, ImmaginiAlbero &immagini);

// Fills the tree with the folders below <cartellaProgramma>/<cartellaIniziale>:
// directly below it only LPG and/or CNG (any letter case), below those every
// folder, to any depth; sub-folders in alphabetical order. The node's text is
// the folder's name as on disk, its picture the one keyed by the name in
// upper case. A folder that cannot be listed shows without children. Links
// are not followed; hidden folders (".name") are not listed, at any level.
void CreoAlberoCartelle(const QString &cartellaProgramma, const QString &cartellaIniziale, bool conLPG, bool conCNG,
                        QTreeWidget *albero, const ImmaginiAlbero &immagini);

// Fills the tree from the records of a MAPPE table in PER_NOME order; a record
// with a Null or empty type, brand, model or file is left out.
void CaricoAlberoMappe(Tabella &tabella, QTreeWidget *albero, const ImmaginiAlbero &immagini);

// The texts of the node and its ancestors from the root down (each trimmed).
QStringList PercorsoNodo(const QTreeWidgetItem *nodo);
// The node of that key, or null.
QTreeWidgetItem *NodoPerChiave(QTreeWidget *albero, const QString &chiave);

// The map sets (*.LVT, any letter case) of a folder: names less the extension,
// trimmed, in alphabetical order; none when the folder does not exist.
QStringList ElencoMappe(const QString &cartella);

// The map sets of a folder, each listed name with its own file. A name that
// more than one file bears (letter case and blanks aside, as the archive and
// the technician see names: "M1.LVT", "m1.lvt", "M1 .LVT") tells no file
// apart: it is not listed, and its files are named among the doubles.
struct MappeCartella {
    struct Voce {
        QString nome; // as listed: the file name less its extension, trimmed
        QString file; // the file name in the folder
    };
    QList<Voce> mappe;              // in alphabetical order
    QList<QStringList> doppie;      // the files of each name that is not listed
};
MappeCartella MappeInCartella(const QString &cartella);
