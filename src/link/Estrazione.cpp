#include "link/Estrazione.h"

namespace {
constexpr int LunghezzaMinima = FormatoMessaggio::LunghezzaFissa + 1; // room for the letter
constexpr int PosizioneIndirizzo = 2;                                // 0-based
constexpr int Intestazione = 4; // start, length and address pair: enough to judge a start

// Who a candidate comes from, by its address pair.
enum class Mittente { Centralina, Eco, Nessuno };

Mittente mittente(const char *b)
{
    const quint8 primo = quint8(b[PosizioneIndirizzo]), secondo = quint8(b[PosizioneIndirizzo + 1]);
    if (primo == FormatoMessaggio::IndirizzoCentralina && secondo == FormatoMessaggio::IndirizzoPC)
        return Mittente::Centralina;
    if (primo == FormatoMessaggio::IndirizzoPC && secondo == FormatoMessaggio::IndirizzoCentralina)
        return Mittente::Eco;
    return Mittente::Nessuno;
}

int lunghezzaDi(const char *b)
{
    return quint8(b[1]) & 0x7F;
}

// The `lunghezza` bytes at `b` close with the end byte and carry the right
// checksum (length byte to payload end).
bool controllato(const char *b, int lunghezza)
{
    return b[lunghezza - 1] == FormatoMessaggio::FineMessaggio
           && CalcoloChecksum(QByteArray::fromRawData(b + 1, lunghezza - 3)) == quint8(b[lunghezza - 2]);
}

// The first start byte at or after `da` that begins a whole checked frame
// (either direction) lying inside the buffer; -1 when there is none.
qsizetype primoFrameIntero(const QByteArray &buffer, qsizetype da)
{
    for (qsizetype q = buffer.indexOf(FormatoMessaggio::InizioMessaggio, da); q >= 0;
         q = buffer.indexOf(FormatoMessaggio::InizioMessaggio, q + 1)) {
        const qsizetype resto = buffer.size() - q;
        if (resto < Intestazione)
            return -1;
        const char *b = buffer.constData() + q;
        const int lunghezza = lunghezzaDi(b);
        if (mittente(b) != Mittente::Nessuno && lunghezza >= LunghezzaMinima && lunghezza <= resto
            && controllato(b, lunghezza))
            return q;
    }
    return -1;
}
}

MessaggioEstratto TolgoMessaggioDaCoda(QByteArray &coda)
{
    MessaggioEstratto r;
    const qsizetype inizio = coda.indexOf(FormatoMessaggio::InizioMessaggio);
    if (inizio < 0)
        return r;
    coda.remove(0, inizio);
    // The queue holds whole frames that we built; should a length byte be
    // missing, the rest of the queue is taken as the frame.
    const qsizetype lunghezza = coda.size() >= 2 ? (quint8(coda[1]) & 0x7F) : coda.size();
    r.Trovato = true;
    r.Dati = coda.left(lunghezza);
    coda.remove(0, r.Dati.size());
    return r;
}

std::optional<QByteArray> EstraggoMessaggio(QByteArray &buffer, Linea linea, QByteArray *scartati)
{
    // The candidates are looked at in place; the bytes judged are dropped
    // from the front once, when this call answers. The bytes from `scarto`
    // to `pos` are dropped as no frame.
    qsizetype pos = 0;
    qsizetype scarto = 0;
    const auto scartoFinoA = [&](qsizetype fine) {
        if (scartati && fine > scarto)
            scartati->append(buffer.constData() + scarto, fine - scarto);
    };
    for (;;) {
        // The next start byte; without one, none of the bytes can start a
        // frame (a device that never sends one must not fill memory).
        pos = buffer.indexOf(FormatoMessaggio::InizioMessaggio, pos);
        if (pos < 0) {
            scartoFinoA(buffer.size());
            buffer.clear();
            return std::nullopt;
        }
        const qsizetype resto = buffer.size() - pos;
        if (resto < Intestazione)
            break; // not even the address pair yet
        const char *b = buffer.constData() + pos;
        const Mittente da = mittente(b);
        const int lunghezza = lunghezzaDi(b);
        if (da == Mittente::Nessuno || lunghezza < LunghezzaMinima) {
            ++pos; // no frame starts here
            continue;
        }
        if (resto < lunghezza) {
            if (linea == Linea::Silenziosa) {
                // Nothing more is coming: a whole frame behind this start
                // shows that it was no frame.
                if (const qsizetype dopo = primoFrameIntero(buffer, pos + 1); dopo >= 0) {
                    pos = dopo;
                    continue;
                }
            }
            break; // wait for the rest
        }
        if (!controllato(b, lunghezza)) {
            ++pos; // its extent cannot be trusted: resynchronise behind its start
            continue;
        }
        if (da == Mittente::Eco) {
            scartoFinoA(pos);
            pos += lunghezza; // our own frame, heard back: all of it goes
            scarto = pos;
            continue;
        }
        scartoFinoA(pos);
        QByteArray messaggio = buffer.mid(pos, lunghezza);
        buffer.remove(0, pos + lunghezza);
        return messaggio;
    }
    scartoFinoA(pos);
    buffer.remove(0, pos);
    return std::nullopt;
}

QByteArray PayloadDi(const QByteArray &messaggio)
{
    if (messaggio.size() < FormatoMessaggio::LunghezzaFissa)
        return {};
    return messaggio.mid(4, messaggio.size() - FormatoMessaggio::LunghezzaFissa);
}
