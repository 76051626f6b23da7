#pragma once
// The idle editor: the engine-speed and throttle thresholds for entering and
// leaving idle, the lean and rich lambda thresholds, the idle control
// frequency and the motor steps per control. Codes 1 load, 2 apply and
// restore, 3 exit write; a failed load or exit write swaps ESCI for the
// second exit button.
//
// Its differences from the editor base: none beyond its rows. The throttle
// fields are locked when the ECU adapts its throttle range by itself, and
// their rows hidden (still checked and written) without a throttle sensor.

#include "editors/EditorBase.h"

// The rows, in write order (MP_Minimo.cpp).
RigheEditore RigheMinimo();
// The read batch of the load (12 reads, code 1; LettureMinimo.cpp).
TabellaLotto TabellaMinimo();

class MP_Minimo : public EditorBase {
    Q_OBJECT
public:
    explicit MP_Minimo(Applicazione &app);

    // Display format of DatoMinimo(Indice); empty for any other index.
    QString FormatoMinimo(int Indice) const { return FormatoCampo(QStringLiteral("DatoMinimo"), Indice); }
};
