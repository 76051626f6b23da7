#pragma once
// The table of the sixteen live-data channels: names and units from the
// language file, display ranges, chart-axis divisions and margins, format and
// the bytes each channel takes in the live-data payload.

#include "core/Canale.h"

class Applicazione;

// Fills the sixteen rows of the application's channel table (at start-up).
// From then on the names and units follow the language: a language chosen
// later renames the channels (LeggoNomiCanali), so that every screen opened
// after it shows the new names.
void LeggoParametriCanali(Applicazione &app);

// The channels' names and units from the current language file; the rest of
// the table is left as it is.
void LeggoNomiCanali(Applicazione &app);

// A channel's caption on a chart axis: "name [unit]", or the name alone for a
// channel without a unit.
QString EtichettaCanale(const Canale &c);
