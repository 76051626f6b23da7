#pragma once
// The live screens in the registry of screens: the main menu's live-data
// entries open them by name.

class Applicazione;

void RegistroSchermateLive(Applicazione &app);
