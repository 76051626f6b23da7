/*
 * Turns S-record text into a checked list of S1 records. LeggoFileS19 opens the file, refuses it
 * by size before reading, and passes its bytes to LeggoS19, which splits them into lines and gives
 * each S1 line to leggoRecord to decode and check. The first faulty line ends the read with its
 * number and no records. A read whose records put no data byte inside primo..ultimo is refused as
 * a whole.
 */
#include "archives/FileS19.h"
#include "archives/ImmagineEsadecimale.h"
#include "platform/Cammino.h"

#include <QFile>

#include <unistd.h>

namespace {

// The S1 record of one line (without its line end), or the error it has.
ErroreS19 leggoRecord(QByteArrayView riga, RecordS1 &record)
{
    // "S1", count, 4 address digits, checksum: at least 10 characters.
    if (riga.size() < 10 || riga.size() % 2 != 0)
        return ErroreS19::Sintassi;
    QByteArray byte;
    // Two digits after "S1" make one byte, so a line of 10 characters gives 4 bytes: the count,
    // two address bytes and the checksum.
    byte.reserve(riga.size() / 2 - 1);
    // The even length keeps i + 1 inside the line.
    for (qsizetype i = 2; i < riga.size(); i += 2) {
        const int alto = ValoreCifraEsadecimale(riga[i]);
        const int basso = ValoreCifraEsadecimale(riga[i + 1]);
        if (alto < 0 || basso < 0)
            return ErroreS19::Sintassi;
        byte.append(char(alto * 16 + basso));
    }
    // The count covers every byte after itself; in the 4-byte case it must be 3, which leaves no
    // data.
    if (quint8(byte[0]) != byte.size() - 1)
        return ErroreS19::Conteggio;
    unsigned somma = 0;
    for (qsizetype i = 0; i + 1 < byte.size(); ++i)
        somma += quint8(byte[i]);
    // Worked: a count of 3 and address bytes 0x00 0x00 sum to 3, so the checksum must be 0xFC.
    if (quint8(~somma & 0xFF) != quint8(byte.back()))
        return ErroreS19::Checksum;
    record.indirizzo = (quint8(byte[1]) << 8) | quint8(byte[2]);
    record.dati = byte.mid(3, byte.size() - 4);
    return ErroreS19::Nessuno;
}

} // namespace

LetturaS19 LeggoS19(const QByteArray &contenuto, int primo, int ultimo)
{
    LetturaS19 r;
    bool nellArea = false;
    int numero = 0;
    qsizetype inizio = 0;
    const qsizetype n = contenuto.size();
    while (inizio < n) {
        // A line ends at CR LF, CR or LF.
        qsizetype fine = inizio;
        while (fine < n && contenuto[fine] != '\r' && contenuto[fine] != '\n')
            ++fine;
        QByteArrayView riga(contenuto.constData() + inizio, fine - inizio);
        // Every line is counted, S1 or not, so the number reported is the line's place in the
        // file.
        ++numero;
        inizio = fine;
        if (inizio < n && contenuto[inizio] == '\r')
            ++inizio;
        if (inizio < n && contenuto[inizio] == '\n')
            ++inizio;

        while (!riga.isEmpty() && (riga.back() == ' ' || riga.back() == '\t'))
            riga.chop(1);
        // S0 or S9 lines, blank lines and lines with leading blanks are all skipped.
        if (!riga.startsWith("S1"))
            continue;
        RecordS1 record;
        record.riga = numero;
        if (const ErroreS19 e = leggoRecord(riga, record); e != ErroreS19::Nessuno) {
            r.errore = e;
            r.riga = numero;
            r.record.clear();
            return r;
        }
        const int ultimoDato = record.indirizzo + int(record.dati.size()) - 1;
        // A record at 0xBFF0 with 32 bytes ends at 0xC00F, so it overlaps 0xC000..0xF6FF; an empty
        // record never counts.
        nellArea = nellArea || (!record.dati.isEmpty() && record.indirizzo <= ultimo && ultimoDato >= primo);
        r.record.append(std::move(record));
    }
    if (!nellArea) {
        r.errore = ErroreS19::NessunDatoNellArea;
        r.record.clear();
    }
    return r;
}

LetturaS19 LeggoFileS19(const QString &percorso, int primo, int ultimo)
{
    LetturaS19 r;
    // Never waited on: a pipe or device at the name cannot be read.
    Cammino::Esito e;
    QFile f;
    if (!Cammino::AproPerLeggere(f, percorso, &e, true)) {
        r.errore = ErroreS19::FileIlleggibile;
        return r;
    }
    // The size is checked before readAll, so an oversized file is never loaded; riga stays 0 for
    // file errors.
    if (f.size() > DimensioneMassimaS19) {
        r.errore = ErroreS19::FileTroppoGrande;
        return r;
    }
    const QByteArray contenuto = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.errore = ErroreS19::FileIlleggibile;
        return r;
    }
    return LeggoS19(contenuto, primo, ultimo);
}
