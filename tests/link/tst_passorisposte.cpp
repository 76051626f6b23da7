// The link in step with an ECU that answers in order: after an exchange
// given up without its answer, the next request waits behind the probe 'V'
// until every older answer is through. A probe that gets no answer sends
// nothing and reports the time-out; the identification batch is its own
// probe; a software download started again on an ECU in its loader, which
// does not answer the probe, still goes, and a late acknowledgement never
// stands for the answer to its end command.

#include "BancoCollegamento.h"
#include "RigaS19.h"
#include "archives/ScaricoSoftware.h"
#include "core/VORNTellan.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Conversioni.h"
#include "link/DatiCentralina.h"
#include "link/Messaggio.h"
#include "link/PassoRisposte.h"
#include "link/RicevoEsito.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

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

// The link's pairing rules played on their own: each step of `passi` is a
// request written ('W' a write, 'I' a download's start, 'M' the set-up
// command 'A' 2, 'V' the identification request), an answer received ('e',
// 'r', 'v', or 'd' a live frame), 'T' the request time-out in silence or
// 'C' the exchange closed by the program. What comes of them: the letter of
// each frame written, '+' an answer handled, '-' one only logged, '!' the
// probe's answer (the frame held behind it is written next), '?' one kept
// until the silence ('T' then hands the last one kept to its handler: '+').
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
            case PassoRisposte::Silenzio::Abbandono: break;
            }
            break;
        case 'C': p.chiusura(); break;
        default:
            switch (p.risposta(c)) {
            case PassoRisposte::Destino::Gestita: esito += '+'; break;
            case PassoRisposte::Destino::SoloRegistro: esito += '-'; break;
            case PassoRisposte::Destino::Sonda:
                esito += '!';
                scrivo(p.invio(p.prendoTrattenuto()));
                break;
            case PassoRisposte::Destino::InSospeso: esito += '?'; break;
            }
        }
    }
    return esito;
}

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
    QTRY_COMPARE_WITH_TIMEOUT(abbandoni.size(), 2, 5000);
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
    QTRY_VERIFY_WITH_TIMEOUT(!b.app.ecu.CentralinaDaIdentificare, 5000);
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
    QTRY_COMPARE_WITH_TIMEOUT(esiti.size(), 1, 10000);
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
    QByteArray lettere;
    for (const QByteArray &f : ricevuti(b.ecu))
        lettere += lettera(f);
    QCOMPARE(lettere, "VI" + QByteArray(BlocchiEsadecimali::BlocchiSoftware, 'W') + "F");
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
    BancoCollegamento b(false, 0.1);
    SchermataProva *s = b.apro("ProgSW");
    b.cartella.scrivi("ECU1.S19", RigaS1(0xC000, QByteArray(32, '\x5A')) + "\r\nS9030000FC\r\n");
    ScaricoSoftware scarico(*b.link);
    QList<EsitoTrasferimento> esiti;
    QList<int> blocchi;
    connect(&scarico, &TrasferimentoBlocchi::terminato, this, [&](const EsitoTrasferimento &e) {
        esiti << e;
        blocchi << scarico.blocco();
    });
    b.ecu.setLoaderAnswersVersion(false);
    b.ecu.holdAnswers("W", 5);
    QVERIFY(scarico.avvio(b.cartella.file("ECU1.S19"), s));
    QTRY_COMPARE_WITH_TIMEOUT(esiti.size(), 1, 10000);
    QCOMPARE(esiti[0].fine, FineTrasferimento::TimeOut);
    QCOMPARE(blocchi[0], 6);
    QCOMPARE(b.ecu.heldAnswers(), 1);

    // PROGRAMMA again: the late acknowledgement goes when the start reaches the ECU.
    ricevuti(b.ecu);
    b.cancelloRegistro();
    b.ecu.releaseAnswersOnNextRequest("I");
    if (!rifiuto.isEmpty())
        b.ecu.setRefusal(0x04, 1, rifiuto, dopo);
    QVERIFY(scarico.avvio(b.cartella.file("ECU1.S19"), s));
    QTRY_COMPARE_WITH_TIMEOUT(esiti.size(), 2, 60000);
    QCOMPARE(int(esiti[1].fine), fine);
    QCOMPARE(blocchi[1], blocco);
    if (esiti[1].fine == FineTrasferimento::Rifiutato) {
        QCOMPARE(esiti[1].stato, quint8(0x04));
        QCOMPARE(s->testo("Segnalazione1"), TestoRifiuto(*b.link, 0x04));
    } else {
        QCOMPARE(esiti[1].testo, b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_12"));
    }
    QVERIFY(b.link->InPasso());
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QVERIFY(s->isEnabled());

    // What went out: the probe, the start, the blocks up to the one refused
    // (or all, and the end command); in the log, after the start's two
    // answers (the late one and its own), each frame follows the answer of
    // the one before and is followed by its own.
    const bool finale = rifiuto != "W";
    QByteArray lettere;
    for (const QByteArray &f : ricevuti(b.ecu))
        lettere += lettera(f);
    QCOMPARE(lettere, "VI" + QByteArray(blocco, 'W') + (finale ? "F" : ""));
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

QTEST_MAIN(TstPassoRisposte)
#include "tst_passorisposte.moc"
