// The idle editor against the simulated ECU: the 12 reads in their order and
// what they give (values, limits, tool tips, throttle locks, hidden throttle
// rows, by probe type and throttle sensor), APPLICA and ESCI Yes / No frame
// by frame, a hidden row left as read, the failure states, a refusal or a
// silence in the middle of a batch (only the frames acknowledged count at
// ESCI), F2 pressed from a field just edited, and its screenshot.

#include "EditorCaricato.h"
#include "EditorGuasto.h"
#include "editors/settings/MP_Minimo.h"
#include "link/CodiciRichiesta.h"
#include "core/ParametriCentralina.h"

namespace {

// RAM and EEPROM addresses and byte counts of the eight rows, in write order.
constexpr RigaEcu kRighe[] = {
    {0x00A0, 0xC128, 2}, {0x00A2, 0xC12A, 2}, {0x009C, 0xC118, 2}, {0x009E, 0xC11A, 2},
    {0x00A4, 0xC134, 2}, {0x00A6, 0xC136, 2}, {0x012D, 0xC148, 2}, {0x012C, 0xC144, 1},
};

// The ECU's seeded values (tests/support/SeminaValori.cpp), in write order.
QList<quint32> Seminati()
{
    return {1000, 1200, In1023(25), In1023(35), In1023(90), In1023(150), Periodo(10), 10};
}

struct Caricato : EditorCaricato<MP_Minimo> {
    explicit Caricato(const PreparoEcu &prepara = {}) : EditorCaricato(0, "DatoMinimo", prepara) {}
};

} // namespace

class TstMpMinimo : public QObject {
    Q_OBJECT
private slots:
    void tabellaSana();
    void dodiciLetture();
    void valoriDelCaricamento_data();
    void valoriDelCaricamento();
    void bloccoTps();
    void applica();
    void esci_data();
    void esci();
    void guastoAMetaLotto_data();
    void guastoAMetaLotto();
    void rigaNascostaComeLetta();
    void bloccatoFuoriLimiti();
    void f2DaUnCampoAppenaScritto_data();
    void f2DaUnCampoAppenaScritto();
    void guasti_data();
    void guasti();
    void immagine();
};

void TstMpMinimo::tabellaSana()
{
    QCOMPARE(ErroriTabella(TabellaMinimo()), QStringList());
}

void TstMpMinimo::dodiciLetture()
{
    BancoEditori b;
    QVERIFY(b.pronta());
    b.ricevuti();
    auto *s = b.apro<MP_Minimo>(0);
    QVERIFY(s);
    QVERIFY(!b.app().schermate.caricata("MainLambda"));
    QVERIFY(!s->isEnabled());
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(Codice::CaricoMinimo));
    QVERIFY(b.attendo(s));
    const QList<QByteArray> attese = {
        FrameLettura(0x00A0, 2), FrameLettura(0x009C, 2), FrameLettura(0x015B, 1), FrameLettura(0x00A6, 2),
        FrameLettura(0x012C, 1), FrameLettura(0x009A, 2), FrameLettura(0xC112, 2), FrameLettura(0x00A2, 2),
        FrameLettura(0x009E, 2), FrameLettura(0x00A4, 2), FrameLettura(0x012D, 2), FrameLettura(0xC110, 2),
    };
    QCOMPARE(b.ricevuti(), attese);
    QVERIFY(s->isEnabled());
    QVERIFY(s->caricamentoCompleto());
    QCOMPARE(s->Segnalazione()->text(), QString());
    for (const char *p : {"Applica", "Memorizza", "Ripristina"})
        QVERIFY2(!s->pulsante(p)->isEnabled(), p);
    QCOMPARE(b.finestra->windowTitle(), b.app().LeggoTestoLingua("MP_Minimo", "CAPTION.0"));
    QTRY_COMPARE(s->findChild<QLabel *>("ZonaLavoro")->text(), b.app().LeggoTestoLingua("ZONE", "ZONA.1"));
}

// Fields, tool tips, limits and hidden rows by probe type and throttle sensor.
void TstMpMinimo::valoriDelCaricamento_data()
{
    QTest::addColumn<int>("sonda");
    QTest::addColumn<bool>("sensore");
    QTest::addColumn<QStringList>("testi");
    QTest::addColumn<QStringList>("suggerimenti");
    QTest::addColumn<double>("minimoTpsUscita");
    // Probe 0: lambda on the 0..255 scale; the exit throttle's tool tip shows
    // the entry threshold (reply 6), its minimum is then the lower limit.
    QTest::newRow("probe 0, sensor")
        << 0 << true << QStringList{"1000", "1200", "25", "35", "90", "150", "10", "10"}
        << QStringList{"400 - 1200", "1000 - 1400", "0 - 35", "25 - 230", "0 - 150", "90 - 255", "0 - 20", "0 - 50"}
        << 20.0;
    // Any other probe: the ECU's lambda numbers as they are.
    QTest::newRow("probe 3, sensor")
        << 3 << true << QStringList{"1000", "1200", "25", "35", "361", "602", "10", "10"}
        << QStringList{"400 - 1200", "1000 - 1400", "0 - 35", "25 - 230", "0 - 602", "361 - 255", "0 - 20", "0 - 50"}
        << 20.0;
    QTest::newRow("probe 0, no sensor")
        << 0 << false << QStringList{"1000", "1200", "25", "35", "90", "150", "10", "10"}
        << QStringList{"400 - 1200", "1000 - 1400", "0 - 35", "25 - 255", "0 - 150", "90 - 255", "0 - 20", "0 - 50"}
        << 255.0;
}

void TstMpMinimo::valoriDelCaricamento()
{
    QFETCH(int, sonda);
    QFETCH(bool, sensore);
    QFETCH(QStringList, testi);
    QFETCH(QStringList, suggerimenti);
    QFETCH(double, minimoTpsUscita);
    Caricato t([&](SimulatedEcu &e) {
        e.setValue(0x015B, 1, quint32(sonda));
        if (!sensore)
            SenzaSensoreTps(e);
    });
    QVERIFY(t.s);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(t.testo(i), testi[i]);
        QCOMPARE(t.campo(i)->toolTip(), suggerimenti[i]);
    }
    QCOMPARE(t.b.app().ecu.TpsPresente, sensore);
    for (int i = 0; i < 8; ++i) {
        const bool mostrata = sensore || (i != 2 && i != 3);
        QCOMPARE(BancoEditori::visibile(t.campo(i)), mostrata);
        for (const char *n : {"LabParametro", "DuePunti", "Misura"})
            QCOMPARE(BancoEditori::visibile(t.s->findChild<QLabel *>(QStringLiteral("%1(%2)").arg(n).arg(i))), mostrata);
    }
    auto &d = t.b.parametri().DescrParametri;
    QCOMPARE(d.TpsUscitaMinimo.Minimo, minimoTpsUscita);
    QCOMPARE(d.GiriUscitaMinimo.Massimo, 1400.0);
    QCOMPARE(t.b.parametri().ValoriParametri.FrequenzaControlloMinimo.Letto, 1000.0 / (Periodo(10) * 1.024));
}

// The ECU adapts its throttle range by itself: both throttle fields locked,
// typing does nothing, Enter moves on, and they are still written.
void TstMpMinimo::bloccoTps()
{
    Caricato t(TpsAutoadattato);
    QVERIFY(t.s);
    for (int i : {2, 3}) {
        QVERIFY(t.campo(i)->isReadOnly());
        QCOMPARE(StileEditor::sfondoDi(t.campo(i)), StileEditor::nero());
    }
    QVERIFY(!t.campo(1)->isReadOnly());
    t.campo(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(t.campo(2), "9");
    QCOMPARE(t.testo(2), QString("25"));
    QTest::keyClick(t.campo(2), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), t.campo(3));
    QCOMPARE(StileEditor::sfondoDi(t.campo(2)), StileEditor::nero());
    BancoEditori::scrivoCampo(t.campo(7), "12");
    QVERIFY(t.applico());
    QList<quint32> v = Seminati();
    v[7] = 12;
    QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, v, false));
}

// One changed field: APPLICA writes all eight rows to RAM, the untouched
// ones with the bytes read.
void TstMpMinimo::applica()
{
    Caricato t;
    QVERIFY(t.s);
    BancoEditori::scrivoCampo(t.campo(0), "1100");
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.applico());
    QList<quint32> v = Seminati();
    v[0] = 1100;
    QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, v, false));
    QVERIFY(!t.acceso("Applica"));
    QVERIFY(t.acceso("Memorizza"));
    QCOMPARE(t.s->Segnalazione()->text(), QString());
}

void TstMpMinimo::esci_data()
{
    QTest::addColumn<int>("risposta"); // Yes 0, No 1
    QTest::newRow("yes: applied values to RAM and EEPROM") << 0;
    QTest::newRow("no: values read to RAM") << 1;
}

void TstMpMinimo::esci()
{
    QFETCH(int, risposta);
    Caricato t;
    QVERIFY(t.s);
    BancoEditori::scrivoCampo(t.campo(6), "15");
    QVERIFY(t.applico());
    t.b.ricevuti();
    QStringList domande;
    QVERIFY(t.escoCon(risposta, t.campo(0), &domande));
    QCOMPARE(domande, QStringList{t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6")});
    QList<quint32> v = Seminati();
    if (risposta == 0)
        v[6] = quint32(std::lround(1000.0 / (15 * 1.024)));
    QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, v, risposta == 0));
    QVERIFY(t.b.app().schermate.caricata("MainLambda"));
}

// A value applied, then the value read typed back and applied: each batch
// may be refused (or left unanswered) at some frame. The frames before it are
// in the ECU's RAM, the later ones are not, nor is a refused one (an
// unanswered one may be: here the ECU did not carry it out, and it carried
// the bytes read); ESCI asks when the RAM holds a value this visit wrote that
// the EEPROM does not (the field itself shows the value read), and Yes or No
// then leave RAM and EEPROM as read.
void TstMpMinimo::guastoAMetaLotto_data()
{
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("valore");   // applied first, then the value read
    QTest::addColumn<int>("primoDopo");    // frames of the first batch taken before a refusal (-1 none)
    QTest::addColumn<int>("secondoDopo");  // the same for the batch that puts the value read back
    QTest::addColumn<int>("stato");        // its refusal code; 0: no answer
    QTest::addColumn<bool>("domanda");
    QTest::addColumn<int>("risposta");     // 0 Yes, 1 No
    for (int risposta : {0, 1}) {
        const char *r = risposta == 0 ? "Yes" : "No";
        QTest::addRow("step count taken, its undoing refused at frame 4, %s", r)
            << 7 << "12" << -1 << 3 << 0x07 << true << risposta;
        QTest::addRow("idle speed taken before a refusal at frame 3, its undoing refused at frame 1, %s", r)
            << 0 << "1100" << 2 << 0 << 0x07 << true << risposta;
    }
    QTest::newRow("step count taken, its undoing unanswered at frame 4, Yes")
        << 7 << "12" << -1 << 3 << 0 << true << 0;
    // The one frame that carried the change was refused: the RAM never held it.
    QTest::newRow("step count refused at its own frame, its undoing refused at frame 1")
        << 7 << "12" << 7 << 0 << 0x07 << false << 0;
}

void TstMpMinimo::guastoAMetaLotto()
{
    QFETCH(int, campo);
    QFETCH(QString, valore);
    QFETCH(int, primoDopo);
    QFETCH(int, secondoDopo);
    QFETCH(int, stato);
    QFETCH(bool, domanda);
    QFETCH(int, risposta);
    Caricato t;
    QVERIFY(t.s);
    SimulatedEcu &e = t.b.ecu();
    const QString letto = t.testo(campo);
    const int ram = kRighe[campo].ram, eeprom = kRighe[campo].eeprom, n = kRighe[campo].byte;
    const quint32 valoreLetto = e.value(ram, n);
    QList<quint32> cambiati = Seminati();
    cambiati[campo] = valore.toUInt();

    if (primoDopo >= 0)
        e.setRefusal(0x07, 1, "W", primoDopo);
    BancoEditori::scrivoCampo(t.campo(campo), valore);
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, cambiati, false, primoDopo >= 0 ? primoDopo + 1 : 8));
    const bool preso = campo < (primoDopo >= 0 ? primoDopo : 8);
    QCOMPARE(e.value(ram, n), preso ? cambiati[campo] : valoreLetto);

    GuastoEcu(e, quint8(stato), "W", secondoDopo);
    BancoEditori::scrivoCampo(t.campo(campo), letto);
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, Seminati(), false, secondoDopo + 1));
    QCOMPARE(t.s->Segnalazione()->text(),
             TestoGuasto(t.b.app(), quint8(stato), stato ? "ERR_07" : "SEGNALAZIONE_5"));
    QCOMPARE(e.value(ram, n), preso ? cambiati[campo] : valoreLetto);
    QCOMPARE(e.value(eeprom, n), valoreLetto);

    QStringList domande;
    QVERIFY(t.escoCon(risposta, t.campo(0), &domande));
    QCOMPARE(domande.size(), domanda ? 1 : 0);
    // After a frame left unanswered the exit write waits behind the probe.
    QList<QByteArray> uscita = domanda ? FrameRighe(kRighe, Seminati(), risposta == 0) : QList<QByteArray>{};
    if (domanda && stato == 0)
        uscita = ConSonda(uscita);
    QCOMPARE(t.b.ricevuti(), uscita);
    QCOMPARE(e.value(ram, n), valoreLetto);
    QCOMPARE(e.value(eeprom, n), valoreLetto);
}

// Without a throttle sensor the exit threshold's limits are 255..255 and its
// hidden field holds the value read (35): left alone, it is no reason to
// refuse APPLICA, and it goes back with the bytes read.
void TstMpMinimo::rigaNascostaComeLetta()
{
    Caricato t(SenzaSensoreTps);
    QVERIFY(t.s);
    QVERIFY(!BancoEditori::visibile(t.campo(3)));
    BancoEditori::scrivoCampo(t.campo(0), "1100");
    QVERIFY(t.applico());
    QCOMPARE(t.s->Segnalazione()->text(), QString());
    QList<quint32> v = Seminati();
    v[0] = 1100;
    QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, v, false));
    QVERIFY(!t.acceso("Applica"));
}

// The ECU adapts its throttle range (the thresholds locked) and holds an
// exit threshold (raw 140: 35) below the lower throttle limit (raw 400: 100):
// the locked field cannot be corrected, so it is no reason to refuse APPLICA
// and goes back with the bytes read.
void TstMpMinimo::bloccatoFuoriLimiti()
{
    Caricato t([](SimulatedEcu &e) {
        TpsAutoadattato(e);
        e.setValue(0xC110, 2, 400);
        e.setValue(0x009E, 2, 140);
    });
    QVERIFY(t.s);
    QCOMPARE(t.testo(3), QStringLiteral("35"));
    QList<quint32> v = Seminati();
    v[3] = 140;
    v[7] = 12;
    ApplicoConBloccato(t, 3, 7, QStringLiteral("12"), kRighe, v);
}

// F2 while a field still holds the focus with a new text: the text is
// applied as it stands; the focus comes back to the field without its entry
// handler, and leaving it then counts as a change only if it was typed again.
void TstMpMinimo::f2DaUnCampoAppenaScritto_data()
{
    QTest::addColumn<QString>("scritto");
    QTest::addColumn<quint32>("applicato");
    QTest::addColumn<QString>("poi");        // typed after the batch ("" none)
    QTest::addColumn<bool>("applicaAcceso"); // after leaving the field
    QTest::newRow("new value, left alone") << "1100" << 1100u << "" << false;
    QTest::newRow("the same value with a leading zero") << "01000" << 1000u << "" << false;
    QTest::newRow("typed again after the batch") << "1100" << 1100u << "1050" << true;
}

void TstMpMinimo::f2DaUnCampoAppenaScritto()
{
    QFETCH(QString, scritto);
    QFETCH(quint32, applicato);
    QFETCH(QString, poi);
    QFETCH(bool, applicaAcceso);
    Caricato t;
    QVERIFY(t.s);
    // An earlier change has turned APPLICA on (F2 acts only then).
    BancoEditori::scrivoCampo(t.campo(7), "12");
    QVERIFY(t.acceso("Applica"));
    QLineEdit *c = t.campo(0);
    c->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c, Qt::Key_Space);
    QTest::keyClicks(c, scritto);
    QTest::keyClick(c, Qt::Key_F2);
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.b.ricevuti().value(0), FrameScrittura(0x00A0, Byte(applicato, 2)));
    QCOMPARE(QApplication::focusWidget(), c);
    QVERIFY(!t.acceso("Applica"));
    QVERIFY(t.acceso("Memorizza"));
    if (!poi.isEmpty()) {
        QTest::keyClick(c, Qt::Key_Space);
        QTest::keyClicks(c, poi);
    }
    QTest::keyClick(c, Qt::Key_Tab);
    QCOMPARE(t.acceso("Applica"), applicaAcceso);
    QCOMPARE(t.acceso("Memorizza"), !applicaAcceso);
}

// Refusals and time-outs: the load's and the exit write's swap ESCI for the
// second exit button; the apply's only report.
void TstMpMinimo::guasti_data()
{
    using enum FaseGuasto;
    QTest::addColumn<FaseGuasto>("fase");
    QTest::addColumn<bool>("rifiuto");   // refused (else no answer)
    QTest::addColumn<bool>("scambio");
    QTest::newRow("load refused") << Carico << true << true;
    QTest::newRow("load timed out") << Carico << false << true;
    QTest::newRow("apply refused") << Applica << true << false;
    QTest::newRow("apply timed out") << Applica << false << false;
    QTest::newRow("exit write timed out") << Uscita << false << true;
    QTest::newRow("exit write refused") << Uscita << true << false;
}

void TstMpMinimo::guasti()
{
    QFETCH(FaseGuasto, fase);
    QFETCH(bool, rifiuto);
    QFETCH(bool, scambio);
    EditorGuasto<MP_Minimo> t(0, fase, rifiuto ? 0x03 : 0,
                              [](MP_Minimo *s) { BancoEditori::scrivoCampo(s->campo("DatoMinimo", 0), "1100"); });
    QVERIFY(t.pronto);
    t.verifico(t.testoAtteso("ERR_03"), scambio);
    if (scambio)
        t.escoDalloScambio();
}

void TstMpMinimo::immagine()
{
    Caricato t([](SimulatedEcu &e) {
        e.setEngineSpeed(820);
        e.setZone(1);
    });
    QVERIFY(t.s);
    QVERIFY(t.datiVivi());
    BancoEditori::scrivoCampo(t.campo(1), "900");
    // The picture once the batch is over: nothing in flight races it.
    QVERIFY(t.applico());
    QVERIFY(t.b.finestra->grab().save(CartellaImmagini() + "/mp_minimo.png"));
}

QTEST_MAIN(TstMpMinimo)
#include "tst_mp_minimo.moc"
