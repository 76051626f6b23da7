// Faults the calibration guards against: CONFERMA never writes a speed of 0,
// an empty or non-numeric entry, or a factor the ECU cannot hold; status 234
// opens the engine-speed step only over the idle main menu; the set-up
// command with the port closed leaves nothing pending; the wizard's
// confirmation flag is reset however the wizard ends; a lambda end message
// is never stacked on another.

#include "BancoTaratura.h"
#include "calibration/IniTaratura.h"

class TestTaraturaGuasti : public QObject {
    Q_OBJECT
private slots:
    void confermaRifiutata_data();
    void confermaRifiutata();
    void stato234SoloDalMenuLibero();
    void portaChiusaNessunaRichiesta();
    void fineWizardAzzeraIniTaraturaAperta();
    void unSoloMessaggioLambda();
};

void TestTaraturaGuasti::confermaRifiutata_data()
{
    QTest::addColumn<QString>("teorico");
    QTest::addColumn<int>("fattore");
    QTest::newRow("empty") << "" << 4000;
    QTest::newRow("not a number") << "12a" << 4000;
    QTest::newRow("zero") << "0" << 4000;
    QTest::newRow("factor above 65535") << "9000" << 60000;
}

void TestTaraturaGuasti::confermaRifiutata()
{
    QFETCH(QString, teorico);
    QFETCH(int, fattore);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setValue(0x0105, 2, quint32(fattore));
    t.ecu().setEngineSpeed(1000);
    t.ecu().setCalibrationScript(SottoComandoTaratura::GiriSingolo, {{234, 1}});
    t.voce(0);
    T_Giri *g = t.attendoSchermata<T_Giri>("T_Giri_Single");
    QVERIFY(g);
    QVERIFY(t.attendoChe([&] { return g->BoxGiri()->isEnabled() && g->GiriReali()->text() == "1000"; }));
    t.ricevuti();

    g->GiriTeo()->setText(teorico);
    g->Conferma()->click();
    QCOMPARE(StileEditor::sfondoDi(g->GiriTeo()), StileEditor::rosso());
    QCOMPARE(g->Segnalazione1()->text(), t.segnalazione("SEGNALAZIONE_59"));
    QCOMPARE(t.app().link.RichiestaInCorso, qint16(-1));
    QTest::qWait(100);
    QVERIFY(t.ricevuti().isEmpty());
    QCOMPARE(t.parametri().trovaValore("FattoreGiri")->Modificato, double(fattore));
    // The screen stays usable: a right speed goes through.
    BancoEditori::scrivoCampo(g->GiriTeo(), "1000");
    g->Conferma()->click();
    QVERIFY(t.attendo(g));
    QCOMPARE(t.ricevuti().size(), 7);
}

void TestTaraturaGuasti::stato234SoloDalMenuLibero()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    // An editor is open and reading: its exchange is not taken over.
    t.apro<EditorBase>(1);
    t.ecu().setStatus(234);
    QTest::qWait(200);
    QVERIFY(!t.app().schermate.caricata("T_Giri_Single"));
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(-1));
    // Over the idle main menu the ECU's engine-speed procedure opens its screen.
    t.ecu().setStatus(0);
    QVERIFY(t.attendoChe([&] { return t.app().ecu.CentralinaInNormale; }));
    auto *editore = qobject_cast<EditorBase *>(t.app().schermate.attiva());
    QVERIFY(editore);
    QVERIFY(t.attendo(editore));
    editore->Esci_Click();
    QVERIFY(t.attendoChe([&] { return t.menu() != nullptr; }));
    t.ecu().setStatus(234);
    QVERIFY(t.attendoSchermata<T_Giri>("T_Giri_Single"));
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(2));
    QVERIFY(!t.menu());
}

void TestTaraturaGuasti::portaChiusaNessunaRichiesta()
{
    BancoTaratura t(false);
    t.voce(4);
    auto *ini = t.schermata<IniTaratura>("IniTaratura");
    QVERIFY(ini);
    ini->TastoOK()->click();
    QVERIFY(!t.app().schermate.caricata("IniTaratura"));
    QCOMPARE(t.app().link.RichiestaInCorso, qint16(-1));
    QVERIFY(t.menuUsabile());
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(-1));
    QVERIFY(!t.app().taratura.IniTaraturaAperta);
    // The wizard can be started again.
    t.voce(4);
    QVERIFY(t.schermata<IniTaratura>("IniTaratura"));
}

void TestTaraturaGuasti::fineWizardAzzeraIniTaraturaAperta()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setCalibrationAckStatus(255);
    t.ecu().setCalibrationScript(SottoComandoTaratura::AvvioGiriGuidato, {{239, 1}});
    t.voce(4);
    t.schermata<IniTaratura>("IniTaratura")->TastoOK()->click();
    QVERIFY(t.attendoSchermata<T_Giri>("T_Giri"));
    QVERIFY(t.app().taratura.IniTaraturaAperta);
    // The live data stop: the watchdog ends the wizard.
    t.ecu().setSilent(true);
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menu(); }));
    QVERIFY(!t.app().taratura.IniTaraturaAperta);
    QVERIFY(!t.app().schermate.caricata("T_Giri"));
    QVERIFY(t.menu()->isEnabled());
}

void TestTaraturaGuasti::unSoloMessaggioLambda()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setCalibrationScript(SottoComandoTaratura::LambdaSingolo, {{205, 1}});
    t.voce(2);
    QVERIFY(t.attendoSchermata<T_Lambda>("T_Lambda_Single"));
    QVERIFY(t.attendoChe([&] { return t.app().ecu.DatiCentralina[0].Valori[1] == 205; }));
    // 204 repeated while its message waits: one box, answered once.
    int aperti = 0;
    RisponditoreBox ok(-1, [&](MsgBox1 *box) {
        QTimer::singleShot(300, box, [&, box] {
            for (Schermata *s : t.app().schermate.caricate())
                aperti += qobject_cast<MsgBox1 *>(s) ? 1 : 0;
            box->Tasti().at(0)->click();
        });
    });
    t.ecu().setStatus(204);
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1; }));
    QCOMPARE(aperti, 1);
    QCOMPARE(ok.testi, QStringList{t.segnalazione("SEGNALAZIONE_58")});
    QVERIFY(!t.app().schermate.caricata("T_Lambda_Single"));
}

QTEST_MAIN(TestTaraturaGuasti)
#include "tst_taraturaguasti.moc"
