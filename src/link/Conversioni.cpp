/*
 * Implements the conversions between ECU bytes and numbers declared alongside. A big-endian
 * accumulator serves both byte readers. The byte splitter works down from the low end with floor
 * division by 256 and a half-to-even rounding. The scaling, period, sign and interpolation helpers
 * answer -1 in place of a division by zero or a non-finite result.
 */
#include "link/Conversioni.h"

#include "platform/Ansi.h"

#include <cmath>
#include <limits>

namespace {

// Nearest integer, a half to the even neighbour (the ECU tools' integer
// conversion), independent of the floating-point rounding mode.
double arrotondoPari(double x)
{
    // Worked cases: 2.5 gives floor 2, difference 0.5, 2 is even, so 2. 3.5 gives 4. -0.5 gives
    // floor -1, and fmod(-1, 2) is -1, so the answer is 0.
    const double basso = std::floor(x);
    const double differenza = x - basso;
    if (differenza < 0.5)
        return basso;
    if (differenza > 0.5)
        return basso + 1.0;
    return std::fmod(basso, 2.0) == 0.0 ? basso : basso + 1.0;
}

double valoreBigEndian(const QByteArray &bytes)
{
    double v = 0;
    for (char b : bytes)
        v = v * 256.0 + double(quint8(b));
    return v;
}

} // namespace

QByteArray ConvertoNumeroInBytes(double valore, int conteggio)
{
    if (conteggio <= 0)
        return {};
    QByteArray risultato(conteggio, '\0');
    if (!std::isfinite(valore))
        return risultato;
    // Traced with 258 and a count of 2: at index 1, q is 1 and r is 2; at index 0, q is 0 and r is
    // 1; the result is 01 02. With -1 and a count of 1, q is -1 and r is 255, which gives FF.
    for (int i = conteggio - 1; i >= 0; --i) {
        const double q = std::floor(valore / 256.0);
        double r = valore - 256.0 * q;
        if (r > 255.0)
            r = 255.0;
        risultato[i] = char(quint8(arrotondoPari(r)));
        valore = q;
    }
    return risultato;
}

double ConvertoBytesInNumero(const QByteArray &bytes)
{
    return valoreBigEndian(bytes);
}

double ConvertoBytesInValore(const QByteArray &bytes)
{
    return valoreBigEndian(bytes);
}

double Converto1023In255(double x)
{
    return x * 255.0 / 1023.0;
}

double Converto255In1023(double x)
{
    return x * 1023.0 / 255.0;
}

double ConvertoPeriodo(double x)
{
    if (x == 0.0)
        return -1;
    const double risultato = 1000.0 / (x * 1.024);
    return std::isfinite(risultato) ? risultato : -1;
}

double ConvertoSegno(double x)
{
    if (!std::isfinite(x) || std::fabs(x) > double(std::numeric_limits<qint32>::max()))
        return x;
    // The range test above keeps this qint32 conversion within range.
    const auto k = qint32(arrotondoPari(x));
    if (k & 0x80)
        return double(-(k & 0x7F));
    return x;
}

double Interpolo(double x, double y1, double y0, double x1, double x0)
{
    if (x1 == x0)
        return -1;
    const double risultato = (x - x0) * (y1 - y0) / (x1 - x0) + y0;
    return std::isfinite(risultato) ? risultato : -1;
}

QString CreoStringaEsadecimale(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString ConvertoBytesInTesto(const QByteArray &bytes)
{
    return Ansi::decode(bytes);
}
