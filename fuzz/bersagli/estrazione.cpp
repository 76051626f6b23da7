// Frame extraction: the receive buffer fed in arbitrary reads, and the send queue.
//
// Input: a mode byte, then reads. Mode 0 - each read is a length byte and that
// many raw bytes. Mode 1 - each read is a payload (length byte, bytes) that is
// built into a frame from the ECU and handed over cut at a point of its own:
// every frame must then come out, whole and in order. Mode 2 - the input is a
// send queue of frames we built (payloads as in mode 1).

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

// One read: the bytes join the buffer and every frame is taken out. The
// buffer only ever loses bytes at its front, so it stays a tail of all the
// bytes received, and it never keeps more than the bound.
QList<QByteArray> leggo(QByteArray &buffer, QByteArray &ricevuti, const QByteArray &arrivati)
{
    buffer += arrivati;
    ricevuti += arrivati;
    QList<QByteArray> frame;
    while (const auto m = EstraggoMessaggio(buffer)) {
        verificoFrame(*m);
        frame << *m;
    }
    VT_VERIFICA(buffer.size() <= MassimoBufferRicezione, QString::number(buffer.size()));
    VT_VERIFICA(ricevuti.endsWith(buffer), esa(buffer));
    return frame;
}

void grezzo(Proprieta::Lettore &in)
{
    QByteArray buffer, ricevuti;
    // Every frame handed out lies in the bytes received, after the one before.
    qsizetype dopo = 0;
    while (!in.fine()) {
        const QByteArray arrivati = in.bytes(in.byte());
        for (const QByteArray &m : leggo(buffer, ricevuti, arrivati)) {
            const qsizetype dove = ricevuti.indexOf(m, dopo);
            VT_VERIFICA(dove >= 0, esa(m));
            dopo = dove + m.size();
        }
    }
}

void frameInteri(Proprieta::Lettore &in)
{
    QList<QByteArray> inviati, presi;
    QByteArray buffer, ricevuti;
    QByteArray pendente; // bytes of frames not yet handed over
    while (!in.fine()) {
        const int lunghezza = 1 + in.byte() % 121;
        const QByteArray frame = CreoMessaggio(in.bytes(std::size_t(lunghezza)), 0);
        VT_VERIFICA(frame.size() == lunghezza + 6, QString::number(lunghezza));
        inviati << frame;
        pendente += frame;
        const qsizetype taglio = qsizetype(in.byte()) % (pendente.size() + 1);
        presi += leggo(buffer, ricevuti, pendente.left(taglio));
        pendente.remove(0, taglio);
    }
    presi += leggo(buffer, ricevuti, pendente);
    VT_VERIFICA(presi == inviati, QStringLiteral("%1 frames sent, %2 taken").arg(inviati.size()).arg(presi.size()));
    VT_VERIFICA(buffer.isEmpty(), esa(buffer));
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
    switch (in.byte() % 3) {
    case 0: grezzo(in); break;
    case 1: frameInteri(in); break;
    default: coda(in); break;
    }
}

} // namespace

VT_BERSAGLIO(estrazione, nullptr, prova);
