#pragma once
// The full-load inhibition editor: the two counters of the full-load
// inhibition (from start-up, and during full load; 0..10000 each, two
// bytes). Codes 191 load, 192 apply and restore, 193 exit write. A counter
// editor (EditorContatori.h): no key preview, no minus sign, failures as
// text only.
//
// Its own: the counters live only in the ECU's EEPROM, so every read and
// every write of this screen goes there: APPLICA and RIPRISTINA already
// store the values for good, and ESCI writes the edited (Yes) or the read
// (No) values there once more.

#include "editors/settings/EditorContatori.h"

class MP_InibizPC : public EditorContatori {
    Q_OBJECT
public:
    explicit MP_InibizPC(Applicazione &app);

    static const Scheda &scheda();

    // Display format of DatoInibizionePC(Indice); empty for any other index.
    QString FormatoInibizionePC(int Indice) const
    {
        return FormatoCampo(QStringLiteral("DatoInibizionePC"), Indice);
    }
};
