#pragma once
// The cut-off editor: the engine-speed and throttle thresholds for entering
// and leaving the overrun cut-off, the motor position during it and the
// cut-off type (TipoCO: item 1 is the byte 0x00, item 0 any other byte, and
// is written as 0xFF when chosen; the item read goes back as the byte read). Codes 31 load, 32 apply and restore, 33 exit write; a
// failed load or exit write swaps ESCI for the second exit button.
//
// Its differences from the editor base: the list's click rule; the check
// tests the fields, then the list. Its load's last reply also sets the lower
// limit of the idle editor's exit throttle threshold (TpsUscitaMinimo).

#include "editors/EditorBase.h"

// The rows, in write order (MP_CutOff.cpp).
RigheEditore RigheCutOff();
// The read batch of the load (9 reads, code 31; LettureCutOff.cpp).
TabellaLotto TabellaCutOff();

class MP_CutOff : public EditorBase {
    Q_OBJECT
public:
    explicit MP_CutOff(Applicazione &app);

    // Display format of DatoCutOff(Indice); empty for any other index.
    QString FormatoCutOff(int Indice) const { return FormatoCampo(QStringLiteral("DatoCutOff"), Indice); }

    // The choice of the cut-off type (by the user, the read reply, RIPRISTINA).
    Q_INVOKABLE void TipoCO_Click() { RegolaScelta(QStringLiteral("TipoCO")); }
};
