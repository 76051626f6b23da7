// The installation-parameter screen from the main menu: the percentage
// derived from the reference and the sign-magnitude correction, the writes
// of APPLICA (rows left alone go back with the bytes read), the exit with
// its question, and a load that did not end.

#include "BancoTaratura.h"

namespace {
T_Parametri *Apro(BancoTaratura &t)
{
    t.ricevuti();
    t.voce(3);
    T_Parametri *p = t.attendoSchermata<T_Parametri>("T_Parametri");
    t.ricevuti();
    return p;
}

// The screen opened as the wizard's last step.
void Guidata(BancoTaratura &t)
{
    auto &s = t.app().taratura;
    s.TaraturaGuidata = true;
    s.PassoTaratura = 5;
    Taratura::AvvioPassoTaratura(t.app());
}
} // namespace

class TestTParametri : public QObject {
    Q_OBJECT
private slots:
    void percentualeLetta_data();
    void percentualeLetta();
    void applica_data();
    void applica();
    void esciConDomanda();
    void caricamentoInterrotto();
    void frameDelCiclo_data();
    void frameDelCiclo();
};

void TestTParametri::percentualeLetta_data()
{
    QTest::addColumn<int>("riferimento");
    QTest::addColumn<int>("correzione");
    QTest::addColumn<QString>("mostrata");
    QTest::newRow("0, +0") << 0 << 0x00 << "10";
    QTest::newRow("1023, +0") << 1023 << 0x00 << "90";
    QTest::newRow("512, +5") << 512 << 0x05 << "55";
    QTest::newRow("512, -5") << 512 << 0x85 << "45";
    QTest::newRow("minus zero") << 0 << 0x80 << "10";
    QTest::newRow("below 0") << 0 << 0xFF << "-117";
}

void TestTParametri::percentualeLetta()
{
    QFETCH(int, riferimento);
    QFETCH(int, correzione);
    QFETCH(QString, mostrata);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(quint32(riferimento), quint8(correzione));
    T_Parametri *p = Apro(t);
    QVERIFY(p);
    QCOMPARE(p->D_Parametri(0)->text(), mostrata);
    QCOMPARE(p->D_Parametri(0)->toolTip(), QStringLiteral("0 - 100"));
    QCOMPARE(p->D_Parametri(1)->text(), QStringLiteral("30"));
    QCOMPARE(p->D_Parametri(2)->toolTip(), QStringLiteral("0 - 65535"));
    QVERIFY(!p->Applica()->isEnabled());
    // A percentage outside 0..100 is refused by APPLICA.
    if (mostrata.toInt() < 0) {
        p->Applica_Click();
        QCOMPARE(StileEditor::sfondoDi(p->D_Parametri(0)), StileEditor::rosso());
        QTest::qWait(50);
        QVERIFY(t.ricevuti().isEmpty());
    }
}

void TestTParametri::applica_data()
{
    QTest::addColumn<int>("riferimento");
    QTest::addColumn<int>("correzione");
    QTest::addColumn<QString>("percentuale"); // typed; empty: left alone
    QTest::addColumn<int>("tipo");            // item chosen in TipoTps; -1: left alone
    QTest::addColumn<QStringList>("frame");
    QTest::newRow("45 typed, lists left alone")
        << 512 << 0x05 << "45" << -1
        << QStringList{"02 8B 3A F1 57 01 5C 01 85 F0 03", "02 8B 3A F1 57 01 08 01 01 18 03",
                       "02 8B 3A F1 57 01 09 01 00 18 03"};
    // 1000 x 80 / 1023 + 10 = 88.2: the percentage 88 left alone keeps the
    // correction 0x00 (derived again it would be -0.2, sent as 0x80).
    QTest::newRow("percentage left alone, list changed")
        << 1000 << 0x00 << "" << 0
        << QStringList{"02 8B 3A F1 57 01 5C 01 00 6B 03", "02 8B 3A F1 57 01 08 01 00 17 03",
                       "02 8B 3A F1 57 01 09 01 00 18 03"};
    QTest::newRow("applying 0 at 1023") << 1023 << 0x00 << "0" << -1
        << QStringList{"02 8B 3A F1 57 01 5C 01 DA 45 03", "02 8B 3A F1 57 01 08 01 01 18 03",
                       "02 8B 3A F1 57 01 09 01 00 18 03"};
}

void TestTParametri::applica()
{
    QFETCH(int, riferimento);
    QFETCH(int, correzione);
    QFETCH(QString, percentuale);
    QFETCH(int, tipo);
    QFETCH(QStringList, frame);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(quint32(riferimento), quint8(correzione));
    T_Parametri *p = Apro(t);
    QVERIFY(p);
    if (!percentuale.isEmpty())
        BancoEditori::scrivoCampo(p->D_Parametri(0), percentuale);
    if (tipo >= 0)
        BancoEditori::scelgo(p->TipoTps(), tipo);
    QVERIFY(p->Applica()->isEnabled());
    p->Applica()->click();
    QVERIFY(!p->Applica()->isEnabledTo(p) && p->Memorizza()->isEnabledTo(p));
    QVERIFY(t.attendo(p));
    QCOMPARE(p->Segnalazione()->text(), QString());
    QCOMPARE(InEsa(t.ricevuti()), frame);
}

void TestTParametri::esciConDomanda()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x05);
    T_Parametri *p = Apro(t);
    QVERIFY(p);
    // A new time typed and not applied: ESCI asks, Yes stores everything.
    BancoEditori::scrivoCampo(p->D_Parametri(1), "45");
    QCOMPARE(p->D_Parametri(1)->text(), QStringLiteral("      45"));
    RisponditoreBox si(0);
    p->Esci()->click();
    QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata("T_Parametri") && t.menu(); }));
    QCOMPARE(si.testi, QStringList{t.segnalazione("SEGNALAZIONE_6")});
    QCOMPARE(InEsa(t.ricevuti()), QStringList({
        "02 8B 3A F1 57 01 5C 01 05 70 03", "02 8B 3A F1 57 C1 62 01 05 36 03",
        "02 8B 3A F1 57 01 08 01 01 18 03", "02 8B 3A F1 57 C1 08 01 01 D8 03",
        "02 8B 3A F1 57 01 09 01 00 18 03", "02 8B 3A F1 57 C1 09 01 00 D8 03",
        "02 8B 3A F1 57 C1 64 01 2D 60 03", "02 8C 3A F1 57 C1 66 02 02 58 91 03"}));
}

void TestTParametri::caricamentoInterrotto()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x05);
    // The first read gets no answer: nothing is read, the entries stay empty.
    t.ecu().setNoAnswer(1, "R");
    t.ricevuti();
    t.voce(3);
    auto *p = t.schermata<T_Parametri>("T_Parametri");
    QVERIFY(p);
    QVERIFY(t.attendo(p));
    QCOMPARE(p->Segnalazione()->text(), t.segnalazione("SEGNALAZIONE_2"));
    t.ricevuti();
    p->Applica_Click();
    QCOMPARE(StileEditor::sfondoDi(p->TipoTps()), StileEditor::rosso());
    QVERIFY(p->TipoTps()->hasFocus());
    // ESCI writes nothing that was never read and closes the screen.
    p->Esci()->click();
    QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata("T_Parametri") && t.menu(); }));
    QTest::qWait(50);
    QVERIFY(t.ricevuti().isEmpty());
}

// The frames of each way through the screen, from the menu and as the
// wizard's last step, byte for byte.
void TestTParametri::frameDelCiclo_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<QStringList>("frame");
    const QStringList letture = {"02 8A 3A F1 52 00 B8 02 C1 03", "02 8A 3A F1 52 C1 62 01 2B 03",
                                 "02 8A 3A F1 52 01 08 01 11 03", "02 8A 3A F1 52 01 09 01 12 03",
                                 "02 8A 3A F1 52 C1 64 01 2D 03", "02 8A 3A F1 52 C1 66 02 30 03"};
    QTest::newRow("load") << "carico" << letture;
    QTest::newRow("load in the wizard") << "caricoGuidato" << letture;
    // 45 applied, then ESCI No: the values read go back to RAM.
    QTest::newRow("ESCI No after APPLICA")
        << "esciNo"
        << QStringList{"02 8B 3A F1 57 01 5C 01 85 F0 03", "02 8B 3A F1 57 01 08 01 01 18 03",
                       "02 8B 3A F1 57 01 09 01 00 18 03", "02 8B 3A F1 57 01 5C 01 05 70 03",
                       "02 8B 3A F1 57 01 08 01 01 18 03", "02 8B 3A F1 57 01 09 01 00 18 03"};
    // 45 applied and remembered, 60 applied, then RIPRISTINA writes 45 again.
    QTest::newRow("RIPRISTINA")
        << "ripristino"
        << QStringList{"02 8B 3A F1 57 01 5C 01 85 F0 03", "02 8B 3A F1 57 01 08 01 01 18 03",
                       "02 8B 3A F1 57 01 09 01 00 18 03", "02 8B 3A F1 57 01 5C 01 0A 75 03",
                       "02 8B 3A F1 57 01 08 01 01 18 03", "02 8B 3A F1 57 01 09 01 00 18 03",
                       "02 8B 3A F1 57 01 5C 01 85 F0 03", "02 8B 3A F1 57 01 08 01 01 18 03",
                       "02 8B 3A F1 57 01 09 01 00 18 03"};
    // FINE with a new percentage, a list and a time: every row to RAM and EEPROM.
    QTest::newRow("FINE")
        << "fine"
        << QStringList{"02 8B 3A F1 57 01 5C 01 85 F0 03", "02 8B 3A F1 57 C1 62 01 85 B6 03",
                       "02 8B 3A F1 57 01 08 01 00 17 03", "02 8B 3A F1 57 C1 08 01 00 D7 03",
                       "02 8B 3A F1 57 01 09 01 00 18 03", "02 8B 3A F1 57 C1 09 01 00 D8 03",
                       "02 8B 3A F1 57 C1 64 01 2D 60 03", "02 8C 3A F1 57 C1 66 02 02 58 91 03"};
}

void TestTParametri::frameDelCiclo()
{
    QFETCH(QString, via);
    QFETCH(QStringList, frame);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x05);
    t.ricevuti();
    const bool guidata = via == "caricoGuidato" || via == "fine";
    if (guidata)
        Guidata(t);
    else
        t.voce(3);
    T_Parametri *p = t.attendoSchermata<T_Parametri>("T_Parametri");
    QVERIFY(p);
    QCOMPARE(p->guidata(), guidata);
    if (via.startsWith("carico")) {
        QCOMPARE(InEsa(t.ricevuti()), frame);
        return;
    }
    const auto applico = [&](const QString &percentuale) {
        BancoEditori::scrivoCampo(p->D_Parametri(0), percentuale);
        p->Applica()->click();
        return t.attendo(p);
    };
    t.ricevuti();
    if (via == "esciNo") {
        QVERIFY(applico("45"));
        RisponditoreBox no(1);
        p->Esci()->click();
        QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata("T_Parametri") && t.menu(); }));
        QCOMPARE(no.testi, QStringList{t.segnalazione("SEGNALAZIONE_6")});
    } else if (via == "ripristino") {
        QVERIFY(applico("45"));
        p->Memorizza()->click();
        QVERIFY(applico("60"));
        QVERIFY(p->Ripristina()->isEnabled());
        p->Ripristina()->click();
        QVERIFY(t.attendo(p));
        QCOMPARE(p->D_Parametri(0)->text().trimmed(), QStringLiteral("45"));
    } else {
        BancoEditori::scrivoCampo(p->D_Parametri(0), "45");
        BancoEditori::scelgo(p->TipoTps(), 0);
        BancoEditori::scrivoCampo(p->D_Parametri(1), "45");
        RisponditoreBox ok(0);
        p->EsciTar()->click();
        QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menuUsabile(); }));
        QCOMPARE(ok.testi, QStringList{t.segnalazione("SEGNALAZIONE_56")});
    }
    QCOMPARE(InEsa(t.ricevuti()), frame);
}

QTEST_MAIN(TestTParametri)
#include "tst_t_parametri.moc"
