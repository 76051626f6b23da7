#pragma once
// The table of the sixteen live-data channels: names and units from the
// language file, display ranges, chart-axis divisions and margins, format and
// the bytes each channel takes in the live-data payload.

#include "core/Canale.h"

class Applicazione;

// Fills the sixteen rows of the application's channel table (at start-up).
void LeggoParametriCanali(Applicazione &app);
