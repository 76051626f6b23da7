#pragma once
// What the calibration screens share: the mode (a step of the wizard or a
// single-step calibration, each twin being one class), the language section
// of the mode, the background, the status label Segnalazione1, the exit
// buttons Esci (plain close back to the main menu) and EsciTar (leaves the
// calibration), the key preview and the placement in the main window.

#include "core/Schermata.h"

#include <QPointer>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class SchermataTaratura : public Schermata {
    Q_OBJECT
public:
    enum class Modo { Guidata, Singola };

    // nomeGuidata / nomeSingola: the screen's name (and language section) in each mode.
    SchermataTaratura(Applicazione &app, Modo modo, const QString &nomeGuidata, const QString &nomeSingola);

    Modo modo() const { return m_modo; }
    bool guidata() const { return m_modo == Modo::Guidata; }

    QLabel *Segnalazione1() const { return m_segnalazione1; }
    QPushButton *Esci() const { return m_esci; }
    QPushButton *EsciTar() const { return m_esciTar; }

    // Closes the screen and brings the main menu back, sending nothing.
    void Esci_Click();
    virtual void EsciTar_Click() = 0;

protected:
    // A text of the screen's own section.
    QString Testo(const QString &chiave) const;
    QString TestoSezione(const char *sezione, const char *chiave) const;
    // The main window's caption: the wizard's CAPTION.1 with the step, or CAPTION.0.
    void ScrivoTitolo();
    // A control's name and a new label or button on the screen.
    QLabel *etichetta(const QString &nome, QWidget *dentro = nullptr);
    // The step's message: centred, wrapped, bold red.
    QLabel *etichettaMessaggio(const QString &nome, QWidget *dentro = nullptr);
    // A live value with its caption above it, the caption's top at `top` twips:
    // caption `prefissoEtichetta(i)` in blue, value `prefissoDato(i)` green on black.
    void coppiaDato(const QString &prefissoEtichetta, const QString &prefissoDato, int i, int top,
                    QWidget *dentro, QLabel *&etichettaCreata, QLabel *&datoCreato);
    QPushButton *pulsante(const QString &nome, const QString &suggerimento);
    // The exit buttons: the wizard offers EsciTar, a single step EsciTar as
    // well (its end button); Esci only after a time-out.
    void MostroUscite();
    // Places a button centred at the bottom (its top at H - 1.2 x its height).
    void CentroInBasso(QPushButton *b);
    // Sends 'A' with the sub-code under a code, the screen disabled while it
    // waits; false when nothing could be sent (port closed).
    bool InvioComando(qint16 codice, char sottoCodice);
    // The exit of the throttle and lambda screens. Single step: 'A' 1 under
    // the code (with no port there is nothing to end in the ECU: the
    // calibration ends here). Wizard: asked first; Yes sends 'A' 2 to leave
    // the guided set-up and ends the wizard at once.
    void EscoDalPasso(qint16 codiceSingolo);
    // Keys: Esc presses Esci when it is enabled, else EsciTar; the screen
    // adds its own before (answers true when it took the key).
    virtual bool TastoProprio(QKeyEvent *e);
    // The control takes the focus as a Tab would bring it there: now, or as
    // soon as the screen is enabled again when it waits for the ECU.
    void FuocoA(QWidget *controllo);

    void resizeEvent(QResizeEvent *e) override;
    // While the screen waits disabled for the ECU the focus is lost; the
    // control that had it gets it back when the screen is enabled again.
    void changeEvent(QEvent *e) override;
    virtual void Form_Resize() = 0;

private:
    QPointer<QWidget> m_fuoco;
    bool Form_KeyDown(QKeyEvent *e);

    Modo m_modo;
    QLabel *m_segnalazione1 = nullptr;
    QPushButton *m_esci = nullptr;
    QPushButton *m_esciTar = nullptr;
};

// A numeric entry box's keys: Space empties the box; Enter moves to the next
// control; digits pass and every other printable character is dropped; the
// editing keys (Backspace, Delete, Home, End, the arrows, Tab, shortcuts)
// work as in any field. Answers true when the key was taken.
bool TastoNumerico(QLineEdit *campo, QKeyEvent *e);
// A Tab key sent to the control, which moves the focus on as the user's would.
void InvioTab(QWidget *controllo);

// The number of a live channel shown with the channel's display format.
QString FormatoCanale(const Applicazione &app, int canale, double valore);
