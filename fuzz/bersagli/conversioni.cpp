// Frames and the conversions between ECU bytes and numbers. Numbers go to
// bytes and back unchanged, bytes go to numbers and back unchanged, a frame
// we build carries its payload with a good checksum, the scales and periods
// undo each other, and the texts made of bytes keep every byte.
//
// Input: a count byte, two doubles, then bytes used as a payload / byte string.

#include "../Proprieta.h"
#include "link/Conversioni.h"
#include "link/Estrazione.h"
#include "link/Messaggio.h"
#include "platform/Ansi.h"

#include <algorithm>
#include <cmath>

namespace {

using Proprieta::esa;

// a and b agree to `relativo` of the largest of 1, a, b and `scala`.
bool vicino(double a, double b, double relativo, double scala = 0)
{
    return std::fabs(a - b) <= relativo * std::max({1.0, std::fabs(a), std::fabs(b), std::fabs(scala)});
}

void numeri(int conteggio, double v, double w)
{
    const QByteArray b = ConvertoNumeroInBytes(v, conteggio);
    VT_VERIFICA(b.size() == qMax(conteggio, 0), QString::number(b.size()));
    // Whole numbers of the count's range, and their negatives as two's complement.
    if (conteggio >= 1 && conteggio <= 6 && std::isfinite(v)) {
        const double tutti = std::pow(256.0, conteggio);
        const double k = std::fmod(std::floor(std::fabs(v)), tutti);
        VT_VERIFICA(ConvertoBytesInValore(ConvertoNumeroInBytes(k, conteggio)) == k, QString::number(k, 'g', 17));
        if (k > 0)
            VT_VERIFICA(ConvertoBytesInValore(ConvertoNumeroInBytes(-k, conteggio)) == tutti - k,
                        QString::number(k, 'g', 17));
    }
    if (std::isfinite(v) && std::fabs(v) < 1e300) {
        VT_VERIFICA(vicino(Converto255In1023(Converto1023In255(v)), v, 1e-12), QString::number(v, 'g', 17));
        const long long r = std::llround(std::fabs(v)) % 256;
        const double segno = ConvertoSegno(double(r));
        VT_VERIFICA(segno == (r & 0x80 ? -double(r & 0x7F) : double(r)), QString::number(r));
    }
    const double p = ConvertoPeriodo(v);
    VT_VERIFICA(p == -1 || std::isfinite(p), QString::number(v, 'g', 17));
    if (std::isfinite(v) && std::fabs(v) > 1e-300 && std::fabs(v) < 1e300 && p != -1)
        VT_VERIFICA(vicino(ConvertoPeriodo(p), v, 1e-12), QString::number(v, 'g', 17));
    // The straight line passes through both its points.
    const double x0 = v, x1 = w, y0 = w / 3, y1 = v / 7;
    const double a = Interpolo(x0, y1, y0, x1, x0);
    VT_VERIFICA(a == -1 || a == y0 || std::isfinite(a), QString::number(a));
    if (std::isfinite(x0) && std::isfinite(x1) && x0 != x1 && std::fabs(x0) < 1e100 && std::fabs(x1) < 1e100
        && std::fabs(x1 - x0) > 1e-100) {
        VT_VERIFICA(Interpolo(x0, y1, y0, x1, x0) == y0, QString::number(x0));
        VT_VERIFICA(vicino(Interpolo(x1, y1, y0, x1, x0), y1, 1e-9, y0), QString::number(x1));
    }
    VT_VERIFICA(Interpolo(v, w, v, 5.0, 5.0) == -1, QString());
}

void bytes(const QByteArray &b)
{
    VT_VERIFICA(ConvertoBytesInNumero(b) == ConvertoBytesInValore(b), esa(b));
    if (b.size() <= 6)
        VT_VERIFICA(ConvertoNumeroInBytes(ConvertoBytesInValore(b), int(b.size())) == b, esa(b));
    const QString esadecimale = CreoStringaEsadecimale(b);
    VT_VERIFICA(esadecimale == QString::fromLatin1(b.toHex().toUpper()), esadecimale);
    const QString testo = ConvertoBytesInTesto(b);
    VT_VERIFICA(testo.size() == b.size() && Ansi::encode(testo) == b, esa(b));
    if (b.size() >= 2) {
        const qint32 indirizzo = qint32(quint8(b[0])) << 8 | quint8(b[1]);
        VT_VERIFICA(CreoIndirizzo(indirizzo) == b.left(2), esa(b));
    }

    // A frame around the payload: whole, checked, and taken back by the
    // receiver (as from the ECU) with the same payload.
    for (const int direzione : {-1, 0}) {
        const QByteArray m = CreoMessaggio(b, direzione);
        if (b.size() > 121 || b.isEmpty()) {
            VT_VERIFICA(b.isEmpty() ? m.size() == 6 : m.isEmpty(), esa(m));
            continue;
        }
        VT_VERIFICA(m.size() == b.size() + 6 && (quint8(m[1]) & 0x7F) == m.size() && (quint8(m[1]) & 0x80), esa(m));
        VT_VERIFICA(CalcoloChecksum(m.mid(1, m.size() - 3)) == quint8(m[m.size() - 2]), esa(m));
        VT_VERIFICA(PayloadDi(m) == b, esa(m));
        if (direzione == 0) {
            QByteArray buffer = m;
            const auto preso = EstraggoMessaggio(buffer);
            VT_VERIFICA(preso && *preso == m && buffer.isEmpty(), esa(m));
        }
    }
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const int conteggio = int(in.byte() % 10) - 1;
    const double v = in.reale(), w = in.reale();
    numeri(conteggio, v, w);
    bytes(in.resto());
}

} // namespace

VT_BERSAGLIO(conversioni, nullptr, prova);
