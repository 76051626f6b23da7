/*
 * Derives the serial line's timing from a settings string of the form speed,parity,data,stop. It
 * gives the time one byte takes, with a fallback of 9600,N,8,1. From that time it scales the
 * silence and the longest wait that the receiver uses, and it turns durations into timer
 * intervals.
 */
#include "link/Linea.h"
#include "core/Tempi.h"
#include "link/Estrazione.h"

#include <QStringList>
#include <algorithm>
#include <limits>

using std::chrono::nanoseconds;

std::optional<nanoseconds> TempoByte(const QString &impostazioni)
{
    const QStringList campi = impostazioni.split(QLatin1Char(','));
    if (campi.size() != 4)
        return std::nullopt;
    bool velocitaLetta = false, datiLetti = false, stopLetti = false;
    const qint64 velocita = campi[0].trimmed().toLongLong(&velocitaLetta);
    const int dati = campi[2].trimmed().toInt(&datiLetti);
    // Stop bits in halves: 1, 1.5 or 2.
    const double stop = campi[3].trimmed().toDouble(&stopLetti);
    const QString parita = campi[1].trimmed().toUpper();
    if (!velocitaLetta || velocita <= 0 || !datiLetti || dati < 5 || dati > 8 || !stopLetti
        || (stop != 1 && stop != 1.5 && stop != 2) || parita.size() != 1
        || !QStringLiteral("NEOMS").contains(parita)) // never shown
        return std::nullopt;
    // A start bit, the data bits, a parity bit unless none, the stop bits.
    const double bit = 1 + dati + (parita == QLatin1String("N") ? 0 : 1) + stop;
    // Worked case: 9600,N,8,1 makes 10 bits, and 10e9 / 9600 rounds to 1041667 ns.
    return nanoseconds(qint64(bit * 1e9 / double(velocita) + 0.5));
}

nanoseconds TempoByteOppure(const QString &impostazioni)
{
    // This is computed once, from a literal that passes every check above.
    static const nanoseconds predefinito = *TempoByte(QStringLiteral("9600,N,8,1"));
    return TempoByte(impostazioni).value_or(predefinito);
}

nanoseconds QuieteLinea(nanoseconds tempoByte)
{
    const nanoseconds pochiByte = tempoByte * int(Tempi::ByteQuieteLinea);
    const nanoseconds minima = std::chrono::milliseconds(int(Tempi::QuieteLineaMinima));
    // The quiet time is at least QuieteLineaMinima milliseconds and never longer than the time of
    // one longest frame.
    return std::min(std::max(pochiByte, minima), tempoByte * FormatoMessaggio::LunghezzaMassima);
}

nanoseconds AttesaMassimaLinea(nanoseconds tempoByte)
{
    // This adds the bytes of one longest frame, the bytes the buffer may already hold, and the
    // quiet time.
    return tempoByte * (FormatoMessaggio::LunghezzaMassima + MassimoBufferRicezione) + QuieteLinea(tempoByte);
}

int MillisecondiTimer(nanoseconds durata)
{
    // Rounding up keeps the timer from firing before the duration has passed. The clamp keeps the
    // interval from 1 up to the largest int.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(durata).count();
    return int(std::clamp<qint64>(ms, 1, std::numeric_limits<int>::max()));
}
