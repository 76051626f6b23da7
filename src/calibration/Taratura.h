#pragma once
// The calibration flow: the procedures that start a step, end a calibration
// and prepare a graph, shared by the wizard (IniTaratura, T_Giri, T_TPS,
// T_Lambda, T_Parametri) and the single-step calibrations (T_Giri_Single,
// T_TPS_Single, T_Lambda_Single). The state itself is app.taratura
// (core/StatoProgramma.h).
//
// The ECU decides when a step is complete and tells it through the status
// byte of its live data (ReazioniTaratura.cpp); the acknowledgements of the
// calibration commands carry the steps on (EsitiTaratura.cpp).

#include <QByteArray>
#include <QString>

class Applicazione;
class Schermata;

namespace Taratura {

// Number of steps of the wizard, shown in its captions.
constexpr int NumeroPassi = 5;

// The first "xx" of the text becomes the step, then the first "yy" the
// number of steps; anything else is left as it is (letter case counts).
QString SostituiscoPasso(const QString &testo, int passo);

// The whole frame of the calibration command 'A' with its sub-code.
QByteArray ComandoTaratura(char sottoCodice);

// Starts the step in app.taratura.PassoTaratura:
//   0 the wizard's confirmation screen over the disabled main menu;
//   1 the set-up command 'A' 2 (only while SottoPassoGiri is 0);
//   2..5 the screen of the step (T_Giri, T_TPS, T_Lambda, T_Parametri),
//        which takes the main menu's place; any other step: nothing.
void AvvioPassoTaratura(Applicazione &app);

// Ends any calibration without sending anything: the waiting message box
// is dismissed, the main menu shows, every calibration screen closes (the
// confirmation screen only while the wizard runs, the parameter screen only
// as a wizard step or while the wizard runs) and the state returns to idle
// (no step, not guided; the wizard counts as closed).
void TerminoTaratura(Applicazione &app);

// A calibration graph starts a new trace: the current sample's number goes
// to -1 (the first point is number 0), the previous sample's values to -1
// (the next status counts as a change).
void AzzeroGrafico(Applicazione &app);

// Whether the ECU is still in its guided set-up: from the engine-speed step
// to the lambda check. It leaves that mode by itself when the lambda check
// ends, so the parameter step has no mode to leave.
bool EcuInModoGuidato(const Applicazione &app);

// Leaves the guided set-up: 'A' 2 under code 121 with UscitaTaratura set
// (with the port closed nothing is sent and nothing stays pending).
void LascioModoGuidato(Applicazione &app);

// The set-up command that was to start the wizard got no answer, was
// refused or could not be sent: the wizard does not start, and the state
// goes back to idle so that the menu can start it again.
void ModoGuidatoNonAvviato(Applicazione &app);

// The main window's caption before the wizard's confirmation screen set its
// own, and that caption back (once) when the wizard does not start after all.
void RicordoTitolo(Applicazione &app);
void RipristinoTitolo(Applicazione &app);

// A calibration message (OK only, title TITOLO_1) with the text of a key of
// [SEGNALAZIONI]. Only one such message is open at a time: while one waits,
// another is not shown and the answer is 0. Otherwise the box's answer
// (1 OK, 99 when it was dismissed by TerminoTaratura).
int MessaggioTaratura(Applicazione &app, const char *chiave);

// A calibration command of a single step ('A') that got no answer in time:
// when the ECU is back in its normal status, the message says the
// calibration was stopped, not that it ended. Forgotten when a single step
// opens and when a calibration ends.
void SegnoComandoSenzaRisposta(Applicazione &app, bool senzaRisposta);
bool ComandoSenzaRisposta(Applicazione &app);

// Opens a calibration screen in the main menu's place.
Schermata *AproAlPostoDelMenu(Applicazione &app, const QString &nome);

} // namespace Taratura

// Registers the calibration screens, the link's calibration hooks, the
// acknowledgement continuations and the read batches of the calibration.
void RegistroTaratura(Applicazione &app);
