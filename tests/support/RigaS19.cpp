/*
 * Builds an S1 record. The count covers the two address bytes, the data and the checksum (2 data
 * bytes give 05), and the checksum is the inverted low byte of the sum.
 */
#include "RigaS19.h"

QByteArray RigaS1(int indirizzo, const QByteArray &dati)
{
    QByteArray b;
    b.append(char(dati.size() + 3));
    b.append(char((indirizzo >> 8) & 0xFF));
    b.append(char(indirizzo & 0xFF));
    b.append(dati);
    unsigned somma = 0;
    for (char c : b)
        somma += quint8(c);
    b.append(char(~somma & 0xFF));
    return "S1" + b.toHex().toUpper();
}
