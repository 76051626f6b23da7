#pragma once
// A write frame that the ECU carries out but whose acknowledgement never
// reaches the program whole: damaged on the line (a wrong checksum, so the
// receiver drops it), or whole but only after the program's request time-out
// (the ECU holds it until the test lets it go). Either way the program gives
// the request up at its time-out and can only take the frame for possibly
// written. Nothing here waits on the clock: the time-out is waited for as a
// condition, and the late answer goes out only after it.

#include "BancoEditori.h"

#include <QObject>

enum class Perdita { Guasta, Tardiva };
Q_DECLARE_METATYPE(Perdita)

class RispostaPersa : public QObject {
public:
    // From now on, the first time the ECU receives `frame`.
    RispostaPersa(BancoEditori &b, const QByteArray &frame, Perdita modo) : m_b(b), m_modo(modo)
    {
        connect(&b.ecu(), &SimulatedEcu::frameReceived, this, [this, frame](const QByteArray &f) {
            if (m_colpita || f != frame)
                return;
            m_colpita = true;
            SimulatedEcu &e = m_b.ecu();
            if (m_modo == Perdita::Guasta) {
                e.setBadChecksum(1); // this frame's answer
                return;
            }
            // Carried out now; its own answer is held back.
            const QByteArray p = SimulatedEcu::payloadOf(f);
            e.setBytes((quint8(p[1]) << 8) | quint8(p[2]), p.mid(4, quint8(p[3])));
            e.setNoAnswer(1, "W");
        });
    }

    // The frame came and was carried out.
    bool colpita() const { return m_colpita; }

    // Once the program has given the request up: the late acknowledgement
    // goes out, and is waited for until the program has taken it off the
    // line (its frame log holds one more of it). Nothing for a damaged one.
    bool dopoIlTimeOut()
    {
        if (!m_colpita || m_b.app().link.RichiestaInCorso != -1)
            return false;
        if (m_modo == Perdita::Guasta)
            return true;
        const QByteArray esito = QByteArray(1, 'e') + char(0xFF);
        const QByteArray riga = CreoMessaggio(esito, 0).toHex().toUpper();
        const auto quante = [&] { return m_b.b.righeRegistroSenzaDati().count(riga); };
        const qsizetype prima = quante();
        m_b.ecu().sendFrame(esito);
        return BancoEditori::attendoChe([&] { return quante() > prima; });
    }

private:
    BancoEditori &m_b;
    const Perdita m_modo;
    bool m_colpita = false;
};

inline const char *NomePerdita(Perdita p)
{
    return p == Perdita::Guasta ? "acknowledgement damaged" : "acknowledgement after the time-out";
}
