#pragma once
// Software-file fixtures: well-formed S1 lines built from an address and data.

#include <QByteArray>

// "S1", count, address, data, checksum in upper-case hexadecimal; no line end.
QByteArray RigaS1(int indirizzo, const QByteArray &dati);
