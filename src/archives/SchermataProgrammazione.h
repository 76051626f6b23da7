#pragma once
// What the three programming screens (software download, map-set writing and
// reading) share: a frame with the screen's controls, the progress bar, the
// status label and the exit button laid out at the foot, F2 for the screen's
// action and Esc for the exit, trees and lists whose choice is their
// highlighted entry (Enter in a tree acting as a click on it), and a close
// request treated as the exit.
//
// The link reaches the status label, the bar and the frame by their names
// ("Segnalazione1", "BarraPercentuale") while an exchange of the screen runs.
//
// Each screen is laid out in one place, its Form_Resize, from the screen's
// size alone: the status line has a band of its own, which no text moves.
// The label grows to its whole text inside the band; a text taller than the
// band (a refusal naming long paths, a disk's long list of names) scrolls
// there by whole lines, and no other frame or button moves for it. Such a
// text shows from its first line; the band then takes the focus by Tab and
// its arrows, Page Up/Down, Home and End scroll it.

#include "core/Schermata.h"

#include <functional>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class BarraAvanzamento;
struct EsitoTrasferimento;

class SchermataProgrammazione : public Schermata {
    Q_OBJECT
public:
    QGroupBox *BoxProg() const { return m_box; }
    QProgressBar *BarraPercentuale() const { return m_barra; }
    QLabel *Segnalazione1() const { return m_segnalazione; }
    QPushButton *Esci() const { return m_esci; }
    // PROGRAMMA or LETTURA.
    QPushButton *Azione() const { return m_azione; }

    virtual void Azione_Click() = 0;
    virtual void Esci_Click() = 0;

protected:
    // `azione`: the action button's name; `massimo`: the bar's maximum.
    SchermataProgrammazione(Applicazione &app, const QString &nome, const QString &azione, int massimo);

    // Captions of the screen and the main window, the frame and the two buttons.
    void Didascalie(const QString &tastoAzione);
    // A tree whose choice is its highlighted node: `clic` runs with it (null
    // for none) whenever the highlight moves, by the mouse, the keys or the
    // program, and again for a click or Enter on the node already chosen. A
    // node closed over the chosen one takes the highlight away: nothing hidden
    // stays chosen.
    void CollegoAlbero(QTreeWidget *albero, std::function<void(QTreeWidgetItem *)> clic);
    // The same for a list, Enter aside (a list leaves it to the screen).
    void CollegoLista(QListWidget *lista, std::function<void(QListWidgetItem *)> scelta);
    // Status text and a beep.
    void Avviso(const QString &testo);
    // A transfer's progress: the bar's value and maximum, and the status text
    // (empty: left as it is). The bar shows, and the text is written, at
    // most every 100 ms: the latest values once the interval is over, the
    // first ones at once. Hiding the bar drops what waits.
    void MostroAvanzamento(int valore, int massimo, const QString &testo);
    // What waits to be shown is shown now (at a transfer's end).
    void ConcludoAvanzamento();
    // How a transfer that did not complete ends on the screen: a refusal
    // leaves the bar where it came, anything else hides it; the port closed,
    // a file not sound or not written also beep (and the port closed says
    // why). `fuoco`, when given, gets the focus first in those cases.
    void MostroFallimento(const EsitoTrasferimento &e, QWidget *fuoco = nullptr);

    // The screen's layout for its size. This one: the exit button at the
    // foot, the bar's place and the status band above it, the frame filling
    // the rest.
    virtual void Form_Resize();
    // The status band's height: whole lines of the status text.
    int AltezzaSegnalazione() const;
    // The foot above the buttons whose top is `cimaTasti`, one placement on
    // every screen: the bar's place, and above it the status band as wide as
    // the screen less its margins (the bar's place kept whether it shows or
    // not). Answers the band's top.
    int PongoSegnalazione(int cimaTasti);

    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    QGroupBox *m_box = nullptr;
    QProgressBar *m_barra = nullptr;
    QLabel *m_segnalazione = nullptr;
    QScrollArea *m_areaSegnalazione = nullptr; // holds m_segnalazione
    QPushButton *m_esci = nullptr;
    QPushButton *m_azione = nullptr;

private:
    BarraAvanzamento *m_avanzamento = nullptr;
    bool Form_KeyDown(QKeyEvent *e);
};
