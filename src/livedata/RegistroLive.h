#pragma once
// The live screens and the recording data sheet in the registry of screens:
// the main menu's live-data entries and the live screens open them by name.

class Applicazione;

void RegistroSchermateLive(Applicazione &app);
