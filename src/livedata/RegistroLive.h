#pragma once
// Registers the factories of the live-data screens by their names.

class Applicazione;

void RegistroSchermateLive(Applicazione &app);
