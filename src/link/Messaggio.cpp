/*
 * Builds ECU frames byte by byte. CreoMessaggio assembles the body (length byte, address pair,
 * payload), sums it with CalcoloChecksum, and wraps it in the start and end bytes. CreoIndirizzo
 * splits an address into its two payload bytes.
 */
#include "link/Messaggio.h"

QByteArray CreoMessaggio(const QByteArray &payload, int direzione)
{
    if (payload.size() > FormatoMessaggio::PayloadMassimo)
        return {};

    QByteArray corpo;
    corpo.reserve(payload.size() + 3);
    if (direzione == -1) {
        corpo.append(char(FormatoMessaggio::IndirizzoPC));
        corpo.append(char(FormatoMessaggio::IndirizzoCentralina));
    } else {
        corpo.append(char(FormatoMessaggio::IndirizzoCentralina));
        corpo.append(char(FormatoMessaggio::IndirizzoPC));
    }
    corpo.append(payload);
    // The body here is the address pair plus the payload; the 4 adds start, length, checksum and
    // end. A 'V' payload gives 3 + 4 = 7, sent as 0x87, and a 121-byte payload gives 127 (0x7F).
    const int lunghezza = int(corpo.size()) + 4;
    corpo.prepend(char(lunghezza | 0x80));

    QByteArray messaggio;
    messaggio.reserve(lunghezza);
    messaggio.append(FormatoMessaggio::InizioMessaggio);
    messaggio.append(corpo);
    // The sum is taken after the length byte was prepended, so it covers the length, addresses and
    // payload, but not the start or end byte.
    messaggio.append(char(CalcoloChecksum(corpo)));
    messaggio.append(FormatoMessaggio::FineMessaggio);
    return messaggio;
}

int CalcoloChecksum(const QByteArray &bytes)
{
    unsigned somma = 0;
    for (char b : bytes)
        somma += quint8(b);
    return int(somma & 0xFF);
}

QByteArray CreoIndirizzo(qint32 indirizzo)
{
    QByteArray risultato(2, '\0');
    risultato[0] = char((indirizzo >> 8) & 0xFF);
    risultato[1] = char(indirizzo & 0xFF);
    return risultato;
}
