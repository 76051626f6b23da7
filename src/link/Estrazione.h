#pragma once
// Taking whole frames out of a byte string: the receive buffer (frames from
// the ECU, checked) and the send queue (frames we built ourselves).

#include <QByteArray>
#include <optional>

// A frame taken off the send queue.
struct MessaggioEstratto {
    bool Trovato = false;
    QByteArray Dati; // the whole frame, 0x02 to 0x03; empty when none
};

// Takes the first frame off the queue: the bytes before the first 0x02 are
// dropped and the frame's length comes from its length byte. With no 0x02
// the queue stays as it is and nothing is found. (The caller logs the result.)
MessaggioEstratto TolgoMessaggioDaCoda(QByteArray &coda);

// The most bytes the receive buffer keeps between two reads: a few of the
// longest frames.
constexpr qsizetype MassimoBufferRicezione = 4 * 127;

// One pass of the receive extraction over the buffer, changed in place:
// answers the next whole frame from the ECU with a valid checksum, or nothing
// when this receive event's work stops (no start byte - the bytes are
// dropped, none of them can start a frame -, frame incomplete, frame not from
// the ECU - the whole buffer is emptied -, wrong end byte - its bytes are
// dropped -, wrong checksum - the frame is dropped). The bytes behind a bad
// frame wait for the next read; should they be more than
// MassimoBufferRicezione, only the newest that many are kept. A start byte
// whose length field is below 7 (no room for a command letter) is dropped and
// the search goes on behind it.
std::optional<QByteArray> EstraggoMessaggio(QByteArray &buffer);

// The payload of a whole frame: the bytes between the address pair and the checksum.
QByteArray PayloadDi(const QByteArray &messaggio);
