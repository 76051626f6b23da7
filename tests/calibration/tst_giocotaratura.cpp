// The simulated ECU's own calibration play (the one the program is tried
// with, no scripted statuses): the wizard followed to its end, the single
// calibrations each to its end, and the way out of the wizard, as a
// technician would go through them.

#include "TastoAllaFinestra.h"
#include "BancoTaratura.h"
#include "calibration/GraficoTaratura.h"
#include "calibration/IniTaratura.h"

namespace {
// The menu's calibration entries that need the ECU in its normal status are usable.
bool VociDiTaraturaAttive(BancoTaratura &t)
{
    MainLambda *m = t.menu();
    if (!m || !t.menuUsabile() || !t.app().ecu.CentralinaInNormale)
        return false;
    m->SelezionoFunzione(3);
    return m->Opzioni(0)->isEnabled() && m->Opzioni(1)->isEnabled() && m->Opzioni(2)->isEnabled();
}
} // namespace

class TestGiocoTaratura : public QObject {
    Q_OBJECT
private slots:
    void wizardFinoAllaFine();
    void singole_data();
    void singole();
    void uscitaDalWizard();
};

void TestGiocoTaratura::wizardFinoAllaFine()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    SimulatedEcu &ecu = t.ecu();
    t.motoreProntoPerWizard();
    ecu.setCalibrationPlay(true, 5);

    // What the throttle and lambda screens showed when they closed.
    QStringList aperte, tps, lambda;
    QPointer<T_TPS> schermataTps;
    QPointer<T_Lambda> schermataLambda;
    QObject::connect(&t.app().schermate, &RegistroSchermate::caricataSchermata, [&](const QString &n) {
        aperte << n;
        QTimer::singleShot(0, [&] {
            schermataTps = t.schermata<T_TPS>("T_TPS");
            schermataLambda = t.schermata<T_Lambda>("T_Lambda");
        });
    });
    QObject::connect(&t.app().schermate, &RegistroSchermate::scaricataSchermata, [&](const QString &n) {
        if (n == "T_TPS" && schermataTps)
            tps = {schermataTps->DatiTarTPS(2)->text(), schermataTps->DatiTarTPS(3)->text(),
                   schermataTps->Msg_TPS()->text()};
        if (n == "T_Lambda" && schermataLambda)
            lambda = {schermataLambda->DatiTarLambda(0)->text(), schermataLambda->Msg_Lambda()->text()};
    });

    t.voce(4);
    t.schermata<IniTaratura>("IniTaratura")->TastoOK()->click();
    T_Giri *giri = nullptr;
    QVERIFY(t.attendoChe([&] {
        giri = t.schermata<T_Giri>("T_Giri");
        return giri && giri->isEnabled() && giri->Conferma()->isEnabled() && giri->BoxGiri()->isEnabled();
    }, 10000));
    QCOMPARE(giri->GiriReali()->text(), QStringLiteral("900"));
    BancoEditori::scrivoCampo(giri->GiriTeo(), "1000");
    BancoEditori::tasto(Qt::Key_F2);
    QVERIFY(t.attendoChe([&] {
        return giri->Segnalazione1()->text() == t.segnalazione("SEGNALAZIONE_55") && giri->isEnabled();
    }));
    // The ECU computes the engine speed with the new factor.
    QVERIFY(t.attendoChe([&] { return giri->GiriReali()->text() == "1000"; }));
    QVERIFY(giri->AvantiTar()->hasFocus());
    BancoEditori::tasto(Qt::Key_PageUp);

    T_Parametri *par = nullptr;
    QVERIFY(t.attendoChe([&] {
        par = t.schermata<T_Parametri>("T_Parametri");
        return par && par->isEnabled() && t.app().link.RichiestaInCorso == -1;
    }, 20000));
    QCOMPARE(aperte.mid(aperte.indexOf("T_Giri")), QStringList({"T_Giri", "T_TPS", "T_Lambda", "T_Parametri"}));
    QCOMPARE(tps, QStringList({"15", "239", t.app().LeggoTestoLingua("T_TPS", "MSG_TPS.1")}));
    // 2500 rpm as the ECU computes them with the factor now calibrated.
    QCOMPARE(lambda, QStringList({"2778", t.app().LeggoTestoLingua("T_Lambda", "MSG_LAMBDA.0")}));

    // FINE ends the wizard; the ECU is back in its normal status.
    RisponditoreBox ok(0);
    par->activateWindow();
    QTest::keyClick(par, Qt::Key_Escape);
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && VociDiTaraturaAttive(t); }));
    QCOMPARE(ok.testi, QStringList{t.segnalazione("SEGNALAZIONE_56")});
    QCOMPARE(ecu.value(0x0105, 2), quint32(5556)); // 5000 x 1000 / 900
}

void TestGiocoTaratura::singole_data()
{
    QTest::addColumn<int>("voce");
    QTest::addColumn<QString>("messaggio"); // the end message answered OK
    QTest::newRow("engine speed") << 0 << "SEGNALAZIONE_60";
    QTest::newRow("throttle") << 1 << "";
    QTest::newRow("lambda") << 2 << "SEGNALAZIONE_58";
}

void TestGiocoTaratura::singole()
{
    QFETCH(int, voce);
    QFETCH(QString, messaggio);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setValue(0x0105, 2, 4000);
    t.ecu().setEngineSpeed(900);
    t.ecu().setCalibrationPlay(true, 5);
    RisponditoreBox ok(0);
    t.voce(voce);

    if (voce == 0) {
        // 234: the entry opens; the calibrated factor shows in the live speed.
        T_Giri *g = nullptr;
        QVERIFY(t.attendoChe([&] {
            g = t.schermata<T_Giri>("T_Giri_Single");
            return g && g->isEnabled() && g->BoxGiri()->isEnabled();
        }));
        BancoEditori::scrivoCampo(g->GiriTeo(), "1000");
        g->Conferma()->click();
        QVERIFY(t.attendoChe([&] { return g->GiriReali()->text() == "1000"; }));
        g->activateWindow();
        QTest::keyClick(g, Qt::Key_Escape);
    } else if (voce == 1) {
        // The whole procedure, to its last phase (218): both marks placed.
        T_TPS *s = nullptr;
        QVERIFY(t.attendoChe([&] {
            s = t.schermata<T_TPS>("T_TPS_Single");
            return s && t.app().ecu.DatiCentralina[0].Valori[1] == 218;
        }, 10000));
        QVERIFY(s->GraficoTPS()->CursoreVisibile(1) && s->GraficoTPS()->CursoreVisibile(2));
        QCOMPARE(s->Msg_TPS()->text(), t.app().LeggoTestoLingua("T_TPS_Single", "MSG_TPS.1"));
        s->activateWindow();
        TastoAllaFinestra(Qt::Key_Escape);
    } else {
        // The check ends by itself (204).
        QVERIFY(t.attendoChe([&] { return !ok.testi.isEmpty(); }, 10000));
    }
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && VociDiTaraturaAttive(t); }));
    QCOMPARE(ok.testi, messaggio.isEmpty() ? QStringList() : QStringList{t.segnalazione(qPrintable(messaggio))});
    for (const char *n : {"T_Giri_Single", "T_TPS_Single", "T_Lambda_Single"})
        QVERIFY(!t.app().schermate.caricata(n));
}

void TestGiocoTaratura::uscitaDalWizard()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setCalibrationPlay(true, 5);
    t.voce(4);
    t.schermata<IniTaratura>("IniTaratura")->TastoOK()->click();
    T_Giri *giri = nullptr;
    QVERIFY(t.attendoChe([&] {
        giri = t.schermata<T_Giri>("T_Giri");
        return giri && giri->isEnabled() && giri->BoxGiri()->isEnabled();
    }, 10000));
    BancoEditori::scrivoCampo(giri->GiriTeo(), "900");
    giri->Conferma()->click();
    QVERIFY(t.attendo(giri));
    giri->AvantiTar()->click();
    T_TPS *tps = nullptr;
    QVERIFY(t.attendoChe([&] { return (tps = t.schermata<T_TPS>("T_TPS")) != nullptr; }));

    // ESCI, Yes: 'A' 2 takes the ECU out of its set-up, back to its normal status.
    RisponditoreBox si(0);
    tps->EsciTar()->click();
    QVERIFY(t.attendoChe([&] { return VociDiTaraturaAttive(t) && !t.app().taratura.UscitaTaratura; }));
    QCOMPARE(si.testi, QStringList{t.segnalazione("SEGNALAZIONE_54")});
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(-1));
}

QTEST_MAIN(TestGiocoTaratura)
#include "tst_giocotaratura.moc"
