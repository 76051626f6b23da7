#pragma once
// Registers the factories of the programming and archive screens by their names.

class Applicazione;

void RegistroSchermateArchivi(Applicazione &app);
