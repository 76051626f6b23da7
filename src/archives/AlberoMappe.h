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
class VociCartelle;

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
// From now on a node closed (by a click, a key or the program) over the
// tree's highlighted node takes the highlight away, so that nothing hidden is
// ever chosen: the closed node becomes the current one, not highlighted.
void ChiusoSullaScelta(QTreeWidget *albero);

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

// The text by which the map screens and the archive tell the entries of a map
// folder apart: the name with its letter case and the blanks around it left
// aside, and for a map-set file ("<name>.LVT", the extension in any letter
// case) the same for the name before the extension. Entries of one folder
// with the same text bear one name.
QString ChiaveVoceMappe(const QString &nome);

// Where the map set of a record's names (type, brand, model, file; the file
// without its extension) stands below `radice`: each folder and the file
// matched by ChiaveVoceMappe at every level, in every folder that matches.
// Names are only compared, never taken for patterns; a name that cannot be one
// component of a path (ControlloNome) matches nothing. An act that looks up
// many maps below one `radice` gives `voci`, so that each folder is listed
// once for all of them (and tells it what it adds there).
struct PostoMappa {
    // The parts below `radice`, as spelled there, of every entry that bears
    // the names (a file, or whatever else stands there). One: the map set's
    // own file; more than one: the names tell no file apart.
    QList<QStringList> trovate;
    // Where a new file goes when there is none: each existing folder of that
    // name (the one spelled as given first), the rest as given, trimmed,
    // and the file "<file>.LVT".
    QStringList nuova;
    // Whether a link stood on the way of each entry of `trovate`; whether
    // the look-up met any link of the names given (which may stand on the
    // way of `nuova`).
    QList<bool> collegate;
    bool nuovaCollegata = false;
};
PostoMappa CercoMappa(const QString &radice, const QStringList &nomi, VociCartelle *voci = nullptr);
// The first of the paths radice/parti[0], radice/parti[0]/parti[1], ... that
// is a link, as parts below `radice` (empty when none is): a map set is never
// written through one.
QStringList CollegamentoSulPercorso(const QString &radice, const QStringList &parti);
// The entries of a PostoMappa that bear the names, as a message names them:
// "M1.LVT", "m1.lvt" when they lie in one folder, else with their folders:
// "LPG/Fiat/Punto/M1.LVT", "lpg/Fiat/Punto/M1.LVT".
QString NomiTrovate(const PostoMappa &posto);
