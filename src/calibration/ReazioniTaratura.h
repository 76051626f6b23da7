#pragma once
// The calibration's part of the live-data handler: what a frame's status
// byte does to the running calibration (ReazioniTaratura.cpp).

class Applicazione;

// Status 0: a single-step calibration still open ends with a message.
void RitornoStatoNormale(Applicazione &app);
// Any other status: the running step's screen and the flow between steps.
void ReazioniStato(Applicazione &app);
