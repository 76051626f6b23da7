#pragma once
// Serial settings from the settings file, and opening the port.

#include <QString>

class Applicazione;

// Fills ImpostazioniSeriale from [SERIALE] Porta and BaudRate.
void LeggoParametriSeriale(Applicazione &app);
// (Re)opens the serial control with ImpostazioniSeriale; a failure is shown in
// the system's message box and leaves the port closed.
void AproPortaSeriale(Applicazione &app);
// The settings string of ImpostazioniSeriale, for example "9600,N,8,1".
QString StringaImpostazioni(const Applicazione &app);
// The device a port number opens: key COMn of [PORTE] in the settings file,
// else /dev/ttyS{n-1}.
QString DispositivoPorta(const Applicazione &app, int porta);
