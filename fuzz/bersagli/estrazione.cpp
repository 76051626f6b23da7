// Frame extraction: the receive buffer fed in arbitrary reads, and the send queue.
//
// Input: a mode byte, then reads. Mode 0 - each read is a length byte and that
// many raw bytes; at the end the line falls silent. Mode 1 - each read is a
// payload (length byte, bytes) that is built into a frame from the ECU and
// handed over cut at a point of its own: every frame must then come out,
// whole and in order. Mode 2 - the input is a send queue of frames we built
// (payloads as in mode 1). Mode 3 - good frames from the ECU among damaged
// ones (a changed data byte, a wrong end byte, an echo of ours, bytes with no
// start byte, a start byte with no address pair or no room for a letter, a
// false start that claims more bytes than come before the line falls
// silent), handed over cut at points of their own, the line falling silent
// now and then: every good frame comes out, whole, in order, and nothing else.
// In modes 1 and 3 every byte is accounted for: the bytes the extraction
// reports dropped and the frames it hands out, in their order, and what the
// buffer still holds, are the bytes received less the echoes of our frames.
//
// After every read: the buffer is a tail of the bytes received and holds
// nothing that could be judged now - it is empty, a start byte whose address
// pair has not come, or one candidate waiting for the rest of its length;
// once the line is silent it holds no whole checked frame either.

#include "../Proprieta.h"
#include "link/Estrazione.h"
#include "link/Messaggio.h"

#include <QList>

namespace {

using Proprieta::esa;

// A frame as the extraction may hand it out: from the ECU, whole, checked.
void verificoFrame(const QByteArray &m)
{
    VT_VERIFICA(m.size() >= 7 && m.size() <= 127, esa(m));
    VT_VERIFICA(m[0] == FormatoMessaggio::InizioMessaggio && m.back() == FormatoMessaggio::FineMessaggio, esa(m));
    VT_VERIFICA((quint8(m[1]) & 0x7F) == m.size(), esa(m));
    VT_VERIFICA(quint8(m[2]) == FormatoMessaggio::IndirizzoCentralina && quint8(m[3]) == FormatoMessaggio::IndirizzoPC, esa(m));
    VT_VERIFICA(CalcoloChecksum(m.mid(1, m.size() - 3)) == quint8(m[m.size() - 2]), esa(m));
    VT_VERIFICA(PayloadDi(m) == m.mid(4, m.size() - 6), esa(m));
}

bool indirizzoValido(const char *b)
{
    const quint8 primo = quint8(b[2]), secondo = quint8(b[3]);
    return (primo == FormatoMessaggio::IndirizzoCentralina && secondo == FormatoMessaggio::IndirizzoPC)
           || (primo == FormatoMessaggio::IndirizzoPC && secondo == FormatoMessaggio::IndirizzoCentralina);
}

// What the buffer may hold once a read's work is done: nothing, a start byte
// whose address pair has not come, or one candidate (either address pair,
// room for a letter) still short of its length.
void verificoAttesa(const QByteArray &buffer)
{
    VT_VERIFICA(buffer.size() <= MassimoBufferRicezione, QString::number(buffer.size()));
    if (buffer.isEmpty())
        return;
    VT_VERIFICA(buffer[0] == FormatoMessaggio::InizioMessaggio, esa(buffer));
    if (buffer.size() < 4)
        return;
    const int lunghezza = quint8(buffer[1]) & 0x7F;
    VT_VERIFICA(indirizzoValido(buffer.constData()) && lunghezza > FormatoMessaggio::LunghezzaFissa
                    && buffer.size() < lunghezza,
                esa(buffer));
}

// Once the line is silent no whole checked frame, of either direction, is
// left in the buffer.
void verificoSilenzio(const QByteArray &buffer)
{
    for (qsizetype q = 0; q + 4 <= buffer.size(); ++q) {
        const char *b = buffer.constData() + q;
        const int lunghezza = quint8(b[1]) & 0x7F;
        const bool intero = b[0] == FormatoMessaggio::InizioMessaggio && indirizzoValido(b)
                            && lunghezza > FormatoMessaggio::LunghezzaFissa && q + lunghezza <= buffer.size()
                            && b[lunghezza - 1] == FormatoMessaggio::FineMessaggio
                            && CalcoloChecksum(QByteArray(b + 1, lunghezza - 3)) == quint8(b[lunghezza - 2]);
        VT_VERIFICA(!intero, esa(buffer));
    }
}

// One read: the bytes join the buffer and every frame is taken out. The
// buffer only ever loses bytes at its front, so it stays a tail of all the
// bytes received. `uscito` (when given) gets the bytes reported dropped and
// the frames, in the order they left the buffer.
QList<QByteArray> leggo(QByteArray &buffer, QByteArray &ricevuti, const QByteArray &arrivati,
                        Linea linea = Linea::Attiva, QByteArray *uscito = nullptr)
{
    buffer += arrivati;
    ricevuti += arrivati;
    QList<QByteArray> frame;
    while (const auto m = EstraggoMessaggio(buffer, linea, uscito)) {
        verificoFrame(*m);
        frame << *m;
        if (uscito)
            *uscito += *m;
    }
    verificoAttesa(buffer);
    if (linea == Linea::Silenziosa)
        verificoSilenzio(buffer);
    VT_VERIFICA(ricevuti.endsWith(buffer), esa(buffer));
    return frame;
}

void grezzo(Proprieta::Lettore &in)
{
    QByteArray buffer, ricevuti;
    // Every frame handed out lies in the bytes received, after the one before.
    qsizetype dopo = 0;
    const auto inOrdine = [&](const QList<QByteArray> &frame) {
        for (const QByteArray &m : frame) {
            const qsizetype dove = ricevuti.indexOf(m, dopo);
            VT_VERIFICA(dove >= 0, esa(m));
            dopo = dove + m.size();
        }
    };
    while (!in.fine())
        inOrdine(leggo(buffer, ricevuti, in.bytes(in.byte())));
    inOrdine(leggo(buffer, ricevuti, {}, Linea::Silenziosa));
}

void frameInteri(Proprieta::Lettore &in)
{
    QList<QByteArray> inviati, presi;
    QByteArray buffer, ricevuti, uscito;
    QByteArray pendente; // bytes of frames not yet handed over
    while (!in.fine()) {
        const int lunghezza = 1 + in.byte() % 121;
        const QByteArray frame = CreoMessaggio(in.bytes(std::size_t(lunghezza)), 0);
        VT_VERIFICA(frame.size() == lunghezza + 6, QString::number(lunghezza));
        inviati << frame;
        pendente += frame;
        const qsizetype taglio = qsizetype(in.byte()) % (pendente.size() + 1);
        presi += leggo(buffer, ricevuti, pendente.left(taglio), Linea::Attiva, &uscito);
        pendente.remove(0, taglio);
    }
    presi += leggo(buffer, ricevuti, pendente, Linea::Attiva, &uscito);
    VT_VERIFICA(presi == inviati, QStringLiteral("%1 frames sent, %2 taken").arg(inviati.size()).arg(presi.size()));
    VT_VERIFICA(buffer.isEmpty(), esa(buffer));
    VT_VERIFICA(uscito == ricevuti, esa(uscito)); // nothing reported dropped
}

// A payload of 1 .. 121 bytes with no start byte in it: a damaged frame
// built around it has no 0x02 but its first and maybe its checksum, so
// nothing inside it can pass for a frame.
QByteArray payloadSenzaInizio(Proprieta::Lettore &in)
{
    QByteArray p = in.bytes(std::size_t(1 + in.byte() % 121));
    p.replace(FormatoMessaggio::InizioMessaggio, '\0');
    return p.isEmpty() ? QByteArray(1, 'd') : p;
}

// A byte other than `vecchio`, and not a start byte.
char altroByte(char vecchio, char proposto)
{
    if (proposto != vecchio && proposto != FormatoMessaggio::InizioMessaggio)
        return proposto;
    return vecchio == 0x55 ? char(0xAA) : char(0x55);
}

void frameTraGuasti(Proprieta::Lettore &in)
{
    QList<QByteArray> buoni, presi;
    QByteArray buffer, ricevuti, pendente, uscito;
    QByteArray dallaCentralina; // every piece but the echoes of ours
    while (!in.fine()) {
        const std::uint8_t tipo = in.byte();
        QByteArray pezzo;
        bool silenzio = false; // the line falls silent once all is handed over
        switch (tipo % 8) {
        case 0: { // a good frame, any payload
            const QByteArray payload = in.bytes(std::size_t(1 + in.byte() % 121));
            pezzo = CreoMessaggio(payload.isEmpty() ? QByteArray(1, 'd') : payload, 0);
            buoni << pezzo;
            break;
        }
        case 1: { // one data byte changed: the checksum no longer fits
            pezzo = CreoMessaggio(payloadSenzaInizio(in), 0);
            const qsizetype dove = 4 + in.byte() % (pezzo.size() - 6);
            pezzo[dove] = altroByte(pezzo[dove], char(in.byte()));
            break;
        }
        case 2: { // a wrong end byte, none that could pass for an address or a start
            pezzo = CreoMessaggio(payloadSenzaInizio(in), 0);
            const quint8 fine = in.byte();
            const bool ambiguo = fine == 0x02 || fine == 0x03 || fine == FormatoMessaggio::IndirizzoCentralina
                                 || fine == FormatoMessaggio::IndirizzoPC;
            pezzo.back() = char(ambiguo ? 0x13 : fine);
            break;
        }
        case 3: // our own frame heard back
            pezzo = CreoMessaggio(payloadSenzaInizio(in));
            break;
        case 4: // bytes with no start byte
            pezzo = in.bytes(in.byte() % 200).replace(FormatoMessaggio::InizioMessaggio, '\0');
            break;
        case 5: // a start byte, a length and no address pair
            pezzo = QByteArray(1, FormatoMessaggio::InizioMessaggio);
            for (int i = 0; i < 3; ++i)
                pezzo += altroByte(FormatoMessaggio::InizioMessaggio, char(in.byte()));
            if (indirizzoValido(pezzo.constData()))
                pezzo[3] = '\0';
            break;
        case 6: // a length field with no room for a letter
            pezzo = QByteArray(1, FormatoMessaggio::InizioMessaggio) + char(0x80 | in.byte() % 7)
                    + char(FormatoMessaggio::IndirizzoCentralina) + char(FormatoMessaggio::IndirizzoPC);
            break;
        default: { // a false start claiming more than comes, a good frame inside its claim, silence
            pezzo = QByteArray(1, FormatoMessaggio::InizioMessaggio) + '\0'
                    + char(FormatoMessaggio::IndirizzoCentralina) + char(FormatoMessaggio::IndirizzoPC)
                    + in.bytes(in.byte() % 16).replace(FormatoMessaggio::InizioMessaggio, '\0');
            const QByteArray payload = in.bytes(std::size_t(1 + in.byte() % 101));
            buoni << CreoMessaggio(payload.isEmpty() ? QByteArray(1, 'd') : payload, 0);
            pezzo += buoni.back();
            pezzo[1] = char(0x80 | (pezzo.size() + 1 + in.byte() % (FormatoMessaggio::LunghezzaMassima - pezzo.size())));
            silenzio = true;
            break;
        }
        }
        pendente += pezzo;
        if (tipo % 8 != 3)
            dallaCentralina += pezzo;
        // Silence is only where nothing is on its way: a frame still coming
        // may hold a whole frame in its data.
        const qsizetype taglio = silenzio ? pendente.size() : qsizetype(in.byte()) % (pendente.size() + 1);
        silenzio = silenzio || ((tipo & 0x80) && taglio == pendente.size());
        presi += leggo(buffer, ricevuti, pendente.left(taglio), silenzio ? Linea::Silenziosa : Linea::Attiva,
                       &uscito);
        pendente.remove(0, taglio);
    }
    presi += leggo(buffer, ricevuti, pendente, Linea::Silenziosa, &uscito);
    VT_VERIFICA(presi == buoni, QStringLiteral("%1 good frames sent, %2 taken").arg(buoni.size()).arg(presi.size()));
    VT_VERIFICA(buffer.size() < 4, esa(buffer));
    VT_VERIFICA(uscito + buffer == dallaCentralina, esa(uscito + buffer));
}

void coda(Proprieta::Lettore &in)
{
    QList<QByteArray> frame;
    QByteArray c;
    while (!in.fine()) {
        frame << CreoMessaggio(in.bytes(std::size_t(1 + in.byte() % 121)));
        c += frame.back();
    }
    for (const QByteArray &atteso : frame) {
        const MessaggioEstratto m = TolgoMessaggioDaCoda(c);
        VT_VERIFICA(m.Trovato && m.Dati == atteso, esa(m.Dati));
    }
    const MessaggioEstratto ultimo = TolgoMessaggioDaCoda(c);
    VT_VERIFICA(!ultimo.Trovato && ultimo.Dati.isEmpty() && c.isEmpty(), esa(c));
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    switch (in.byte() % 4) {
    case 0: grezzo(in); break;
    case 1: frameInteri(in); break;
    case 2: coda(in); break;
    default: frameTraGuasti(in); break;
    }
}

} // namespace

VT_BERSAGLIO(estrazione, nullptr, prova);
