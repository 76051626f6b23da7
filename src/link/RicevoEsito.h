#pragma once
// The acknowledgement 'e' (status 0xFF accepted, any other value a refusal
// code) and the reports of a failed exchange on its waiting screen.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class Collegamento;
class QWidget;

// An accepted acknowledgement empties the main window's Segnalazione1 and
// continues the exchange of the pending code, once the link has reported the
// frame acknowledged (Collegamento::frameAccettato): the editors' apply writes
// (units 2: next frame, or the screen's Segnalazione emptied and the screen
// enabled) and exit writes (units 3: likewise, then the screen closes and the
// main menu shows), or what was registered for the code
// (Collegamento::RegistroContinuazione). Any other code: nothing.
// A refusal is shown on the waiting screen by its range and ends the exchange.
// A frame without a status byte takes the error path (time-out report 200 ms later).
void RicevoEsito(Collegamento &c, const QByteArray &payload);

// The refusal text: the status in two upper-case hex digits, "H " and the
// text of key ERR_01 .. ERR_07 (ERR_99 for any other status) of [ERRORI].
QString TestoRifiuto(Collegamento &c, quint8 stato);

// A failed load or exit write leaves an editor only Esci_Out (closing without
// the save question): Esci_Out enabled and shown, Esci disabled and hidden,
// Applica, Memorizza and Ripristina disabled.
void ScambioEsci(QWidget &schermata);
// A stand-alone calibration screen after a failure offers Esci (closing
// without a command to the ECU) in place of EsciTar.
void SoloEsci(QWidget &schermata);
