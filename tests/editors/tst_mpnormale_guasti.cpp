// The normal-zone editor when the ECU refuses or does not answer during the
// load, an apply and the exit write; after a broken load; and when the link
// watchdog closes the screen while its save question waits.

#include "EditorGuasto.h"
#include "editors/zones/MP_Normale.h"
#include "link/CodiciRichiesta.h"
#include "core/ParametriCentralina.h"

namespace {

enum Guasto { Rifiuto, Silenzio };

struct Pulsanti {
    bool esci, esciOut, applica, memorizza, ripristina;
};

Pulsanti pulsanti(MP_Normale *s)
{
    return {BancoEditori::visibile(s->pulsante("Esci")) && s->pulsante("Esci")->isEnabled(),
            BancoEditori::visibile(s->pulsante("Esci_Out")) && s->pulsante("Esci_Out")->isEnabled(),
            s->pulsante("Applica")->isEnabled(), s->pulsante("Memorizza")->isEnabled(),
            s->pulsante("Ripristina")->isEnabled()};
}

void cambioEApplico(BancoEditori &b, MP_Normale *s, const QString &valore = QStringLiteral("12"))
{
    BancoEditori::scrivoCampo(s->campo("DatoNormale", 3), valore);
    QTest::mouseClick(s->pulsante("Applica"), Qt::LeftButton);
    b.attendo(s);
}

} // namespace

Q_DECLARE_METATYPE(Guasto)

class TstMpNormaleGuasti : public QObject {
    Q_OBJECT
private slots:
    void fallimenti_data();
    void fallimenti();
    void escDopoCaricamentoFallito();
    void caricamentoIncompleto();
    void rifiutoAMetaScrittura();
    void sorveglianzaDuranteDomanda();
};

// The text shown and the buttons left, by the exchange and the failure:
// a failed load or a timed-out exit write leave only Esci_Out; a failed
// apply and a refused exit write leave the buttons as they were.
void TstMpNormaleGuasti::fallimenti_data()
{
    using enum FaseGuasto;
    QTest::addColumn<FaseGuasto>("fase");
    QTest::addColumn<Guasto>("guasto");
    QTest::addColumn<QString>("testo");     // "ERR_03" style key, or a SEGNALAZIONI key
    QTest::addColumn<bool>("scambio");      // Esci_Out in place of Esci, no other button
    QTest::newRow("load refused") << Carico << Rifiuto << "ERR_03" << true;
    QTest::newRow("load timed out") << Carico << Silenzio << "SEGNALAZIONE_2" << true;
    QTest::newRow("apply refused") << Applica << Rifiuto << "ERR_03" << false;
    QTest::newRow("apply timed out") << Applica << Silenzio << "SEGNALAZIONE_5" << false;
    QTest::newRow("exit refused") << Uscita << Rifiuto << "ERR_03" << false;
    QTest::newRow("exit timed out") << Uscita << Silenzio << "SEGNALAZIONE_5" << true;
}

void TstMpNormaleGuasti::fallimenti()
{
    using enum FaseGuasto;
    QFETCH(FaseGuasto, fase);
    QFETCH(Guasto, guasto);
    QFETCH(QString, testo);
    QFETCH(bool, scambio);
    BancoEditori b;
    QVERIFY(b.pronta());
    const quint8 stato = guasto == Rifiuto ? 0x03 : 0;
    if (fase == Carico)
        GuastoEcu(b.ecu(), stato, "R");
    auto *s = b.apro<MP_Normale>(1);
    QVERIFY(s);
    QPointer<MP_Normale> guardia(s);
    Pulsanti prima{};
    if (fase != Carico) {
        QVERIFY(b.attendo(s));
        cambioEApplico(b, s);
        prima = pulsanti(s);
        GuastoEcu(b.ecu(), stato, "W");
        if (fase == Applica) {
            cambioEApplico(b, s, "14");
        } else {
            RisponditoreBox si(0);
            QTest::mouseClick(s->pulsante("Esci"), Qt::LeftButton);
        }
    }
    QVERIFY(b.attendo(s, 8000));
    QVERIFY(guardia);
    QCOMPARE(s->Segnalazione()->text(), TestoGuasto(b.app(), stato, testo));
    QVERIFY(s->isEnabled());
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(-1));
    const Pulsanti p = pulsanti(s);
    if (scambio) {
        QVERIFY(!p.esci && p.esciOut && !p.applica && !p.memorizza && !p.ripristina);
    } else {
        QVERIFY(p.esci && !p.esciOut);
        QCOMPARE(p.memorizza, prima.memorizza);
        QCOMPARE(p.ripristina, prima.ripristina);
        QCOMPARE(p.applica, prima.applica);
    }
}

// After a failed load Esc does nothing; Esci_Out closes without a question.
void TstMpNormaleGuasti::escDopoCaricamentoFallito()
{
    EditorGuasto<MP_Normale> t(1, FaseGuasto::Carico, 0);
    QVERIFY(t.pronto);
    t.escoDalloScambio();
}

// A load broken off after five replies: the rows read are the only ones a
// write could carry; APPLICA stays off, and refuses with a status text.
void TstMpNormaleGuasti::caricamentoIncompleto()
{
    BancoEditori b;
    QVERIFY(b.pronta());
    int richieste = 0;
    QObject::connect(&b.ecu(), &SimulatedEcu::frameReceived, [&](const QByteArray &f) {
        if (SimulatedEcu::payloadOf(f).startsWith('R') && ++richieste == 6)
            b.ecu().setNoAnswer(1, "R"); // LambdaMagroNormale never comes
    });
    auto *s = b.apro<MP_Normale>(1);
    QVERIFY(s);
    QVERIFY(b.attendo(s, 8000));
    QVERIFY(!s->caricamentoCompleto());
    QVERIFY(s->letto("PosizioneMotorino", 0));
    QVERIFY(!s->letto("LambdaMagroNormale", 0));
    b.ricevuti();

    // The field is editable, but nothing can be applied: leaving it changed
    // leaves APPLICA off, and APPLICA itself refuses to write anything.
    BancoEditori::scrivoCampo(s->campo("DatoNormale", 4), "60");
    QVERIFY(!s->pulsante("Applica")->isEnabled());
    s->Applica_Click();
    QCOMPARE(s->Segnalazione()->text(), b.app().LeggoTestoLingua("EDITORI", "LETTURA_INCOMPLETA"));
    QVERIFY(!s->Segnalazione()->text().isEmpty());
    QCOMPARE(b.parametri().ValoriParametri.PosizioneMotorino.Modificato, 115.0);
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(-1));
    QVERIFY(b.ricevuti().isEmpty());

    // The write batch itself leaves out every row not read.
    s->ApplicaValori(1, Codice::ApplicoNormale, true, true);
    QVERIFY(b.attendo(s));
    const QList<QByteArray> attesi = {
        FrameScrittura(0x0092, Byte(In1023(155), 2)), FrameScrittura(0xC13A, Byte(In1023(155), 2)),
        FrameScrittura(0x010B, Byte(5, 1)),           FrameScrittura(0xC146, Byte(5, 1)),
        FrameScrittura(0x010A, Byte(10, 1)),          FrameScrittura(0xC145, Byte(10, 1)),
        FrameScrittura(0x010C, Byte(115, 1)),         FrameScrittura(0xC10D, Byte(115, 1)),
    };
    QCOMPARE(b.ricevuti(), ConSonda(attesi)); // the load gave a reply up
}

// A refusal in the middle of a batch: the frames before it stay written, the
// rest are never sent.
void TstMpNormaleGuasti::rifiutoAMetaScrittura()
{
    BancoEditori b;
    QVERIFY(b.pronta());
    auto *s = b.apro<MP_Normale>(1);
    QVERIFY(s);
    QVERIFY(b.attendo(s));
    b.ricevuti();
    int scritture = 0;
    QObject::connect(&b.ecu(), &SimulatedEcu::frameReceived, [&](const QByteArray &f) {
        if (SimulatedEcu::payloadOf(f).startsWith('W') && ++scritture == 3)
            b.ecu().setRefusal(0x07, 1, "W");
    });
    cambioEApplico(b, s);
    QCOMPARE(s->Segnalazione()->text(), "07H " + b.app().LeggoTestoLingua("ERRORI", "ERR_07"));
    QCOMPARE(b.ricevuti().size(), 3);
    QCOMPARE(int(b.ecu().value(0x010A, 1)), 10); // the third frame was refused
    QVERIFY(s->isEnabled());
}

// The watchdog closes the screen while its save question waits: the
// question goes with it, nothing is written, and the program goes on.
void TstMpNormaleGuasti::sorveglianzaDuranteDomanda()
{
    // The watchdog stays long (the bench's) until the question shows: on a
    // busy machine live frames 40 ms apart may come seconds late, and the
    // watchdog must not close the screen before Esc.
    BancoEditori b(0.5);
    const double sorveglianzaLunga = Tempi::scalaSorveglianza;
    QVERIFY(b.pronta());
    QPointer<MP_Normale> s = b.apro<MP_Normale>(1);
    QVERIFY(s);
    QVERIFY(b.attendo(s));
    cambioEApplico(b, s);
    QVERIFY(s->pulsante("Memorizza")->isEnabled());
    b.ricevuti();

    // When the question shows, the watchdog is shortened to 1 s, a last live
    // frame arms it, and the live data stop: the watchdog closes the screen
    // under the question.
    RisponditoreBox vista(-1, [&](MsgBox1 *) {
        Tempi::scalaSorveglianza = 0.5;
        b.ecu().setLivePeriod(0);
        b.ecu().sendLiveFrame();
    });
    // Esc arrives from the event loop, as a user's key does, so that the
    // screen is deleted while the question still waits in its nested loop.
    // A question left open fails the test (the answerer's bound).
    QVERIFY(b.app().schermate.caricata("MP_Normale"));
    QEventLoop ciclo;
    QTimer::singleShot(0, [&] {
        if (s)
            QTest::keyPress(s->campo("DatoNormale", 0), Qt::Key_Escape);
        ciclo.quit();
    });
    ciclo.exec();
    QCOMPARE(vista.testi.size(), 1);
    QVERIFY(!b.app().schermate.caricata("MP_Normale"));
    QVERIFY(b.app().schermate.caricata("MainLambda"));
    for (Schermata *x : b.app().schermate.caricate())
        QVERIFY(!qobject_cast<MsgBox1 *>(x));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!s);
    QTest::qWait(50);
    QVERIFY(b.ricevuti().isEmpty());
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(-1));

    // The program goes on: the ECU is identified again and the editor loads,
    // under the long watchdog again.
    Tempi::scalaSorveglianza = sorveglianzaLunga;
    QVERIFY(b.pronta());
    s = b.apro<MP_Normale>(1);
    QVERIFY(s);
    QVERIFY(b.attendo(s));
    QVERIFY(s);
    QVERIFY(s->caricamentoCompleto());
}

QTEST_MAIN(TstMpNormaleGuasti)
#include "tst_mpnormale_guasti.moc"
