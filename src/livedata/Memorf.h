#pragma once
// The recording data sheet: brand, model, recording file name and notes of a
// recording, kept in the recordings catalogue ("ARCHDATI.MDB" in DATI). It
// opens over a live screen (which stays disabled meanwhile), lists the
// catalogue filtered by the brand and model being typed, fills the sheet from
// a listed entry, and on saving stores the sheet and makes its file
// DATI/<brand>/<model>/<FILE>.ACQ the current recording file.
//
// The catalogue is held open, exclusively, from the screen's load to its
// unload. Brand, model and file name become folder and file names: a name
// that would not stay one name inside DATI is refused, typed or pasted, and
// the screen's status line says why. An old recording file of the sheet's
// name is deleted on saving, before the sheet is stored (when it cannot be,
// the sheet stays as it was); a read-only one is refused by name before
// anything changes.

#include "archives/Archivio.h"
#include "core/Schermata.h"

#include <QStringList>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;

// Gives every data sheet of the recordings catalogue whose folder
// DATI/<brand>/<model> is missing (its storing was cut short, or the folder
// was removed) that folder, found in any letter case as the sheet finds it,
// so that the sheet keeps its notes and its recording file can be written.
// A sheet whose names could not be a folder's, or lead outside DATI, is left
// as it is. Run at start-up; no catalogue: nothing is made. Answers the
// number of folders made, -1 when the catalogue cannot be opened.
int AllineoArchivioDati(const QString &cartellaProgramma);

// Where a sheet being saved writes down what it changes (its brand, model,
// file, new note, and its old note) before anything changes.
QString DiarioScheda(const QString &cartellaProgramma);
// Finishes a sheet's saving that a kill cut short, as its note tells: a
// sheet stored with its new note loses its old recording and the settings
// name its recording file as the next one (MEMORIZZAZIONE/FileMemor), as the
// save does; when the old recording cannot go, the sheet gets its old note
// back instead. Any other sheet is as it was. A note that names no sheet and
// its own recording file changes nothing and stays, and so do the scratch
// files in DATI, named with it; once no note stands, the note's lock still
// held, those go (CancelloScrittureInterrotte). Run at start-up. False
// (the note kept) when the catalogue cannot be opened; refusals naming the
// entries (a note that cannot be used, a settings file that cannot be
// written) in *rifiutati.
bool RiprendoSchedaInterrotta(const Applicazione &app, QStringList *rifiutati = nullptr);

class Memorf : public Schermata {
    Q_OBJECT
public:
    explicit Memorf(Applicazione &app);
    ~Memorf() override;

    void Memorizza_Click();
    void Esci_Click();
    void ElencoEsi_Click();

    QListWidget *ElencoEsi() const { return m_elenco; }
    // The FILE value of each listed entry, at the same position.
    const QStringList &NomeEsi() const { return m_nomeEsi; }
    QGroupBox *Scheda() const { return m_scheda; }
    QLineEdit *Inf_Scheda(int i) const { return m_box[i]; }
    QLabel *LabScheda(int i) const { return m_etichette[i]; }
    QLabel *Segnalazione() const { return m_segnalazione; }
    // The status line's band, which scrolls a taller text.
    QScrollArea *AreaSegnalazione() const { return m_areaSegnalazione; }
    QPushButton *Memorizza() const { return m_memorizza; }
    QPushButton *Esci() const { return m_esci; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool Form_KeyDown(QKeyEvent *e);
    void Form_Resize();
    void FiltroElenco();
    void TitoloScheda(bool conNomi);
    void ImpostoTesto(int i, const QString &testo);
    void TestoModificato(int i, const QString &testo);
    QString CartellaValida();
    void ChiudoArchivioDati();
    void Segnalo(const QString &testo, int box);

    Archivio m_archivio;
    Tabella m_tabella;
    bool m_filtro = true;
    QStringList m_nomeEsi;
    QString m_accettato[4];  // each box's last text that passed the name check

    QListWidget *m_elenco = nullptr;
    QGroupBox *m_scheda = nullptr;
    QLineEdit *m_box[4] = {};
    QLabel *m_etichette[4] = {};
    QLabel *m_segnalazione = nullptr;
    QScrollArea *m_areaSegnalazione = nullptr;
    QPushButton *m_memorizza = nullptr;
    QPushButton *m_esci = nullptr;
};
