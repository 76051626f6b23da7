#pragma once
// Choosing the folder of an update disk: a drive list (the mounted volumes: a
// USB stick, a memory card, the system disk...), a folder list on the chosen
// volume and, on the screens that have it, a text box with the folder's path
// that the technician may also type over. Any folder can be an update disk.
//
// Drive list "DiscoDestinazione" (or the name given), folder list
// "CartellaDestinazione", text box "NomeDestinazione".
//
// Moving to another drive can fail (the drive has no medium, it cannot be
// read...): ImpostoDisco answers why and leaves the folder list where it was;
// the screen decides whether to tell (ChiedoRiprovaDisco) or not.

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Applicazione;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;
class QWidget;

// A volume the drive list offers.
struct Volume {
    QString radice; // its root folder
    QString nome;   // what the list shows
    bool pronto = true;
};

// The mounted volumes (QStorageInfo); tests put their own list in place.
using FornitoreVolumi = std::function<QList<Volume>()>;
void ImpostoFornitoreVolumi(FornitoreVolumi fornitore); // null: the mounted volumes again
QList<Volume> ElencoVolumi();

// Why a drive could not be opened.
enum class ErroreDisco {
    Nessuno,
    NonPronto, // device unavailable: no medium, not mounted
    Negato,    // permission denied
    Percorso,  // its folder cannot be reached
    Altro,
};

// The drive-error prompt (Retry and Cancel, title [ERRORI] TITOLO_2, text by
// the error): true when the technician chose Retry. A beep comes first.
bool ChiedoRiprovaDisco(Applicazione &app, ErroreDisco errore);

// A destination or source typed or chosen, judged before anything is written.
enum class EsitoDestinazione {
    Valida,
    Vuota,        // empty after trimming
    Relativa,     // not a full path: it would depend on the program's working folder
    NelProgramma, // the program folder, a folder inside it or one that holds it
};
EsitoDestinazione ControlloDestinazione(const QString &cartellaProgramma, const QString &destinazione);
// The question before an update disk is written: it names the folder.
QString DomandaScrivoDisco(Applicazione &app, const QString &cartella);
// A message of the disk screens about one item or more: the text of
// `chiaveUno` for one, of `chiaveMolti` for more, each "XXX" (any letter
// case) replaced by `valore` (their names, or how many they are).
QString TestoUnoOMolti(Applicazione &app, const QString &sezione, const QString &chiaveUno,
                       const QString &chiaveMolti, qsizetype quanti, const QString &valore);

// A name (of a software, a map, an entry of a disk) as the messages of the
// disk screens show it: a name longer than kNomeInMessaggio characters keeps
// its start and its end around an ellipsis, so that a message stays readable
// whatever a disk holds.
inline constexpr qsizetype kNomeInMessaggio = 64;
QString NomeInMessaggio(const QString &nome);
// TestoUnoOMolti naming `nomi`, each as NomeInMessaggio shows it, separated
// by commas.
QString TestoConNomi(Applicazione &app, const QString &sezione, const QString &chiaveUno,
                     const QString &chiaveMolti, const QStringList &nomi);

// The folder is the program folder or lies inside it (links resolved, letter
// case ignored): an update disk read from there would be the archive itself.
bool NelProgramma(const QString &cartellaProgramma, const QString &percorso);

class SceltaCartella : public QObject {
    Q_OBJECT
public:
    // Makes the controls as children of `padre` (the text box only when
    // `conNome`); the screen places them.
    SceltaCartella(QWidget *padre, bool conNome, const QString &nomeDisco = QStringLiteral("DiscoDestinazione"),
                   const QString &nomeCartella = QStringLiteral("CartellaDestinazione"));

    QComboBox *Disco() const { return m_disco; }
    QTreeView *Cartella() const { return m_cartella; }
    QLineEdit *Nome() const { return m_nome; } // null without a text box

    // The folder list's path (no trailing "/" except for "/").
    QString Percorso() const { return m_percorso; }
    // The text box's text (the folder list's path without a text box).
    QString Testo() const;

    // Starts on the volume that holds `percorso` and on that folder itself;
    // cambioCartella follows when the path really changes.
    void Inizio(const QString &percorso);
    // Moves the folder list to a folder; false (and nothing changes) when it
    // is not a folder that can be listed.
    bool ImpostoPercorso(const QString &percorso);
    // Moves the folder list to the root folder of the drive at that index of
    // the drive list; the answer says why it could not.
    ErroreDisco ImpostoDisco(int indice);
    // Lists the volumes again (a stick put in since).
    void AggiornoVolumi();
    // The drive list back on the drive the folder list is on (after a drive
    // that could not be opened was chosen in it).
    void RimettoDisco();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

signals:
    // The technician chose another drive in the drive list.
    void discoScelto(int indice);
    // The folder list's path changed (by the technician or by the program);
    // the text box has already taken it.
    void cambioCartella(const QString &percorso);

private:
    bool Scelgo(const QString &percorso);
    void MostroPercorso();
    void EspandoPercorso();
    void PortoInVista();
    // Folders about to arrive or go (the rows `primo` to `ultimo` of `padre`
    // about to go): the row under the pointer (or at the top of the list) is
    // noted, or, when it is one of those that go, the nearest row that stays.
    void FissoVista(const QModelIndex &padre = {}, int primo = -1, int ultimo = -1);
    // They came or went: the noted row back where it was.
    void RimettoVista();

    QComboBox *m_disco = nullptr;
    QTreeView *m_cartella = nullptr;
    // Its viewport, kept from the start: the filter compares with it and
    // calls nothing of a list that may be being destroyed.
    QWidget *m_righe = nullptr;
    QFileSystemModel *m_modello = nullptr;
    QLineEdit *m_nome = nullptr;
    QList<Volume> m_volumi;
    QString m_percorso;
    bool m_interno = false;
    int m_discoAttuale = -1; // the drive the folder list is on
    // The folder was chosen by the program (at the start, with a drive):
    // it is kept in view as folders load, until the technician moves in the list.
    bool m_seguo = false;
    // After that, folders that arrive or go keep the visible rows where they
    // are: the row under the pointer (or the top row) stays where it was.
    QPersistentModelIndex m_ancora;
    int m_cimaAncora = 0;
    std::optional<QPoint> m_puntatore; // over the rows of the folder list
};
