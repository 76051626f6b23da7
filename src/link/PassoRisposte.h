#pragma once
// Which request an answer belongs to. The ECU answers one request at a time,
// in order, and an answer names no request: 'e' carries a status, 'r' the
// bytes read, 'v' the identification. So an answer is the answer of the
// request in flight only while the link is in step, that is while every
// request sent before that one has had its answer.
//
// An exchange that ends before its answer came (time-out, the waiting screen
// closed, the port lost or reopened meanwhile) leaves that answer on its way.
// Until it has come the link is out of step: the status or read answer that
// comes next is the late one, and it answers nothing any more. A request that
// must go out meanwhile waits behind a probe, the identification request 'V',
// whose answer 'v' no other request gets: every status or read answer that
// comes before the 'v' is logged and left unpaired, and the 'v' says that
// every answer to the earlier requests is through; the request goes out then.
// A 'V' request (the identification batch) is its own probe.
//
// The start of a software download ('I') goes out even when the probe gets no
// answer (the ECU in its loader need not answer 'V'), after a whole time-out
// of silence. Answers to earlier requests may then still be on their way (a
// busy ECU may be silent longer than a time-out), and they come ahead of the
// start's own answer, which the ECU owes as soon as it is through with them.
// So the start's answer is the last answer heard before a whole time-out of
// silence: each answer heard waits for that silence, and one heard after it
// was older. From there the link is taken to be in step again.
//
// No silence proves that pairing: a slow ECU may owe the start's own answer
// for longer than a time-out after an older one. Then every later answer is
// the answer of the frame before the one it is taken for, and the download's
// answers stay in doubt. A refusal in doubt ends the download all the same;
// its exchange cannot tell which frame it refused, and the link stays out of
// step (the next request goes behind the probe). The answer taken for the
// end command's is checked: the download holds only when a further whole
// time-out of silence follows it (verifico()); an answer in that time means
// that the answers ran behind, and the end is not confirmed.
//
// In each of these decisions an answer that came damaged (bytes that form no
// frame: a wrong checksum or end byte, or a frame cut short before a
// silence) is an answer all the same, whose content is unknown; it is never
// taken for silence. While a start is paired it may be the start's own: the
// last answer heard before the silence being such, nothing can be told of
// the start. While the answers are in doubt, or the end is checked, it may
// be a refusal of any frame: the exchange ends there, not confirmed, and the
// link stays out of step. Outside these decisions a damaged answer counts
// for nothing, as ever (the request's time-out tells that no whole answer
// came).
//
// Plain state, no I/O: the link asks it what to write and what to do with
// each answer.

#include <QByteArray>

class PassoRisposte {
public:
    // A request frame is to go out: the bytes to write now. In step, the
    // frame itself. Out of step, the probe; the frame is held until the
    // probe's answer (a 'V' frame goes out itself, as the probe).
    QByteArray invio(const QByteArray &frame);

    // What becomes of an answer that arrived (its payload, from the letter).
    enum class Destino {
        Gestita,      // the answer of the request in flight (or no answer letter): handled
        SoloRegistro, // late, or answering nothing in flight: logged and left unpaired
        Sonda,        // the probe's answer: in step again; a held frame goes out now
        InSospeso,    // perhaps the answer of a start sent after a silent probe: kept
                      // until a whole time-out of silence (see silenzio())
        Ritardo,      // an answer while the end of a download in doubt is checked: the
                      // answers ran behind, the end is not confirmed (logged only)
        Scartata,     // (illeggibile()) damaged bytes outside any doubt: dropped
        Ignota,       // (illeggibile()) damaged bytes while the answers are in doubt or
                      // the end is checked: an answer of unknown content; the exchange
                      // is not confirmed and the link stays out of step
    };
    Destino risposta(const QByteArray &payload);
    Destino risposta(char lettera) { return risposta(QByteArray(1, lettera)); }
    // Bytes from the ECU that form no frame arrived (or were left cut short
    // at a silence): InSospeso while a start is paired (perhaps its own
    // answer, kept as the last heard), Ignota while its answers are in doubt
    // or its end is checked, Scartata otherwise.
    Destino illeggibile();
    // Damaged bytes would count as an answer now (illeggibile() would not
    // answer Scartata).
    bool illeggibiliContano() const { return m_incerto || m_dubbio; }
    // The frame held behind the probe (empty when none), taken.
    QByteArray prendoTrattenuto();

    // The exchange in flight was given up before its answer came (time-out,
    // port lost, its screen closed): its answer, when it comes, pairs with
    // nothing, and a frame held behind a probe never goes out.
    void abbandono();
    // The exchange ended by the program's choice (ChiudoRichiesta). The
    // calibration set-up command 'A' 2 has its answer in the live data, and
    // its exchange ends only on it: nothing more comes for it. Any other
    // frame still without its answer: as abbandono().
    void chiusura();

    // The request time-out ran out in silence: what comes of it.
    enum class Silenzio {
        Abbandono,   // the exchange is given up (abbandono()); nothing was answered
        Invio,       // the start of a download held behind the unanswered probe goes
                     // out now (inVolo()); the answers heard until the next silence
                     // decide which is its own
        Risposta,    // the last answer heard since that start is its own (prendoRisposta());
                     // the answers that follow are in doubt (inDubbio())
        Conferma,    // the end of a download in doubt is checked: nothing more came,
                     // the answers were in step
        Ignota,      // the last answer heard since that start, which would be its own,
                     // came damaged: nothing can be told of the start; out of step
    };
    Silenzio silenzio();
    // The answer that the silence gave to the start, taken.
    QByteArray prendoRisposta();

    // The answers since a start paired by silence may each be the answer of
    // the frame before the one they were taken for.
    bool inDubbio() const { return m_dubbio; }
    // The answer just paired (the last of an exchange) is checked: it holds
    // only if a whole time-out of silence follows (Silenzio::Conferma), and
    // any answer meanwhile is Destino::Ritardo. False, and nothing changed,
    // when the answers are not in doubt: nothing to check.
    bool verifico();
    // The end check runs.
    bool inVerifica() const { return m_verifica; }

    // A probe is out and its answer has not come.
    bool sondaInCorso() const { return m_sonda; }
    // A request waits behind the probe: it has not gone out.
    bool trattenuto() const { return !m_trattenuto.isEmpty(); }
    // Every request sent has had its answer (or none can come).
    bool inPasso() const { return !m_sonda && m_inVolo.isEmpty() && !m_fuoriPasso && !m_verifica; }
    // The request last written whose answer has not come (empty when none).
    const QByteArray &inVolo() const { return m_inVolo; }

    // The probe: the identification request 'V'.
    static QByteArray frameSonda();

private:
    QByteArray m_inVolo;        // the request last written whose answer has not come
    bool m_abbandonato = false; // its exchange was given up
    bool m_sonda = false;       // m_inVolo is a probe (or a 'V' request) sent out of step
    QByteArray m_trattenuto;    // the request waiting for the probe's answer
    bool m_incerto = false;     // m_inVolo went out after a silent probe: older answers may come first
    QByteArray m_ultima;        // the last answer heard since, which the silence makes its own
    bool m_ultimaIgnota = false; // ... that answer came damaged (m_ultima then empty)
    bool m_dubbio = false;      // the answers since that start may run one frame behind
    bool m_verifica = false;    // the last answer in doubt waits for a whole time-out of silence
    bool m_fuoriPasso = false;  // an exchange ended in doubt: out of step until a probe's answer

    // An exchange in doubt is over without its end confirmed: answers may
    // still come for it, and the next request waits behind the probe.
    void dubbioIrrisolto();
};
