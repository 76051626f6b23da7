// The single-step calibrations opened from the main menu's calibration
// entries 0 to 2: each starts its procedure ('A' 3, 4 or 5), follows the
// ECU's statuses, and ends with 'A' 1 and its message; time-outs, refusals
// and the link watchdog leave the screens and the menu usable.

#include "BancoTaratura.h"

namespace {
struct Singola {
    int voce;
    const char *nome;
    char avvio;
    quint8 stato; // what the ECU reports while the procedure runs
};
const Singola kSingole[] = {
    {0, "T_Giri_Single", SottoComandoTaratura::GiriSingolo, 234},
    {1, "T_TPS_Single", SottoComandoTaratura::TpsSingolo, 219},
    {2, "T_Lambda_Single", SottoComandoTaratura::LambdaSingolo, 205},
};

QString FrameComando(char sottoCodice)
{
    return QString::fromLatin1(Taratura::ComandoTaratura(sottoCodice).toHex(' ').toUpper());
}

// Opens the single step of the row; the ECU runs its procedure once asked.
SchermataTaratura *Apro(BancoTaratura &t, const Singola &s)
{
    t.ecu().setCalibrationScript(s.avvio, {{s.stato, 1}});
    t.ricevuti();
    t.voce(s.voce);
    auto *sc = t.attendoSchermata<SchermataTaratura>(s.nome);
    const bool inCorso = t.attendoChe([&] { return t.app().ecu.DatiCentralina[0].Valori[1] == s.stato; });
    return inCorso ? sc : nullptr;
}
} // namespace

class TestTaraturaSingola : public QObject {
    Q_OBJECT
private slots:
    void avvioEFine_data();
    void avvioEFine();
    void timeOutDellaFine_data();
    void timeOutDellaFine();
    void rifiutoDellAvvio();
    void rifiutoLasciaEsciTar_data();
    void rifiutoLasciaEsciTar();
    void watchdogTerminaETornaIlMenu();
    void vociSpenteFuoriDalloStatoNormale();
};

void TestTaraturaSingola::avvioEFine_data()
{
    QTest::addColumn<int>("riga");
    QTest::addColumn<bool>("giriTeorici");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("engine speed, speed typed") << 0 << true << "SEGNALAZIONE_60";
    QTest::newRow("engine speed, nothing typed") << 0 << false << "";
    QTest::newRow("throttle") << 1 << false << "";
    QTest::newRow("lambda") << 2 << false << "SEGNALAZIONE_56";
}

void TestTaraturaSingola::avvioEFine()
{
    QFETCH(int, riga);
    QFETCH(bool, giriTeorici);
    QFETCH(QString, messaggio);
    const Singola &s = kSingole[riga];
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setValue(0x0105, 2, 4000);
    t.ecu().setEngineSpeed(1000);
    SchermataTaratura *sc = Apro(t, s);
    QVERIFY(sc);
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(2 + riga));
    QVERIFY(!t.app().taratura.TaraturaGuidata);
    QStringList atteso{FrameComando(s.avvio)};
    if (riga == 0) {
        // The read-back of the factor, then 234 unlocks the entry.
        atteso << "02 8A 3A F1 52 01 05 02 0F 03";
        auto *g = qobject_cast<T_Giri *>(sc);
        QVERIFY(t.attendoChe([&] { return g->BoxGiri()->isEnabled(); }));
        QCOMPARE(g->Segnalazione()->text(), t.app().LeggoTestoLingua("T_Giri_Single", "SEGNALAZIONE.1"));
        QVERIFY(!BancoEditori::visibile(g->AvantiTar()));
        if (giriTeorici) {
            BancoEditori::scrivoCampo(g->GiriTeo(), "1100");
            g->Conferma()->click();
            QVERIFY(t.attendo(g));
            QCOMPARE(g->Segnalazione1()->text(), QString());
            atteso << "02 8C 3A F1 57 01 05 02 11 30 57 03"; // 4000 x 1100 / 1000
        }
    }
    QCOMPARE(InEsa(t.ricevuti()).mid(0, atteso.size()), atteso);
    t.ricevuti();

    // FINE: 'A' 1 without a question; its acceptance ends the calibration.
    RisponditoreBox ok(0);
    t.ecu().setCalibrationScript(SottoComandoTaratura::UscitaPasso, {{0, 1}});
    QCOMPARE(sc->EsciTar()->text(), t.app().LeggoTestoLingua("TASTI", riga == 0 ? "FINE" : "ESCI"));
    sc->activateWindow();
    QTest::keyClick(sc, Qt::Key_Escape);
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menuUsabile(); }));
    QCOMPARE(ok.testi, messaggio.isEmpty() ? QStringList() : QStringList{t.segnalazione(qPrintable(messaggio))});
    QVERIFY(!t.app().schermate.caricata(s.nome));
    QCOMPARE(InEsa(t.ricevuti()).mid(0, 1), QStringList{FrameComando(SottoComandoTaratura::UscitaPasso)});
}

void TestTaraturaSingola::timeOutDellaFine_data()
{
    QTest::addColumn<int>("riga");
    QTest::newRow("engine speed") << 0;
    QTest::newRow("throttle") << 1;
    QTest::newRow("lambda") << 2;
}

void TestTaraturaSingola::timeOutDellaFine()
{
    QFETCH(int, riga);
    const Singola &s = kSingole[riga];
    BancoTaratura t;
    QVERIFY(t.pronta());
    QPointer<SchermataTaratura> sc = Apro(t, s);
    QVERIFY(sc);

    // 'A' 1 unanswered: after its 30 s the screen offers only Esci.
    t.ecu().setNoAnswer(1, "A");
    sc->EsciTar()->click();
    QVERIFY(!sc->isEnabled());
    QVERIFY(t.attendo(sc, 20000));
    QVERIFY(sc);
    QCOMPARE(sc->Segnalazione1()->text(), t.segnalazione("SEGNALAZIONE_61")); // the command, not a read
    QVERIFY(BancoEditori::visibile(sc->Esci()) && sc->Esci()->isEnabled());
    QVERIFY(!BancoEditori::visibile(sc->EsciTar()));

    // Esci closes it and sends nothing; the frames of the procedure that
    // still come touch no screen; the ECU's normal status then ends the step.
    t.ricevuti();
    bool foto = false;
    RisponditoreBox ok(0, [&](MsgBox1 *box) {
        if (!foto)
            foto = SalvoImmagine(box, QStringLiteral("%1-stopped").arg(QLatin1String(s.nome)));
    });
    sc->Esci()->click();
    QVERIFY(!t.app().schermate.caricata(s.nome));
    QVERIFY(t.menu());
    QTest::qWait(150);
    QVERIFY(!t.app().schermate.caricata(s.nome));
    t.ecu().setStatus(0);
    // The step did not end as it should: the message says it was stopped.
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menuUsabile(); }));
    QCOMPARE(ok.testi, QStringList{t.segnalazione("SEGNALAZIONE_62")});
    QVERIFY(!ok.testi.first().isEmpty());
    QVERIFY(foto);
    QVERIFY(t.ricevuti().isEmpty());

    // The same step again, its commands answered: back at the normal
    // status it has ended, nothing of the earlier silence is left.
    t.ecu().setNoAnswer(0, "A");
    sc = Apro(t, s);
    QVERIFY(sc);
    ok.testi.clear();
    t.ecu().setStatus(0);
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menuUsabile(); }));
    QCOMPARE(ok.testi, QStringList{t.segnalazione("SEGNALAZIONE_60")});
}

void TestTaraturaSingola::rifiutoDellAvvio()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setRefusal(3, 1, "A");
    SchermataTaratura *sc = Apro(t, kSingole[1]);
    QVERIFY(sc);
    QVERIFY(sc->Segnalazione1()->text().startsWith("03H "));
    QVERIFY(sc->isEnabled());
    // Still usable: the way out closes it.
    QVERIFY(sc->Esci()->isEnabled() || sc->EsciTar()->isEnabled());
    QTest::keyClick(sc, Qt::Key_Escape);
    QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata("T_TPS_Single") && t.menu(); }));
}

void TestTaraturaSingola::rifiutoLasciaEsciTar_data()
{
    QTest::addColumn<int>("riga");
    QTest::addColumn<bool>("allaFine");
    QTest::newRow("engine speed, start refused") << 0 << false;
    QTest::newRow("throttle, start refused") << 1 << false;
    QTest::newRow("lambda, start refused") << 2 << false;
    QTest::newRow("throttle, end refused") << 1 << true;
}

void TestTaraturaSingola::rifiutoLasciaEsciTar()
{
    QFETCH(int, riga);
    QFETCH(bool, allaFine);
    const Singola &s = kSingole[riga];
    BancoTaratura t;
    QVERIFY(t.pronta());
    if (!allaFine)
        t.ecu().setRefusal(3, 1, "A");
    QPointer<SchermataTaratura> sc = Apro(t, s);
    QVERIFY(sc);
    const QString fine = FrameComando(SottoComandoTaratura::UscitaPasso);
    if (allaFine) {
        t.ecu().setRefusal(3, 1, "A");
        t.ricevuti();
        sc->activateWindow();
        QTest::keyClick(sc, Qt::Key_Escape);
        QVERIFY(t.attendo(sc));
        QCOMPARE(InEsa(t.ricevuti()), QStringList{fine});
    }

    // The refusal is shown; the buttons stay as they were, so that EsciTar
    // still ends the procedure in the ECU.
    QVERIFY(sc->Segnalazione1()->text().startsWith("03H "));
    QVERIFY(sc->isEnabled());
    QVERIFY(BancoEditori::visibile(sc->EsciTar()) && sc->EsciTar()->isEnabled());
    QVERIFY(!BancoEditori::visibile(sc->Esci()) && !sc->Esci()->isEnabled());
    QVERIFY(!sc->EsciTar()->text().isEmpty());
    t.ricevuti();
    // The ECU leaves its procedure on 'A' 1, as a real one does. Were it to
    // go on reporting the engine-speed procedure (234), the program would
    // take that, rightly, for a procedure the ECU started by itself and open
    // the step again over the idle menu.
    t.ecu().setCalibrationScript(SottoComandoTaratura::UscitaPasso, {{0, 1}});
    QSignalSpy scaricate(&t.app().schermate, &RegistroSchermate::scaricataSchermata);
    RisponditoreBox ok(0);
    sc->activateWindow();
    QTest::keyClick(sc, Qt::Key_Escape);
    // The screen's closing, as the registry tells it: an event, not a state
    // that a poll on a busy machine might catch or miss.
    QVERIFY(t.attendoChe([&] { return scaricate.contains(QVariantList{QString(s.nome)}); }, LimiteBoxMs));
    QVERIFY(t.attendoChe([&] { return t.menuUsabile(); }, LimiteBoxMs));
    QVERIFY(!t.app().schermate.caricata(s.nome));
    QCOMPARE(InEsa(t.ricevuti()).mid(0, 1), QStringList{fine});
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(-1));
}

void TestTaraturaSingola::watchdogTerminaETornaIlMenu()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    QVERIFY(Apro(t, kSingole[2]));
    // The end message of status 204 waits, unanswered, when the ECU falls
    // silent (once a frame handled behind the box has armed the watchdog).
    QTimer silenzio;
    QObject::connect(&silenzio, &QTimer::timeout, [&] {
        if (t.app().TimeOutDati.isActive()) {
            silenzio.stop();
            t.silenzio();
        }
    });
    RisponditoreBox nota(-1, [&](MsgBox1 *) { silenzio.start(5); });
    t.ecu().setStatus(204);
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1; }, 30000));
    QVERIFY(!t.app().schermate.caricata("T_Lambda_Single"));
    QVERIFY(!t.app().schermate.caricata("MsgBox1"));
    QCOMPARE(nota.testi, QStringList{t.segnalazione("SEGNALAZIONE_58")});
    QVERIFY(t.menu() && t.menu()->isEnabled());
    t.menu()->SelezionoFunzione(3);
    QVERIFY(t.menu()->Opzioni(0)->isEnabled());
    QVERIFY(t.menu()->Opzioni(4)->isEnabled());
}

void TestTaraturaSingola::vociSpenteFuoriDalloStatoNormale()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.menu()->SelezionoFunzione(3);
    t.ecu().setStatus(180);
    QVERIFY(t.attendoChe([&] { return !t.app().ecu.CentralinaInNormale; }));
    t.menu()->SelezionoFunzione(3);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!t.menu()->Opzioni(i)->isEnabled());
    QVERIFY(t.menu()->Opzioni(4)->isEnabled());
}

QTEST_MAIN(TestTaraturaSingola)
#include "tst_taraturasingola.moc"
