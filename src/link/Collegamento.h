#pragma once
// The ECU link of one application: the receive event of the serial control,
// frame extraction, logging and dispatch, the send queue and the sender's
// contract, the two link timers' handlers, the read-batch tables and the
// continuations of acknowledged exchanges that other parts of the program add.
//
// One Collegamento is created for the application (a child of it) and found
// again with Collegamento::di(app). The state it works on is the
// application's: link (CodaInvio, RichiestaInCorso, IndiceRisposta,
// BufferRicezione), ecu, taratura, registrazione, parametri.

#include "link/Estrazione.h"
#include "link/PassoRisposte.h"
#include "link/RegistroMessaggi.h"
#include "link/TabellaLotto.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProperty>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

class Applicazione;
class Schermata;
class QTimer;
class QWidget;

class Collegamento : public QObject {
    Q_OBJECT
public:
    // The status of an exchange given up with no answer (richiestaAbbandonata).
    static constexpr int StatoSenzaRisposta = -1;
    static constexpr int StatoMaiInviata = -2;

    // Wires the serial control's receive signal and the two link timers.
    explicit Collegamento(Applicazione &app);
    ~Collegamento() override;

    // The application's link; null when none was created.
    static Collegamento *di(const Applicazione &app);

    Applicazione &app() const { return m_app; }

    // What the link calls in other parts of the program. Each may be left
    // empty; the link then skips that step.
    struct Ganci {
        // Main menu: refresh it with the ECU state (it skips the refresh when
        // the menu is not loaded) and enable or disable one function button.
        std::function<void()> ScrivoMenuPrincipale;
        std::function<void(int funzione, bool abilitata)> AbilitoFunzione;
        // Recording: write the full ring to the recording file and empty it
        // (called with false when the ring's last slot is filled while recording).
        std::function<void(bool)> SalvoRegistrazione;
        // Calibration: end any calibration (watchdog), the return to the
        // normal status (live status 0) and the status reactions (status not 0).
        std::function<void()> TerminoTaratura;
        std::function<void()> RitornoStatoNormale;
        std::function<void()> ReazioniStato;
        // Calibration: the set-up command 'A' 2 (code 121) got no answer or
        // was refused; called after the main menu and main window are enabled.
        std::function<void()> ModoTaraturaFallito;
    } ganci;

    // --- receiving ---------------------------------------------------------
    // The serial control's receive event: every byte received goes to the
    // receive buffer, then the frames in it are handled.
    void Comunic_OnComm();
    // Extracts, checks, logs, shows and dispatches every whole frame of the
    // buffer, in order, bad frames among them costing only their own bytes
    // (see EstraggoMessaggio; `linea` Silenziosa once a timer ran out and
    // the line is silent). A time-out waiting for bytes still arriving acts
    // once those bytes are through.
    // Bytes that form no frame count for nothing, except while the answers
    // of a download are in doubt (see PassoRisposte): there they are an
    // answer of unknown content, logged as they came (RispostaIllegibile).
    void ElaboroRicezione(Linea linea = Linea::Attiva);
    // Dispatch of one accepted frame's payload by its command letter.
    void Smisto(const QByteArray &payload);
    // Whether the requests sent so far have all had their answers (see
    // PassoRisposte): false while an answer may still be on its way.
    bool InPasso() const { return m_passo.inPasso(); }

    // --- sending -----------------------------------------------------------
    // The frame last taken from the send queue.
    MessaggioEstratto MessaggioDaInviare;
    // Takes the first frame off the send queue into MessaggioDaInviare and
    // sends it as a request (InvioRichiesta); with none there, logs the
    // empty line that ends a batch and answers false.
    bool PrelevoMessaggio();
    // Writes bytes to the serial control; false when the port is closed.
    bool Invio(const QByteArray &dati);
    // Sends a request frame (taken off the queue) and logs it. While an
    // earlier request may still get its answer, the probe 'V' goes out in
    // its place and the frame waits for the probe's answer: it goes out then,
    // and the request time-out, which guards the probe, starts again for it.
    // If the probe's time-out runs out instead, the frame never goes out and
    // the time-out reports as for the frame itself; nor does it when the
    // screen that asked closes meanwhile (LascioTrattenuta). A download's
    // start goes out after the probe's silence all the same, and its answer
    // is the last one heard before a further whole time-out of silence (see
    // PassoRisposte; its end is checked, AttendoConferma). False when the
    // port would not take the bytes.
    bool InvioRichiesta(const QByteArray &frame);

    // The sender's contract for a screen that starts an exchange (its waiting
    // text is its own): the queue becomes `coda` (whole frames, in order),
    // for a read batch IndiceRisposta 0, busy pointer, `daDisabilitare`
    // disabled (the screen, or the main window), RichiestaInCorso = codice,
    // the request time-out gets the code's interval, the first frame goes out
    // (see InvioRichiesta) and the time-out starts. With the port closed
    // nothing is sent and no request is left pending: the answer is false.
    bool AvvioRichiesta(qint16 codice, const QByteArray &coda, QWidget *daDisabilitare,
                        bool lettura);
    // The calibration set-up command 'A' 2 under code 121, used by the wizard's
    // start and by every way out of it. The main window waits disabled for
    // the ECU's answer in its live data. With the port closed nothing is
    // sent, no request stays pending and the main menu and the main window
    // are enabled again; the answer is then false.
    bool AvvioModoTaratura();
    // The continuation of an exchange: stops the time-out and takes the next
    // frame off the queue; when there is one it is sent (a read batch first
    // counts it in IndiceRisposta) and the time-out restarts with its
    // interval unchanged: true. When the queue is empty: false.
    bool InvioSuccessivo(bool lettura);
    // The end of an exchange: normal pointer, RichiestaInCorso -1 (and
    // IndiceRisposta -1 for a read batch). The time-out is stopped. A frame
    // of it still without its answer (the port lost meanwhile) leaves the
    // link out of step, except the set-up command 'A' 2, which the live data
    // answer.
    void ChiudoRichiesta(bool lettura);
    // The end of an exchange whose answers are in doubt (a download whose
    // start was paired by silence, see PassoRisposte) is checked before it
    // counts: the code stays pending, the screen waiting, and the request
    // time-out runs once more with its interval; fineVerificata tells the
    // outcome. False, and nothing done, when the answers are in step: the
    // exchange ends as ever.
    bool AttendoConferma();
    // A reply handler's run-time error: the code it found is put back and the
    // request time-out reports 200 ms later.
    void PercorsoErrore(qint16 codiceIniziale);
    // The frame of the pending exchange waits behind the probe: it has not
    // gone out (and no answer of the ECU can be its own yet).
    bool RichiestaTrattenuta() const { return m_passo.trattenuto(); }
    // The exchange is over for the program before its frame went out (the
    // screen that asked has closed, or its purpose is gone): the frame held
    // behind the probe is dropped, and the exchange is given up as by the
    // request time-out (the waiting screen, when still there, is enabled)
    // and reported as never sent (StatoMaiInviata). False, and nothing
    // done, when no frame is held.
    bool LascioTrattenuta();

    // --- screens -------------------------------------------------------------
    // The screen that waits under a code (by its range); null when the range
    // names no screen or the screen is not loaded (it was closed meanwhile).
    Schermata *SchermataInAttesa(qint16 codice) const;
    // The range's screen is the main window, or its screen is loaded.
    bool InAttesaPresente(qint16 codice) const;
    // The main window (null in tests without one).
    QWidget *FinestraPrincipale() const;
    void AbilitoPrincipale(bool abilitata);
    // Main window status labels; nothing when there is no main window.
    void ScrivoSegnalazionePrincipale(const QString &testo);
    void ScrivoSegnalazione1Principale(const QString &testo);
    // Unloads a screen and shows the main menu (ChiudoFinestra with flag 0).
    void ChiudoEMostroMenu(Schermata *s);

    // --- read batches and continuations -------------------------------------
    // The batch table that the read replies of a code are decoded by (copied).
    void RegistroLotto(qint16 codice, TabellaLotto tabella);
    const TabellaLotto *Lotto(qint16 codice) const;
    // What an accepted acknowledgement ('e' 0xFF) does under a code, where
    // the common table of editor writes does not say it (calibration steps,
    // software and map transfers). Runs with the error path armed: a thrown
    // ErroreGestore restores the code and lets the time-out report.
    using Continuazione = std::function<void(Collegamento &, qint16 codice)>;
    void RegistroContinuazione(qint16 codice, Continuazione continuazione);
    const Continuazione *ContinuazioneDi(qint16 codice) const;

    // --- frame log ---------------------------------------------------------
    void ScrivoMessaggi(const QByteArray &messaggio);
    RegistroMessaggi &registroMessaggi() { return m_registro; }

    // --- timers ------------------------------------------------------------
    // Each one first handles what the port already holds (see
    // RicevutoPrimaDi): only a real silence counts as one. A time-out means
    // silence: bytes still arriving when the request time-out runs out (their
    // last one came within the line's quiet gap, see QuieteLinea) are waited
    // for, on the event loop, until they form a frame (handled, and paired,
    // as any), are dropped as no frame, or the line has been quiet for the
    // gap (bytes short of a frame then stopped coming: cut short); only then
    // does the time-out act, unless what came meanwhile ended or restarted
    // the request's wait. The wait never outlasts AttesaMassimaLinea.
    void TimeOutReq_Timer();
    // The request time-out is waiting for bytes still arriving.
    bool AttendoByteInArrivo() const { return m_attesaByte; }
    void TimeOutDati_Timer();

signals:
    // An exchange was given up: refused by the ECU (stato: its status byte),
    // timed out with its last frame sent (StatoSenzaRisposta: the ECU may
    // have carried it out), or timed out on the probe with the frame held
    // behind it (StatoMaiInviata: it never reached the ECU). Emitted after
    // the waiting screen has shown it, when no request is pending any more.
    void richiestaAbbandonata(qint16 codice, int stato);
    // The ECU acknowledged ('e' 0xFF) the frame `frame` of the exchange under
    // `codice`, whose screen is still there: emitted before the next frame
    // goes or the exchange ends. A frame refused (the ECU did not carry it
    // out), or one that got no whole answer (it may have), is never reported.
    void frameAccettato(qint16 codice, const QByteArray &frame);
    // The checked end of the exchange under `codice` (AttendoConferma): with
    // `risposta` empty, a whole time-out passed with no further answer and
    // the end holds; otherwise `risposta` (its payload) came meanwhile: the
    // answers ran behind, the end is not confirmed, and the link waits for
    // the probe before the next request. A receiver ends the exchange; when
    // none does, the link ends it (ChiudoRichiesta).
    void fineVerificata(qint16 codice, const QByteArray &risposta);
    // While the answers of the exchange under `codice` were in doubt (its
    // start paired by silence, its answers maybe one frame behind, or its
    // end checked), the ECU's answer came damaged or cut short: its content
    // is unknown, so the exchange cannot be confirmed, and the link waits
    // for the probe before the next request. A receiver ends the exchange;
    // when none does, the link gives it up as by its time-out (the waiting
    // screen shows that, and is enabled).
    void rispostaIgnota(qint16 codice);
    // An editor's write batch (apply, restore or exit write) was acknowledged
    // to its last frame. Emitted before the screen is closed by an exit write.
    void scritturaConclusa(qint16 codice);

private:
    void aggiornoRegistro();
    // Before a timer takes the ECU for silent: the bytes already received,
    // those the system holds for the port included, are handled now, in
    // order, as if they had come before the timer ran out (receive events
    // still queued then find nothing new). Answers true when handling them
    // started or stopped `timer`: the reply or the live frame was there, and
    // the timer has nothing left to do. The timer runs again meanwhile, so a
    // handler that waits in a modal box still gets its time-out. The line is
    // taken as silent (Linea::Silenziosa) for this extraction; with
    // `lineaMisurata` (the request time-out) only when its last byte is
    // older than the quiet gap.
    bool RicevutoPrimaDi(QTimer &timer, bool lineaMisurata = false);
    // Bytes read from the port go to the receive buffer; the time of the
    // last one is kept, and a wait for bytes still arriving starts its quiet
    // gap again.
    void Accolgo(const QByteArray &byte);
    // The line has been quiet for the gap since its last byte.
    bool LineaQuieta() const;
    std::chrono::nanoseconds TempoByteLinea() const;
    // The request time-out's work once the line is silent: with
    // `tagliati`, bytes left short of a frame stopped coming (cut short).
    void AgiscoTimeOut(bool tagliati);
    // The wait for bytes still arriving (see TimeOutReq_Timer): its start,
    // its check after each extraction (the bytes that were there at the
    // time-out are all through: the time-out acts), the quiet gap or the
    // longest wait passed (what is left short of a frame stopped coming),
    // and its end without acting (the request's wait was ended or
    // restarted meanwhile).
    void AttendoInArrivo();
    void VerificoInArrivo();
    void LineaTaciuta(bool attesaMassima);
    void FineAttesaByte();
    // What an answer pairs with: true when it goes to its handler; false
    // when it is only logged (a late answer, or the probe's, after which the
    // frame held behind the probe goes out).
    bool Appaio(const QByteArray &payload);
    // The request held behind the probe goes out, with a whole time-out of
    // its own (the interval is the one its exchange set).
    void InvioTrattenuto(const QByteArray &frame);
    // Writes the bytes to the port and logs them; false when the port would
    // not take them.
    bool Scrivo(const QByteArray &dati);
    // Gives the pending exchange up: time-out stopped, normal pointer, the
    // time-out's report on the waiting screen, code cleared, then
    // richiestaAbbandonata with `stato`.
    void AbbandonoRichiesta(int stato);
    // The end check is over (risposta empty: it holds); see fineVerificata.
    void ConcludoVerifica(const QByteArray &risposta);
    // Bytes from the ECU that form no frame (dropped by the extraction, or
    // left cut short at a silence): while the answers are in doubt they are
    // logged and count as an answer (see PassoRisposte::illeggibile).
    void RispostaIllegibile(const QByteArray &byte);
    // The exchange in doubt got an answer of unknown content; see rispostaIgnota.
    void ConcludoIgnota();
    // A screen was unloaded: a frame held behind the probe for it never goes out.
    void SchermataScaricata();

    Applicazione &m_app;
    RegistroMessaggi m_registro;
    QString m_cartellaRegistro;
    std::map<qint16, TabellaLotto> m_lotti;
    std::map<qint16, Continuazione> m_continuazioni;
    PassoRisposte m_passo;

    // Bytes read from the port so far, and when the last one came.
    quint64 m_byteLetti = 0;
    QElapsedTimer m_ultimoByte;
    // The wait for bytes still arriving at a time-out: the bytes read until
    // then (those the wait is for), its quiet gap and its longest wait, and
    // the watch on the request time-out that ends it when anything stops or
    // starts that timer meanwhile.
    bool m_attesaByte = false;
    quint64 m_byteAlTimeOut = 0;
    QTimer *m_quiete = nullptr;
    QTimer *m_attesaMassima = nullptr;
    std::optional<QPropertyNotifier> m_osservoTimeOut;
};
