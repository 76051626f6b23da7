#pragma once
// The software image sent by a download: the S1 data of a software file laid
// into the area 0xC000..0xF6FF (bytes outside it are dropped; a later line
// overwrites an earlier one; what no line covers stays 0xFF), with the ECU's
// identification patched into 0xC040..0xC05B: Campo3 (14 characters) from
// 0xC040, Campo4 (10) from 0xC04E, Campo5 (4) from 0xC058, each padded with
// blanks. Every line that covers any byte of that area gets the
// identification bytes it covers; bytes of the area that no line covers
// stay 0xFF.

#include "archives/FileS19.h"
#include "archives/ImmagineEsadecimale.h"

struct Identificazione;

namespace AreaIdentificazione {
constexpr int Inizio = 0xC040;
constexpr int Fine = 0xC05B;
}

// The 28 identification bytes, from 0xC040.
QByteArray ByteIdentificazione(const Identificazione &id);

ImmagineEsadecimale ImmagineSoftware(const QList<RecordS1> &record, const Identificazione &id);

// Reads and checks the software file, builds its image and writes it as the
// hex block file `fileImmagine` (replaced whole or not at all). The answer
// tells what went wrong: a fault of the software file (lettura), or the
// image not written (scritto false; why, naming the file, in erroreScrittura).
struct SoftwarePreparato {
    LetturaS19 lettura;
    bool scritto = false;
    QString erroreScrittura;
    ImmagineEsadecimale immagine{BlocchiEsadecimali::BaseSoftware, BlocchiEsadecimali::BlocchiSoftware};
    bool ok() const { return lettura.ok() && scritto; }
};
SoftwarePreparato PreparoFileSoftware(const QString &fileS19, const QString &fileImmagine,
                                      const Identificazione &id);
