// Faults the calibration guards against: CONFERMA never writes a speed of 0,
// an empty or non-numeric entry, or a factor the ECU cannot hold; status 234
// opens the engine-speed step only over the idle main menu; the set-up
// command with the port closed leaves nothing pending; the wizard's
// confirmation flag is reset however the wizard ends; a lambda end message
// is never stacked on another; a factor never read is never written, and a
// new factor counts only once the ECU took it (and the text says which way
// out is left); the typed speed's field filters characters only and takes
// the focus when the ECU unlocks it.

#include "BancoTaratura.h"
#include "calibration/IniTaratura.h"
#include "core/Tempi.h"

class TestTaraturaGuasti : public QObject {
    Q_OBJECT
private slots:
    void confermaRifiutata_data();
    void confermaRifiutata();
    void stato234SoloDalMenuLibero();
    void portaChiusaNessunaRichiesta();
    void fineWizardAzzeraIniTaraturaAperta();
    void unSoloMessaggioLambda();
    void fattoreNonLettoNonScritto_data();
    void fattoreNonLettoNonScritto();
    void fattoreSoloDopoLaConferma_data();
    void fattoreSoloDopoLaConferma();
    void giriTeoTastiDiModifica_data();
    void giriTeoTastiDiModifica();
    void giriTeoPresoAlloSblocco_data();
    void giriTeoPresoAlloSblocco();
    void giriTeoSbloccatoDaDisabilitata();
};

namespace {
// Opens the engine-speed step (the wizard's or the single one) and waits
// until the ECU's status 234 has unlocked its entry.
T_Giri *AproGiri(BancoTaratura &t, bool guidata)
{
    const char *nome = guidata ? "T_Giri" : "T_Giri_Single";
    if (guidata) {
        t.avvioWizard({{239, 1}, {234, 1}});
    } else {
        t.ecu().setCalibrationScript(SottoComandoTaratura::GiriSingolo, {{234, 1}});
        t.voce(0);
    }
    T_Giri *g = nullptr;
    t.attendoChe([&] {
        g = t.schermata<T_Giri>(nome);
        return g && g->isEnabled() && g->BoxGiri()->isEnabled() && t.app().link.RichiestaInCorso == -1
               && !g->GiriReali()->text().isEmpty();
    }, 10000);
    return g;
}

// The write frames (letter 'W') in the frame log.
int ScrittureNelRegistro(BancoTaratura &t)
{
    int n = 0;
    for (const QByteArray &r : t.b.righeRegistroSenzaDati())
        n += r.startsWith("028C3AF157") ? 1 : 0;
    return n;
}
} // namespace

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
    t.silenzio();
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menu(); }, 30000));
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

void TestTaraturaGuasti::fattoreNonLettoNonScritto_data()
{
    QTest::addColumn<bool>("guidata");
    QTest::addColumn<bool>("rifiuto");
    QTest::addColumn<QString>("chiave"); // the text, by the way out left: FINE, or only Esci
    QTest::newRow("wizard, read-back refused") << true << true << "SEGNALAZIONE1.0";
    QTest::newRow("wizard, read-back unanswered") << true << false << "SEGNALAZIONE1.0";
    QTest::newRow("single, read-back refused") << false << true << "SEGNALAZIONE1.0";
    QTest::newRow("single, read-back unanswered") << false << false << "SEGNALAZIONE1.1";
}

void TestTaraturaGuasti::fattoreNonLettoNonScritto()
{
    QFETCH(bool, guidata);
    QFETCH(bool, rifiuto);
    QFETCH(QString, chiave);
    BancoTaratura t;
    QVERIFY(t.pronta());
    // A factor was read once before: it does not stand in for this step's.
    t.parametri().trovaValore("FattoreGiri")->Modificato = 4000;
    t.ecu().setValue(0x0105, 2, 5000);
    t.ecu().setEngineSpeed(900);
    if (rifiuto)
        t.ecu().setRefusal(3, 1, "R");
    else
        t.ecu().setNoAnswer(1, "R");
    T_Giri *g = AproGiri(t, guidata);
    QVERIFY(g);
    QVERIFY(g->Conferma()->isEnabled());

    // CONFERMA says that the factor was not read, and writes nothing.
    const int scritture = ScrittureNelRegistro(t);
    BancoEditori::scrivoCampo(g->GiriTeo(), "1000");
    g->Conferma()->click();
    QCOMPARE(g->Segnalazione1()->text(), t.app().LeggoTestoLingua(g->nome(), chiave));
    QVERIFY(!g->Segnalazione1()->text().isEmpty());
    QCOMPARE(t.app().link.RichiestaInCorso, qint16(-1));
    QCOMPARE(ScrittureNelRegistro(t), scritture);
    QCOMPARE(t.parametri().trovaValore("FattoreGiri")->Modificato, -1.0);
    QCOMPARE(t.ecu().value(0x0105, 2), quint32(5000));
    QVERIFY(g->isEnabled());
    // The way out it names is the one on show.
    QCOMPARE(BancoEditori::visibile(g->Esci()), chiave == "SEGNALAZIONE1.1");
    QCOMPARE(BancoEditori::visibile(g->EsciTar()), chiave == "SEGNALAZIONE1.0");

    // The picture in the screen's own language, before the texts are tried in both.
    QVERIFY(SalvoImmagine(t.finestra, QStringLiteral("T_Giri-fattore-non-letto-")
                                          + QString::fromLatin1(QTest::currentDataTag()).replace(", ", "-").replace(' ', '-')));

    // The whole text shows, in either language.
    QLabel *l = g->Segnalazione1();
    for (const char *lingua : {"ENGLISH", "ITALIANO"}) {
        t.app().NomeLingua = QLatin1String(lingua);
        g->Conferma()->click();
        QCOMPARE(l->text(), t.app().LeggoTestoLingua(g->nome(), chiave));
        QVERIFY2(BancoEditori::testoIntero(l), lingua);
        QVERIFY(l->geometry().right() < g->width() && l->x() >= 0);
    }
}

void TestTaraturaGuasti::fattoreSoloDopoLaConferma_data()
{
    QTest::addColumn<QString>("guasto");
    QTest::newRow("write refused") << "refused";
    QTest::newRow("write unanswered") << "unanswered";
    QTest::newRow("port lost") << "port lost";
}

void TestTaraturaGuasti::fattoreSoloDopoLaConferma()
{
    QFETCH(QString, guasto);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setValue(0x0105, 2, 4000);
    t.ecu().setEngineSpeed(1000);
    T_Giri *g = AproGiri(t, false);
    QVERIFY(g);
    QCOMPARE(t.parametri().trovaValore("FattoreGiri")->Modificato, 4000.0);
    BancoEditori::scrivoCampo(g->GiriTeo(), "1100");

    // The write of the new factor does not go through: the factor read stays.
    if (guasto == "refused") {
        t.ecu().setRefusal(4, 1, "W");
    } else if (guasto == "unanswered") {
        t.ecu().setNoAnswer(1, "W");
    } else {
        t.ecu().vanish();
        QVERIFY(t.attendoChe([&] { return !t.app().Comunic().isOpen(); }));
    }
    g->Conferma()->click();
    if (guasto == "port lost") {
        QCOMPARE(g->Segnalazione1()->text(), t.segnalazione("SEGNALAZIONE_5"));
        QCOMPARE(t.parametri().trovaValore("FattoreGiri")->Modificato, 4000.0);
        return;
    }
    QVERIFY(t.attendo(g));
    QCOMPARE(t.parametri().trovaValore("FattoreGiri")->Modificato, 4000.0);
    QCOMPARE(t.ecu().value(0x0105, 2), quint32(4000));

    // CONFERMA again scales the factor read, once; the ECU takes it this time.
    t.ricevuti();
    g->Conferma()->click();
    QVERIFY(t.attendo(g));
    // After the unanswered write, the probe goes first.
    QStringList frame = InEsa(t.ricevuti());
    if (guasto == "unanswered")
        QCOMPARE(frame.takeFirst(), InEsa({FrameSonda()}).value(0));
    QCOMPARE(frame.value(0), QStringLiteral("02 8C 3A F1 57 01 05 02 11 30 57 03")); // 4000 x 1100 / 1000
    QCOMPARE(t.parametri().trovaValore("FattoreGiri")->Modificato, 4400.0);
    QCOMPARE(t.ecu().value(0x0105, 2), quint32(4400));
}

void TestTaraturaGuasti::giriTeoTastiDiModifica_data()
{
    // Keys by name, anything else typed as it is; the field shows the live
    // 860 with the cursor before it.
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("End, Backspace") << "End Bksp Bksp Bksp 1000" << "1000";
    QTest::newRow("Delete") << "Del Del Del 1000" << "1000";
    QTest::newRow("Home after typing") << "5 Home Del 1" << "1860";
    QTest::newRow("arrows") << "Right Del 5" << "850";
    QTest::newRow("arrows, a letter dropped") << "End Left Bksp x 7" << "870";
    QTest::newRow("Shift+End selects") << "S-End 9" << "9";
    QTest::newRow("Space empties, characters dropped") << "Space 1,2a-3" << "123";
}

void TestTaraturaGuasti::giriTeoTastiDiModifica()
{
    QFETCH(QString, tasti);
    QFETCH(QString, atteso);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setEngineSpeed(860);
    T_Giri *g = AproGiri(t, false);
    QVERIFY(g);
    QLineEdit *campo = g->GiriTeo();
    QCOMPARE(campo->text(), QStringLiteral("860"));
    // Clicked at its left edge.
    campo->setFocus(Qt::MouseFocusReason);
    QVERIFY(campo->hasFocus());
    campo->setCursorPosition(0);
    const QMap<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> nomi = {
        {"End", {Qt::Key_End, Qt::NoModifier}},     {"Home", {Qt::Key_Home, Qt::NoModifier}},
        {"Left", {Qt::Key_Left, Qt::NoModifier}},   {"Right", {Qt::Key_Right, Qt::NoModifier}},
        {"Del", {Qt::Key_Delete, Qt::NoModifier}},  {"Bksp", {Qt::Key_Backspace, Qt::NoModifier}},
        {"Space", {Qt::Key_Space, Qt::NoModifier}}, {"S-End", {Qt::Key_End, Qt::ShiftModifier}},
    };
    for (const QString &tasto : tasti.split(' ')) {
        if (nomi.contains(tasto))
            QTest::keyClick(campo, nomi[tasto].first, nomi[tasto].second);
        else
            QTest::keyClicks(campo, tasto);
    }
    QCOMPARE(campo->text(), atteso);
}

// The entry unlocked by status 234: the speed field has the focus, with the
// live speed selected, so that the measured speed is typed at once.
void TestTaraturaGuasti::giriTeoPresoAlloSblocco_data()
{
    QTest::addColumn<bool>("guidata");
    QTest::newRow("wizard") << true;
    QTest::newRow("single") << false;
}

void TestTaraturaGuasti::giriTeoPresoAlloSblocco()
{
    QFETCH(bool, guidata);
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.ecu().setValue(0x0105, 2, 5000);
    t.ecu().setEngineSpeed(900);
    T_Giri *g = AproGiri(t, guidata);
    QVERIFY(g);
    QTRY_VERIFY(g->GiriTeo()->hasFocus());
    BancoEditori::scrivo("1000");
    BancoEditori::tasto(Qt::Key_Return);
    QCOMPARE(g->GiriTeo()->text(), QStringLiteral("1000"));
    t.ricevuti();
    BancoEditori::tasto(Qt::Key_F2);
    QVERIFY(t.attendo(g));
    QCOMPARE(InEsa(t.ricevuti()).value(0), QStringLiteral("02 8C 3A F1 57 01 05 02 15 B4 DF 03")); // 5000 x 1000 / 900
}

// Status 234 unlocks the entry while the screen still waits, disabled, for
// the factor's read-back: the field gets its focus only when the screen is
// enabled again, and a digit typed before the next live sample replaces the
// live speed instead of being added to it. The live frames stop once the
// unlock is handled, so that no sample comes between the enabling and the key.
void TestTaraturaGuasti::giriTeoSbloccatoDaDisabilitata()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    t.motoreProntoPerWizard();
    // Neither the held read-back nor the silence after it may run out.
    Tempi::scala = 50;
    Tempi::scalaSorveglianza = 1000;
    t.ecu().holdAnswers("R");
    t.avvioWizard({{239, 1}, {234, 1}});
    T_Giri *g = nullptr;
    QVERIFY(t.attendoChe([&] {
        g = t.schermata<T_Giri>("T_Giri");
        return g && t.app().taratura.SottoPassoGiri == 2 && t.ecu().heldAnswers() == 1;
    }, 10000));
    QVERIFY(!g->isEnabled());
    QVERIFY(g->BoxGiri()->isEnabledTo(g));
    // The last live frame, with a speed of its own: every frame before it is handled.
    t.ecu().setSilent(true);
    t.ecu().setEngineSpeed(950);
    t.ecu().sendLiveFrame();
    QVERIFY(t.attendoChe([&] { return g->GiriTeo()->text() == "950"; }));

    t.ecu().releaseAnswers();
    QVERIFY(t.attendoSchermata<T_Giri>("T_Giri"));
    QVERIFY(g->GiriTeo()->hasFocus());
    QCOMPARE(g->GiriTeo()->selectedText(), QStringLiteral("950"));
    BancoEditori::scrivo("1000");
    QCOMPARE(g->GiriTeo()->text(), QStringLiteral("1000"));
    BancoEditori::tasto(Qt::Key_Return);
    t.ricevuti();
    BancoEditori::tasto(Qt::Key_F2);
    QVERIFY(t.attendo(g));
    QCOMPARE(InEsa(t.ricevuti()).value(0), QStringLiteral("02 8C 3A F1 57 01 05 02 14 8F B9 03")); // 5000 x 1000 / 950
}

QTEST_MAIN(TestTaraturaGuasti)
#include "tst_taraturaguasti.moc"
