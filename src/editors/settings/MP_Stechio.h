#pragma once
// The stoichiometry sample-count editor: how many stoichiometric, lean and
// rich samples the ECU's mixture control counts (1..255 each, one byte).
// Codes 181 load, 182 apply and restore, 183 exit write. A counter editor
// (EditorContatori.h): no key preview, no minus sign, failures as text only.
//
// Its own: APPLICA and RIPRISTINA write RAM; ESCI writes RAM and EEPROM
// whether answered Yes (the edited values) or No (the values read). The
// EEPROM cells do not follow the field order: 0xC105, 0xC104, 0xC106.

#include "editors/settings/EditorContatori.h"

class MP_Stechio : public EditorContatori {
    Q_OBJECT
public:
    explicit MP_Stechio(Applicazione &app);

    static const Scheda &scheda();

    // Display format of DatoStechio(Indice); empty for any other index.
    QString FormatoStechio(int Indice) const { return FormatoCampo(QStringLiteral("DatoStechio"), Indice); }
};
