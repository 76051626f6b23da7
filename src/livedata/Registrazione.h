#pragma once
// Recording of live samples: the ring of the 41 newest samples, the recording
// state (stopped, recording, paused) and the recording file (".ACQ").
//
// The live screens (instruments and charts) share one recording toolbar and
// menu behaviour; they reach it through `SchermataRegistrazione`, which each
// live screen implements over its own toolbar and menus.

#include "platform/Cammino.h"

#include <QString>
#include <QtGlobal>

class Applicazione;
class QWidget;

// Empties the ring: no newest slot, every slot marked empty (values are kept).
void AzzeroRegistrazione(Applicazione &app);

// Appends the ring to the recording file while recording, then marks the ring as
// written out. `dalPiuVecchio` writes the whole ring oldest first, skipping empty
// slots; otherwise slots 0 .. newest. Does nothing unless recording and the ring
// holds a sample.
void SalvoRegistrazione(Applicazione &app, bool dalPiuVecchio);

// The recording file named by the settings file (MEMORIZZAZIONE/FileMemor),
// trimmed, or empty when none is set or its folder cannot hold it. A path
// that is not absolute lies in the program folder.
QString LeggoFileRegistrazione(const Applicazione &app);
// Stores the recording file in the settings file: relative to the program
// folder when it lies inside it, else as it is. False, with nothing written,
// when the settings file cannot hold the path whole (characters outside its
// code page, too long) or cannot be written; why, naming the settings file,
// in *errore.
bool ScrivoFileRegistrazione(const Applicazione &app, const QString &percorso, QString *errore = nullptr);

// What a live screen offers to the recording actions.
class SchermataRegistrazione {
public:
    virtual ~SchermataRegistrazione() = default;

    // The screen's language section and name ("Strumenti" or "Grafici").
    virtual QString sezioneRegistrazione() const = 0;
    // True on the charts screen: Inizio and Fine also refresh the file label.
    virtual bool etichettaSegueFile() const = 0;
    // The screen's widget (for message boxes and enabling).
    virtual QWidget *widgetRegistrazione() = 0;

    // Toolbar button by key, trimmed and upper-cased: "START_MEM", "INIZIO",
    // "PAUSA", "FINE", "ESCI". `premuto` is the button's Value (shown pressed).
    virtual void impostoVisibile(const QString &chiave, bool visibile) = 0;
    virtual void impostoAbilitato(const QString &chiave, bool abilitato) = 0;
    virtual void impostoPremuto(const QString &chiave, bool premuto) = 0;
    // MenuReg(0..2) and MenuFile(0).
    virtual void impostoMenuReg(int indice, bool abilitato, bool visibile) = 0;
    virtual void impostoMenuFile(int indice, bool abilitato) = 0;
    // The locked text box on the toolbar that shows the recording file.
    virtual void impostoEtichettaRegistro(const QString &testo) = 0;
};

// Shows the state in the main window's title and sets the screen's recording
// buttons and menus.
void AggiornoStatoRegistrazione(Applicazione &app, qint16 stato, SchermataRegistrazione &s);

// The recording steps of the live screens' loads.
void CaricoRegistrazioneStrumenti(Applicazione &app, SchermataRegistrazione &s);
void CaricoRegistrazioneGrafici(Applicazione &app, SchermataRegistrazione &s);

// The toolbar and menu actions. `RegistrazioneInizio` may show a message box;
// the caller checks afterwards that its screen still exists.
void RegistrazioneInizio(Applicazione &app, SchermataRegistrazione &s);
void RegistrazionePausa(Applicazione &app, SchermataRegistrazione &s);
void RegistrazioneFine(Applicazione &app, SchermataRegistrazione &s);
// Leaving a live screen: writes what is left while recording, empties the ring
// and stops feeding it. The caller then opens the main menu and closes itself.
void RegistrazioneUscita(Applicazione &app);

// The serial port was lost: no sample can come any more, so a running
// recording writes what the ring holds and stops (the stopped state is shown
// on the open live screen). A paused or stopped recording stays as it is.
void RegistrazionePortaPersa(Applicazione &app);

// After the recording file could not be written: tells the technician in the
// main window's second status label, naming the file (`perche`, the reason,
// in its tool tip), and stops recording (the stopped state is shown on the
// open live screen). The words in front of the file's name say why, as far
// as the refusal (`rifiuto`) tells: it has more than one name, it is a link
// or not a plain file, or it cannot be written at all. Called by
// SalvoRegistrazione.
void InterrompoRegistrazione(Applicazione &app, const QString &perche = QString(),
                             Cammino::Rifiuto rifiuto = Cammino::Rifiuto::Sistema);
