#pragma once
// The serial line's pace: how long one byte takes at the port's settings, and
// the gaps that follow from it. A frame comes byte after byte (a live frame of
// 21 bytes takes about 22 ms at 9600 bit/s), so bytes short of a whole frame
// at a given moment are either a frame still on its way or bytes that stopped
// coming (an answer cut short): only a quiet line tells the two apart.

#include <QString>
#include <chrono>
#include <optional>

// The time one byte takes on a line with the settings "speed,parity,data,stop"
// ("9600,N,8,1": a start bit, 8 data bits, no parity bit and one stop bit, 10
// bits at 9600 bit/s, about 1.04 ms); nothing when the settings cannot be read.
std::optional<std::chrono::nanoseconds> TempoByte(const QString &impostazioni);
// The same, a line that cannot be read counting as "9600,N,8,1" (the program's
// default).
std::chrono::nanoseconds TempoByteOppure(const QString &impostazioni);

// The quiet after the last byte that tells that bytes short of a frame have
// stopped coming: a few byte times (Tempi::ByteQuieteLinea), no less than
// Tempi::QuieteLineaMinima (a serial adapter on USB hands bytes over in
// packets some milliseconds apart), and no more than the longest frame takes.
std::chrono::nanoseconds QuieteLinea(std::chrono::nanoseconds tempoByte);

// The longest a decision waits for bytes that were still arriving while the
// line keeps sending: a candidate frame is judged once its bytes are in (127
// at most), and the bytes before it that the receiver keeps are fewer than a
// frame, so two of the longest frames and one quiet gap settle them all.
std::chrono::nanoseconds AttesaMassimaLinea(std::chrono::nanoseconds tempoByte);

// A duration as a timer interval: whole milliseconds rounded up, at least 1.
int MillisecondiTimer(std::chrono::nanoseconds durata);
