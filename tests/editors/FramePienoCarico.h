#pragma once
// The frames of the full-load editor's write batch for one set of values:
// entry speed 3000, exit speed 2500, entry and exit throttle 200 and 150,
// lean and rich threshold 100 and 180 (probe type 0), type 0, entry mode 0,
// reset position 120, breakpoints 1000 .. 7000, throttle values 0, 36, 73,
// 109, 146, 182, 219, 255 and motor steps 60 .. 130.

#include <QByteArrayList>

// The RAM pass, in the batch's order.
inline const QByteArrayList FrameRamPienoCarico = {
    "02 8C 3A F1 57 00 AC 02 0B B8 7F 03",
    "02 8C 3A F1 57 00 AE 02 09 C4 8B 03",
    "02 8C 3A F1 57 00 A8 02 03 22 DD 03",
    "02 8C 3A F1 57 00 AA 02 02 5A 16 03",
    "02 8C 3A F1 57 00 B0 02 01 91 52 03",
    "02 8C 3A F1 57 00 B2 02 02 D2 96 03",
    "02 8B 3A F1 57 01 30 01 00 3F 03",
    "02 8B 3A F1 57 01 2F 01 00 3E 03",
    "02 8B 3A F1 57 01 35 01 78 BC 03",
    "02 98 3A F1 57 01 37 0E 03 E8 07 D0 0B B8 0F A0 13 88 17 70 1B 58 29 03",
    "02 9A 3A F1 57 C2 00 10 00 00 00 90 01 25 01 B5 02 4A 02 DA 03 6F 03 FF F6 03",
    "02 92 3A F1 57 C2 20 08 3C 46 50 5A 64 6E 78 82 F6 03",
};

// The EEPROM frame that follows each RAM frame when both memories are written.
inline const QByteArrayList FrameEepromPienoCarico = {
    "02 8C 3A F1 57 C1 2C 02 0B B8 C0 03",
    "02 8C 3A F1 57 C1 2E 02 09 C4 CC 03",
    "02 8C 3A F1 57 C1 1C 02 03 22 12 03",
    "02 8C 3A F1 57 C1 1E 02 02 5A 4B 03",
    "02 8C 3A F1 57 C1 3C 02 01 91 9F 03",
    "02 8C 3A F1 57 C1 3E 02 02 D2 E3 03",
    "02 8B 3A F1 57 C1 42 01 00 11 03",
    "02 8B 3A F1 57 C1 41 01 00 10 03",
    "02 8B 3A F1 57 C1 0F 01 78 56 03",
    "02 98 3A F1 57 C2 10 0E 03 E8 07 D0 0B B8 0F A0 13 88 17 70 1B 58 C3 03",
    "02 9A 3A F1 57 C2 00 10 00 00 00 90 01 25 01 B5 02 4A 02 DA 03 6F 03 FF F6 03",
    "02 92 3A F1 57 C2 20 08 3C 46 50 5A 64 6E 78 82 F6 03",
};

// Both passes: each RAM frame followed by its EEPROM frame.
inline QByteArrayList FrameRamEepromPienoCarico()
{
    QByteArrayList out;
    for (int i = 0; i < FrameRamPienoCarico.size(); ++i)
        out << FrameRamPienoCarico[i] << FrameEepromPienoCarico[i];
    return out;
}
