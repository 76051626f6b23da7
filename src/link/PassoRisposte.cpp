#include "link/PassoRisposte.h"
#include "link/Estrazione.h"
#include "link/Messaggio.h"

#include <utility>

namespace {

char letteraDi(const QByteArray &frame)
{
    const QByteArray p = PayloadDi(frame);
    return p.isEmpty() ? '\0' : p[0];
}

bool eRisposta(char lettera)
{
    return lettera == Risposta::RispostaEsito || lettera == Risposta::RispostaLettura
           || lettera == Risposta::RispostaVersione;
}

// Whether an answer of that letter can be the answer of that request: a 'v'
// answers only a 'V', an 'r' only a read; a status answers any other request
// (and refuses a read).
bool rispondeA(char risposta, char richiesta)
{
    if (risposta == Risposta::RispostaVersione || richiesta == Comando::RichiestaVersione)
        return risposta == Risposta::RispostaVersione && richiesta == Comando::RichiestaVersione;
    return risposta == Risposta::RispostaEsito || richiesta == Comando::RichiestaLettura;
}

} // namespace

QByteArray PassoRisposte::frameSonda()
{
    return CreoMessaggio(QByteArray(1, Comando::RichiestaVersione));
}

QByteArray PassoRisposte::invio(const QByteArray &frame)
{
    const bool fuoriPasso = !inPasso();
    m_abbandonato = false;
    m_incerto = false;
    m_ultima.clear();
    m_trattenuto.clear();
    if (!fuoriPasso) {
        m_inVolo = frame;
        return frame;
    }
    m_sonda = true;
    if (letteraDi(frame) == Comando::RichiestaVersione) {
        m_inVolo = frame;
        return frame;
    }
    m_trattenuto = frame;
    m_inVolo = frameSonda();
    return m_inVolo;
}

PassoRisposte::Destino PassoRisposte::risposta(const QByteArray &payload)
{
    const char lettera = payload.isEmpty() ? '\0' : payload[0];
    if (!eRisposta(lettera))
        return Destino::Gestita;
    if (m_sonda) {
        // Whatever comes before the probe's answer answers an older request.
        if (lettera != Risposta::RispostaVersione)
            return Destino::SoloRegistro;
        m_sonda = false;
        const bool attesa = !m_abbandonato;
        m_inVolo.clear();
        m_abbandonato = false;
        if (!m_trattenuto.isEmpty())
            return Destino::Sonda;
        // A 'V' request that was its own probe: its answer, if still awaited.
        return attesa ? Destino::Gestita : Destino::SoloRegistro;
    }
    if (m_incerto) {
        // The probe's answer after all: every older answer is through, and
        // the next one is the start's own (those heard so far were older).
        if (lettera == Risposta::RispostaVersione) {
            m_incerto = false;
            m_ultima.clear();
            return Destino::SoloRegistro;
        }
        // One that cannot answer the start is older, and so is every one
        // heard before it.
        if (!rispondeA(lettera, letteraDi(m_inVolo))) {
            m_ultima.clear();
            return Destino::SoloRegistro;
        }
        m_ultima = payload;
        return Destino::InSospeso;
    }
    // In step: the answer of the frame in flight. A 'v' answers only a 'V'
    // (one that comes otherwise is a probe's, after its time-out).
    if (m_inVolo.isEmpty()
        || (lettera == Risposta::RispostaVersione && letteraDi(m_inVolo) != Comando::RichiestaVersione))
        return Destino::SoloRegistro;
    const bool abbandonato = m_abbandonato;
    m_inVolo.clear();
    m_abbandonato = false;
    return abbandonato ? Destino::SoloRegistro : Destino::Gestita;
}

QByteArray PassoRisposte::prendoTrattenuto()
{
    return std::exchange(m_trattenuto, QByteArray());
}

QByteArray PassoRisposte::prendoRisposta()
{
    return std::exchange(m_ultima, QByteArray());
}

void PassoRisposte::abbandono()
{
    m_trattenuto.clear();
    m_incerto = false;
    m_ultima.clear();
    if (!m_inVolo.isEmpty())
        m_abbandonato = true;
}

void PassoRisposte::chiusura()
{
    const QByteArray modoTaratura = QByteArray(1, Comando::ComandoTaratura) + char(SottoComandoTaratura::ModoTaratura);
    if (!m_sonda && !m_inVolo.isEmpty() && PayloadDi(m_inVolo) == modoTaratura) {
        m_inVolo.clear();
        m_abbandonato = false;
        return;
    }
    abbandono();
}

PassoRisposte::Silenzio PassoRisposte::silenzio()
{
    if (m_incerto && !m_ultima.isEmpty()) {
        // Nothing more after the last answer: it is the start's own.
        m_incerto = false;
        m_inVolo.clear();
        m_abbandonato = false;
        return Silenzio::Risposta;
    }
    if (m_sonda && letteraDi(m_trattenuto) == Comando::ComandoInizioProgrammazione) {
        m_sonda = false;
        m_inVolo = prendoTrattenuto();
        m_abbandonato = false;
        m_incerto = true;
        m_ultima.clear();
        return Silenzio::Invio;
    }
    abbandono();
    return Silenzio::Abbandono;
}
