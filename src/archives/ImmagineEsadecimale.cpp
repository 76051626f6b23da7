/*
 * Holds a fixed run of ECU memory as bytes and converts it to and from the 130-byte text records
 * of a hex block file. The image starts erased (0xFF) and is changed one byte or one 64-byte block
 * at a time. testo builds the file text record by record through RecordEsadecimale. daTesto parses
 * it back, checking size, line ends and digits before any byte is stored. daFile opens the file
 * and checks its size before calling daTesto, and scrivoFile hands testo to ScrivoIntero.
 */
#include "archives/ImmagineEsadecimale.h"
#include "platform/Cammino.h"
#include "platform/Motivi.h"
#include "platform/ScritturaIntera.h"

#include <QFile>

#include <unistd.h>

using namespace BlocchiEsadecimali;

namespace {

// Callers pass a null pointer when they want no reason.
void imposto(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
}

} // namespace

int ValoreCifraEsadecimale(char c)
{
    // This relies on digits and letters being contiguous in the character set: 'C' gives 2 + 10 =
    // 12.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray RecordEsadecimale(const QByteArray &byte64)
{
    // Bytes past the 64th are dropped; the bytes 0x0A 0xFF give "0AFF" followed by CR LF.
    QByteArray r = byte64.left(ByteBlocco).toHex().toUpper();
    r.append("\r\n");
    return r;
}

// A negative block count yields an empty image.
ImmagineEsadecimale::ImmagineEsadecimale(int base, int blocchi)
    : m_base(base), m_memoria(qMax(0, blocchi) * ByteBlocco, char(0xFF))
{
}

QByteArray ImmagineEsadecimale::blocco(int n) const
{
    if (n < 1 || n > blocchi())
        return {};
    // Block 2 is bytes 64..127 of the memory.
    return m_memoria.mid((n - 1) * ByteBlocco, ByteBlocco);
}

quint8 ImmagineEsadecimale::byte(int indirizzo) const
{
    // A read outside the image answers 0xFF, the same value as erased memory.
    return contiene(indirizzo) ? quint8(m_memoria[indirizzo - m_base]) : 0xFF;
}

void ImmagineEsadecimale::impostoByte(int indirizzo, quint8 valore)
{
    if (contiene(indirizzo))
        m_memoria[indirizzo - m_base] = char(valore);
}

bool ImmagineEsadecimale::impostoBlocco(int n, const QByteArray &byte64)
{
    if (n < 1 || n > blocchi() || byte64.size() != ByteBlocco)
        return false;
    m_memoria.replace((n - 1) * ByteBlocco, ByteBlocco, byte64);
    return true;
}

QByteArray ImmagineEsadecimale::testo() const
{
    QByteArray r;
    // 220 blocks take 28600 bytes.
    r.reserve(blocchi() * LunghezzaRecord);
    for (int n = 1; n <= blocchi(); ++n)
        r.append(RecordEsadecimale(blocco(n)));
    return r;
}

std::optional<ImmagineEsadecimale> ImmagineEsadecimale::daTesto(const QByteArray &testo, int base,
                                                                int blocchi, QString *errore)
{
    // The exact size is checked first, so the record reads below never run past the end of the
    // text.
    if (testo.size() != qint64(blocchi) * LunghezzaRecord) {
        imposto(errore, Motivi::Testo("BYTE_INVECE_DI", "%1 bytes instead of %2").arg(testo.size()).arg(blocchi * LunghezzaRecord));
        return std::nullopt;
    }
    ImmagineEsadecimale immagine(base, blocchi);
    for (int n = 0; n < blocchi; ++n) {
        const char *r = testo.constData() + n * LunghezzaRecord;
        // Record n, counted from 0, starts at n * 130; its bytes 128 and 129 must be CR and LF.
        if (r[CifreRecord] != '\r' || r[CifreRecord + 1] != '\n') {
            imposto(errore, Motivi::Testo("RECORD_SENZA_FINE_RIGA", "record %1: no CR LF after 128 digits").arg(n + 1));
            return std::nullopt;
        }
        for (int i = 0; i < ByteBlocco; ++i) {
            const int alto = ValoreCifraEsadecimale(r[2 * i]);
            const int basso = ValoreCifraEsadecimale(r[2 * i + 1]);
            if (alto < 0 || basso < 0) {
                imposto(errore, Motivi::Testo("RECORD_NON_ESADECIMALE", "record %1: not a hexadecimal digit").arg(n + 1));
                return std::nullopt;
            }
            immagine.m_memoria[n * ByteBlocco + i] = char(alto * 16 + basso);
        }
    }
    return immagine;
}

std::optional<ImmagineEsadecimale> ImmagineEsadecimale::daFile(const QString &percorso, int base,
                                                               int blocchi, QString *errore)
{
    // Never waited on: a pipe or device at the name is refused, naming it.
    Cammino::Esito e;
    QFile f;
    if (!Cammino::AproPerLeggere(f, percorso, &e, true)) {
        // A refusal by Cammino is reported with its own text; otherwise the open itself failed and
        // Qt's reason is used.
        imposto(errore, e.ok() ? f.errorString() : e.testo());
        return std::nullopt;
    }
    // A file of the wrong size is refused before it is read.
    if (f.size() != qint64(blocchi) * LunghezzaRecord) {
        imposto(errore, Motivi::Testo("BYTE_INVECE_DI", "%1 bytes instead of %2").arg(f.size()).arg(blocchi * LunghezzaRecord));
        return std::nullopt;
    }
    return daTesto(f.readAll(), base, blocchi, errore);
}

bool ImmagineEsadecimale::scrivoFile(const QString &percorso, QString *errore) const
{
    return ScrivoIntero(percorso, testo(), errore);
}
