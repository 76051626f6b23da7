#include "link/Estrazione.h"
#include "link/Messaggio.h"

namespace {
constexpr int LunghezzaMinima = FormatoMessaggio::LunghezzaFissa + 1; // room for the letter
constexpr int PosizioneIndirizzo = 2;                                // 0-based

// A bad frame ends a read's work and what came behind it waits for the next
// read; a stream of bad frames would otherwise pile up without end.
void limitoResto(QByteArray &buffer)
{
    if (buffer.size() > MassimoBufferRicezione)
        buffer.remove(0, buffer.size() - MassimoBufferRicezione);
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

std::optional<QByteArray> EstraggoMessaggio(QByteArray &buffer)
{
    for (;;) {
        // 1-2. The first start byte; everything before it goes, also when
        // there is none (a device that never sends one must not fill memory).
        const qsizetype inizio = buffer.indexOf(FormatoMessaggio::InizioMessaggio);
        if (inizio < 0) {
            buffer.clear();
            return std::nullopt;
        }
        if (inizio > 0)
            buffer.remove(0, inizio);
        // 3. Not even the address pair yet.
        if (buffer.size() < 4)
            return std::nullopt;
        // 4. Not from the ECU (an echo of our own frame, or noise): all is dropped.
        const char *b = buffer.constData();
        if (quint8(b[PosizioneIndirizzo]) != FormatoMessaggio::IndirizzoCentralina
            || quint8(b[PosizioneIndirizzo + 1]) != FormatoMessaggio::IndirizzoPC) {
            buffer.clear();
            return std::nullopt;
        }
        // 5. The whole frame. A length with no room for a command letter
        // cannot be a frame: its start byte goes and the search goes on.
        const int lunghezza = quint8(b[1]) & 0x7F;
        if (lunghezza < LunghezzaMinima) {
            buffer.remove(0, 1);
            continue;
        }
        if (buffer.size() < lunghezza)
            return std::nullopt;
        // 6. Wrong end byte: the supposed frame goes.
        if (b[lunghezza - 1] != FormatoMessaggio::FineMessaggio) {
            buffer.remove(0, lunghezza);
            limitoResto(buffer);
            return std::nullopt;
        }
        // 7-8. Taken off; kept only with a good checksum (length byte to payload end).
        const bool valido = CalcoloChecksum(QByteArray::fromRawData(b + 1, lunghezza - 3))
                            == quint8(b[lunghezza - 2]);
        QByteArray messaggio = valido ? buffer.left(lunghezza) : QByteArray();
        buffer.remove(0, lunghezza);
        if (!valido) {
            limitoResto(buffer);
            return std::nullopt;
        }
        return messaggio;
    }
}

QByteArray PayloadDi(const QByteArray &messaggio)
{
    if (messaggio.size() < FormatoMessaggio::LunghezzaFissa)
        return {};
    return messaggio.mid(4, messaggio.size() - FormatoMessaggio::LunghezzaFissa);
}
