/*
 * Builds the software image from checked S1 records and writes it out. PreparoFileSoftware reads
 * the file, then ImmagineSoftware lays the records over an erased image with the identification
 * bytes patched in, and the result is written as a hex block file.
 */
#include "archives/ImmagineSoftware.h"
#include "core/StatoProgramma.h"

using namespace BlocchiEsadecimali;

namespace {
QByteArray campo(const QByteArray &testo, int lunghezza)
{
    // The text is cut to the length, then padded with blanks: "AB" in a field of 4 becomes "AB  ".
    return testo.left(lunghezza).leftJustified(lunghezza, ' ');
}
}

QByteArray ByteIdentificazione(const Identificazione &id)
{
    return campo(id.Campo3, 14) + campo(id.Campo4, 10) + campo(id.Campo5, 4);
}

ImmagineEsadecimale ImmagineSoftware(const QList<RecordS1> &record, const Identificazione &id)
{
    const QByteArray identificazione = ByteIdentificazione(id);
    ImmagineEsadecimale immagine(BaseSoftware, BlocchiSoftware);
    for (const RecordS1 &r : record) {
        for (int k = 0; k < r.dati.size(); ++k) {
            const int a = r.indirizzo + k;
            // 14 + 10 + 4 = 28 bytes cover 0xC040..0xC05B, so a - Inizio stays within 0..27.
            const bool patch = a >= AreaIdentificazione::Inizio && a <= AreaIdentificazione::Fine;
            immagine.impostoByte(a, patch ? quint8(identificazione[a - AreaIdentificazione::Inizio])
                                          : quint8(r.dati[k]));
        }
    }
    return immagine;
}

SoftwarePreparato PreparoFileSoftware(const QString &fileS19, const QString &fileImmagine,
                                      const Identificazione &id)
{
    SoftwarePreparato p;
    p.lettura = LeggoFileS19(fileS19, BaseSoftware, FineSoftware);
    // On a read fault nothing is written: scritto stays false and the image stays all 0xFF.
    if (!p.lettura.ok())
        return p;
    p.immagine = ImmagineSoftware(p.lettura.record, id);
    p.scritto = p.immagine.scrivoFile(fileImmagine, &p.erroreScrittura);
    return p;
}
