// The calibration wizard driven end to end by the simulated ECU's scripted
// statuses: confirmation, engine speed, throttle sensor, lambda probe and
// installation parameters, with every frame the computer sends compared
// byte for byte; the ways out of it and what they leave behind.

#include "BancoTaratura.h"
#include "calibration/IniTaratura.h"

#include "link/CodiciRichiesta.h"
#include "platform/Colori.h"

#include <QMdiSubWindow>

class TestTaraturaGuidata : public QObject {
    Q_OBJECT
private slots:
    void wizardCompleto();
    void uscitaDalPassoGiri();
    void uscitaDalPassoTpsConNoETimeOut();
    void uscitaDalPassoGiriSenzaDatiVivi();
    void primoStatoDelPassoECambiato_data();
    void primoStatoDelPassoECambiato();
    void siDopoIlPassoSuccessivo_data();
    void siDopoIlPassoSuccessivo();
    void titoloDopoLaConferma_data();
    void titoloDopoLaConferma();
};

void TestTaraturaGuidata::wizardCompleto()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    SimulatedEcu &ecu = t.ecu();
    t.motoreProntoPerWizard();
    ecu.setCalibrationAckStatus(255);
    ecu.setCalibrationScript(SottoComandoTaratura::AvvioGiriGuidato, {{239, 3}, {234, 1}});
    // The throttle procedure, then the lambda check, as the ECU reports them.
    ecu.setCalibrationScript(SottoComandoTaratura::UscitaPasso,
                             {{223, 2}, {222, 1}, {221, 2, 80}, {220, 1}, {219, 3, 480}, {219, 3, 600},
                              {219, 3, 560}, {206, 1}, {206, 1}, {205, 1}, {206, 2}, {204, 1}});

    // What the throttle screen showed when it closed, and the screens in order.
    QStringList aperte;
    QPointer<T_TPS> tps;
    QStringList datiTps;
    QObject::connect(&t.app().schermate, &RegistroSchermate::caricataSchermata, [&](const QString &n) {
        aperte << n;
        if (n == "T_TPS") // announced from the screen base: the screen is whole a moment later
            QTimer::singleShot(0, [&] { tps = t.schermata<T_TPS>("T_TPS"); });
    });
    QObject::connect(&t.app().schermate, &RegistroSchermate::scaricataSchermata, [&](const QString &n) {
        if (n == "T_TPS" && tps)
            datiTps = {tps->DatiTarTPS(2)->text(), tps->DatiTarTPS(3)->text(), tps->Msg_TPS()->text()};
    });
    t.ricevuti();

    t.voce(4);
    auto *ini = t.schermata<IniTaratura>("IniTaratura");
    QVERIFY(ini);
    QVERIFY(!t.menu()->isEnabled());
    QVERIFY(t.app().taratura.IniTaraturaAperta);
    ini->TastoOK()->click();

    // Status 255 starts the wizard; 239 locks the entry, 234 opens it.
    T_Giri *giri = nullptr;
    QVERIFY(t.attendoChe([&] {
        giri = t.schermata<T_Giri>("T_Giri");
        return giri && giri->isEnabled() && giri->Conferma()->isEnabled() && giri->BoxGiri()->isEnabled();
    }));
    QVERIFY(t.app().taratura.TaraturaGuidata);
    QCOMPARE(t.app().taratura.SottoPassoGiri, qint16(2));
    QCOMPARE(giri->Segnalazione()->text(), t.app().LeggoTestoLingua("T_Giri", "SEGNALAZIONE.1"));
    QCOMPARE(giri->GiriReali()->text(), QStringLiteral("900"));
    BancoEditori::scrivoCampo(giri->GiriTeo(), "1000");
    QCOMPARE(giri->GiriTeo()->text(), QStringLiteral("1000"));
    QVERIFY(giri->Conferma()->hasFocus());
    BancoEditori::tasto(Qt::Key_F2);
    QVERIFY(t.attendoChe([&] {
        return giri->Segnalazione1()->text() == t.segnalazione("SEGNALAZIONE_55") && giri->isEnabled();
    }));
    QVERIFY(giri->AvantiTar()->hasFocus());
    BancoEditori::tasto(Qt::Key_PageUp);

    // The throttle and lambda steps follow the ECU alone, up to the parameters.
    T_Parametri *par = nullptr;
    QVERIFY(t.attendoChe([&] {
        par = t.schermata<T_Parametri>("T_Parametri");
        return par && par->isEnabled() && t.app().link.RichiestaInCorso == -1;
    }, 15000));
    QCOMPARE(aperte.mid(aperte.indexOf("T_Giri")),
             QStringList({"T_Giri", "T_TPS", "T_Lambda", "T_Parametri"}));
    QCOMPARE(datiTps, QStringList({"20", "150", t.app().LeggoTestoLingua("T_TPS", "MSG_TPS.1")}));
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(5));
    QCOMPARE(par->D_Parametri(0)->text(), QStringLiteral("55"));
    QCOMPARE(par->TipoTps()->currentIndex(), 1);
    QCOMPARE(par->TpsAutoadattante()->currentIndex(), 0);
    QCOMPARE(par->D_Parametri(2)->text(), QStringLiteral("600"));
    QVERIFY(!BancoEditori::visibile(par->Applica()));

    // FINE (Esc) writes every row to RAM and EEPROM; the OK of its message
    // ends the wizard once the last write is acknowledged.
    RisponditoreBox ok(0);
    par->activateWindow();
    QTest::keyClick(par, Qt::Key_Escape);
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menuUsabile(); }));
    QCOMPARE(ok.testi, QStringList{t.segnalazione("SEGNALAZIONE_56")});
    QVERIFY(!t.app().taratura.TaraturaGuidata);
    QVERIFY(!t.app().taratura.IniTaraturaAperta);
    QVERIFY(!t.app().schermate.caricata("T_Parametri"));

    const QStringList atteso = {
        "02 88 3A F1 41 02 F6 03",                                  // 'A' 2: guided set-up
        "02 88 3A F1 41 00 F4 03",                                  // 'A' 0: engine-speed step
        "02 8A 3A F1 52 01 05 02 0F 03",                            // read-back of the factor
        "02 8C 3A F1 57 01 05 02 15 B4 DF 03",                      // 5000 x 1000 / 900
        "02 8C 3A F1 57 00 A0 02 04 4C 00 03",
        "02 8C 3A F1 57 00 A2 02 04 B0 66 03",
        "02 8C 3A F1 57 00 98 02 07 D0 7F 03",
        "02 8C 3A F1 57 00 9A 02 07 08 B9 03",
        "02 8C 3A F1 57 00 AC 02 07 D0 93 03",
        "02 8C 3A F1 57 00 AE 02 07 08 CD 03",
        "02 88 3A F1 41 01 F5 03",                                  // AVANTI
        "02 8A 3A F1 52 00 B8 02 C1 03",                            // the parameters' reads
        "02 8A 3A F1 52 C1 62 01 2B 03",
        "02 8A 3A F1 52 01 08 01 11 03",
        "02 8A 3A F1 52 01 09 01 12 03",
        "02 8A 3A F1 52 C1 64 01 2D 03",
        "02 8A 3A F1 52 C1 66 02 30 03",
        "02 8B 3A F1 57 01 5C 01 05 70 03",                         // FINE: untouched rows
        "02 8B 3A F1 57 C1 62 01 05 36 03",                         // go back as read
        "02 8B 3A F1 57 01 08 01 01 18 03",
        "02 8B 3A F1 57 C1 08 01 01 D8 03",
        "02 8B 3A F1 57 01 09 01 00 18 03",
        "02 8B 3A F1 57 C1 09 01 00 D8 03",
        "02 8B 3A F1 57 C1 64 01 1E 51 03",
        "02 8C 3A F1 57 C1 66 02 02 58 91 03",
    };
    QCOMPARE(InEsa(t.ricevuti()), atteso);
    // The frame log holds the same frames.
    const QByteArrayList registro = t.b.righeRegistroSenzaDati();
    for (const QString &f : atteso)
        QVERIFY2(registro.contains(QString(f).remove(' ').toLatin1()), qPrintable(f));
}

void TestTaraturaGuidata::uscitaDalPassoGiri()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setCalibrationAckStatus(255);
    t.ecu().setCalibrationScript(SottoComandoTaratura::AvvioGiriGuidato, {{239, 2}, {234, 1}});
    t.voce(4);
    t.schermata<IniTaratura>("IniTaratura")->TastoOK()->click();
    T_Giri *giri = t.attendoSchermata<T_Giri>("T_Giri");
    QVERIFY(giri);
    t.ricevuti();

    // ESCI answered Yes: 'A' 1, then 'A' 2 takes the ECU out; the menu comes back.
    RisponditoreBox si(0);
    t.ecu().setCalibrationScript(SottoComandoTaratura::UscitaPasso, {{0, 1}});
    giri->EsciTar()->click();
    QVERIFY(t.attendoChe([&] { return t.menuUsabile() && !t.app().schermate.caricata("T_Giri"); }));
    QCOMPARE(si.testi, QStringList{t.segnalazione("SEGNALAZIONE_54")});
    QCOMPARE(InEsa(t.ricevuti()), QStringList({"02 88 3A F1 41 01 F5 03", "02 88 3A F1 41 02 F6 03"}));
    QVERIFY(t.attendoChe([&] { return !t.app().taratura.UscitaTaratura; }));
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(-1));
    QVERIFY(!t.app().taratura.TaraturaGuidata);
    QVERIFY(!t.app().taratura.IniTaraturaAperta);
}

void TestTaraturaGuidata::uscitaDalPassoTpsConNoETimeOut()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setStatus(219);
    auto &s = t.app().taratura;
    s.TaraturaGuidata = true;
    s.PassoTaratura = 3;
    Taratura::AvvioPassoTaratura(t.app());
    T_TPS *tps = t.schermata<T_TPS>("T_TPS");
    QVERIFY(tps);
    t.ricevuti();
    {
        RisponditoreBox no(1);
        tps->EsciTar()->click();
        QCOMPARE(no.testi.size(), 1);
    }
    QVERIFY(t.app().schermate.caricata("T_TPS"));
    QVERIFY(t.ricevuti().isEmpty());

    // Yes: 'A' 2 goes out and the wizard closes at once; the ECU never
    // answers, and its time-out gives the menu back.
    RisponditoreBox si(0);
    tps->EsciTar()->click();
    QVERIFY(!t.app().schermate.caricata("T_TPS"));
    QCOMPARE(s.PassoTaratura, qint16(-1));
    QVERIFY(!t.finestra->isEnabled());
    QVERIFY(t.attendoChe([&] { return t.menuUsabile(); }));
    QCOMPARE(InEsa(t.ricevuti()), QStringList{"02 88 3A F1 41 02 F6 03"});
    QVERIFY(!s.UscitaTaratura);
}

void TestTaraturaGuidata::uscitaDalPassoGiriSenzaDatiVivi()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.avvioWizard();
    T_Giri *giri = t.attendoSchermata<T_Giri>("T_Giri");
    QVERIFY(giri);

    // ESCI, Yes: 'A' 1 goes out, but the live data stop before it is
    // acknowledged. The calibration ends with the engine-speed screen closed.
    {
        RisponditoreBox si(0);
        t.ecu().setNoAnswer(1, "A");
        giri->EsciTar()->click();
        QCOMPARE(t.app().link.RichiestaInCorso, qint16(Codice::UscitaGiri));
        t.silenzio();
        QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menu(); }, 30000));
    }
    QVERIFY(!t.app().schermate.caricata("T_Giri"));

    // The live data come back; the next wizard starts its engine-speed step afresh.
    t.fineSilenzio();
    QVERIFY(t.attendoChe([&] { return !t.app().ecu.CentralinaDaIdentificare && t.menuUsabile(); }, 30000));
    t.ricevuti();
    t.voce(4);
    t.schermata<IniTaratura>("IniTaratura")->TastoOK()->click();
    giri = nullptr;
    QVERIFY(t.attendoChe([&] {
        giri = t.schermata<T_Giri>("T_Giri");
        return giri && giri->isEnabled() && giri->BoxGiri()->isEnabled() && t.app().link.RichiestaInCorso == -1;
    }));
    QCOMPARE(InEsa(t.ricevuti()).mid(0, 3), QStringList({"02 88 3A F1 41 02 F6 03", "02 88 3A F1 41 00 F4 03",
                                                         "02 8A 3A F1 52 01 05 02 0F 03"}));
}

void TestTaraturaGuidata::primoStatoDelPassoECambiato_data()
{
    // The throttle step ends on one status, the lambda step's first frames carry another.
    QTest::addColumn<int>("fineTps");
    QTest::addColumn<int>("lambda");
    QTest::addColumn<bool>("messaggio");
    QTest::newRow("206, then 206") << 206 << 206 << true;
    QTest::newRow("207, then 206") << 207 << 206 << true;
    QTest::newRow("206, then 205") << 206 << 205 << false;
}

void TestTaraturaGuidata::primoStatoDelPassoECambiato()
{
    QFETCH(int, fineTps);
    QFETCH(int, lambda);
    QFETCH(bool, messaggio);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setStatus(223);
    t.passoGuidato(3);
    QVERIFY(t.schermata<T_TPS>("T_TPS"));
    t.ecu().playStatusSequence({{223, 2}, {quint8(fineTps), 1}, {quint8(lambda), 1}});
    T_Lambda *l = nullptr;
    QVERIFY(t.attendoChe([&] {
        l = t.schermata<T_Lambda>("T_Lambda");
        return l && t.ecu().pendingSteps() == 0 && t.app().ecu.DatiCentralina[0].Valori[1] == lambda
               && t.app().ecu.DatiCentralina[0].Contatore >= 3;
    }));
    QCOMPARE(l->Msg_Lambda()->text(),
             messaggio ? t.app().LeggoTestoLingua("T_Lambda", "MSG_LAMBDA.0") : QString());
}

// While "Leave the calibration?" waits, the ECU completes the step and the
// wizard moves on; Yes comes after and still ends the wizard. From the
// throttle step the ECU is still in its guided set-up, which 'A' 2 leaves;
// once the lambda check is over the ECU has left it by itself, and 'A' 2
// would put it back (status 255 held, the menu busy, the next wizard taking
// that status for its start).
void TestTaraturaGuidata::siDopoIlPassoSuccessivo_data()
{
    QTest::addColumn<int>("passo");
    QTest::addColumn<int>("statoPasso");
    QTest::addColumn<int>("statoFine");
    QTest::addColumn<QString>("questa");
    QTest::addColumn<QString>("prossima");
    QTest::addColumn<QStringList>("comandi"); // the 'A' frames sent after Yes
    QTest::newRow("throttle step, then lambda") << 3 << 219 << 206 << "T_TPS" << "T_Lambda"
                                                << QStringList{"02 88 3A F1 41 02 F6 03"};
    QTest::newRow("lambda step, then parameters") << 4 << 205 << 204 << "T_Lambda" << "T_Parametri"
                                                  << QStringList{};
}

void TestTaraturaGuidata::siDopoIlPassoSuccessivo()
{
    QFETCH(int, passo);
    QFETCH(int, statoPasso);
    QFETCH(int, statoFine);
    QFETCH(QString, questa);
    QFETCH(QString, prossima);
    QFETCH(QStringList, comandi);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x05);
    t.ecu().setCalibrationAckStatus(255);
    t.ecu().setStatus(quint8(statoPasso));
    t.passoGuidato(qint16(passo));
    auto *s = qobject_cast<SchermataTaratura *>(t.app().schermate.trova(questa));
    QVERIFY(s);
    t.ricevuti();

    QStringList passi;
    RisponditoreBox si(-1, [&](MsgBox1 *box) {
        t.ecu().setStatus(quint8(statoFine));
        auto *attesa = new QTimer(box);
        QObject::connect(attesa, &QTimer::timeout, box, [&, box, attesa] {
            if (!t.app().schermate.caricata(prossima))
                return;
            attesa->stop();
            passi << QString::number(t.app().taratura.PassoTaratura);
            box->Tasti().at(0)->click();
        });
        attesa->start(5);
    });
    s->EsciTar()->click();
    QCOMPARE(si.testi, QStringList{t.segnalazione("SEGNALAZIONE_54")});
    QCOMPARE(passi, QStringList{QString::number(passo + 1)});

    // Yes leaves: the wizard ends, its screens close, nothing is written.
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(-1));
    QVERIFY(!t.app().taratura.TaraturaGuidata);
    QVERIFY(!t.app().schermate.caricata(questa));
    QVERIFY(!t.app().schermate.caricata(prossima));
    // A command sent keeps the menu busy until the ECU has answered it, so
    // that every frame sent is in by the time the menu is usable.
    QStringList inviati;
    QVERIFY(t.attendoChe([&] {
        inviati += InEsa(t.ricevuti());
        return t.menuUsabile() && !t.app().taratura.UscitaTaratura;
    }));
    QStringList scritture;
    for (const QString &f : inviati)
        if (f.mid(12, 2) == "41" || f.mid(12, 2) == "57")
            scritture << f;
    QCOMPARE(scritture, comandi);
}

void TestTaraturaGuidata::titoloDopoLaConferma_data()
{
    QTest::addColumn<QString>("esito");
    QTest::newRow("ANNULLA") << "cancel";
    QTest::newRow("port closed") << "port closed";
    QTest::newRow("set-up unanswered") << "unanswered";
}

void TestTaraturaGuidata::titoloDopoLaConferma()
{
    QFETCH(QString, esito);
    BancoTaratura t(esito != "port closed");
    if (esito != "port closed")
        QVERIFY(t.pronta());
    const QString prima = t.finestra->windowTitle();
    t.voce(4);
    auto *ini = t.schermata<IniTaratura>("IniTaratura");
    QVERIFY(ini);
    const QString passo1 = Taratura::SostituiscoPasso(t.app().LeggoTestoLingua("IniTaratura", "CAPTION"), 1);
    QCOMPARE(t.finestra->windowTitle(), passo1);
    QVERIFY(passo1 != prima);

    // The box looks like a dialog: framed, its caption as its title, no
    // control box, its size its own.
    auto *cornice = qobject_cast<QMdiSubWindow *>(ini->parentWidget());
    QVERIFY(cornice);
    QVERIFY(cornice->windowFlags() & Qt::WindowTitleHint);
    QVERIFY(!(cornice->windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(!(cornice->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
    QCOMPARE(cornice->windowTitle(), passo1);
    QCOMPARE(ini->size(), QSize(Twips::px(6030), Twips::px(3660)));
    QVERIFY(cornice->height() > ini->height());

    // The wizard does not start: the caption goes back to what it was.
    if (esito == "cancel")
        ini->TastoAnnulla()->click();
    else
        ini->TastoOK()->click();
    QVERIFY(t.attendoChe([&] { return t.menuUsabile() && !t.app().schermate.caricata("IniTaratura"); }));
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(-1));
    QCOMPARE(t.finestra->windowTitle(), prima);
}

QTEST_MAIN(TestTaraturaGuidata)
#include "tst_taraturaguidata.moc"
