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

// A refusal: the exchange that gets it ends there.
bool eRifiuto(const QByteArray &payload)
{
    return payload.size() >= 2 && payload[0] == Risposta::RispostaEsito
           && quint8(payload[1]) != Risposta::EsitoPositivo;
}

} // namespace

QByteArray PassoRisposte::frameSonda()
{
    return CreoMessaggio(QByteArray(1, Comando::RichiestaVersione));
}

QByteArray PassoRisposte::invio(const QByteArray &frame)
{
    // A request while an end is checked: that end stays unconfirmed.
    if (m_verifica)
        dubbioIrrisolto();
    const bool fuoriPasso = !inPasso();
    m_fuoriPasso = false;
    m_abbandonato = false;
    m_incerto = false;
    m_ultima.clear();
    m_ultimaIgnota = false;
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
        m_fuoriPasso = false;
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
        m_ultimaIgnota = false;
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
    if (m_verifica) {
        // After the answer taken for the last one: the answers ran behind.
        dubbioIrrisolto();
        return Destino::Ritardo;
    }
    // In step: the answer of the frame in flight. A 'v' answers only a 'V'
    // (one that comes otherwise is a probe's, after its time-out).
    if (m_inVolo.isEmpty()
        || (lettera == Risposta::RispostaVersione && letteraDi(m_inVolo) != Comando::RichiestaVersione))
        return Destino::SoloRegistro;
    const bool abbandonato = m_abbandonato;
    m_inVolo.clear();
    m_abbandonato = false;
    if (abbandonato)
        return Destino::SoloRegistro;
    // A refusal in doubt ends its exchange, and may be the frame before's.
    if (m_dubbio && eRifiuto(payload))
        dubbioIrrisolto();
    return Destino::Gestita;
}

PassoRisposte::Destino PassoRisposte::illeggibile()
{
    if (m_incerto) {
        // The last answer heard so far, and it may be the start's own.
        m_ultima.clear();
        m_ultimaIgnota = true;
        return Destino::InSospeso;
    }
    if (!m_dubbio)
        return Destino::Scartata;
    // The answer of the frame in flight or of the one before it (or, at the
    // end check, of the end command): it may refuse either, so nothing after
    // the last frame known to be through can be told done.
    m_inVolo.clear();
    m_abbandonato = false;
    dubbioIrrisolto();
    return Destino::Ignota;
}

bool PassoRisposte::verifico()
{
    if (!m_dubbio)
        return false;
    m_verifica = true;
    return true;
}

void PassoRisposte::dubbioIrrisolto()
{
    m_dubbio = false;
    m_verifica = false;
    m_fuoriPasso = true;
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
    if (m_dubbio || m_verifica)
        dubbioIrrisolto();
    m_trattenuto.clear();
    m_incerto = false;
    m_ultima.clear();
    m_ultimaIgnota = false;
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
    if (m_verifica) {
        // Nothing more after the last answer: the answers were in step.
        m_verifica = false;
        m_dubbio = false;
        return Silenzio::Conferma;
    }
    if (m_incerto && m_ultimaIgnota) {
        // The answer taken for the start's came damaged: whether the ECU
        // took the start is not known, and an answer may still be owed.
        m_incerto = false;
        m_ultimaIgnota = false;
        m_inVolo.clear();
        m_abbandonato = false;
        dubbioIrrisolto();
        return Silenzio::Ignota;
    }
    if (m_incerto && !m_ultima.isEmpty()) {
        // Nothing more after the last answer: it is taken for the start's
        // own, and what follows stays in doubt (a refusal ends it here).
        m_incerto = false;
        m_inVolo.clear();
        m_abbandonato = false;
        m_dubbio = true;
        if (eRifiuto(m_ultima))
            dubbioIrrisolto();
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
