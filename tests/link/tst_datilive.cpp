// Live data: decoding, the recording ring, the ECU status for the main menu,
// the live labels of the active editor, restricted mode and the watchdog.

#include "BancoCollegamento.h"
#include "FrameGuasti.h"
#include "Trattenuta.h"
#include "core/Tempi.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Conversioni.h"
#include "link/DatiCentralina.h"
#include "link/Messaggio.h"
#include "livedata/Registrazione.h"

#include <QLabel>
#include <QTest>
#include <stdexcept>

namespace {

using Valori = QList<double>; // channels 1 .. 11

// Builds a live-data payload: the reply letter Risposta::RispostaDati followed by the bytes the
// hex text spells. An empty text gives the letter alone, as the "letter only" row uses.
QByteArray payloadDati(const char *esa)
{
    return QByteArray(1, Risposta::RispostaDati) + Esa(esa);
}

} // namespace

// Each slot builds its own BancoCollegamento, so no application, link or simulated ECU state
// carries over from one test to the next.
class TstDatiLive : public QObject {
    Q_OBJECT
private slots:
    void decodifica_data();
    void decodifica();
    void anelloSenzaRegistrazione();
    void anelloInRegistrazione();
    void ignoratoSenzaIdentificazione();
    void etichetteVive_data();
    void etichetteVive();
    void statoPerIlMenu();
    void erroreNelGestore();
    void modoLimitatoFermaIlWatchdog();
    void watchdogChiudeEditore();
    void watchdogConTaratura();
    void watchdogConDatiInAttesa_data();
    void watchdogConDatiInAttesa();
};

void TstDatiLive::decodifica_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<Valori>("attesi");

    // Worked values: 0x0352 is 850 on channel 2, and 0x0200 is 512, which channel 3 reports
    // through Converto1023In255. 0x03FF on channel 4 becomes 255 here but stays 1023 in the next
    // row. There channel 11 reads 1 for a last byte of 05, where this row's 00 gives 0.
    QTest::newRow("normal probe")
        << payloadDati("00 0352 0200 03FF 78 05 03 07 01 02 00")
        << Valori{0, 850, Converto1023In255(512), 255, 120, 5, 3, 7, 1, 2, 0};
    QTest::newRow("probe type byte 5: lambda unscaled")
        << payloadDati("EF 0000 03FF 03FF 00 00 01 00 00 00 05")
        << Valori{239, 0, 255, 1023, 0, 0, 1, 0, 0, 0, 1};
    QTest::newRow("probe type byte 0: lambda 0x03FF is 255")
        << payloadDati("00 0000 0000 03FF 00 00 01 00 00 00 00")
        << Valori{0, 0, 0, 255, 0, 0, 1, 0, 0, 0, 0};
    // Channels past the end of a short payload read 0, not the -7 sentinel, so the decoder writes
    // every one of channels 1 to 11 whatever the payload's length.
    QTest::newRow("short payload: missing bytes count as none")
        << payloadDati("0E 01") << Valori{14, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("letter only") << payloadDati("") << Valori{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void TstDatiLive::decodifica()
{
    QFETCH(QByteArray, payload);
    QFETCH(Valori, attesi);
    Campione c;
    // The sentinel -7 and the counter 42 expose which slots the decoder touches: anything it
    // leaves alone keeps them.
    c.Valori.fill(-7);
    c.Contatore = 42;
    DecodificoDatiCentralina(payload, c);
    // qFuzzyCompare fails whenever one side is 0, so both sides are shifted by 1. The message
    // names the channel k that differs.
    for (int k = 1; k <= 11; ++k)
        QVERIFY2(qFuzzyCompare(1 + c.Valori[k], 1 + attesi[k - 1]), qPrintable(QString::number(k)));
    // Channel 0, 12 .. 15 and the sample number are the live screens' own.
    for (int k : {0, 12, 13, 14, 15})
        QCOMPARE(c.Valori[k], -7.0);
    QCOMPARE(c.Contatore, 42);
}

// The ring is fed even with no recording running. The expected values fit 41 slots indexed from 0,
// with feed i landing in slot i mod 41. So i = 44 rewrites slot 3 with 1044 and leaves the index
// at 3, while slot 4 still holds i = 4, that is 1004.
void TstDatiLive::anelloSenzaRegistrazione()
{
    BancoCollegamento b(false);
    // Zeroing first gives a known start index. The two marks written after it show that feeding
    // leaves channels 0 and 12 of a slot untouched.
    AzzeroRegistrazione(b.app);
    b.app.registrazione.Registrazione[3].Valori[0] = 99;
    b.app.registrazione.Registrazione[3].Valori[12] = 98;
    for (int i = 0; i < 45; ++i) {
        b.app.ecu.DatiCentralina[0].Valori[2] = 1000 + i;
        AlimentoRegistrazione(*b.link);
    }
    // The ring wraps and overwrites its oldest slots.
    const auto &r = b.app.registrazione;
    QCOMPARE(r.IndiceRegistrazione, qint16(3));
    // ContatoreCampioni counts every feed (45), and the slot stores that count as its own
    // Contatore.
    QCOMPARE(r.ContatoreCampioni, 45.0);
    QCOMPARE(r.Registrazione[3].Contatore, 45);
    QCOMPARE(r.Registrazione[3].Valori[2], 1044.0);
    QCOMPARE(r.Registrazione[4].Valori[2], 1004.0);
    QCOMPARE(r.Registrazione[3].Valori[0], 99.0);
    QCOMPARE(r.Registrazione[3].Valori[12], 98.0);
}

// While recording (state 1), a full ring is handed to the SalvoRegistrazione hook, never as the
// final save.
void TstDatiLive::anelloInRegistrazione()
{
    BancoCollegamento b(false);
    AzzeroRegistrazione(b.app);
    b.app.registrazione.StatoRegistrazione = 1;
    QList<qint16> salvataggi; // slot index when the ring was handed over
    b.link->ganci.SalvoRegistrazione = [&](bool finale) {
        QVERIFY(!finale);
        salvataggi << b.app.registrazione.IndiceRegistrazione;
        AzzeroRegistrazione(b.app); // what writing the ring out does
    };
    for (int i = 0; i < 41; ++i)
        AlimentoRegistrazione(*b.link);
    // There is exactly one hand-over after 41 feeds, made while the index sat on the last slot,
    // 40.
    QCOMPARE(salvataggi, QList<qint16>{40});
    AlimentoRegistrazione(*b.link);
    QCOMPARE(b.app.registrazione.IndiceRegistrazione, qint16(0));
    // The 42nd sample lands in slot 0 and keeps its running number 42 across the reset the hook
    // made.
    QCOMPARE(b.app.registrazione.Registrazione[0].Contatore, 42);
    // Paused: the ring wraps without a hand-over.
    b.app.registrazione.StatoRegistrazione = 2;
    for (int i = 0; i < 80; ++i)
        AlimentoRegistrazione(*b.link);
    QCOMPARE(salvataggi.size(), 1);
}

// CentralinaDaIdentificare is left as the bench sets it, unlike the tests below that clear it. The
// frame is then dropped whole: values, validity, watchdog and pending code stay as they were, and
// nothing is sent back.
void TstDatiLive::ignoratoSenzaIdentificazione()
{
    BancoCollegamento b(false);
    b.app.link.RichiestaInCorso = Codice::CaricoMinimo;
    b.app.ecu.DatiCentralina[0].Valori[2] = -3;
    RicevoDatiCentralina(*b.link, payloadDati("00 0352 0200 03FF 78 05 03 07 01 02 00"));
    QCOMPARE(b.app.ecu.DatiCentralina[0].Valori[2], -3.0);
    QVERIFY(!b.app.ecu.DatiValidi);
    QVERIFY(!b.app.TimeOutDati.isActive());
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(Codice::CaricoMinimo));
    QVERIFY(b.ecu.receivedFrames().isEmpty());
}

// The zone travels in channel 7. Zones 0 and 6 share the key ZONA.99, and MP_Pompata, MP_TPS and a
// screen that is no map editor leave the zone label unwritten.
void TstDatiLive::etichetteVive_data()
{
    QTest::addColumn<QString>("editore");
    QTest::addColumn<int>("zona");
    QTest::addColumn<QString>("chiaveZona"); // empty: the label is not written

    QTest::newRow("MP_Pompata has no zone label") << "MP_Pompata" << 3 << "";
    QTest::newRow("MP_TPS has no zone label") << "MP_TPS" << 3 << "";
    QTest::newRow("zone 3") << "MP_Minimo" << 3 << "ZONA.3";
    QTest::newRow("zone 0") << "MP_Normale" << 0 << "ZONA.99";
    QTest::newRow("zone 6") << "MP_Lavoro" << 6 << "ZONA.99";
    QTest::newRow("zone 5") << "MP_CutOff" << 5 << "ZONA.5";
    QTest::newRow("zone 1, upper-case name") << "MP_PIENOCARICO" << 1 << "ZONA.1";
    QTest::newRow("not an editor") << "Strumenti" << 1 << "";
}

// The expected texts trace the payload: 0x0352 gives 850, each 0x0200 (512) is scaled to 128 on
// the 0 to 255 range, and 0x78 gives 120.
void TstDatiLive::etichetteVive()
{
    QFETCH(QString, editore);
    QFETCH(int, zona);
    QFETCH(QString, chiaveZona);
    BancoCollegamento b(false);
    b.app.ecu.CentralinaDaIdentificare = false;
    SchermataProva *s = b.apro(editore);
    const QByteArray p = payloadDati("00 0352 0200 0200 78 05 00 07 01 02 00");
    QByteArray conZona = p;
    // Index 10 skips the letter, channel 1, three two-byte channels and channels 5 and 6, so it
    // lands on channel 7, the work zone.
    conZona[11 - 1] = char(zona);
    RicevoDatiCentralina(*b.link, conZona);

    const bool editoreMappa = editore != "Strumenti";
    // The "Strumenti" row shows that these labels are written only on a map editor.
    QCOMPARE(s->testo("Dato(0)"), QString(editoreMappa ? "850" : ""));  // engine speed
    QCOMPARE(s->testo("Dato(1)"), QString(editoreMappa ? "128" : ""));  // lambda
    QCOMPARE(s->testo("Dato(2)"), QString(editoreMappa ? "128" : ""));  // TPS
    QCOMPARE(s->testo("Dato(3)"), QString(editoreMappa ? "120" : ""));  // motor position
    QCOMPARE(s->testo("ZonaLavoro"), chiaveZona.isEmpty() ? QString() : b.app.LeggoTestoLingua("ZONE", chiaveZona));
    QVERIFY(b.app.ecu.DatiValidi);
    // Every accepted frame arms the data watchdog; with no time factor given to the bench, its
    // interval is 2000 ms.
    QVERIFY(b.app.TimeOutDati.isActive());
    QCOMPARE(b.app.TimeOutDati.interval(), 2000);
}

// Byte index 1 of the payload is channel 1, the ECU status. The hooks log, in order, the calls
// each status frame makes while the main menu screen is active.
void TstDatiLive::statoPerIlMenu()
{
    BancoCollegamento b(false);
    b.app.ecu.CentralinaDaIdentificare = false;
    b.apro("MainLambda");
    b.app.link.FunzioneAttiva = 2;
    QStringList chiamate;
    b.link->ganci.ScrivoMenuPrincipale = [&] { chiamate << "menu"; };
    b.link->ganci.AbilitoFunzione = [&](int f, bool on) { chiamate << QString("f%1=%2").arg(f).arg(on); };
    b.link->ganci.RitornoStatoNormale = [&] { chiamate << "normale"; };
    b.link->ganci.ReazioniStato = [&] { chiamate << "reazioni"; };

    const auto frame = [&](int stato) {
        QByteArray p = payloadDati("00 0352 0200 0200 78 05 01 07 01 02 00");
        p[1] = char(stato);
        RicevoDatiCentralina(*b.link, p);
    };
    // On leaving normal (239), the menu is rewritten and active function 2 is disabled and dropped
    // to -1. Only then do the status reactions run.
    frame(239);
    QCOMPARE(chiamate, (QStringList{"menu", "f2=0", "reazioni"}));
    QCOMPARE(b.app.link.FunzioneAttiva, qint16(-1));
    QVERIFY(!b.app.ecu.CentralinaInNormale);
    chiamate.clear();
    // The same status again runs only the reactions; the menu work happens on the change alone.
    frame(239);
    QCOMPARE(chiamate, QStringList{"reazioni"});
    chiamate.clear();
    // Back to 0, the calls run in this order: the normal-state hook, the menu, then function 2
    // enabled again even though FunzioneAttiva now reads -1.
    frame(0);
    QCOMPARE(chiamate, (QStringList{"normale", "menu", "f2=1"}));
    QVERIFY(b.app.ecu.CentralinaInNormale);
    chiamate.clear();
    // A repeated normal status calls only the normal-state hook.
    frame(0);
    QCOMPARE(chiamate, QStringList{"normale"});

    // With another screen active the menu is not refreshed.
    b.apro("Strumenti");
    chiamate.clear();
    // Under Strumenti, the change to status 4 skips the menu and function calls.
    frame(4);
    QCOMPARE(chiamate, QStringList{"reazioni"});
}

// An ErroreGestore thrown by a hook does not escape RicevoDatiCentralina; instead it marks the
// data invalid and stops the watchdog. Status 0 never reaches ReazioniStato, so the first frame is
// accepted, while status 0xEF reaches it and throws.
void TstDatiLive::erroreNelGestore()
{
    BancoCollegamento b(false);
    b.app.ecu.CentralinaDaIdentificare = false;
    b.link->ganci.ReazioniStato = [] { throw ErroreGestore("calibration screen missing"); };
    RicevoDatiCentralina(*b.link, payloadDati("00 0352"));
    QVERIFY(b.app.ecu.DatiValidi);
    QVERIFY(b.app.TimeOutDati.isActive());
    RicevoDatiCentralina(*b.link, payloadDati("EF 0352"));
    QVERIFY(!b.app.ecu.DatiValidi);
    QVERIFY(!b.app.TimeOutDati.isActive());
}

// A restricted-mode reply, here carrying three extra bytes after its letter, sets ModoLimitato and
// stops the data watchdog. It leaves the pending request code alone.
void TstDatiLive::modoLimitatoFermaIlWatchdog()
{
    BancoCollegamento b(false);
    b.app.ecu.CentralinaDaIdentificare = false;
    RicevoDatiCentralina(*b.link, payloadDati("00"));
    QVERIFY(b.app.TimeOutDati.isActive());
    b.app.link.RichiestaInCorso = Codice::CaricoNormale;
    b.link->Smisto(QByteArray(1, Risposta::RispostaModoLimitato) + "xyz");
    QVERIFY(b.app.ecu.ModoLimitato);
    QVERIFY(!b.app.TimeOutDati.isActive());
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(Codice::CaricoNormale));
}

// The bench's second argument scales times: the watchdog interval equals Tempi::ms(2000), and the
// test leaves it to fire.
void TstDatiLive::watchdogChiudeEditore()
{
    BancoCollegamento b(false, 0.05);
    b.app.schermate.registra("MainLambda", [](Applicazione &a) { return new SchermataProva(a, "MainLambda"); });
    int menu = 0;
    b.link->ganci.ScrivoMenuPrincipale = [&] { ++menu; };
    b.app.ecu.CentralinaDaIdentificare = false;
    b.app.ecu.ModoLimitato = true;
    b.apro("Strumenti");
    // The QPointer turns null once the editor object is deleted, which the test waits for with
    // QTRY.
    QPointer<Schermata> editore = b.apro("MP_Normale");
    RicevoDatiCentralina(*b.link, payloadDati("EF"));
    QVERIFY(!b.app.ecu.CentralinaInNormale);
    QCOMPARE(b.app.TimeOutDati.interval(), Tempi::ms(2000));

    // When the watchdog fires, the ECU is to be identified again and the watchdog stops. The map
    // editor is unloaded while Strumenti stays loaded, and MainLambda becomes active. The menu is
    // written once, and the normal and restricted flags are reset.
    QTRY_VERIFY(b.app.ecu.CentralinaDaIdentificare);
    QVERIFY(!b.app.TimeOutDati.isActive());
    QVERIFY(!b.app.schermate.caricata("MP_Normale"));
    QTRY_VERIFY(editore.isNull());
    QVERIFY(b.app.schermate.caricata("Strumenti"));
    QCOMPARE(b.app.schermate.nomeAttiva(), QString("MainLambda"));
    QCOMPARE(menu, 1);
    QVERIFY(b.app.ecu.CentralinaInNormale);
    QVERIFY(!b.app.ecu.ModoLimitato);
}

// With a calibration under way (step 3), the watchdog calls TerminoTaratura once. Unlike in
// watchdogChiudeEditore, the MP_Minimo editor stays loaded.
void TstDatiLive::watchdogConTaratura()
{
    BancoCollegamento b(false, 0.05);
    int termine = 0;
    b.link->ganci.TerminoTaratura = [&] { ++termine; };
    b.app.ecu.CentralinaDaIdentificare = false;
    b.app.taratura.PassoTaratura = 3;
    b.apro("MP_Minimo");
    RicevoDatiCentralina(*b.link, payloadDati("00"));
    QTRY_VERIFY(b.app.ecu.CentralinaDaIdentificare);
    QCOMPARE(termine, 1);
    QVERIFY(b.app.schermate.caricata("MP_Minimo"));
}

// The program held up past the watchdog while the ECU's live frames (10 a
// second) waited on the line, a damaged frame maybe ahead of them: they are
// handled, in order and once each; the editor stays and the ECU is not
// identified again. Only when no frame is waiting, or once the frames stop
// for real, does the watchdog act.
void TstDatiLive::watchdogConDatiInAttesa_data()
{
    QTest::addColumn<int>("inAttesa");       // live frames written before the hold
    QTest::addColumn<QByteArray>("davanti"); // written ahead of them
    QTest::newRow("30 frames waiting") << 30 << QByteArray();
    QTest::newRow("one frame waiting") << 1 << QByteArray();
    QTest::newRow("nothing waiting") << 0 << QByteArray();
    for (const auto &[nome, guasto] : FrameGuasti::Tutti())
        QTest::newRow((nome + ", 30 frames behind").constData()) << 30 << guasto;
}

// After any damaged bytes, frames go out with engine speeds 1001 up to 1000 + inAttesa. Each
// expected log line is that frame's framed payload in upper-case hex.
void TstDatiLive::watchdogConDatiInAttesa()
{
    QFETCH(int, inAttesa);
    QFETCH(QByteArray, davanti);
    BancoCollegamento b(false, 0.25);
    b.app.schermate.registra("MainLambda", [](Applicazione &a) { return new SchermataProva(a, "MainLambda"); });
    b.app.ecu.CentralinaDaIdentificare = false;
    QPointer<SchermataProva> editore = b.apro("MP_Normale");
    RicevoDatiCentralina(*b.link, payloadDati("00 0352"));
    // The first frame arms the watchdog, and the hold below then outlasts it.
    QVERIFY(b.app.TimeOutDati.isActive());

    QByteArrayList attese;
    b.ecu.sendRaw(davanti);
    for (int i = 1; i <= inAttesa; ++i) {
        b.ecu.setEngineSpeed(1000 + i);
        attese << CreoMessaggio(b.ecu.livePayload(), 0).toHex().toUpper();
        b.ecu.sendLiveFrame();
    }
    // TrattengoOltre holds the program past TimeOutDati's interval and returns whether it did.
    QVERIFY(TrattengoOltre(b.app.TimeOutDati));
    if (inAttesa > 0) {
        // The last waiting frame's speed shows that all the frames were handled. The log holds
        // just these frames, so the damaged bytes add no line, and nothing went to the ECU.
        QTRY_COMPARE(b.app.ecu.DatiCentralina[0].Valori[2], 1000.0 + inAttesa);
        QVERIFY(editore);
        QCOMPARE(b.app.schermate.nomeAttiva(), QString("MP_Normale"));
        QCOMPARE(editore->testo("Dato(0)"), QString::number(1000 + inAttesa));
        QVERIFY(!b.app.ecu.CentralinaDaIdentificare);
        QVERIFY(b.app.TimeOutDati.isActive());
        QCOMPARE(b.righeRegistro(), attese);
        QVERIFY(b.ecu.receivedFrames().isEmpty());
    }
    // The frames stop: that silence is one.
    QTRY_VERIFY(editore.isNull());
    // After the silence the watchdog acts as in watchdogChiudeEditore, and the log gains no line.
    QVERIFY(b.app.ecu.CentralinaDaIdentificare);
    QCOMPARE(b.app.schermate.nomeAttiva(), QString("MainLambda"));
    QCOMPARE(b.righeRegistro(), attese);
    QVERIFY(b.ecu.receivedFrames().isEmpty());
}

QTEST_MAIN(TstDatiLive)
#include "tst_datilive.moc"
