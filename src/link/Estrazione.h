#pragma once
// Taking whole frames out of a byte string: the receive buffer (frames from
// the ECU, checked) and the send queue (frames we built ourselves).

#include "link/Messaggio.h"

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

// What the receiver knows of the bytes still to come.
enum class Linea {
    Attiva,     // more may arrive at any moment (a receive event)
    Silenziosa, // a timer ran out: what the buffer holds is all there is for now
};

// The most bytes the receive buffer keeps between two reads: one frame that
// has not arrived whole, less its last byte.
constexpr qsizetype MassimoBufferRicezione = FormatoMessaggio::LunghezzaMassima - 1;

// The receive extraction, over the buffer changed in place: answers the next
// whole frame from the ECU (address pair F1 3A, end byte 0x03, checksum
// right), or nothing once no frame can be taken now. A frame is a candidate
// only at a start byte 0x02; the bytes before the first start byte are
// dropped, as is a buffer with none (no byte of it can start a frame). A
// rejected candidate costs only its own bytes and the search goes on behind
// it, so every good frame is handed out, in order, however many bad ones come
// before it in the same read:
// - an echo of one of our own frames (address pair 3A F1, end byte and
//   checksum right) is dropped whole;
// - any other candidate that fails - another address pair, a length field
//   below 7 (no room for a command letter), a wrong end byte or checksum - may
//   owe its extent to a damaged length byte, so only its start byte goes and
//   the search resumes at the next 0x02 (a frame lost a byte, say: the next
//   frame's start then still counts).
// A candidate whose length reaches past the buffer's end waits for the rest,
// and the buffer then holds fewer than MassimoBufferRicezione + 1 bytes. A
// false start byte (damage inside a frame) may claim up to 127 bytes and so
// holds the frames behind it back until that many have arrived, when it is
// judged as above; the ECU sends frames one after another, never one inside
// another, so once the line is silent (Linea::Silenziosa) a candidate still
// incomplete that has a whole checked frame behind it is no frame: its bytes
// up to that frame are dropped and the frames behind it are handed out. (A
// frame of the ECU still on its way at that moment, whose bytes so far hold a
// whole frame in its data, would be cut; it is late by then anyway. The
// request time-out takes the line for silent only once it has been quiet for
// a few byte times, see Collegamento::TimeOutReq_Timer.)
// With `scartati`, the bytes that this call dropped as no frame (every byte
// that leaves the buffer other than the frame answered and the echoes of our
// own frames) are appended to it, in their order on the line: they came
// ahead of the frame answered.
std::optional<QByteArray> EstraggoMessaggio(QByteArray &buffer, Linea linea = Linea::Attiva,
                                            QByteArray *scartati = nullptr);

// The payload of a whole frame: the bytes between the address pair and the checksum.
QByteArray PayloadDi(const QByteArray &messaggio);
