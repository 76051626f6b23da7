#pragma once
// Frames damaged on the line, as the receiver may find them ahead of the good
// ones: a live frame of the ECU with one data byte changed, the same with a
// wrong end byte, our own read of 00A0 heard back, and a false start byte.

#include "link/Messaggio.h"

#include <QByteArray>
#include <QList>
#include <utility>

namespace FrameGuasti {

inline QByteArray Vivo()
{
    return CreoMessaggio(QByteArray::fromHex("64000352020003FF780503070102") + char(9), 0);
}

inline QByteArray DatoCambiato()
{
    QByteArray m = Vivo();
    m[9] = char(m[9] ^ 0x40);
    return m;
}

inline QByteArray FineErrata()
{
    QByteArray m = Vivo();
    m[m.size() - 1] = 0x13;
    return m;
}

inline QByteArray EcoLettura()
{
    return CreoMessaggio(QByteArray::fromHex("5200A002"));
}

// A start byte, as from the ECU, that claims 127 bytes: what follows it is
// held until that many have come or the line falls silent.
inline QByteArray FalsoInizio()
{
    return QByteArray::fromHex("02FFF13A6400");
}

// Each with its name, for the rows of a table.
inline QList<std::pair<QByteArray, QByteArray>> Tutti()
{
    return {{"changed data byte", DatoCambiato()},
            {"wrong end byte", FineErrata()},
            {"echo of our R 00A0", EcoLettura()},
            {"false start claiming 127 bytes", FalsoInizio()}};
}

} // namespace FrameGuasti
