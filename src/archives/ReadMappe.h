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
// The tree and the list never highlight another map set than the one the
// names read into: a brand, model or file name typed that is not the one the
// highlighted node or entry gives takes that highlight away at once (the
// tree's moves up to the node above it), and the note the entry put in the
// box goes with it unless the technician changed it.
//
// The map-set file is written before its record; a program stopped between
// the two leaves a file without a record, which the next start mends.

#include "archives/AlberoMappe.h"
#include "archives/SchermataProgrammazione.h"

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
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

    // For tests: called between writing the map-set file and its record;
    // false stops the storing there, as a program killed at that moment would.
    static inline std::function<bool()> ProvaTraFileERecord;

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
    void LasciaLista(const QString &nome);
    void LascioVoce();
    void LascioAlbero(int i, const QString &nome);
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
    LetturaMappa *m_lettura = nullptr;

    // The map set being read: where it goes and its record.
    struct Destinazione {
        QString file, tipo, marca, modello, nome, nota;
        QStringList parti; // the file's path below MAPPATURE
        // The names that find the file (CercoMappa).
        QStringList nomi() const { return {parti.value(0), marca, modello, nome}; }
    } m_destinazione;
};
