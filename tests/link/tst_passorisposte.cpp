// The link in step with an ECU that answers in order: after an exchange
// given up without its answer, the next request waits behind the probe 'V'
// until every older answer is through. A probe that gets no answer sends
// nothing and reports the time-out; the identification batch is its own
// probe; a software download started again on an ECU in its loader, which
// does not answer the probe, still goes, and a late acknowledgement never
// stands for the answer to its end command. When the start's own answer
// comes later than a time-out after an older one, the download is not
// reported completed: its end is checked by one more time-out of silence.
// While that is in doubt, an answer that comes damaged or cut short is an
// answer whose content is unknown, never silence: the download is not
// confirmed. Bytes still on their way, byte after byte, when a time-out runs
// out are waited for: a whole answer among them is an answer, and a live
// frame no answer cut short. The request time-out never runs out before its
// interval.

#include "BancoCollegamento.h"
#include "RigaS19.h"
#include "archives/ImmagineEsadecimale.h"
#include "archives/ScaricoSoftware.h"
#include "core/VORNTellan.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Conversioni.h"
#include "link/DatiCentralina.h"
#include "link/Messaggio.h"
#include "link/PassoRisposte.h"
#include "link/RicevoEsito.h"
#include "platform/SerialControl.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QByteArray scrittura(int indirizzo, int valore)
{
    return CreoMessaggio(QByteArray(1, Comando::RichiestaScrittura) + CreoIndirizzo(indirizzo) + char(1)
                         + ConvertoNumeroInBytes(valore, 1));
}

// The frames the ECU received since the last call.
QList<QByteArray> ricevuti(SimulatedEcu &e)
{
    const QList<QByteArray> r = e.receivedFrames();
    e.clearReceived();
    return r;
}

QByteArray lettera(const QByteArray &frame)
{
    return SimulatedEcu::payloadOf(frame).left(1);
}

// The letters of the frames the ECU received since the last call.
QByteArray lettereRicevute(SimulatedEcu &e)
{
    QByteArray lettere;
    for (const QByteArray &f : ricevuti(e))
        lettere += lettera(f);
    return lettere;
}

// The link's pairing rules played on their own: each step of `passi` is a
// request written ('W' a write, 'I' a download's start, 'M' the set-up
// command 'A' 2, 'V' the identification request), an answer received ('e',
// 'x' a refusal, 'r', 'v', or 'd' a live frame, 'z' bytes that form no
// frame), 'T' the request time-out in silence, 'C' the exchange closed by the
// program or 'K' the end of the exchange checked. What comes of them: the
// letter of each frame written, '+' an answer handled, '-' one only logged,
// '!' the probe's answer (the frame held behind it is written next), '?' one
// kept until the silence ('T' then hands the last one kept to its handler:
// '+'), 'k' an end to check (the answers in doubt), '=' the checked end
// confirmed by the silence, '>' an answer after the checked end (the answers
// ran behind), '.' damaged bytes dropped, '#' an answer of unknown content
// that ends the exchange unconfirmed (also 'T', when the one kept was such).
QByteArray Gioco(const QByteArray &passi)
{
    PassoRisposte p;
    QByteArray esito;
    const auto scrivo = [&](const QByteArray &frame) {
        if (!frame.isEmpty())
            esito += SimulatedEcu::payloadOf(frame).left(1);
    };
    for (char c : passi) {
        switch (c) {
        case 'W': scrivo(p.invio(scrittura(0x0101, 1))); break;
        case 'I': scrivo(p.invio(CreoMessaggio("I"))); break;
        case 'M': scrivo(p.invio(CreoMessaggio(QByteArray("A\x02", 2)))); break;
        case 'V': scrivo(p.invio(PassoRisposte::frameSonda())); break;
        case 'T':
            switch (p.silenzio()) {
            case PassoRisposte::Silenzio::Invio: scrivo(p.inVolo()); break;
            case PassoRisposte::Silenzio::Risposta:
                if (!p.prendoRisposta().isEmpty())
                    esito += '+';
                break;
            case PassoRisposte::Silenzio::Conferma: esito += '='; break;
            case PassoRisposte::Silenzio::Ignota: esito += '#'; break;
            case PassoRisposte::Silenzio::Abbandono: break;
            }
            break;
        case 'C': p.chiusura(); break;
        case 'K':
            if (p.verifico())
                esito += 'k';
            break;
        default:
            switch (c == 'z' ? p.illeggibile() : p.risposta(c == 'x' ? QByteArray("e\x04", 2) : QByteArray(1, c))) {
            case PassoRisposte::Destino::Gestita: esito += '+'; break;
            case PassoRisposte::Destino::SoloRegistro: esito += '-'; break;
            case PassoRisposte::Destino::Sonda:
                esito += '!';
                scrivo(p.invio(p.prendoTrattenuto()));
                break;
            case PassoRisposte::Destino::InSospeso: esito += '?'; break;
            case PassoRisposte::Destino::Ritardo: esito += '>'; break;
            case PassoRisposte::Destino::Scartata: esito += '.'; break;
            case PassoRisposte::Destino::Ignota: esito += '#'; break;
            }
        }
    }
    return esito;
}

// Live frames one right after the other (rispostaGuasta's pace).
constexpr int Continui = -1;

// A software download on the bench's ECU in its loader, deaf to 'V': its
// screen, its software file, and each end it reported with the block last
// sent then.
struct ScaricoInLoader {
    BancoCollegamento b;
    SchermataProva *s;
    ScaricoSoftware scarico;
    QList<EsitoTrasferimento> esiti;
    QList<int> blocchi;

    explicit ScaricoInLoader(double scalaTempi)
        : b(false, scalaTempi), s(b.apro("ProgSW")), scarico(*b.link)
    {
        b.cartella.scrivi("ECU1.S19", RigaS1(0xC000, QByteArray(32, '\x5A')) + "\r\nS9030000FC\r\n");
        QObject::connect(&scarico, &TrasferimentoBlocchi::terminato, &scarico, [this](const EsitoTrasferimento &e) {
            esiti << e;
            blocchi << scarico.blocco();
        });
        b.ecu.setLoaderAnswersVersion(false);
    }
    bool avvio() { return scarico.avvio(b.cartella.file("ECU1.S19"), s); }
    // Over: nothing pending, the screen usable again.
    bool finito() const
    {
        return b.app.link.RichiestaInCorso == -1 && s->isEnabled() && !scarico.inCorso();
    }
    // A download stopped by the time-out of its sixth block, whose
    // acknowledgement the ECU still holds back.
    bool fermatoAlSestoBlocco()
    {
        b.ecu.holdAnswers("W", 5);
        return avvio() && QTest::qWaitFor([this] { return !esiti.isEmpty(); }, 10000)
               && esiti.size() == 1 && esiti[0].fine == FineTrasferimento::TimeOut && blocchi[0] == 6
               && b.ecu.heldAnswers() == 1;
    }
};

// The ECU identified, nothing pending, and a stand-in for the sample-count
// editor open (null when the ECU was not identified).
SchermataProva *EditorPronto(BancoCollegamento &b)
{
    if (!b.identifico() || !b.attendoInattivo())
        return nullptr;
    return b.apro("MP_Stechio");
}

} // namespace

class TstPassoRisposte : public QObject {
    Q_OBJECT
private slots:
    void regole_data();
    void regole();
    void sondaSenzaRisposta();
    void identificazioneComeSonda();
    void scaricoNelLoader();
    void rispostaTardivaDopoLAvvio_data();
    void rispostaTardivaDopoLAvvio();
    void avvioRispostoTardi_data();
    void avvioRispostoTardi();
    void rispostaInArrivo_data();
    void rispostaInArrivo();
    void rispostaGuasta_data();
    void rispostaGuasta();
    void timeOutMaiCorto_data();
    void timeOutMaiCorto();
};

void TstPassoRisposte::regole_data()
{
    QTest::addColumn<QByteArray>("passi");
    QTest::addColumn<QByteArray>("esito");
    QTest::newRow("in step, every frame as it is") << QByteArray("WeWeWr") << QByteArray("W+W+W+");
    QTest::newRow("an answer with nothing in flight") << QByteArray("eWer") << QByteArray("-W+-");
    QTest::newRow("late answer before the next request: no probe") << QByteArray("WTeWe") << QByteArray("W-W+");
    QTest::newRow("late answer behind the probe") << QByteArray("WTWeve") << QByteArray("WV-!W+");
    QTest::newRow("damaged answer: the probe all the same") << QByteArray("WTWve") << QByteArray("WV!W+");
    QTest::newRow("a new request replaces one in flight") << QByteArray("WWrve") << QByteArray("WV-!W+");
    QTest::newRow("probe unanswered: nothing sent, the next probes again")
        << QByteArray("WTWTWvve") << QByteArray("WVV!W-+");
    QTest::newRow("identification as its own probe") << QByteArray("WTVevr") << QByteArray("WV-+-");
    QTest::newRow("identification timed out, its 'v' late") << QByteArray("WTVTvWe") << QByteArray("WV-W+");
    QTest::newRow("live frames are no answers") << QByteArray("WTdWdve") << QByteArray("W+V+!W+");
    QTest::newRow("set-up command ended by the live data") << QByteArray("MCWe") << QByteArray("AW+");
    QTest::newRow("set-up command refused") << QByteArray("MeWe") << QByteArray("A+W+");
    QTest::newRow("closed with a write in flight (port lost)") << QByteArray("WCWve") << QByteArray("WV!W+");
    QTest::newRow("closed behind the probe: the frame held never goes") << QByteArray("WTWCvWve")
        << QByteArray("WV-W-+");
    QTest::newRow("download start after the probe's silence, its answer after the next")
        << QByteArray("WTITeT") << QByteArray("WVI?+");
    QTest::newRow("download start, the probe answered") << QByteArray("WTIeve") << QByteArray("WV-!I+");
    QTest::newRow("download start, a late answer ahead of its own: the last before the silence")
        << QByteArray("WTITeeTWe") << QByteArray("WVI??+W+");
    QTest::newRow("download start, the probe answered late: the next answer is its own")
        << QByteArray("WTITeveWe") << QByteArray("WVI?-+W+");
    QTest::newRow("download start, no answer: out of step") << QByteArray("WTITTWve")
        << QByteArray("WVIV!W+");
    QTest::newRow("download start, a read answer is older: no answer of its own")
        << QByteArray("WTITerTWve") << QByteArray("WVI?-V!W+");
    QTest::newRow("download start closed while its answer waits") << QByteArray("WTITeCWve")
        << QByteArray("WVI?V!W+");
    QTest::newRow("download in step: its end needs no check") << QByteArray("IeWeKWe") << QByteArray("I+W+W+");
    QTest::newRow("download in doubt: the end checked, the silence confirms it")
        << QByteArray("WTITeTWeKTWe") << QByteArray("WVI?+W+k=W+");
    QTest::newRow("download in doubt: an answer after the checked end, the next request probes")
        << QByteArray("WTITeTWeKeWve") << QByteArray("WVI?+W+k>V!W+");
    QTest::newRow("download in doubt: a refusal ends it, the answer still owed is only logged")
        << QByteArray("WTITeTWxeWve") << QByteArray("WVI?+W+-V!W+");
    QTest::newRow("download in doubt given up by its time-out: the next request probes")
        << QByteArray("WTITeTWTeWve") << QByteArray("WVI?+W-V!W+");
    QTest::newRow("download in doubt, its start refused: the next request probes")
        << QByteArray("WTITxTWve") << QByteArray("WVI?+V!W+");
    QTest::newRow("download in doubt closed while its end is checked: the next request probes")
        << QByteArray("WTITeTWeKCWve") << QByteArray("WVI?+W+kV!W+");
    QTest::newRow("damaged bytes in step count for nothing") << QByteArray("WzeWze") << QByteArray("W.+W.+");
    QTest::newRow("damaged bytes behind the probe count for nothing") << QByteArray("WTWzve")
        << QByteArray("WV.!W+");
    QTest::newRow("download in step: damaged bytes count for nothing, no end check")
        << QByteArray("IzeWzeKWe") << QByteArray("I.+W.+W+");
    QTest::newRow("download start, a damaged answer last before the silence: nothing told, the next probes")
        << QByteArray("WTITezTWve") << QByteArray("WVI??#V!W+");
    QTest::newRow("download start, a damaged answer then a whole one: the whole one is its own")
        << QByteArray("WTITzeTWe") << QByteArray("WVI??+W+");
    QTest::newRow("download start, a damaged answer then the probe's: the next answer is its own")
        << QByteArray("WTITzveWe") << QByteArray("WVI?-+W+");
    QTest::newRow("download in doubt: a damaged answer ends it, what is still owed only logged")
        << QByteArray("WTITeTWzeWve") << QByteArray("WVI?+W#-V!W+");
    QTest::newRow("download in doubt: a damaged answer at the end check, the next request probes")
        << QByteArray("WTITeTWeKzWve") << QByteArray("WVI?+W+k#V!W+");
}

void TstPassoRisposte::regole()
{
    QFETCH(QByteArray, passi);
    QFETCH(QByteArray, esito);
    QCOMPARE(Gioco(passi), esito);
}

// A write given up (no answer in time), then the same write again with the
// ECU deaf to 'V': only the probe goes out, the screen reports the time-out
// as for the write, and the write never reaches the ECU. The next time the
// probe is answered and the write goes, acknowledged as its own.
void TstPassoRisposte::sondaSenzaRisposta()
{
    BancoCollegamento b(true, 0.1);
    SchermataProva *s = EditorPronto(b);
    QVERIFY(s);
    QSignalSpy abbandoni(b.link, &Collegamento::richiestaAbbandonata);
    QSignalSpy accettati(b.link, &Collegamento::frameAccettato);
    const QByteArray frame = scrittura(0x0101, 12);
    b.ecu.setNoAnswer(1, "W");
    ricevuti(b.ecu);
    QVERIFY(b.link->AvvioRichiesta(Codice::ApplicoStechio, frame, s, false));
    QVERIFY(abbandoni.wait(5000));
    QVERIFY(!b.link->InPasso());

    b.ecu.setNoAnswer(1, "V");
    s->etichetta("Segnalazione")->clear();
    QVERIFY(b.link->AvvioRichiesta(Codice::ApplicoStechio, frame, s, false));
    QTRY_COMPARE_WITH_TIMEOUT(abbandoni.size(), 2, 60000);
    QCOMPARE(abbandoni.last(), (QList<QVariant>{QVariant::fromValue(qint16(Codice::ApplicoStechio)),
                                                Collegamento::StatoMaiInviata}));
    QCOMPARE(s->testo("Segnalazione"),
             b.app.LeggoTestoLingua("SEGNALAZIONI", CodiciRichiesta::testoTimeOut(Codice::ApplicoStechio)));
    QVERIFY(s->isEnabled());
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QCOMPARE(ricevuti(b.ecu), (QList<QByteArray>{frame, FrameSonda()}));
    QVERIFY(accettati.isEmpty());

    QVERIFY(b.link->AvvioRichiesta(Codice::ApplicoStechio, frame, s, false));
    QVERIFY(accettati.wait(5000));
    QCOMPARE(accettati.last(), (QList<QVariant>{QVariant::fromValue(qint16(Codice::ApplicoStechio)), frame}));
    QVERIFY(b.attendoInattivo());
    QCOMPARE(ricevuti(b.ecu), ConSonda({frame}));
    QVERIFY(b.link->InPasso());
    QCOMPARE(abbandoni.size(), 2);
}

// A write refused late, after its time-out; the link lost meanwhile (the
// ECU counts as not identified again). The identification batch that the
// next live frame starts goes out as ever, its 'V' being the probe: the
// late refusal ahead of the 'v' is logged and pairs with nothing, and the
// batch identifies the ECU at its first try.
void TstPassoRisposte::identificazioneComeSonda()
{
    BancoCollegamento b(true, 0.1);
    SchermataProva *s = EditorPronto(b);
    QVERIFY(s);
    QSignalSpy abbandoni(b.link, &Collegamento::richiestaAbbandonata);
    b.ecu.setRefusal(0x04, 1, "W");
    b.ecu.holdAnswers("W");
    QVERIFY(b.link->AvvioRichiesta(Codice::ApplicoStechio, scrittura(0x0101, 12), s, false));
    QVERIFY(abbandoni.wait(5000));
    QCOMPARE(b.ecu.heldAnswers(), 1);

    b.app.ecu.CentralinaDaIdentificare = true;
    b.ecu.releaseAnswersOnNextRequest();
    b.cancelloRegistro();
    ricevuti(b.ecu);
    b.ecu.sendLiveFrame();
    QTRY_VERIFY_WITH_TIMEOUT(!b.app.ecu.CentralinaDaIdentificare, 60000);
    QCOMPARE(b.ecu.receivedBytes(), SequenzaIdentificazione(b.app.parametri));
    QCOMPARE(abbandoni.size(), 1);
    QVERIFY(b.finestra->isEnabled());
    // The late refusal is in the frame log, ahead of the identification.
    const QByteArrayList righe = b.righeRegistroSenzaDati();
    QCOMPARE(righe.value(0), FrameSonda().toHex().toUpper());
    QCOMPARE(righe.value(1), CreoMessaggio(QByteArray("e\x04", 2), 0).toHex().toUpper());
    QCOMPARE(righe.value(2), CreoMessaggio(QByteArray(1, 'v') + b.ecu.identification(), 0).toHex().toUpper());
}

// A download that timed out at its tenth block, on an ECU in its loader that
// answers the identification request not at all; the block's acknowledgement
// comes late, as the download starts again. The probe goes unanswered, and
// after its silence the start command goes out: the download runs to the
// end, and the refusal of its end command is reported as the refusal it is.
void TstPassoRisposte::scaricoNelLoader()
{
    BancoCollegamento b(false, 0.1);
    SchermataProva *s = b.apro("ProgSW");
    b.app.ecu.IdentificazioneCentralina.Campo3 = "HW REV C 2024 ";
    b.cartella.scrivi("ECU1.S19", RigaS1(0xC000, QByteArray(32, '\x5A')) + "\r\nS9030000FC\r\n");
    ScaricoSoftware scarico(*b.link);
    QList<EsitoTrasferimento> esiti;
    connect(&scarico, &TrasferimentoBlocchi::terminato, this, [&](const EsitoTrasferimento &e) { esiti << e; });
    b.ecu.setLoaderAnswersVersion(false);
    b.ecu.holdAnswers("W", 9);
    QVERIFY(scarico.avvio(b.cartella.file("ECU1.S19"), s));
    QTRY_COMPARE_WITH_TIMEOUT(esiti.size(), 1, 60000);
    QCOMPARE(esiti[0].fine, FineTrasferimento::TimeOut);
    QVERIFY(b.ecu.programming());
    QCOMPARE(b.ecu.heldAnswers(), 1);

    ricevuti(b.ecu);
    b.ecu.releaseAnswersOnNextRequest();
    b.ecu.setRefusal(0x05, 1, "F");
    QVERIFY(scarico.avvio(b.cartella.file("ECU1.S19"), s));
    QTRY_COMPARE_WITH_TIMEOUT(esiti.size(), 2, 60000);
    QCOMPARE(esiti[1].fine, FineTrasferimento::Rifiutato);
    QCOMPARE(esiti[1].stato, quint8(0x05));
    QCOMPARE(lettereRicevute(b.ecu), "VI" + QByteArray(BlocchiEsadecimali::BlocchiSoftware, 'W') + "F");
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QVERIFY(s->isEnabled());
}

// The download stopped by the time-out of its sixth block, on an ECU in its
// loader, deaf to 'V', whose acknowledgement of that block is late; the
// download started again at once: the probe gets no answer, the start goes
// out after its silence, and the late acknowledgement comes after the start,
// ahead of the start's own. It answers nothing: every later answer is the
// answer of its own frame, each frame goes out after the answer of the one
// before, and a refusal is reported against the frame refused. So the end
// command refused is reported as its refusal, a block refused as that
// block's, and "completed" only on the end command's own acknowledgement.
void TstPassoRisposte::rispostaTardivaDopoLAvvio_data()
{
    QTest::addColumn<QByteArray>("rifiuto");   // the frame refused: "F", "W" or none
    QTest::addColumn<int>("dopo");             // refused after that many of its letter
    QTest::addColumn<int>("fine");             // FineTrasferimento
    QTest::addColumn<int>("blocco");           // the block last sent at the end
    QTest::newRow("end command refused") << QByteArray("F") << 0 << int(FineTrasferimento::Rifiutato)
                                         << BlocchiEsadecimali::BlocchiSoftware;
    QTest::newRow("block 100 refused") << QByteArray("W") << 99 << int(FineTrasferimento::Rifiutato) << 100;
    QTest::newRow("every frame accepted") << QByteArray() << 0 << int(FineTrasferimento::Completato)
                                          << BlocchiEsadecimali::BlocchiSoftware;
}

void TstPassoRisposte::rispostaTardivaDopoLAvvio()
{
    QFETCH(QByteArray, rifiuto);
    QFETCH(int, dopo);
    QFETCH(int, fine);
    QFETCH(int, blocco);
    ScaricoInLoader d(0.1);
    auto &[b, s, scarico, esiti, blocchi] = d;
    QVERIFY(d.fermatoAlSestoBlocco());

    // PROGRAMMA again: the late acknowledgement goes when the start reaches the ECU.
    ricevuti(b.ecu);
    b.cancelloRegistro();
    b.ecu.releaseAnswersOnNextRequest("I");
    if (!rifiuto.isEmpty())
        b.ecu.setRefusal(0x04, 1, rifiuto, dopo);
    QVERIFY(d.avvio());
    QTRY_COMPARE_WITH_TIMEOUT(esiti.size(), 2, 60000);
    QCOMPARE(int(esiti[1].fine), fine);
    QCOMPARE(blocchi[1], blocco);
    if (esiti[1].fine == FineTrasferimento::Rifiutato) {
        QCOMPARE(esiti[1].stato, quint8(0x04));
        QCOMPARE(s->testo("Segnalazione1"), TestoRifiuto(*b.link, 0x04));
    } else {
        QCOMPARE(esiti[1].testo, b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_12"));
    }
    // The start was paired by silence: after a refusal an answer may still
    // be owed, and the next request goes behind the probe.
    QCOMPARE(b.link->InPasso(), esiti[1].fine == FineTrasferimento::Completato);
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QVERIFY(s->isEnabled());

    // What went out: the probe, the start, the blocks up to the one refused
    // (or all, and the end command); in the log, after the start's two
    // answers (the late one and its own), each frame follows the answer of
    // the one before and is followed by its own.
    const bool finale = rifiuto != "W";
    QCOMPARE(lettereRicevute(b.ecu), "VI" + QByteArray(blocco, 'W') + (finale ? "F" : ""));
    QByteArray registro;
    for (const QByteArray &riga : b.righeRegistroSenzaDati())
        if (!riga.isEmpty())
            registro += lettera(QByteArray::fromHex(riga));
    QByteArray atteso = "VIee";
    for (int i = 0; i < blocco; ++i)
        atteso += "We";
    if (finale)
        atteso += "Fe";
    QCOMPARE(registro, atteso);
}

// The download stopped by the time-out of its sixth block, on an ECU in its
// loader, deaf to 'V', whose acknowledgement of that block is late; the
// download started again: the probe gets no answer, the start goes out
// after its silence, the old acknowledgement comes as the start reaches the
// ECU, and the start's own answer comes later by the time given (in
// time-outs; the ECU lets it go on a timer of its own, started by the
// program's frames). Within a time-out the answers are in step: a refusal
// is its frame's, and the download completes a whole time-out after the end
// command's answer. Later, the old answer is taken for the start's and every
// answer after it for the frame after its own: a refusal still stops the
// download (its text names no block), and the end is not confirmed, with
// the refusal that came after it when one did. Later than two time-outs,
// the first block is given up.
void TstPassoRisposte::avvioRispostoTardi_data()
{
    QTest::addColumn<double>("ritardo");      // the start's answer after the old one, in time-outs
    QTest::addColumn<QByteArray>("rifiuto");  // "F", "W" (block 100) or none
    QTest::addColumn<int>("fine");            // FineTrasferimento
    QTest::addColumn<int>("blocco");          // the block last sent
    constexpr int tutti = BlocchiEsadecimali::BlocchiSoftware;
    const struct {
        const char *nome;
        double ritardo;
    } ritardi[] = {{"1 s", 1.0 / 3}, {"3.5 s", 3.5 / 3}, {"5 s", 5.0 / 3}, {"8 s", 8.0 / 3}};
    for (const auto &r : ritardi) {
        const bool inPasso = r.ritardo < 1, dietro = r.ritardo > 1 && r.ritardo < 2;
        const auto riga = [&](const char *caso, const QByteArray &rifiuto, FineTrasferimento fine, int blocco) {
            QTest::addRow("start answered %s after the old answer, %s", r.nome, caso)
                << r.ritardo << rifiuto << int(fine) << blocco;
        };
        if (inPasso) {
            riga("'F' refused", "F", FineTrasferimento::Rifiutato, tutti);
            riga("block 100 refused", "W", FineTrasferimento::Rifiutato, 100);
            riga("all accepted", {}, FineTrasferimento::Completato, tutti);
        } else if (dietro) {
            riga("'F' refused", "F", FineTrasferimento::NonConfermato, tutti);
            riga("block 100 refused", "W", FineTrasferimento::Rifiutato, 101);
            riga("all accepted", {}, FineTrasferimento::NonConfermato, tutti);
        } else {
            riga("'F' refused", "F", FineTrasferimento::TimeOut, 1);
            riga("block 100 refused", "W", FineTrasferimento::TimeOut, 1);
            riga("all accepted", {}, FineTrasferimento::TimeOut, 1);
        }
    }
}

void TstPassoRisposte::avvioRispostoTardi()
{
    QFETCH(double, ritardo);
    QFETCH(QByteArray, rifiuto);
    QFETCH(int, fine);
    QFETCH(int, blocco);
    ScaricoInLoader d(0.5);
    auto &[b, s, scarico, esiti, blocchi] = d;
    const int t = CodiciRichiesta::timeOut(Codice::InizioProgrammazione);
    QElapsedTimer dallaFine; // from the end command's arrival at the ECU
    qint64 finito = -1;      // ns from there to the end of the download
    connect(&scarico, &TrasferimentoBlocchi::terminato, this, [&] {
        if (dallaFine.isValid())
            finito = dallaFine.nsecsElapsed();
    });
    QVERIFY(d.fermatoAlSestoBlocco());

    // PROGRAMMA again. The ECU lets the old acknowledgement go as the start
    // reaches it, and its answer to the start after the delay: counted from
    // the start itself when shorter than a time-out, else from the first
    // block (which the program sends a time-out after the old answer).
    ricevuti(b.ecu);
    if (!rifiuto.isEmpty())
        b.ecu.setRefusal(0x04, 1, rifiuto, rifiuto == "W" ? 99 : 0);
    const auto rilascio = [&](double tempi) {
        QTimer::singleShot(qRound(tempi * t), &b.ecu, [&b] { b.ecu.releaseAnswers(); });
    };
    int scritture = 0;
    connect(&b.ecu, &SimulatedEcu::frameReceived, this, [&](const QByteArray &f) {
        const char l = lettera(f).at(0);
        if (l == Comando::ComandoInizioProgrammazione) {
            b.ecu.releaseFirstAnswer();
            if (ritardo < 1)
                rilascio(ritardo);
        } else if (l == Comando::RichiestaScrittura && ++scritture == 1 && ritardo > 1) {
            rilascio(ritardo - 1);
        } else if (l == Comando::ComandoFineProgrammazione) {
            dallaFine.start();
        }
    });
    QVERIFY(d.avvio());
    QTRY_COMPARE_WITH_TIMEOUT(esiti.size(), 2, 60000);
    const EsitoTrasferimento &e = esiti[1];
    QCOMPARE(int(e.fine), fine);
    QCOMPARE(blocchi[1], blocco);
    const QString rifiutata = TestoRifiuto(*b.link, 0x04);
    const QString nonConfermato = b.app.LeggoTestoLingua("SEGNALAZIONI", "SCARICO_NON_CONFERMATO");
    switch (e.fine) {
    case FineTrasferimento::Completato:
        QCOMPARE(e.testo, b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_12"));
        // Only after a whole time-out of silence behind the end command's answer.
        QVERIFY2(finito >= qint64(t) * 1000000, qPrintable(QString::number(finito)));
        break;
    case FineTrasferimento::NonConfermato:
        QCOMPARE(e.testo, rifiuto == "F" ? nonConfermato + u'\n' + rifiutata : nonConfermato);
        QCOMPARE(e.stato, quint8(rifiuto == "F" ? 0x04 : 0));
        break;
    case FineTrasferimento::Rifiutato:
        // The status and its text, and no block named.
        QCOMPARE(e.stato, quint8(0x04));
        QCOMPARE(e.testo, rifiutata);
        QCOMPARE(s->testo("Segnalazione1"), rifiutata);
        break;
    default:
        QCOMPARE(e.testo, b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_10"));
        break;
    }
    // In step again only once the end was confirmed.
    QCOMPARE(b.link->InPasso(), e.fine == FineTrasferimento::Completato);
    QVERIFY(d.finito());

    // What went out: the probe, the start, the blocks, and 'F' once the last
    // block was taken for acknowledged. A block refused was not written;
    // where the answers ran behind, the block after it was.
    const bool finale = blocco == BlocchiEsadecimali::BlocchiSoftware;
    QCOMPARE(lettereRicevute(b.ecu), "VI" + QByteArray(blocco, 'W') + (finale ? "F" : ""));
    const ImmagineEsadecimale &im = scarico.immagine();
    if (finale)
        QCOMPARE(b.ecu.bytes(BlocchiEsadecimali::BaseSoftware, im.memoria().size()), im.memoria());
    if (rifiuto == "W" && e.fine == FineTrasferimento::Rifiutato) {
        QCOMPARE(b.ecu.bytes(im.indirizzoBlocco(99), 64), im.blocco(99));
        QCOMPARE(b.ecu.bytes(im.indirizzoBlocco(100), 64), QByteArray(64, '\0'));
        QCOMPARE(b.ecu.bytes(im.indirizzoBlocco(101), 64),
                 blocco == 101 ? im.blocco(101) : QByteArray(64, '\0'));
    }
}

// A write's answer still on its way, byte after byte, on a slow line (300
// bit/s, 33 ms a byte: the 8 bytes of an 'e' take 267 ms), when its time-out
// (100 ms) runs out: no silence yet. A whole answer is the write's own; one
// that comes damaged is dropped, and one cut short stops coming: then, once
// the line has been quiet for a few byte times, the time-out reports, and
// the next write goes behind the probe.
void TstPassoRisposte::rispostaInArrivo_data()
{
    QTest::addColumn<int>("danno");  // SimulatedEcu::Damage
    QTest::addColumn<bool>("muta");  // no answer at all
    QTest::addColumn<bool>("accettata");
    using D = SimulatedEcu::Damage;
    QTest::newRow("whole: the write's own answer") << int(D::None) << false << true;
    QTest::newRow("wrong checksum: no answer") << int(D::Checksum) << false << false;
    QTest::newRow("cut short: no answer once it stopped") << int(D::Cut) << false << false;
    QTest::newRow("no answer: the time-out as ever") << int(D::None) << true << false;
}

void TstPassoRisposte::rispostaInArrivo()
{
    QFETCH(int, danno);
    QFETCH(bool, muta);
    QFETCH(bool, accettata);
    BancoCollegamento b(true, 0.02);
    SchermataProva *s = b.apro("MP_Stechio");
    const QString linea = QStringLiteral("300,N,8,1");
    QVERIFY(b.app.Comunic().setSettings(linea));
    QVERIFY(b.ecu.setLinePace(linea));
    QCOMPARE(CodiciRichiesta::timeOut(Codice::ApplicoStechio), 100);
    QSignalSpy abbandoni(b.link, &Collegamento::richiestaAbbandonata);
    QSignalSpy accettati(b.link, &Collegamento::frameAccettato);
    if (muta)
        b.ecu.setNoAnswer(1, "W");
    b.ecu.setDamagedAnswer(SimulatedEcu::Damage(danno), 1, "W");
    const QByteArray frame = scrittura(0x0101, 12);
    QVERIFY(b.link->AvvioRichiesta(Codice::ApplicoStechio, frame, s, false));
    QVERIFY(b.attendoInattivo(10000));
    QCOMPARE(accettati.size(), accettata ? 1 : 0);
    QCOMPARE(abbandoni.size(), accettata ? 0 : 1);
    if (!accettata) {
        QCOMPARE(abbandoni[0][1].toInt(), Collegamento::StatoSenzaRisposta);
        QCOMPARE(s->testo("Segnalazione"),
                 b.app.LeggoTestoLingua("SEGNALAZIONI", CodiciRichiesta::testoTimeOut(Codice::ApplicoStechio)));
    }
    QVERIFY(!b.link->AttendoByteInArrivo());
    QVERIFY(s->isEnabled());
    // In step after the write's own answer: the next write goes without the probe.
    QCOMPARE(b.link->InPasso(), accettata);
    ricevuti(b.ecu);
    QVERIFY(b.link->AvvioRichiesta(Codice::ApplicoStechio, frame, s, false));
    QVERIFY(accettati.wait(5000));
    QVERIFY(b.attendoInattivo());
    QCOMPARE(ricevuti(b.ecu), accettata ? QList<QByteArray>{frame} : ConSonda({frame}));
}

// The download stopped by the time-out of its sixth block, on an ECU in its
// loader, deaf to 'V', whose acknowledgement of that block is late; the
// download started again: the probe gets no answer, the start goes out after
// its silence, and the old acknowledgement comes as the start reaches the
// ECU. The start's own answer comes right behind it (the answers in step),
// or only once the first block has reached the ECU (every answer one frame
// behind). Then the ECU refuses a frame and that refusal comes damaged (a
// wrong checksum) or cut short (its last bytes never come; nothing follows
// it, or a live frame does): an answer all the same, of unknown
// content. The download is not confirmed and names no block; the frame log
// shows the bytes. Clean downloads end as before, and a download in step
// from its start (no late answer) still takes a damaged answer for none.
// The same on a line paced at its byte rate (9600 bit/s, about 1 ms a byte)
// with live data flowing, every 0.1 s or one frame right after the other (a
// live frame is then on its way whenever a time-out runs out): the head of a
// live frame still arriving is no answer cut short.
void TstPassoRisposte::rispostaGuasta_data()
{
    QTest::addColumn<bool>("tardi");          // the start after a download stopped by a late answer
    QTest::addColumn<bool>("dietro");         // the start's own answer after the first block went
    QTest::addColumn<QByteArray>("rifiuto");  // the frame refused: "I", "W" (block 100), "F" or none
    QTest::addColumn<int>("danno");           // SimulatedEcu::Damage of the refusal
    QTest::addColumn<bool>("vivi");           // a live frame right behind the refusal
    QTest::addColumn<int>("cadenza");         // paced line: live frames every that many ms,
                                              // Continui back to back; 0 unpaced, no live data
    QTest::addColumn<int>("fine");            // FineTrasferimento
    QTest::addColumn<int>("blocco");          // the block last sent
    constexpr int tutti = BlocchiEsadecimali::BlocchiSoftware;
    using D = SimulatedEcu::Damage;
    using F = FineTrasferimento;
    const auto riga = [](const char *nome, bool tardi, bool dietro, const QByteArray &rifiuto, D danno, bool vivi,
                         F fine, int blocco, int cadenza = 0) {
        QTest::newRow(nome) << tardi << dietro << rifiuto << int(danno) << vivi << cadenza << int(fine) << blocco;
    };
    riga("start refused damaged, right behind the old answer", true, false, "I", D::Checksum, false,
         F::NonConfermato, 0);
    riga("start refused cut short, right behind the old answer", true, false, "I", D::Cut, false,
         F::NonConfermato, 0);
    riga("start refused cut short, a live frame behind it", true, false, "I", D::Cut, true, F::NonConfermato, 0);
    riga("start refused damaged, one behind", true, true, "I", D::Checksum, false, F::NonConfermato, 1);
    riga("block 100 refused damaged, one behind", true, true, "W", D::Checksum, false, F::NonConfermato, 101);
    riga("block 100 refused cut short, one behind", true, true, "W", D::Cut, false, F::NonConfermato, 101);
    riga("'F' refused damaged, one behind", true, true, "F", D::Checksum, false, F::NonConfermato, tutti);
    riga("'F' refused cut short, one behind", true, true, "F", D::Cut, false, F::NonConfermato, tutti);
    riga("'F' refused cut short, a live frame behind it", true, true, "F", D::Cut, true, F::NonConfermato, tutti);
    riga("'F' refused damaged, in step after the late start", true, false, "F", D::Checksum, false,
         F::NonConfermato, tutti);
    riga("all accepted, in step after the late start", true, false, {}, D::None, false, F::Completato, tutti);
    riga("all accepted, one behind", true, true, {}, D::None, false, F::NonConfermato, tutti);
    riga("no late start: 'F' refused damaged is no answer", false, false, "F", D::Checksum, false, F::TimeOut,
         tutti);
    riga("paced, live every 0.1 s: all accepted, in step after the late start", true, false, {}, D::None, false,
         F::Completato, tutti, 100);
    riga("paced, live back to back: all accepted, in step after the late start", true, false, {}, D::None, false,
         F::Completato, tutti, Continui);
    riga("paced, live back to back: start refused cut short", true, false, "I", D::Cut, false, F::NonConfermato, 0,
         Continui);
    riga("paced, live back to back: block 100 refused cut short, one behind", true, true, "W", D::Cut, false,
         F::NonConfermato, 101, Continui);
    riga("paced, live back to back: 'F' refused damaged, in step after the late start", true, false, "F",
         D::Checksum, false, F::NonConfermato, tutti, Continui);
    riga("paced, live every 0.1 s: 'F' refused cut short, one behind", true, true, "F", D::Cut, false,
         F::NonConfermato, tutti, 100);
}

void TstPassoRisposte::rispostaGuasta()
{
    QFETCH(bool, tardi);
    QFETCH(bool, dietro);
    QFETCH(QByteArray, rifiuto);
    QFETCH(int, danno);
    QFETCH(bool, vivi);
    QFETCH(int, cadenza);
    QFETCH(int, fine);
    QFETCH(int, blocco);
    ScaricoInLoader d(0.2);
    auto &[b, s, scarico, esiti, blocchi] = d;
    // Identified: a live frame after the end starts no identification.
    b.app.ecu.CentralinaDaIdentificare = false;
    if (cadenza != 0) {
        // The ECU at the program's own line rate.
        QVERIFY(b.ecu.setLinePace(b.app.Comunic().settings()));
        QCOMPARE(b.app.Comunic().settings(), QStringLiteral("9600,N,8,1"));
        if (cadenza == Continui)
            b.ecu.setLiveBackToBack(true);
        else
            b.ecu.setLivePeriod(cadenza);
    }
    if (tardi) {
        QVERIFY(d.fermatoAlSestoBlocco());
        esiti.clear();
        blocchi.clear();
    }

    ricevuti(b.ecu);
    b.cancelloRegistro();
    const int dopo = rifiuto == "W" ? 99 : 0;
    if (!rifiuto.isEmpty()) {
        b.ecu.setRefusal(0x04, 1, rifiuto, dopo);
        b.ecu.setDamagedAnswer(SimulatedEcu::Damage(danno), 1, rifiuto, dopo);
    }
    // The old acknowledgement goes as the start reaches the ECU; the start's
    // own right behind it, or once the first block has reached the ECU.
    int scritture = 0;
    int richiesteRifiutate = 0;
    connect(&b.ecu, &SimulatedEcu::frameReceived, this, [&](const QByteArray &f) {
        const char l = lettera(f).at(0);
        // The live frame goes once the answer has gone (the ECU answers
        // after this signal).
        if (vivi && rifiuto == lettera(f) && ++richiesteRifiutate == dopo + 1)
            QTimer::singleShot(0, &b.ecu, [&b] { b.ecu.sendLiveFrame(); });
        if (l == Comando::ComandoInizioProgrammazione) {
            b.ecu.releaseFirstAnswer();
            if (!dietro)
                b.ecu.releaseAnswers();
        } else if (l == Comando::RichiestaScrittura && ++scritture == 1) {
            b.ecu.releaseAnswers();
        }
    });
    QVERIFY(d.avvio());
    QTRY_COMPARE_WITH_TIMEOUT(esiti.size(), 1, 60000);
    const EsitoTrasferimento &e = esiti[0];
    QCOMPARE(int(e.fine), fine);
    QCOMPARE(blocchi[0], blocco);
    switch (e.fine) {
    case FineTrasferimento::NonConfermato:
        // The refusal's content is not known: no status, no block.
        QCOMPARE(e.testo, b.app.LeggoTestoLingua("SEGNALAZIONI", "SCARICO_NON_CONFERMATO"));
        QCOMPARE(e.stato, quint8(0));
        break;
    case FineTrasferimento::Completato:
        QCOMPARE(e.testo, b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_12"));
        break;
    default:
        QCOMPARE(e.testo, b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_10"));
        break;
    }
    QCOMPARE(b.link->InPasso(), e.fine == FineTrasferimento::Completato);
    QVERIFY(d.finito());

    // What went out: the probe (after the late answer), the start, the
    // blocks, and 'F' once the last block was taken for acknowledged.
    QCOMPARE(lettereRicevute(b.ecu), (tardi ? "VI" : "I") + QByteArray(blocco, 'W')
                          + (blocco == BlocchiEsadecimali::BlocchiSoftware ? "F" : ""));
    if (rifiuto == "W") {
        const ImmagineEsadecimale &im = scarico.immagine();
        QCOMPARE(b.ecu.bytes(im.indirizzoBlocco(100), 64), QByteArray(64, '\0'));
    }

    // The damaged refusal in the frame log where it counted, as it came.
    if (!rifiuto.isEmpty()) {
        QByteArray guasta = CreoMessaggio(QByteArray("e\x04", 2), 0);
        if (SimulatedEcu::Damage(danno) == SimulatedEcu::Damage::Cut)
            guasta.chop(3);
        else
            guasta[guasta.size() - 2] = char(guasta[guasta.size() - 2] + 1);
        QCOMPARE(b.righeRegistroSenzaDati().contains(guasta.toHex().toUpper()),
                 e.fine == FineTrasferimento::NonConfermato);
    }
}

// The request time-out never runs out before its interval, counted from the
// request's sending: every rule that rests on a whole time-out of silence
// (the probe, the start's answer, the checked end) rests on it. The ECU
// answers nothing; each request after the first goes behind the probe.
void TstPassoRisposte::timeOutMaiCorto_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<int>("codice");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("map read, 5000 ms") << "ReadMappe" << int(Codice::LetturaMappa)
                                       << CreoMessaggio(QByteArray("R\xC1\x00\x40", 4));
    QTest::newRow("map write, 3000 ms") << "ProgMappe" << int(Codice::ScritturaMappa) << scrittura(0xC100, 1);
}

void TstPassoRisposte::timeOutMaiCorto()
{
    QFETCH(QString, schermata);
    QFETCH(int, codice);
    QFETCH(QByteArray, frame);
    BancoCollegamento b(false, 0.1);
    SchermataProva *s = b.apro(schermata);
    b.ecu.setNoAnswer(SimulatedEcu::Sempre);
    const qint64 intervallo = CodiciRichiesta::timeOut(qint16(codice));
    QElapsedTimer orologio;
    qint64 trascorso = -1;
    connect(b.link, &Collegamento::richiestaAbbandonata, this, [&] { trascorso = orologio.nsecsElapsed(); });
    for (int i = 0; i < 8; ++i) {
        trascorso = -1;
        orologio.start();
        QVERIFY(b.link->AvvioRichiesta(qint16(codice), frame, s, codice == Codice::LetturaMappa));
        QTRY_VERIFY_WITH_TIMEOUT(trascorso >= 0, 60000);
        QVERIFY2(trascorso >= intervallo * 1000000,
                 qPrintable(QStringLiteral("%1 ns for %2 ms").arg(trascorso).arg(intervallo)));
    }
}

QTEST_MAIN(TstPassoRisposte)
#include "tst_passorisposte.moc"
