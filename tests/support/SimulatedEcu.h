#pragma once
// A simulated ECU on the master side of a raw pseudo-terminal. The program
// opens slavePath() as its serial device and talks to it as to a real ECU:
// the simulator takes the frames the computer sends (start 0x02, length,
// 0x3A 0xF1, payload, checksum, end 0x03; anything else is skipped), keeps a
// record of them, and answers from a 64 KiB memory (RAM at low addresses,
// EEPROM at 0xC000..0xFFFF):
//   'V'            -> 'v' + 48 identification bytes
//   'R' addr n     -> 'r' + n bytes of memory
//   'W' addr n ... -> the bytes are stored, 'e' 0xFF
//   'A' sub        -> 'e' 0xFF, except sub-code 2, which the ECU acknowledges
//                     through the status byte of its live data (see
//                     setCalibrationAckStatus); it is only recorded
//   'I', 'F'       -> 'e' 0xFF ('I' starts a download, 'F' ends it)
// One request at a time, answered in order (a busy ECU holds its answers back
// in that order, see holdAnswers).
// Live-data frames ('d' + 14 bytes) go out on their own every livePeriod() ms.
// Faults can be injected: no answer, a refusal code, a bad checksum, a 'g'
// reply, an answer damaged or cut short, silence, the device vanishing,
// replies split over several writes. It may send at a real line's byte rate.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class Pty;
class QTimer;

class SimulatedEcu : public QObject {
    Q_OBJECT
public:
    // Every fault that counts requests takes this for "from now on, until cleared".
    static constexpr int Sempre = -1;

    // Opens the pseudo-terminal at once; isRunning() tells whether that worked.
    explicit SimulatedEcu(QObject *parent = nullptr);
    ~SimulatedEcu() override;

    bool isRunning() const;
    // The path the program opens as its serial device (a link to the
    // terminal, see Pty), and the terminal itself (/dev/pts/N).
    QString slavePath() const;
    QString ttyName() const;
    QString lastError() const { return m_errore; }

    // --- memory ---------------------------------------------------------
    void setByte(int address, quint8 value);
    quint8 byte(int address) const;
    // Bytes past 0xFFFF are dropped when stored and read as 0.
    void setBytes(int address, const QByteArray &bytes);
    QByteArray bytes(int address, int count) const;
    // An unsigned big-endian number of `count` bytes (1 or 2 in the ECU).
    void setValue(int address, int count, quint32 value);
    quint32 value(int address, int count) const;
    // Fills both copies (RAM and EEPROM) of every row of the parameter table
    // with a plausible value inside its limits; rows whose limits come from a
    // partner get values that respect that partner (entry below exit, lean
    // below rich, breakpoints rising, ...). The full-load grid's columns are
    // kept as the editor reads them: each one block, values back to back.
    void seminaValoriPlausibili();

    // --- identification -------------------------------------------------
    // The 48 bytes of the 'v' reply (shorter is padded with blanks, longer cut).
    void setIdentification(const QByteArray &bytes);
    // The five fields (10, 10, 14, 10 and 4 bytes), each padded or cut.
    void setIdentificationFields(const QByteArray &campo1, const QByteArray &campo2,
                                 const QByteArray &campo3, const QByteArray &campo4,
                                 const QByteArray &campo5);
    QByteArray identification() const { return m_identificazione; }

    // --- live data ------------------------------------------------------
    // Period of the live frames in ms; 0 stops them. Default 100.
    void setLivePeriod(int ms);
    int livePeriod() const { return m_periodo; }
    void setStatus(quint8 status);
    quint8 status() const { return m_canali.status; }
    void setEngineSpeed(int rpm);
    void setTps(int raw10bit);
    void setLambda(int raw);
    void setActPos(quint8 steps);
    void setRicMag(quint8 value);
    void setZone(quint8 zone);
    void setPompata(quint8 value);
    void setTipTps(quint8 value);
    void setTipAlim(quint8 value);
    void setTipoLambda(quint8 value);
    // A raw 14-byte payload used instead of the channels (padded or cut to
    // 14 bytes); an empty array goes back to the channels.
    void setRawLiveData(const QByteArray &fourteenBytes);
    // The payload of the next live frame: 'd' and 14 bytes.
    QByteArray livePayload() const;
    // Sends one live frame now (also when the periodic frames are off).
    void sendLiveFrame();
    // A scripted engine sweep: before every live frame the engine speed moves
    // by `step` rpm between `from` and `to`, rising then falling, and the
    // throttle, lambda, actuator position and zone follow it. 0 stops it
    // (the channels keep their last values).
    void setEngineSweep(int from, int to, int step);
    bool sweeping() const { return m_giro.passo != 0; }
    // After an 'A' 2 the next live frame carries this status once (255 is the
    // ECU's acknowledgement of the calibration mode); -1, the default, leaves
    // the status alone.
    void setCalibrationAckStatus(int status) { m_statoConfermaTaratura = status; }

    // --- scripted calibration -------------------------------------------
    // One step of a status sequence: the status (and, where not -1, the
    // engine speed, throttle position on the 10-bit scale and lambda) held
    // for `frames` live frames.
    struct StatusStep {
        quint8 status;
        int frames = 1;
        int tps = -1;
        int lambda = -1;
        int rpm = -1;
    };
    // The next live frames play the steps in order, one frame at a time;
    // after the last step the ECU keeps its values.
    void playStatusSequence(const QList<StatusStep> &steps);
    // The sequence the ECU plays once an 'A' with this sub-code has arrived
    // (after the command's own answer); an empty list removes it.
    void setCalibrationScript(char subCode, const QList<StatusStep> &steps);
    // The three single calibrations ('A' 3, 4, 5) run once asked and hold a
    // status of their work (234, 219, 205) until 'A' 1 ends them with 0: a
    // screen of theirs stays open on a calibration in progress.
    void holdSingleCalibrations();
    // Steps not yet played (0 when the sequence is over).
    int pendingSteps() const { return int(m_sequenza.size()); }

    // --- calibration play (SimulatedEcuTaratura.cpp) ---------------------
    // The ECU plays its calibrations by itself, as its status byte reports
    // them, so that every calibration screen can be tried without an ECU:
    //   'A' 2  enters the guided set-up (255, held) or leaves it (255 once, then 0);
    //   'A' 0  the guided engine-speed step: 239 (preparing), then 234 (ready) until 'A' 1;
    //   'A' 1  after it: the throttle-sensor procedure (223, 222, 221 pedal
    //          released, 220, 219 pedal down and up, 206 done), then the lambda
    //          check (206, 205, 204 done); then the normal status 0, out of the set-up;
    //   'A' 3  the single engine-speed procedure: 234 until 'A' 1;
    //   'A' 4  the single throttle procedure (223 .. 219), then 218 until 'A' 1;
    //   'A' 5  the single lambda check (206, 205, 204), then 0;
    //   'A' 1  ends a single procedure: 0.
    // The engine speed reported is scaled by the engine-speed factor in RAM
    // (0x0105) against the factor there when the play was turned on, so that
    // a calibrated factor shows in the live data. A script of a sub-code
    // (setCalibrationScript) wins over the play; a refused or unanswered
    // command plays nothing. `pace` divides every phase's length, given in
    // frames 100 ms apart. Off by default.
    void setCalibrationPlay(bool on, int pace = 1);
    bool calibrationPlay() const { return m_gioco.attivo; }

    // --- what the computer sent ----------------------------------------
    // 'I' starts a download and 'F' ends it; the writes between them are
    // counted (the memory itself is compared with bytes()).
    bool programming() const { return m_programmazione; }
    int programmingWrites() const { return m_scrittureProgrammazione; }

    // Every well-formed frame received, whole (start byte to end byte).
    QList<QByteArray> receivedFrames() const { return m_ricevuti; }
    // Every byte received, garbage included.
    QByteArray receivedBytes() const { return m_byteRicevuti; }
    void clearReceived();
    // The payload of a whole frame (letter and data).
    static QByteArray payloadOf(const QByteArray &frame);

    // --- injected faults -------------------------------------------------
    // Answer nothing to the next `count` requests (Sempre: to all); 0 clears.
    // `letters` limits the fault to those command letters (empty: any);
    // `after` lets that many of those requests through normally first (a
    // fault in the middle of a transfer).
    void setNoAnswer(int count = Sempre, const QByteArray &letters = {}, int after = 0);
    // Answer 'e' with `code` instead of the normal answer; 0 clears.
    void setRefusal(quint8 code, int count = Sempre, const QByteArray &letters = {}, int after = 0);
    // Answer 'g' (restricted mode) instead of the normal answer; 0 clears.
    void setRestrictedMode(int count = Sempre, const QByteArray &letters = {}, int after = 0);
    // The next `count` replies (not live frames) carry a wrong checksum.
    void setBadChecksum(int count = 1);
    // How an answer is damaged on the line.
    enum class Damage {
        None,
        Checksum, // a wrong checksum
        Cut,      // cut short: its last three bytes never go out
    };
    // The answer to `count` requests of `letters` (any when empty), after
    // `after` of them answered normally, goes out damaged, whenever it goes
    // (an answer held back keeps its damage); Damage::None clears.
    void setDamagedAnswer(Damage damage, int count = 1, const QByteArray &letters = {}, int after = 0);
    // Stops the live frames without changing their period; false resumes.
    void setSilent(bool silent);
    bool isSilent() const { return m_silenzio; }
    // Every reply goes out in `pieces` writes, `gapMs` apart (1 = whole).
    void setReplyPieces(int pieces, int gapMs = 20);

    // --- line pace ------------------------------------------------------
    // Sends at the byte rate of a line with these settings ("9600,N,8,1":
    // about 1.04 ms a byte, each byte written once its last bit would be
    // through), whatever it sends one byte after another, as a real line
    // does. An empty string sends every write at once (the default); false,
    // and nothing changed, for settings that cannot be read.
    bool setLinePace(const QString &settings);
    // With a paced line: live frames one right after the other whenever the
    // line has nothing else to send (an answer waits for the live frame on
    // its way), so that the line is never quiet for more than a byte time.
    void setLiveBackToBack(bool on);
    // Replies go out this many ms after the request (default 0).
    void setReplyDelay(int ms) { m_ritardo = ms; }
    // A busy ECU that answers in order: the answer to the next request of
    // `letters` (any when empty), after `after` of them answered normally,
    // is held back, and every answer after it waits behind it, in order.
    // Requests are still carried out as they arrive; live frames go on.
    void holdAnswers(const QByteArray &letters = {}, int after = 0);
    // The answers held go out, in order, and later ones at once again.
    void releaseAnswers();
    // Only the first answer held goes out: the ECU is through with that
    // request and still busy with the next; later answers stay held.
    void releaseFirstAnswer();
    // The same when the next request arrives (of `letters`, any when empty),
    // ahead of that request's answer (the ECU is through with its work as
    // the program asks again).
    void releaseAnswersOnNextRequest(const QByteArray &letters = {})
    {
        m_rilascioAllaRichiesta = true;
        m_lettereRilascio = letters;
    }
    // Answers held back so far (the first one is the late one).
    int heldAnswers() const { return int(m_trattenute.size()); }
    // In its loader (between 'I' and 'F') the ECU answers 'V' as ever, or,
    // with false, not at all.
    void setLoaderAnswersVersion(bool answers) { m_versioneInLoader = answers; }
    // The device disappears: the terminal is closed and the program's open
    // port sees a hangup. Nothing is sent or received afterwards.
    void vanish();

    // --- raw output -----------------------------------------------------
    // Bytes sent as they are, after whatever is already waiting to go out.
    void sendRaw(const QByteArray &bytes);
    // A whole ECU frame (0xF1 0x3A) around the payload.
    void sendFrame(const QByteArray &payload);

signals:
    // A well-formed frame arrived from the computer (whole frame).
    void frameReceived(const QByteArray &frame);

private:
    struct Canali {
        quint8 status = 0;
        quint16 giri = 850;
        quint16 tps = 60;
        quint16 lambda = 450;
        quint8 actpos = 120;
        quint8 ricmag = 0;
        quint8 zona = 1;
        quint8 pompata = 0;
        quint8 tiptps = 0;
        quint8 tipalim = 0;
        quint8 tipolambda = 0;
    };
    struct Guasto {
        int conteggio = 0; // requests still affected; Sempre = all
        QByteArray lettere;
        quint8 codice = 0;
        int dopo = 0;      // matching requests still let through first
        // Whether the fault strikes this request; counts it either way.
        bool applico(char lettera);
    };
    struct Uscita {
        QByteArray bytes;
        int attesa; // ms to wait before writing
    };

    void ricevo(const QByteArray &bytes);
    void estraggoMessaggi();
    void rispondo(const QByteArray &payload);
    void invioRisposta(const QByteArray &payload, Damage danno = Damage::None);
    void accodo(const QByteArray &bytes, int attesa);
    void svuotoUscita();
    void aggiornoTimerDati();
    void avanzoGiro();

    Pty *m_pty = nullptr;
    QString m_errore;
    QByteArray m_memoria;
    QByteArray m_identificazione;
    Canali m_canali;
    QByteArray m_datiGrezzi;
    struct Giro {
        int da = 0, a = 0, passo = 0;
        int frame = 0;
    } m_giro;
    int m_periodo = 100;
    bool m_silenzio = false;
    int m_statoConfermaTaratura = -1;
    int m_statoUnaVolta = -1;
    QList<StatusStep> m_sequenza;
    QMap<char, QList<StatusStep>> m_copioni;
    void passoSequenza();

    enum class Procedura { Nessuna, GiriGuidato, TpsLambdaGuidato, GiriSingolo, TpsSingolo, LambdaSingolo };
    struct Gioco {
        bool attivo = false;
        int ritmo = 1;
        bool guidato = false;       // in the guided set-up
        Procedura procedura = Procedura::Nessuna;
        quint32 fattoreRiferimento = 0;
    } m_gioco;
    // The play's answer to an accepted 'A' with this sub-code.
    void giocoTaratura(char sottoCodice);
    // Frames of a phase at the play's pace.
    int fotogrammi(int n) const;
    // The engine speed as the ECU computes it with its factor.
    quint16 giriCalcolati(quint16 giri) const;
    QTimer *m_timerDati = nullptr;

    QByteArray m_buffer;
    QByteArray m_byteRicevuti;
    QList<QByteArray> m_ricevuti;

    bool m_programmazione = false;
    int m_scrittureProgrammazione = 0;

    Guasto m_nessunaRisposta;
    Guasto m_rifiuto;
    Guasto m_modoLimitato;
    int m_checksumErrati = 0;
    int m_pezzi = 1;
    int m_intervalloPezzi = 20;
    int m_ritardo = 0;
    Guasto m_occupazione;          // the request whose answer starts the hold
    bool m_occupata = false;       // answers are being held
    bool m_rilascioAllaRichiesta = false;
    QByteArray m_lettereRilascio;  // the requests that release them (empty: any)
    struct Trattenuta {
        QByteArray payload;
        Damage danno;
    };
    QList<Trattenuta> m_trattenute; // their payloads, in order
    Guasto m_guastoRisposta;       // the answers that go damaged (codice: the Damage)
    bool m_versioneInLoader = true;

    QList<Uscita> m_uscita;
    QTimer *m_timerUscita = nullptr;

    // The paced line: bytes still to go, the time one takes (0: unpaced),
    // when the first of them is through and when the line fell quiet, on
    // the line's own clock.
    void trasmetto(const QByteArray &bytes);
    void scorroLinea();
    qint64 m_nsByte = 0;
    QByteArray m_linea;
    qint64 m_fineTesta = 0;
    qint64 m_libera = 0;
    QElapsedTimer m_orologioLinea;
    QTimer *m_timerLinea = nullptr;
    bool m_datiContinui = false;
};
