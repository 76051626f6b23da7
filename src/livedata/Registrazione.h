#pragma once
// The recording ring of live samples.

class Applicazione;

// Empties the ring: no newest slot, every slot marked empty (values are kept).
void AzzeroRegistrazione(Applicazione &app);
