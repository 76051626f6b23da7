#pragma once
// Closing a work screen. With flag 0 (the editors: ESCI with nothing
// changed, the exit without question, the end of the exit write) the screen
// is unloaded and the main menu loaded and shown. With flag -1 (the live
// data between the steps of the guided calibration) the screen is unloaded
// and the current calibration step started, by the step starter that the
// calibration registers; without one nothing more happens.

#include <functional>

class Applicazione;
class Schermata;

void ChiudoFinestra(Schermata *schermata, int flag);

// The calibration's AvvioPassoTaratura, run by ChiudoFinestra with flag -1.
void ImpostoAvvioPassoTaratura(Applicazione &app, std::function<void(Applicazione &)> avvio);
