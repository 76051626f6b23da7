#pragma once
// The map-set writing screen: the map folders as a tree, the map sets of the
// chosen model folder as a list, the chosen one's note from the map archive,
// and PROGRAMMA, which writes the chosen map-set file into the ECU's map area
// (ScritturaMappa) with a progress bar of its 8 blocks. After a complete write
// the exit asks before leaving.

#include "archives/AlberoMappe.h"
#include "archives/SchermataProgrammazione.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class ScritturaMappa;
struct EsitoTrasferimento;

class ProgMappe : public SchermataProgrammazione {
    Q_OBJECT
public:
    explicit ProgMappe(Applicazione &app);
    ~ProgMappe() override;

    void Azione_Click() override; // PROGRAMMA
    void Esci_Click() override;
    // The highlighted node (null for none) chooses the folder and lists its
    // map sets; runs whenever the highlight moves, by mouse or by keys.
    void LMappe_NodeClick(QTreeWidgetItem *nodo);
    // The highlighted entry of the map list (null for none): its note shown
    // (none without an entry); runs whenever the highlight moves, by mouse or
    // by keys.
    void Mappe_Click(QListWidgetItem *voce);

    QTreeWidget *LMappe() const { return m_albero; }
    QListWidget *Mappe() const { return m_mappe; }
    QLabel *Note() const { return m_note; }
    // The chosen folder below the program folder, parts joined by "/"; empty when none.
    QString CartellaScelta() const { return m_cartella.join(u'/'); }
    bool MappeProgrammate() const { return m_programmate; }
    ScritturaMappa *scrittura() const { return m_scrittura; }

private:
    void Terminato(const EsitoTrasferimento &e);
    // Fills the list with the map sets of the chosen model folder.
    void ElencoFileMappe();
    // The status cleared when it shows the prompt of this key (and nothing else).
    void TolgoRichiesta(const char *chiave);

    ImmaginiAlbero m_immagini;
    QTreeWidget *m_albero = nullptr;
    QListWidget *m_mappe = nullptr;
    QLabel *m_note = nullptr;
    QStringList m_cartella;
    QString m_mappaScelta;
    // The status text that names the files left out of the list, while shown.
    QString m_avvisoDoppie;
    bool m_programmate = false;
    ScritturaMappa *m_scrittura = nullptr;
};
