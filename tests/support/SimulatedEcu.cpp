/*
 * Plays an ECU on the master side of a pseudo-terminal. Bytes from the Pty collect in a buffer,
 * where each well-formed frame is cut out, recorded, signalled and answered from a 64 KiB memory
 * or the identification bytes. The answer then passes the injected faults, the hold queue and an
 * optional delay. invioRisposta damages or splits it, accodo queues the pieces with their waits,
 * and trasmetto writes each piece at once or paces it byte by byte on the line clock. A timer
 * sends live frames built from m_canali, which the setters, the engine sweep and the status
 * sequence all write before each frame.
 */
#include "SimulatedEcu.h"

#include "Pty.h"
#include "link/Linea.h"
#include "link/Messaggio.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace {
// Addresses 0 to 0xFFFF, the range of the two-byte addresses carried by the read and write
// requests.
constexpr int DimensioneMemoria = 0x10000;
constexpr int LunghezzaIdentificazione = 48;
constexpr int LunghezzaDatiVivi = 14;
constexpr quint8 Accettato = 0xFF;

// Cuts to `lunghezza` or pads with blanks, so "AB" at 4 gives "AB  ".
QByteArray adatto(const QByteArray &bytes, int lunghezza)
{
    QByteArray r = bytes.left(lunghezza);
    if (r.size() < lunghezza)
        r.append(QByteArray(lunghezza - r.size(), ' '));
    return r;
}

// A complete, well-formed frame from the computer at the start of `b`:
// its length, 0 when more bytes are needed, -1 when it is no frame.
int messaggioValido(const QByteArray &b)
{
    if (b.size() < 2)
        return 0;
    // The length is the low seven bits of the second byte and counts the whole frame, start byte
    // to end byte; a second byte of 0x85 gives 5.
    const int lunghezza = quint8(b[1]) & 0x7F;
    if (lunghezza < FormatoMessaggio::LunghezzaFissa + 1)
        return -1;
    if (b.size() < lunghezza)
        return 0;
    // With a length of 8, the checksum covers bytes 1 to 5, sits in byte 6 and is followed by the
    // end byte in byte 7.
    if (b[lunghezza - 1] != FormatoMessaggio::FineMessaggio
        || quint8(b[2]) != FormatoMessaggio::IndirizzoPC
        || quint8(b[3]) != FormatoMessaggio::IndirizzoCentralina
        || CalcoloChecksum(b.mid(1, lunghezza - 3)) != quint8(b[lunghezza - 2]))
        return -1;
    return lunghezza;
}
}

// Only requests of the fault's letters (any when empty) count: each first uses up `dopo`, then
// strikes and lowers `conteggio`. Sempre stays negative and so never runs out. With after 2 and
// count 1, the third matching request is struck and the fourth passes again.
bool SimulatedEcu::Guasto::applico(char lettera)
{
    if (conteggio == 0 || !(lettere.isEmpty() || lettere.contains(lettera)))
        return false;
    if (dopo > 0) {
        --dopo;
        return false;
    }
    if (conteggio > 0)
        --conteggio;
    return true;
}

SimulatedEcu::SimulatedEcu(QObject *parent)
    : QObject(parent), m_pty(new Pty(this)), m_memoria(DimensioneMemoria, '\0'),
      m_timerDati(new QTimer(this)), m_timerUscita(new QTimer(this))
{
    // Five fields padded to 10+10+14+10+4, the 48 bytes of the 'v' reply.
    setIdentificationFields("LPG-ECU-01", "SW 1.05.2 ", "HW REV C 2024 ", "SN 0004711", "IT01");
    m_timerUscita->setSingleShot(true);
    // The single-shot output timer marks a pending wait; its timeout resumes the queue where it
    // stopped.
    connect(m_timerUscita, &QTimer::timeout, this, &SimulatedEcu::svuotoUscita);
    // Precise, as a line's bytes follow each other: the program never sees
    // a gap the line did not have.
    m_timerLinea = new QTimer(this);
    m_timerLinea->setSingleShot(true);
    m_timerLinea->setTimerType(Qt::PreciseTimer);
    connect(m_timerLinea, &QTimer::timeout, this, &SimulatedEcu::scorroLinea);
    connect(m_timerDati, &QTimer::timeout, this, &SimulatedEcu::sendLiveFrame);
    connect(m_pty, &Pty::received, this, &SimulatedEcu::ricevo);
    // Live frames start only if the terminal opened; otherwise the reason stays in m_errore for
    // lastError().
    if (m_pty->open(&m_errore))
        aggiornoTimerDati();
}

SimulatedEcu::~SimulatedEcu() = default;

bool SimulatedEcu::isRunning() const
{
    return m_pty->isOpen();
}

QString SimulatedEcu::slavePath() const
{
    return m_pty->slavePath();
}

QString SimulatedEcu::ttyName() const
{
    return m_pty->ttyName();
}

// --- memory -------------------------------------------------------------

void SimulatedEcu::setByte(int address, quint8 value)
{
    // Writes outside the memory are dropped without notice.
    if (address >= 0 && address < DimensioneMemoria)
        m_memoria[address] = char(value);
}

quint8 SimulatedEcu::byte(int address) const
{
    return (address >= 0 && address < DimensioneMemoria) ? quint8(m_memoria[address]) : 0;
}

void SimulatedEcu::setBytes(int address, const QByteArray &bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        setByte(address + i, quint8(bytes[i]));
}

QByteArray SimulatedEcu::bytes(int address, int count) const
{
    QByteArray r;
    for (int i = 0; i < count; ++i)
        r.append(char(byte(address + i)));
    return r;
}

// Big-endian: 0x1234 with count 2 puts 0x12 at `address` and 0x34 at the next byte; bits above
// `count` bytes are lost.
void SimulatedEcu::setValue(int address, int count, quint32 value)
{
    for (int i = count - 1; i >= 0; --i) {
        setByte(address + i, quint8(value & 0xFF));
        value >>= 8;
    }
}

quint32 SimulatedEcu::value(int address, int count) const
{
    quint32 v = 0;
    // Bytes outside the memory read as 0; more than four bytes shift the first ones out of the
    // 32-bit result.
    for (int i = 0; i < count; ++i)
        v = (v << 8) | byte(address + i);
    return v;
}

// --- identification -----------------------------------------------------

void SimulatedEcu::setIdentification(const QByteArray &bytes)
{
    m_identificazione = adatto(bytes, LunghezzaIdentificazione);
}

void SimulatedEcu::setIdentificationFields(const QByteArray &campo1, const QByteArray &campo2,
                                           const QByteArray &campo3, const QByteArray &campo4,
                                           const QByteArray &campo5)
{
    setIdentification(adatto(campo1, 10) + adatto(campo2, 10) + adatto(campo3, 14)
                      + adatto(campo4, 10) + adatto(campo5, 4));
}

// --- live data ----------------------------------------------------------

void SimulatedEcu::setLivePeriod(int ms)
{
    // A negative period counts as 0, which stops the frames.
    m_periodo = qMax(0, ms);
    aggiornoTimerDati();
}

void SimulatedEcu::setSilent(bool silent)
{
    m_silenzio = silent;
    aggiornoTimerDati();
}

void SimulatedEcu::aggiornoTimerDati()
{
    // The live timer runs only with a positive period, no silence and an open terminal, so every
    // change of these three calls this again.
    if (m_periodo > 0 && !m_silenzio && m_pty->isOpen())
        m_timerDati->start(m_periodo);
    else
        m_timerDati->stop();
}

void SimulatedEcu::setStatus(quint8 status) { m_canali.status = status; }
void SimulatedEcu::setEngineSpeed(int rpm) { m_canali.giri = quint16(rpm); }
void SimulatedEcu::setTps(int raw10bit) { m_canali.tps = quint16(raw10bit); }
void SimulatedEcu::setLambda(int raw) { m_canali.lambda = quint16(raw); }
void SimulatedEcu::setActPos(quint8 steps) { m_canali.actpos = steps; }
void SimulatedEcu::setRicMag(quint8 value) { m_canali.ricmag = value; }
void SimulatedEcu::setZone(quint8 zone) { m_canali.zona = zone; }
void SimulatedEcu::setPompata(quint8 value) { m_canali.pompata = value; }
void SimulatedEcu::setTipTps(quint8 value) { m_canali.tiptps = value; }
void SimulatedEcu::setTipAlim(quint8 value) { m_canali.tipalim = value; }
void SimulatedEcu::setTipoLambda(quint8 value) { m_canali.tipolambda = value; }

void SimulatedEcu::setRawLiveData(const QByteArray &fourteenBytes)
{
    // Any non-empty array, even a short one, switches to raw data, padded with zero bytes.
    m_datiGrezzi = fourteenBytes.isEmpty()
        ? QByteArray()
        : fourteenBytes.left(LunghezzaDatiVivi).leftJustified(LunghezzaDatiVivi, '\0');
}

QByteArray SimulatedEcu::livePayload() const
{
    // 'd', the status, three big-endian words (computed engine speed, throttle, lambda) and seven
    // bytes: 1 + 6 + 7 = 14 bytes after the letter.
    QByteArray p(1, Risposta::RispostaDati);
    if (!m_datiGrezzi.isEmpty())
        return p + m_datiGrezzi;
    const Canali &c = m_canali;
    // The one-time status, set after a calibration-mode request, replaces the channel's status for
    // a single frame.
    const quint8 stato = m_statoUnaVolta >= 0 ? quint8(m_statoUnaVolta) : c.status;
    p.append(char(stato));
    for (quint16 parola : {giriCalcolati(c.giri), c.tps, c.lambda}) {
        p.append(char(parola >> 8));
        p.append(char(parola & 0xFF));
    }
    for (quint8 b : {c.actpos, c.ricmag, c.zona, c.pompata, c.tiptps, c.tipalim, c.tipolambda})
        p.append(char(b));
    return p;
}

void SimulatedEcu::sendLiveFrame()
{
    if (!m_pty->isOpen())
        return;
    // Some hundred frames unread: nobody has the device open. Like a real
    // line, what was sent meanwhile is lost rather than kept for later.
    if (m_pty->unread() > 2048)
        m_pty->discardUnread();
    // The sweep and then the sequence update the channels before the payload is built, so a step's
    // rpm, throttle or lambda wins over the sweep's values in the same frame.
    avanzoGiro();
    passoSequenza();
    accodo(CreoMessaggio(livePayload(), 0), 0);
    // Cleared once the frame is queued, so the next frame shows the channel status again.
    m_statoUnaVolta = -1;
}

void SimulatedEcu::playStatusSequence(const QList<StatusStep> &steps)
{
    // Replaces any sequence still playing; steps start with the next live frame.
    m_sequenza = steps;
}

void SimulatedEcu::setCalibrationScript(char subCode, const QList<StatusStep> &steps)
{
    if (steps.isEmpty())
        m_copioni.remove(subCode);
    else
        m_copioni.insert(subCode, steps);
}

void SimulatedEcu::passoSequenza()
{
    // Steps with no frames left are skipped, so a step with frames 0 is never shown.
    while (!m_sequenza.isEmpty() && m_sequenza.first().frames <= 0)
        m_sequenza.removeFirst();
    if (m_sequenza.isEmpty())
        return;
    StatusStep &p = m_sequenza.first();
    m_canali.status = p.status;
    if (p.tps >= 0)
        m_canali.tps = quint16(p.tps);
    if (p.lambda >= 0)
        m_canali.lambda = quint16(p.lambda);
    if (p.rpm >= 0)
        m_canali.giri = quint16(p.rpm);
    // Counts down in the list itself; a step of 3 frames stays first for three live frames.
    if (--p.frames <= 0)
        m_sequenza.removeFirst();
    // The play's procedures end in the normal status.
    if (m_gioco.attivo && m_sequenza.isEmpty() && m_canali.status == 0) {
        m_gioco.guidato = false;
        m_gioco.procedura = Procedura::Nessuna;
    }
}

// --- receiving ----------------------------------------------------------

void SimulatedEcu::clearReceived()
{
    // Only the record is cleared; a partial frame in m_buffer stays and can still complete.
    m_ricevuti.clear();
    m_byteRicevuti.clear();
}

QByteArray SimulatedEcu::payloadOf(const QByteArray &frame)
{
    if (frame.size() < FormatoMessaggio::LunghezzaFissa)
        return {};
    // The payload starts after start byte, length and the two address bytes and runs to the fixed
    // tail; shorter input gives an empty array.
    return frame.mid(4, frame.size() - FormatoMessaggio::LunghezzaFissa);
}

void SimulatedEcu::ricevo(const QByteArray &bytes)
{
    m_byteRicevuti.append(bytes);
    // m_byteRicevuti keeps every byte for tests, while m_buffer is consumed as frames are cut out.
    m_buffer.append(bytes);
    estraggoMessaggi();
}

void SimulatedEcu::estraggoMessaggi()
{
    for (;;) {
        const int inizio = m_buffer.indexOf(FormatoMessaggio::InizioMessaggio);
        if (inizio < 0) {
            m_buffer.clear();
            return;
        }
        // Bytes before the first start byte cannot belong to a frame and are dropped.
        m_buffer.remove(0, inizio);
        int lunghezza = messaggioValido(m_buffer);
        if (lunghezza == 0) {
            // Incomplete: unless a whole frame already follows (the start
            // byte was garbage), wait for more bytes.
            int dopo = 1;
            // Looks for a later start byte that begins a complete valid frame; results 0 and -1
            // both mean keep looking.
            while ((dopo = m_buffer.indexOf(FormatoMessaggio::InizioMessaggio, dopo)) > 0
                   && messaggioValido(m_buffer.mid(dopo)) <= 0)
                ++dopo;
            // No such frame yet: the partial frame at the front waits for more bytes.
            if (dopo <= 0)
                return;
            m_buffer.remove(0, dopo);
            continue;
        }
        if (lunghezza < 0) {
            // Only the start byte is dropped, so a start byte inside the rejected bytes can still
            // begin the next frame.
            m_buffer.remove(0, 1);
            continue;
        }
        const QByteArray messaggio = m_buffer.left(lunghezza);
        m_buffer.remove(0, lunghezza);
        m_ricevuti.append(messaggio);
        // A test may make the device vanish from its slot: stop if it does.
        QPointer<SimulatedEcu> io(this);
        emit frameReceived(messaggio);
        if (!io || !m_pty->isOpen())
            return;
        // The answer is built after the signal, so a slot can still set faults for this very
        // request.
        rispondo(payloadOf(messaggio));
    }
}

// --- answering ----------------------------------------------------------

void SimulatedEcu::rispondo(const QByteArray &payload)
{
    const char lettera = payload.isEmpty() ? '\0' : payload[0];
    // Held answers go out before this request's answer, keeping the reply order.
    if (m_rilascioAllaRichiesta && (m_lettereRilascio.isEmpty() || m_lettereRilascio.contains(lettera))) {
        m_rilascioAllaRichiesta = false;
        releaseAnswers();
    }
    QByteArray risposta;
    int indirizzoScrittura = -1;
    int gioco = -1; // the sub-code of an 'A' that the calibration play answers
    switch (lettera) {
    case Comando::RichiestaVersione:
        // Inside a download, with loader answers turned off, 'V' gets no reply at all.
        if (m_programmazione && !m_versioneInLoader)
            return;
        risposta = QByteArray(1, Risposta::RispostaVersione) + m_identificazione;
        break;
    case Comando::RichiestaLettura:
        if (payload.size() < 4)
            return;
        // Address from payload bytes 1 and 2, count from byte 3 (at most 255): 'R' 0xC0 0x10 0x02
        // answers 'r' and the bytes at 0xC010 and 0xC011; bytes outside the memory read as 0.
        risposta = QByteArray(1, Risposta::RispostaLettura)
            + bytes((quint8(payload[1]) << 8) | quint8(payload[2]), quint8(payload[3]));
        break;
    case Comando::RichiestaScrittura: {
        // The request must carry the n data bytes it declares in byte 3.
        if (payload.size() < 4 || payload.size() < 4 + quint8(payload[3]))
            return;
        // Only the address is kept here; the bytes are stored after the fault checks, so a refused
        // or unanswered write leaves memory unchanged.
        indirizzoScrittura = (quint8(payload[1]) << 8) | quint8(payload[2]);
        risposta = QByteArray(1, Risposta::RispostaEsito) + char(Accettato);
        break;
    }
    case Comando::ComandoTaratura:
        if (payload.size() < 2)
            return;
        // A script for the sub-code takes the place of the play; the play is only considered when
        // no script matches.
        if (m_copioni.contains(payload[1]))
            m_sequenza = m_copioni.value(payload[1]);
        else if (m_gioco.attivo)
            gioco = payload[1];
        // The calibration-mode sub-code has no reply frame: with the play it goes to giocoTaratura
        // at once, otherwise it may set the one-time status for the next live frame.
        if (payload[1] == SottoComandoTaratura::ModoTaratura) {
            if (gioco >= 0) {
                giocoTaratura(char(gioco));
                return;
            }
            // Acknowledged through the live data, never with 'e'.
            if (m_statoConfermaTaratura >= 0)
                m_statoUnaVolta = m_statoConfermaTaratura;
            return;
        }
        risposta = QByteArray(1, Risposta::RispostaEsito) + char(Accettato);
        break;
    case Comando::ComandoInizioProgrammazione:
    case Comando::ComandoFineProgrammazione:
        risposta = QByteArray(1, Risposta::RispostaEsito) + char(Accettato);
        break;
    default:
        return; // not a command the ECU knows
    }

    // Checked in this order, and one that strikes keeps the later faults from counting this
    // request, so their `after` and `count` stay untouched.
    const bool nessuna = m_nessunaRisposta.applico(lettera);
    const bool rifiuto = !nessuna && m_rifiuto.applico(lettera);
    const bool limitato = !nessuna && !rifiuto && m_modoLimitato.applico(lettera);
    if (nessuna || rifiuto || limitato) {
        // A refused or unanswered command changes nothing.
        if (nessuna)
            return;
        risposta = rifiuto ? QByteArray(1, Risposta::RispostaEsito) + char(m_rifiuto.codice)
                           : QByteArray(1, Risposta::RispostaModoLimitato);
    } else if (indirizzoScrittura >= 0) {
        // Memory, the download flag and the play change only here, on a normal answer.
        setBytes(indirizzoScrittura, payload.mid(4, quint8(payload[3])));
        if (m_programmazione)
            ++m_scrittureProgrammazione;
    } else if (lettera == Comando::ComandoInizioProgrammazione) {
        m_programmazione = true;
        // Each 'I' starts the write count afresh.
        m_scrittureProgrammazione = 0;
    } else if (lettera == Comando::ComandoFineProgrammazione) {
        m_programmazione = false;
    } else if (gioco >= 0) {
        giocoTaratura(char(gioco));
    }

    // The damage is chosen now and stored with a held answer, so it goes out damaged whenever it
    // is released.
    const Damage danno = m_guastoRisposta.applico(lettera) ? Damage(m_guastoRisposta.codice) : Damage::None;
    // Once the trigger strikes, m_occupata stays set until a release, so every later answer queues
    // behind the first one held.
    if (m_occupazione.applico(lettera))
        m_occupata = true;
    if (m_occupata) {
        m_trattenute.append({risposta, danno});
        return;
    }
    if (m_ritardo > 0) {
        // Payload and damage are captured by value for the timer.
        QTimer::singleShot(m_ritardo, this, [this, risposta, danno] { invioRisposta(risposta, danno); });
        return;
    }
    invioRisposta(risposta, danno);
}

void SimulatedEcu::invioRisposta(const QByteArray &payload, Damage danno)
{
    QByteArray messaggio = CreoMessaggio(payload, 0);
    // A pending bad-checksum count is used up only when the answer was not already damaged that
    // way; the checksum byte is raised by one and wraps at 255.
    if ((danno == Damage::Checksum || m_checksumErrati > 0) && messaggio.size() >= 2) {
        if (danno != Damage::Checksum)
            --m_checksumErrati;
        messaggio[messaggio.size() - 2] = char(quint8(messaggio[messaggio.size() - 2]) + 1);
    }
    if (danno == Damage::Cut)
        messaggio.chop(3);
    // Pieces are clamped to 1..size and rounded up in size: a 10-byte frame in 3 pieces goes as 4,
    // 4 and 2 bytes, each after the first waiting the gap.
    const int pezzi = qBound(1, m_pezzi, int(messaggio.size()));
    const int dimensione = (int(messaggio.size()) + pezzi - 1) / pezzi;
    for (int da = 0; da < messaggio.size(); da += dimensione)
        accodo(messaggio.mid(da, dimensione), da == 0 ? 0 : m_intervalloPezzi);
}

// --- faults -------------------------------------------------------------

void SimulatedEcu::setNoAnswer(int count, const QByteArray &letters, int after)
{
    m_nessunaRisposta = {count, letters, 0, after};
}

void SimulatedEcu::setRefusal(quint8 code, int count, const QByteArray &letters, int after)
{
    m_rifiuto = {count, letters, code, after};
}

void SimulatedEcu::setRestrictedMode(int count, const QByteArray &letters, int after)
{
    m_modoLimitato = {count, letters, 0, after};
}

void SimulatedEcu::holdAnswers(const QByteArray &letters, int after)
{
    // Count 1: only one request starts the hold, though every answer after it waits.
    m_occupazione = {1, letters, 0, after};
}

void SimulatedEcu::releaseAnswers()
{
    m_occupata = false;
    // The trigger is cleared too, so a hold needs a new holdAnswers().
    m_occupazione = {};
    // The list is taken out first, so it is empty once all the answers are sent.
    for (const Trattenuta &t : std::exchange(m_trattenute, {}))
        invioRisposta(t.payload, t.danno);
}

void SimulatedEcu::releaseFirstAnswer()
{
    if (!m_trattenute.isEmpty()) {
        // m_occupata stays set, so later answers are still held.
        const Trattenuta t = m_trattenute.takeFirst();
        invioRisposta(t.payload, t.danno);
    }
}

void SimulatedEcu::setDamagedAnswer(Damage damage, int count, const QByteArray &letters, int after)
{
    // Damage::None gives count 0, so the fault never strikes; the code keeps the Damage for
    // rispondo.
    m_guastoRisposta = {damage == Damage::None ? 0 : count, letters, quint8(damage), after};
}

void SimulatedEcu::setBadChecksum(int count)
{
    m_checksumErrati = qMax(0, count);
}

void SimulatedEcu::setReplyPieces(int pieces, int gapMs)
{
    m_pezzi = qMax(1, pieces);
    m_intervalloPezzi = qMax(0, gapMs);
}

void SimulatedEcu::vanish()
{
    // Timers and queues are emptied before closing, so nothing pending is written afterwards.
    m_timerDati->stop();
    m_timerUscita->stop();
    m_uscita.clear();
    m_buffer.clear();
    m_timerLinea->stop();
    m_linea.clear();
    m_pty->close();
}

// --- output -------------------------------------------------------------

void SimulatedEcu::sendRaw(const QByteArray &bytes)
{
    accodo(bytes, 0);
}

void SimulatedEcu::sendFrame(const QByteArray &payload)
{
    accodo(CreoMessaggio(payload, 0), 0);
}

void SimulatedEcu::accodo(const QByteArray &bytes, int attesa)
{
    // Nothing is queued on a closed terminal or for an empty write.
    if (!m_pty->isOpen() || bytes.isEmpty())
        return;
    m_uscita.append({bytes, attesa});
    // While the timer runs a wait is pending; the new piece goes after it when the timer fires.
    if (!m_timerUscita->isActive())
        svuotoUscita();
}

void SimulatedEcu::svuotoUscita()
{
    // Writes in order; a piece that must wait starts the timer, which calls
    // here again and finds the wait done.
    while (!m_uscita.isEmpty()) {
        Uscita &prossima = m_uscita.first();
        if (prossima.attesa > 0) {
            // The wait is set to 0 once its timer starts, so the next pass writes that piece.
            m_timerUscita->start(prossima.attesa);
            prossima.attesa = 0;
            return;
        }
        const QByteArray bytes = prossima.bytes;
        m_uscita.removeFirst();
        trasmetto(bytes);
    }
}

// --- line pace ------------------------------------------------------------

bool SimulatedEcu::setLinePace(const QString &settings)
{
    qint64 ns = 0;
    if (!settings.isEmpty()) {
        const auto tempo = TempoByte(settings);
        if (!tempo)
            return false;
        // TempoByte gives the time of one byte; at least 1 ns, so a paced line is never taken for
        // 0, which means unpaced.
        ns = qMax<qint64>(1, tempo->count());
    }
    m_nsByte = ns;
    // The clock starts once and keeps running, so m_fineTesta and m_libera stay on one time base.
    if (!m_orologioLinea.isValid())
        m_orologioLinea.start();
    // Unpaced from now: what still waits goes at once.
    if (m_nsByte == 0 && !m_linea.isEmpty()) {
        m_timerLinea->stop();
        m_pty->write(std::exchange(m_linea, QByteArray()));
    }
    return true;
}

void SimulatedEcu::setLiveBackToBack(bool on)
{
    m_datiContinui = on;
    // Starts the chain of live frames when the line is idle; scorroLinea then sends the next each
    // time the line empties.
    if (on && m_nsByte > 0 && m_linea.isEmpty() && m_uscita.isEmpty())
        sendLiveFrame();
}

void SimulatedEcu::trasmetto(const QByteArray &bytes)
{
    if (m_nsByte == 0) {
        m_pty->write(bytes);
        return;
    }
    if (m_linea.isEmpty())
        m_fineTesta = qMax(m_libera, m_orologioLinea.nsecsElapsed()) + m_nsByte;
    m_linea.append(bytes);
    // While the timer runs, the new bytes wait for its next timeout.
    if (!m_timerLinea->isActive())
        scorroLinea();
}

void SimulatedEcu::scorroLinea()
{
    // Every byte whose last bit is through by now goes, in one write.
    const qint64 ora = m_orologioLinea.nsecsElapsed();
    qsizetype n = 0;
    // Each byte whose end time has passed is taken; m_libera becomes the end of the last one.
    while (n < m_linea.size() && m_fineTesta <= ora) {
        m_libera = m_fineTesta;
        m_fineTesta += m_nsByte;
        ++n;
    }
    if (n > 0) {
        m_pty->write(m_linea.left(n));
        m_linea.remove(0, n);
    }
    if (m_linea.isEmpty()) {
        // Back-to-back live frames go only when no queued output waits, so an answer follows the
        // frame on its way.
        if (m_datiContinui && m_uscita.isEmpty() && m_pty->isOpen() && !m_silenzio)
            sendLiveFrame();
        return;
    }
    // Rounded up to whole ms so the timer never fires before the head byte is through: 1.04 ms
    // left waits 2 ms, and the bytes done by then go in one write.
    m_timerLinea->start(int((m_fineTesta - ora + 999999) / 1000000));
}

// --- scripted engine sweep ---------------------------------------------------

void SimulatedEcu::setEngineSweep(int from, int to, int step)
{
    // The bounds are ordered and the step made positive; the frame counter restarts.
    m_giro = {qMin(from, to), qMax(from, to), qAbs(step), 0};
    if (m_giro.passo)
        m_canali.giri = quint16(m_giro.da);
}

void SimulatedEcu::avanzoGiro()
{
    Giro &g = m_giro;
    // No step or an empty range leaves the channels as they are.
    if (g.passo == 0 || g.a == g.da)
        return;
    // Up to the top, down to the bottom, and again.
    const int ampiezza = g.a - g.da;
    // A triangle wave: from 800 to 1000 in steps of 150, frames 0 to 3 give 800, 950, 900 and 850.
    const int corsa = (g.frame * g.passo) % (2 * ampiezza);
    const int giri = g.da + (corsa <= ampiezza ? corsa : 2 * ampiezza - corsa);
    ++g.frame;
    // f runs from 0 at the bottom to 1 at the top: throttle from 60 to 860, actuator from 60 to
    // 180.
    const double f = double(giri - g.da) / ampiezza;
    m_canali.giri = quint16(giri);
    m_canali.tps = quint16(60 + f * 800);
    // Uses the frame count after the increment; lambda and the byte below switch every 8 frames.
    m_canali.lambda = quint16(g.frame % 16 < 8 ? 250 : 780);
    m_canali.actpos = quint8(60 + f * 120);
    // Zone 1 under 1200 rpm, 2 under 4500, otherwise 4.
    m_canali.zona = quint8(giri < 1200 ? 1 : giri < 4500 ? 2 : 4);
    m_canali.ricmag = quint8(g.frame % 16 < 8 ? 0 : 255);
    m_canali.pompata = quint8(f > 0.7 ? 1 : 0);
    m_canali.tipalim = 1;
}
