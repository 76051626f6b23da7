#pragma once
// The map-set reading screen: the ECU's map area read (LetturaMappa) and
// stored in the map archive as MAPPATURE/<type>/<brand>/<model>/<file>.LVT
// with its MAPPE record and note. The fuel type is chosen in the map folder
// tree; brand, model and file name are taken from the tree and the list or
// typed (new folders are made); an existing map set is replaced only after a
// question. The tree is filled again once the map set is stored.
//
// Brand, model and file name become folder and file names: a name that would
// not stay one name inside its folder, or that an update disk could not hold,
// is refused, typed or pasted; its message stays until a name is changed.
// Names are matched against the folders and files that exist with letter case
// and blanks around them aside: the map set goes into the one file that bears
// its name (after the question), or into a new one when none does; a name
// that more than one file bears is refused and the message names the files,
// also when such a file came in while the ECU was read.
//
// The screen never shows a choice other than the one F2 reads into. The list
// holds the map sets of the brand and model in the boxes, whatever put them
// there (the tree, typing, a box left); a brand, model or file name typed
// that is not the one the highlighted node or entry gives takes that
// highlight away at once (the tree's moves up to the node above it). The note
// an entry put in the box stays only while the boxes name that entry's map
// set: any other choice takes it away, unless the technician changed it. A
// node closed over the chosen one chooses nothing: the boxes and the list
// empty as for the root. A name longer than its box (folders and files come
// in by copying) is shown whole when a click fills it, never cut into
// another name; F2 refuses it, since the archive's record cannot hold it.
//
// F2 checks before the ECU is read what can keep the map set from being
// stored (a link or a read-only file or folder on its way, a map archive
// that cannot take its record) and refuses naming the file or folder; the
// same checks run again once it is read. The record is written first, inside
// a transaction, then the file replaced, then the record committed: a record
// refused leaves the file as it was, and a commit refused puts the old file
// back. A program stopped between file and commit leaves the new file with
// the record as it was (a new map set without one, which the next start
// gives it).
#include "archives/AlberoMappe.h"
#include "archives/SchermataProgrammazione.h"

#include <functional>

#include <QVariant>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class Archivio;
class LetturaMappa;
struct EsitoTrasferimento;

class ReadMappe : public SchermataProgrammazione {
    Q_OBJECT
public:
    explicit ReadMappe(Applicazione &app);
    ~ReadMappe() override;

    void Azione_Click() override; // LETTURA
    void Esci_Click() override;
    // The highlighted node (null for none): the fuel type, and the names the
    // node gives; runs whenever the highlight moves, by mouse or by keys.
    void LMappe_NodeClick(QTreeWidgetItem *nodo);
    // The highlighted entry of the map list (null for none); runs whenever
    // the highlight moves, by mouse or by keys, and for a click on it.
    void Mappe_Click(QListWidgetItem *voce);

    QTreeWidget *LMappe() const { return m_albero; }
    QListWidget *Mappe() const { return m_mappe; }
    QLabel *Impianto() const { return m_impianto; }
    QLineEdit *NomeMarca() const { return m_box3[0]; }
    QLineEdit *NomeModello() const { return m_box3[1]; }
    QLineEdit *NomeZepMod() const { return m_box3[2]; }
    QLineEdit *Note() const { return m_notaBox; }
    // MAPPATURE/<type> while a type (or a node below it) is highlighted; empty otherwise.
    QString CartellaScelta() const { return m_cartella; }
    LetturaMappa *lettura() const { return m_lettura; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Terminato(const EsitoTrasferimento &e);
    void Salvo();
    void TestoModificato(int i, const QString &testo);
    // The name refused, with the reason given (by default: a name that
    // cannot be one).
    void RifiutoNome(const QString &perche = {});
    // The files that bear one name, named to the technician.
    QString TestoNomeDoppio(const PostoMappa &posto) const;
    void LascioAlbero(int i, const QString &nome);
    // A name box given a name by a click: shown whole, however long.
    void Riempio(int i, const QString &nome);
    // The type and the first `quanti` names of the boxes as one text, letter
    // case and blanks aside.
    QString ChiaveNomi(int quanti) const;
    // After the names changed: the list, its highlight and the note follow
    // them (`nuovaLista`: the list is filled anew even for the same model).
    void SeguoINomi(bool nuovaLista = false);
    void RiempioLista(bool nuovaLista);
    // A name changed: the refusal message, or a prompt answered, goes.
    void NomiCambiati();
    void GotFocus(int i);
    void LostFocus(int i);
    void RiempioAlbero();

    ImmaginiAlbero m_immagini;
    QTreeWidget *m_albero = nullptr;
    QListWidget *m_mappe = nullptr;
    QLabel *m_impianto = nullptr;
    QLineEdit *m_box3[3] = {};
    QLineEdit *m_notaBox = nullptr;
    QString m_accettato[3];
    QString m_cartella;
    bool m_nomeRifiutato = false; // the refusal message is on show
    bool m_riempio = false;       // the tree is being filled anew
    bool m_lascioAlbero = false;  // the highlight moves up for a name typed
    QString m_notaVoce;           // the note the list's entry put in the box
    QString m_chiaveNota;         // the names of that entry (ChiaveNomi(3))
    QString m_chiaveLista;        // the names whose map sets the list holds (ChiaveNomi(2))
    LetturaMappa *m_lettura = nullptr;

    // The map set being read: where it goes and its record.
    struct Destinazione {
        QString file, tipo, marca, modello, nome, nota;
        QStringList parti; // the file's path below MAPPATURE
        // The names that find the file (CercoMappa).
        QStringList nomi() const { return {parti.value(0), marca, modello, nome}; }
    } m_destinazione;

    // Why the folder the map set goes into (or, when it is to be made, the
    // deepest of its folders there is) takes no new file: read-only, or not
    // writable by the program. Empty when it does; `casella` gets the box of
    // the name to change.
    QString CartellaNonScrivibile(const QStringList &parti, int *casella) const;
    // Opens the map archive into `db` and writes the map set's record in a
    // transaction left open: the caller commits or rolls it back. False with
    // the reason, naming the archive, in *perche.
    // The record as it was before, in *prima (its note; nothing: there was none).
    bool PreparoRecord(Archivio &db, const Destinazione &d, QString *perche,
                       std::optional<QVariant> *prima = nullptr) const;
    // Puts the map set's record back as it was before the save (`prima`).
    bool RimettoRecord(const Destinazione &d, const std::optional<QVariant> &prima) const;
};
