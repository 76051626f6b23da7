// Calibration commands that wait behind the probe, with the link out of step
// and an ECU that answers in order (busy, it holds its answers back, the
// probe's among them, until the test lets them go). A command held for a
// calibration that the link watchdog ends never goes out, so the ECU never
// starts the procedure nobody waits for; the wizard's set-up command is
// answered by the live status 255 only once it has gone out.

#include "BancoTaratura.h"
#include "link/CodiciRichiesta.h"

namespace {

// The link out of step over the idle menu: the normal-zone load timed out,
// the ECU holding the answer of its first read and every answer after it
// (the probe's too, until the test lets them go); left by Esci_Out.
bool FuoriPassoSulMenu(BancoTaratura &t)
{
    t.ecu().holdAnswers("R");
    auto *s = t.apro<EditorBase>(1);
    if (!s || s->nome() != QLatin1String("MP_Normale") || !t.attendo(s))
        return false;
    // The load timed out: only Esci_Out is left.
    QPointer<EditorBase> p(s);
    QTest::mouseClick(s->pulsante("Esci_Out"), Qt::LeftButton);
    return t.attendoChe([&] { return !p && t.menu(); }) && !t.b.link->InPasso() && t.ecu().heldAnswers() == 1;
}

// The probe has reached the ECU, and a live frame sent after it has been
// handled (the engine speed it carries is shown).
bool SondaEDatoVivo(BancoTaratura &t, int giri)
{
    if (!t.attendoChe([&] { return t.ecu().receivedFrames().contains(FrameSonda()); }))
        return false;
    t.ecu().setEngineSpeed(giri);
    return t.attendoChe([&] { return int(t.app().ecu.DatiCentralina[0].Valori[2]) == giri; });
}

// The answers held go out; the probe's brings the link back in step.
bool Rilascio(BancoTaratura &t)
{
    t.ecu().releaseAnswers();
    return t.attendoChe([&] { return t.b.link->InPasso(); });
}

// After the watchdog ended the calibration: the answers held go out, and
// nothing but the probe has reached the ECU; the live data come back, the
// ECU is identified again, a live frame sent after that is handled, and no
// calibration command has gone out meanwhile.
bool NessunComandoDopoLaSorveglianza(BancoTaratura &t)
{
    if (!Rilascio(t) || t.ricevuti() != QList<QByteArray>{FrameSonda()})
        return false;
    t.fineSilenzio();
    if (!t.attendoChe([&] { return !t.app().ecu.CentralinaDaIdentificare && t.menuUsabile(); }))
        return false;
    t.ecu().setEngineSpeed(1234);
    if (!t.attendoChe([&] { return int(t.app().ecu.DatiCentralina[0].Valori[2]) == 1234; }))
        return false;
    for (const QByteArray &f : t.ricevuti())
        if (SimulatedEcu::payloadOf(f).startsWith('A'))
            return false;
    return true;
}

QList<QVariant> MaiInviata(qint16 codice)
{
    return {QVariant::fromValue(codice), Collegamento::StatoMaiInviata};
}

} // namespace

class TestTrattenute : public QObject {
    Q_OBJECT
private slots:
    void giriSingoloDopoLaSorveglianza();
    void modoTaraturaDopoLaSonda();
    void modoTaraturaDopoLaSorveglianza();
};

// The single engine-speed calibration opened while the link is out of step:
// its start 'A' 3 waits behind the probe. The ECU falls silent and the
// watchdog ends the calibration; the probe's answer comes after. 'A' 3 never
// goes out (its exchange ends with the screen, reported as never sent), so
// the ECU does not start its engine-speed procedure, and no calibration
// screen opens by itself once the live data are back.
void TestTrattenute::giriSingoloDopoLaSorveglianza()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    QVERIFY(FuoriPassoSulMenu(t));
    QSignalSpy abbandoni(t.b.link, &Collegamento::richiestaAbbandonata);
    t.ecu().setCalibrationScript(SottoComandoTaratura::GiriSingolo, {{234, 1000}});
    t.ricevuti();
    Tempi::scala = 4; // the request time-out long: the watchdog comes first
    t.voce(0);
    QVERIFY(t.schermata<T_Giri>("T_Giri_Single"));
    QCOMPARE(t.app().link.RichiestaInCorso, qint16(Codice::AvvioGiriSingolo));
    QVERIFY(SondaEDatoVivo(t, 1111));

    t.silenzio();
    QVERIFY(t.attendoChe([&] { return t.app().taratura.PassoTaratura == -1 && t.menu(); }));
    QVERIFY(!t.app().schermate.caricata("T_Giri_Single"));
    QCOMPARE(t.app().link.RichiestaInCorso, qint16(-1));
    QCOMPARE(abbandoni.size(), 1);
    QCOMPARE(abbandoni.last(), MaiInviata(Codice::AvvioGiriSingolo));

    QVERIFY(NessunComandoDopoLaSorveglianza(t));
    // The ECU never started its procedure.
    QCOMPARE(t.app().ecu.DatiCentralina[0].Valori[1], 0.0);
    QVERIFY(!t.app().schermate.caricata("T_Giri_Single"));
}

// The wizard started while the link is out of step, the ECU's live status
// already 255: the set-up command 'A' 2 waits behind the probe, and the live
// frames with status 255 that come meanwhile answer nothing. When the
// probe's answer comes, 'A' 2 goes out, the next status 255 is its answer,
// and the engine-speed step opens and runs.
void TestTrattenute::modoTaraturaDopoLaSonda()
{
    BancoTaratura t;
    t.motoreProntoPerWizard();
    QVERIFY(t.pronta());
    QVERIFY(FuoriPassoSulMenu(t));
    t.ecu().setStatus(255);
    QVERIFY(t.attendoChe([&] { return t.app().ecu.DatiCentralina[0].Valori[1] == 255.0; }));
    t.ricevuti();
    Tempi::scala = 4; // the set-up's time-out long: it waits for the test
    t.avvioWizard({{239, 2}, {234, 1}});
    QCOMPARE(t.app().link.RichiestaInCorso, qint16(Codice::ModoTaratura));
    QVERIFY(SondaEDatoVivo(t, 1111));
    QCOMPARE(t.app().link.RichiestaInCorso, qint16(Codice::ModoTaratura));
    QVERIFY(t.b.link->RichiestaTrattenuta());
    QVERIFY(!t.schermata<T_Giri>("T_Giri"));
    QVERIFY(!t.finestra->isEnabled());

    QVERIFY(Rilascio(t));
    T_Giri *g = nullptr;
    QVERIFY(t.attendoChe([&] {
        g = t.schermata<T_Giri>("T_Giri");
        return g && g->isEnabled() && g->BoxGiri()->isEnabled() && t.app().link.RichiestaInCorso == -1;
    }, 10000));
    QVERIFY(t.app().taratura.TaraturaGuidata);
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(2));
    QVERIFY(g->Conferma()->isEnabled());
    QCOMPARE(InEsa(t.ricevuti()).mid(0, 4),
             QStringList({QString::fromLatin1(FrameSonda().toHex(' ').toUpper()), "02 88 3A F1 41 02 F6 03",
                          "02 88 3A F1 41 00 F4 03", "02 8A 3A F1 52 01 05 02 0F 03"}));
}

// The same start, but the ECU falls silent while 'A' 2 waits behind the
// probe: the watchdog ends the wizard's start, and 'A' 2 never goes out, so
// the ECU's later status 255 opens no wizard; the menu is usable again.
void TestTrattenute::modoTaraturaDopoLaSorveglianza()
{
    BancoTaratura t;
    QVERIFY(t.pronta());
    QVERIFY(FuoriPassoSulMenu(t));
    t.ecu().setStatus(255);
    QVERIFY(t.attendoChe([&] { return t.app().ecu.DatiCentralina[0].Valori[1] == 255.0; }));
    QSignalSpy abbandoni(t.b.link, &Collegamento::richiestaAbbandonata);
    t.ricevuti();
    Tempi::scala = 4;
    t.avvioWizard();
    QVERIFY(SondaEDatoVivo(t, 1111));

    t.silenzio();
    QVERIFY(t.attendoChe([&] { return t.app().link.RichiestaInCorso == -1 && t.finestra->isEnabled(); }));
    QCOMPARE(t.app().taratura.PassoTaratura, qint16(-1));
    QCOMPARE(abbandoni.size(), 1);
    QCOMPARE(abbandoni.last(), MaiInviata(Codice::ModoTaratura));

    QVERIFY(NessunComandoDopoLaSorveglianza(t));
    QVERIFY(!t.app().taratura.TaraturaGuidata);
    QVERIFY(!t.schermata<T_Giri>("T_Giri"));
}

QTEST_MAIN(TestTrattenute)
#include "tst_trattenute.moc"
