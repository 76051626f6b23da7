#pragma once
// Conversions between ECU byte strings and the numbers and texts the screens show.

#include <QByteArray>
#include <QString>

// Exactly `conteggio` bytes, most significant first. Byte by byte from the
// low end: q = floor(v / 256), r = v - 256q (at most 255), the byte is r
// rounded half to even, v = q. A negative value gives its two's complement,
// a value of 256^conteggio or more loses its high part, a fraction is rounded
// per byte and never carries. A count of 0 or less gives an empty array; a
// value that is not a finite number gives zero bytes.
QByteArray ConvertoNumeroInBytes(double valore, int conteggio);

// Unsigned big-endian value of the bytes (0 for an empty array). The first
// serves the live data, the second the read replies; they behave identically.
double ConvertoBytesInNumero(const QByteArray &bytes);
double ConvertoBytesInValore(const QByteArray &bytes);

// 10-bit ECU value to the 0..255 display scale and back; not rounded.
double Converto1023In255(double x);
double Converto255In1023(double x);

// 1000 / (x * 1.024): step frequency to timer period and back; -1 when x is 0
// or the result is not a finite number.
double ConvertoPeriodo(double x);

// Sign-magnitude byte: with k = x rounded half to even, -(k And 0x7F) when
// bit 7 of k is set, otherwise x unchanged. A value too large to round to an
// integer is returned unchanged.
double ConvertoSegno(double x);

// The straight line through (x0, y0) and (x1, y1) at x; -1 when x1 = x0 or the
// result is not a finite number.
double Interpolo(double x, double y1, double y0, double x1, double x0);

// Two upper-case hexadecimal digits per byte, no separators.
QString CreoStringaEsadecimale(const QByteArray &bytes);

// One character per byte, Windows-1252.
QString ConvertoBytesInTesto(const QByteArray &bytes);
