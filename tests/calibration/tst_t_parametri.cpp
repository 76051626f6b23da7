// The installation-parameter screen, from the main menu and as the wizard's
// last step: the percentage derived from the reference and the
// sign-magnitude correction, the frames of every way through the screen
// (rows left alone go back with the bytes read, rows never read are not
// written), the exit with its question and its check, FINE, the keys, and a
// load that did not end.

#include "BancoTaratura.h"

namespace {
// The screen opened from the menu or by the wizard, once loaded; the frames
// before its load are dropped.
T_Parametri *AproCome(BancoTaratura &t, bool guidata)
{
    t.ricevuti();
    if (guidata) {
        auto &s = t.app().taratura;
        s.TaraturaGuidata = true;
        s.PassoTaratura = 5;
        Taratura::AvvioPassoTaratura(t.app());
    } else {
        t.voce(3);
    }
    return t.attendoSchermata<T_Parametri>("T_Parametri");
}

T_Parametri *Apro(BancoTaratura &t)
{
    T_Parametri *p = AproCome(t, false);
    t.ricevuti();
    return p;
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
    void esciFuoriLimiti_data();
    void esciFuoriLimiti();
    void esciRifiutatoColori_data();
    void esciRifiutatoColori();
    void soloEsc_data();
    void soloEsc();
    void fineConValoreErrato();
    void fineNonScritta_data();
    void fineNonScritta();
    void campiSenzaMenu();
    void righeLasciateEMaiLette_data();
    void righeLasciateEMaiLette();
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
    const bool guidata = via == "caricoGuidato" || via == "fine";
    T_Parametri *p = AproCome(t, guidata);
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

// A value out of its limits typed and not applied: ESCI Yes names its row,
// writes nothing and keeps the screen; once mended, Yes writes.
void TestTParametri::esciFuoriLimiti_data()
{
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("riga");
    QTest::addColumn<QStringList>("frame"); // ESCI Yes after 45 typed in its place
    const QStringList comuni = {"02 8B 3A F1 57 01 5C 01 05 70 03", "02 8B 3A F1 57 C1 62 01 05 36 03",
                                "02 8B 3A F1 57 01 08 01 01 18 03", "02 8B 3A F1 57 C1 08 01 01 D8 03",
                                "02 8B 3A F1 57 01 09 01 00 18 03", "02 8B 3A F1 57 C1 09 01 00 D8 03"};
    // 300 would go to the one-byte cell as 44.
    QTest::newRow("300 s of control disable time")
        << 1 << "300" << "Control disable time"
        << comuni + QStringList{"02 8B 3A F1 57 C1 64 01 2D 60 03", "02 8C 3A F1 57 C1 66 02 02 58 91 03"};
    QTest::newRow("70000 s of lambda fault time")
        << 2 << "70000" << "Lambda fault time"
        << comuni + QStringList{"02 8B 3A F1 57 C1 64 01 1E 51 03", "02 8C 3A F1 57 C1 66 02 00 2D 64 03"};
    // The percentage typed is checked although ESCI Yes stores the correction
    // applied: the technician sees what is wrong before anything is stored.
    QTest::newRow("150 %") << 0 << "150" << "Emulation percentage"
        << comuni + QStringList{"02 8B 3A F1 57 C1 64 01 1E 51 03", "02 8C 3A F1 57 C1 66 02 02 58 91 03"};
}

void TestTParametri::esciFuoriLimiti()
{
    QFETCH(int, campo);
    QFETCH(QString, testo);
    QFETCH(QString, riga);
    QFETCH(QStringList, frame);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x05);
    T_Parametri *p = Apro(t);
    QVERIFY(p);
    QLineEdit *c = p->D_Parametri(campo);
    BancoEditori::scrivoCampo(c, testo);
    {
        RisponditoreBox si(0);
        p->Esci()->click();
        QCOMPARE(si.testi, QStringList{t.segnalazione("SEGNALAZIONE_6")});
    }
    QCOMPARE(t.app().link.RichiestaInCorso, qint16(-1));
    QVERIFY(t.app().link.CodaInvio.isEmpty());
    QVERIFY(t.app().schermate.caricata("T_Parametri"));
    QVERIFY(p->isEnabled());
    QCOMPARE(p->Segnalazione()->text(), t.segnalazione("SEGNALAZIONE_59") + " (" + riga + ")");
    QCOMPARE(StileEditor::sfondoDi(c), StileEditor::rosso());
    QTRY_VERIFY(c->hasFocus()); // once the main window is active again
    QVERIFY(t.attendoChe([&] { return !t.ecu().receivedFrames().isEmpty(); }, 300) == false);

    BancoEditori::scrivoCampo(c, "45");
    RisponditoreBox si(0);
    p->Esci()->click();
    QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata("T_Parametri") && t.menu(); }));
    QCOMPARE(InEsa(t.ricevuti()), frame);
}

// ESCI Yes refused by the check, asked by Esc from another field: the bad
// field is red and takes the focus; the field that had the focus before the
// question loses its focus colour as it loses the focus.
void TestTParametri::esciRifiutatoColori_data()
{
    QTest::addColumn<int>("errato");
    QTest::addColumn<int>("fuoco"); // the field holding the focus when Esc is pressed
    QTest::newRow("bad time, focus on the other time") << 1 << 2;
    QTest::newRow("bad time, focus on the percentage") << 2 << 0;
}

void TestTParametri::esciRifiutatoColori()
{
    QFETCH(int, errato);
    QFETCH(int, fuoco);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x05);
    T_Parametri *p = Apro(t);
    QVERIFY(p);
    BancoEditori::scrivoCampo(p->D_Parametri(errato), "300000");
    QLineEdit *prima = p->D_Parametri(fuoco);
    prima->setFocus(Qt::TabFocusReason);
    QCOMPARE(StileEditor::sfondoDi(prima), StileEditor::blu());
    {
        RisponditoreBox si(0);
        BancoEditori::tasto(Qt::Key_Escape);
        QCOMPARE(si.testi, QStringList{t.segnalazione("SEGNALAZIONE_6")});
    }
    QVERIFY(t.app().schermate.caricata("T_Parametri"));
    QTRY_VERIFY(p->D_Parametri(errato)->hasFocus()); // once the main window is active again
    QCOMPARE(StileEditor::sfondoDi(p->D_Parametri(errato)), StileEditor::rosso());
    QCOMPARE(StileEditor::sfondoDi(prima), StileEditor::bianco());
    for (int i = 0; i < 3; ++i)
        if (i != errato)
            QCOMPARE(StileEditor::sfondoDi(p->D_Parametri(i)), StileEditor::bianco());
    QVERIFY(t.ricevuti().isEmpty());
}

// Only Esc acts, at once after the screen opens and after a write started
// with the mouse: ESCI from the menu, FINE in the wizard.
void TestTParametri::soloEsc_data()
{
    QTest::addColumn<bool>("guidata");
    QTest::addColumn<bool>("applicaColMouse");
    QTest::newRow("menu, just opened") << false << false;
    QTest::newRow("menu, after APPLICA by the mouse") << false << true;
    QTest::newRow("wizard, just opened") << true << false;
}

void TestTParametri::soloEsc()
{
    QFETCH(bool, guidata);
    QFETCH(bool, applicaColMouse);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x05);
    T_Parametri *p = AproCome(t, guidata);
    QVERIFY(p);
    t.ricevuti();
    if (applicaColMouse) {
        BancoEditori::scrivoCampo(p->D_Parametri(0), "45");
        QTest::mouseClick(p->Applica(), Qt::LeftButton);
        QVERIFY(t.attendo(p));
        QCOMPARE(t.ricevuti().size(), 3);
    }
    // The keys reach the screen: its own control or the screen holds the focus.
    QWidget *f = QApplication::focusWidget();
    QVERIFY(f && (f == p || p->isAncestorOf(f)));
    // F2, F5 and F8 do nothing here, whichever button is enabled.
    BancoEditori::scrivoCampo(p->D_Parametri(1), "40");
    QVERIFY(p->Applica()->isEnabled());
    for (int k : {Qt::Key_F2, Qt::Key_F5, Qt::Key_F8})
        BancoEditori::tasto(k);
    QCOMPARE(t.app().link.RichiestaInCorso, qint16(-1));
    QVERIFY(p->Applica()->isEnabled());

    RisponditoreBox risposta(guidata ? 0 : 1); // FINE: OK; ESCI: No
    BancoEditori::tasto(Qt::Key_Escape);
    if (guidata) {
        QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menuUsabile(); }));
        QCOMPARE(risposta.testi, QStringList{t.segnalazione("SEGNALAZIONE_56")});
    } else {
        QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata("T_Parametri") && t.menuUsabile(); }));
        QCOMPARE(risposta.testi, QStringList{t.segnalazione("SEGNALAZIONE_6")});
    }
    QVERIFY(!t.ricevuti().isEmpty());
}

// FINE with a bad entry asks; Yes leaves it marked, with the keys working,
// No ends the wizard; nothing is written either way.
void TestTParametri::fineConValoreErrato()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x05);
    T_Parametri *p = AproCome(t, true);
    QVERIFY(p);
    BancoEditori::scrivoCampo(p->D_Parametri(1), "300");
    t.ricevuti();
    {
        RisponditoreBox si(0);
        BancoEditori::tasto(Qt::Key_Escape);
        QCOMPARE(si.testi, QStringList{t.segnalazione("SEGNALAZIONE_57")});
    }
    QVERIFY(t.app().schermate.caricata("T_Parametri"));
    QCOMPARE(StileEditor::sfondoDi(p->D_Parametri(1)), StileEditor::rosso());
    QTRY_VERIFY(p->D_Parametri(1)->hasFocus()); // once the main window is active again
    RisponditoreBox no(1);
    BancoEditori::tasto(Qt::Key_Escape);
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menuUsabile(); }));
    QCOMPARE(no.testi, QStringList{t.segnalazione("SEGNALAZIONE_57")});
    QVERIFY(t.ricevuti().isEmpty());
}

// A write of FINE refused or unanswered: the report stays on the screen and
// no completion is told over it; the wizard goes on, and FINE again writes
// everything and then ends it.
void TestTParametri::fineNonScritta_data()
{
    QTest::addColumn<bool>("rifiuto");
    QTest::newRow("third write refused") << true;
    QTest::newRow("third write unanswered") << false;
}

void TestTParametri::fineNonScritta()
{
    QFETCH(bool, rifiuto);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x05);
    T_Parametri *p = AproCome(t, true);
    QVERIFY(p);
    BancoEditori::scrivoCampo(p->D_Parametri(1), "45");
    t.ricevuti();
    if (rifiuto)
        t.ecu().setRefusal(0x03, 1, "W", 2);
    else
        t.ecu().setNoAnswer(1, "W", 2);
    RisponditoreBox ok(0);
    p->EsciTar()->click();
    const QString atteso = rifiuto ? QStringLiteral("03H ") + t.app().LeggoTestoLingua("ERRORI", "ERR_03")
                                   : t.segnalazione("SEGNALAZIONE_5");
    QVERIFY(t.attendoChe([&] {
        return p->Segnalazione()->text() == atteso && p->isEnabled() && t.app().link.RichiestaInCorso == -1;
    }));
    QCOMPARE(InEsa(t.ricevuti()).size(), 3);
    QVERIFY(ok.testi.isEmpty());
    QVERIFY(t.app().taratura.TaraturaGuidata);
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(5));
    QVERIFY(t.app().schermate.caricata("T_Parametri"));

    // The keys act again at once: Esc is FINE.
    BancoEditori::tasto(Qt::Key_Escape);
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menuUsabile(); }));
    QCOMPARE(ok.testi, QStringList{t.segnalazione("SEGNALAZIONE_56")});
    // The probe goes first after the unanswered frame.
    QCOMPARE(InEsa(t.ricevuti()).size(), rifiuto ? 8 : 9);
}

// The entry boxes offer no context menu (no Paste of text that is no number).
void TestTParametri::campiSenzaMenu()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x05);
    T_Parametri *p = Apro(t);
    QVERIFY(p);
    for (int i = 0; i < 3; ++i) {
        QLineEdit *c = p->D_Parametri(i);
        c->setFocus(Qt::MouseFocusReason);
        QContextMenuEvent e(QContextMenuEvent::Mouse, c->rect().center(), c->mapToGlobal(c->rect().center()));
        QApplication::sendEvent(c, &e);
        QWidget *menu = QApplication::activePopupWidget();
        if (menu)
            menu->close();
        QVERIFY2(!menu, qPrintable(c->objectName()));
    }
}

// ESCI Yes after only a time typed: the rows left alone go back with the
// bytes read (a list byte that is neither 0x00 nor 0xFF included). After a
// load cut short, ESCI No writes back only the rows read.
void TestTParametri::righeLasciateEMaiLette_data()
{
    QTest::addColumn<bool>("caricoInterrotto");
    QTest::addColumn<QStringList>("frame");
    QTest::newRow("rows left alone")
        << false
        << QStringList{"02 8B 3A F1 57 01 5C 01 85 F0 03", "02 8B 3A F1 57 C1 62 01 85 B6 03",
                       "02 8B 3A F1 57 01 08 01 37 4E 03", "02 8B 3A F1 57 C1 08 01 37 0E 03",
                       "02 8B 3A F1 57 01 09 01 80 98 03", "02 8B 3A F1 57 C1 09 01 80 58 03",
                       "02 8B 3A F1 57 C1 64 01 2D 60 03", "02 8C 3A F1 57 C1 66 02 02 58 91 03"};
    QTest::newRow("times never read") << true // the probe first: the load gave a reply up
        << QStringList{"02 87 3A F1 56 08 03", "02 8B 3A F1 57 01 5C 01 85 F0 03", "02 8B 3A F1 57 01 08 01 37 4E 03",
                       "02 8B 3A F1 57 01 09 01 80 98 03"};
}

void TestTParametri::righeLasciateEMaiLette()
{
    QFETCH(bool, caricoInterrotto);
    QFETCH(QStringList, frame);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.parametriInstallazione(512, 0x85, 0x37, 0x80);
    if (caricoInterrotto)
        t.ecu().setNoAnswer(1, "R", 4);
    t.ricevuti();
    t.voce(3);
    auto *p = t.schermata<T_Parametri>("T_Parametri");
    QVERIFY(p);
    QVERIFY(t.attendo(p));
    QCOMPARE(p->D_Parametri(0)->text(), QStringLiteral("45"));
    QCOMPARE(p->TipoTps()->currentIndex(), 1);
    QCOMPARE(p->TpsAutoadattante()->currentIndex(), 1);
    QCOMPARE(p->D_Parametri(1)->text().isEmpty(), caricoInterrotto);
    t.ricevuti();
    BancoEditori::scrivoCampo(p->D_Parametri(1), "45");
    RisponditoreBox risposta(caricoInterrotto ? 1 : 0);
    p->Esci()->click();
    QVERIFY(t.attendoChe([&] { return !t.app().schermate.caricata("T_Parametri") && t.menu(); }));
    QCOMPARE(InEsa(t.ricevuti()), frame);
}

QTEST_MAIN(TestTParametri)
#include "tst_t_parametri.moc"
