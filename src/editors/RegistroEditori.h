#pragma once
// Registers the factories of the map and setting editors, so that the main
// menu opens them by name.

class Applicazione;

void RegistroSchermateEditori(Applicazione &app);
