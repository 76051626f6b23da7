// The full-load editor against the simulated ECU: its load, the layouts of
// its two lists, APPLICA and ESCI with their frames, the locked and hidden
// throttle thresholds, refusals and time-outs.

#include "BancoPienoCarico.h"
#include "EditorGuasto.h"
#include "FramePienoCarico.h"
#include "editors/zones/LetturePienoCarico.h"
#include "core/ParametriCentralina.h"

#include <QtTest>

namespace {

bool mostrata(const QWidget *w)
{
    return w->isVisibleTo(w->parentWidget());
}

bool abilitata(const QWidget *w)
{
    return w->isEnabledTo(w->parentWidget());
}

// The frame that ESCI answered No sends first: the entry speed as read.
const QByteArray EntrataLetta = "02 8C 3A F1 57 00 AC 02 0A F0 B6 03";

} // namespace

class TstMpPienoCarico : public QObject {
    Q_OBJECT
private slots:
    void caricamento();
    void disposizioneAlCaricamento_data();
    void disposizioneAlCaricamento();
    void disposizioni_data();
    void disposizioni();
    void applica();
    void esci_data();
    void esci();
    void esciSenzaCambiamenti();
    void cambiamentiColonneMostrate();
    void listeSenzaScelta();
    void campiBloccati();
    void campoNascostoNonValido();
    void guasti_data();
    void guasti();
    void portaChiusa();
};

void TstMpPienoCarico::caricamento()
{
    BancoPienoCarico t;
    QVERIFY(t.apro());
    MP_PienoCarico *s = t.s;

    // Sixteen reads, in the table's order, each answered before the next.
    QByteArrayList attese;
    QByteArray coda = CodaLettura(PienoCarico::TabellaPienoCarico(), t.b.app.parametri);
    while (!coda.isEmpty())
        attese << TolgoMessaggioDaCoda(coda).Dati.toHex(' ').toUpper();
    QCOMPARE(t.ricevuti(), attese);

    QVERIFY(s->isEnabled());
    QCOMPARE(t.segnalazione(), QString());
    QVERIFY(!QApplication::overrideCursor());
    for (const char *p : {"Applica", "Memorizza", "Ripristina"})
        QVERIFY2(!t.pulsante(p)->isEnabled(), p);
    QCOMPARE(t.b.finestra->windowTitle(), t.testo("MP_PienoCarico", "CAPTION.0"));

    QStringList campi;
    for (int i = 0; i < 7; ++i)
        campi << t.campo(i)->text();
    QCOMPARE(campi, (QStringList{"2800", "2500", "200", "150", "100", "180", "120"}));
    QCOMPARE(t.lista("TipoPC")->currentIndex(), 0);
    QCOMPARE(t.lista("PcConf")->currentIndex(), 0);
    QCOMPARE(t.lista("TipoPC")->itemText(2), t.testo("TIPOPC", "TIPOPC.2"));
    QCOMPARE(t.lista("PcConf")->count(), 2);

    GrigliaCelle *g = t.griglia();
    QStringList colonne[3];
    for (int r = 1; r <= 8; ++r)
        for (int c = 0; c < 3; ++c)
            colonne[c] << g->testo(r, c);
    QCOMPARE(colonne[0], (QStringList{"1000", "2000", "3000", "4000", "5000", "6000", "7000", "> 7000"}));
    QCOMPARE(colonne[1], (QStringList{"0", "36", "73", "109", "146", "182", "219", "255"}));
    QCOMPARE(colonne[2], (QStringList{"60", "70", "80", "90", "100", "110", "120", "130"}));
    QCOMPARE(g->testo(0, 1), t.testo("MP_PienoCarico", "GRIGLIARTS.1"));

    // Partner limits, the chained breakpoints, the grid's limits, tool tips
    // as they stood at their reply.
    const auto &d = t.b.app.parametri.DescrParametri;
    const auto &v = t.b.app.parametri.ValoriParametri;
    QCOMPARE(d.GiriUscitaPienoCarico.Massimo, 2800.0);
    QCOMPARE(d.GiriIngressoPienoCarico.Minimo, 2500.0);
    QCOMPARE(d.TpsUscitaPienoCarico.Minimo, 25.0);
    QCOMPARE(d.TpsIngressoPienoCarico.Massimo, 255.0);
    QCOMPARE(d.LambdaRiccoPienoCarico.Minimo, 100.0);
    QCOMPARE(d.GiriGrigliaPienoCarico[0].Minimo, 400.0);
    QCOMPARE(d.GiriGrigliaPienoCarico[0].Massimo, 2000.0);
    QCOMPARE(d.GiriGrigliaPienoCarico[3].Minimo, 3000.0);
    QCOMPARE(d.GiriGrigliaPienoCarico[3].Massimo, 5000.0);
    QCOMPARE(d.GiriGrigliaPienoCarico[6].Massimo, 10000.0);
    QCOMPARE(d.TpsGrigliaPienoCarico[4].Massimo, 255.0);
    QCOMPARE(d.PassiGrigliaPienoCarico[7].Minimo, 40.0);
    QCOMPARE(d.PassiGrigliaPienoCarico[7].Massimo, 190.0);
    QCOMPARE(v.TipoSondaLambda.Letto, 0.0);
    QCOMPARE(v.TipoPienoCarico.Memorizzato, 0.0);
    QCOMPARE(t.campo(1)->toolTip(), QString("400 - 2800"));
    QCOMPARE(t.campo(0)->toolTip(), QString("2500 - 10000"));
    QCOMPARE(t.campo(3)->toolTip(), QString("25 - 200"));
    QCOMPARE(t.campo(2)->toolTip(), QString("150 - 255"));
    QCOMPARE(t.campo(4)->toolTip(), QString("0 - 180"));
    QCOMPARE(t.campo(5)->toolTip(), QString("100 - 255"));
    QCOMPARE(t.campo(6)->toolTip(), QString("40 - 190"));
    QVERIFY(t.b.app.ecu.TpsPresente);
}

// After a load only the entry mode's handler has laid the screen out: the
// lambda rows keep their design state (shown) whatever the type.
void TstMpPienoCarico::disposizioneAlCaricamento_data()
{
    QTest::addColumn<int>("tipo");      // byte read
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("sensore");  // a throttle sensor is fitted
    QTest::addColumn<bool>("righe23");  // DatoPC 2, 3 shown
    QTest::addColumn<bool>("righe23Abilitate");
    QTest::addColumn<bool>("griglia");
    QTest::addColumn<bool>("colonnaTps");
    QTest::addColumn<bool>("colonnaPassi");
    QTest::newRow("type 0x00, mode 0x00") << 0x00 << 0x00 << true << false << false << true << true << true;
    QTest::newRow("type 0xCC, mode 0x00") << 0xCC << 0x00 << true << false << false << true << true << false;
    QTest::newRow("type 0x10 reads as 0, mode 0xFF") << 0x10 << 0xFF << true << true << true << true << false << true;
    QTest::newRow("type 0xFF, mode 0xFF: no grid") << 0xFF << 0xFF << true << true << true << false << true << true;
    QTest::newRow("mode 0x01 reads as 0, no sensor") << 0x00 << 0x01 << false << false << false << true << false << true;
    // No sensor: the last reply hides the throttle rows without disabling them.
    QTest::newRow("mode 0xFF, no sensor") << 0x00 << 0xFF << false << false << true << true << false << true;
}

void TstMpPienoCarico::disposizioneAlCaricamento()
{
    QFETCH(int, tipo);
    QFETCH(int, modo);
    QFETCH(bool, sensore);
    QFETCH(bool, righe23);
    QFETCH(bool, righe23Abilitate);
    QFETCH(bool, griglia);
    QFETCH(bool, colonnaTps);
    QFETCH(bool, colonnaPassi);
    SemePienoCarico seme;
    seme.tipo = quint8(tipo);
    seme.modo = quint8(modo);
    if (!sensore)
        seme.limiteSuperiore = seme.limiteInferiore = 1023;
    BancoPienoCarico t(seme);
    QVERIFY(t.apro());
    QCOMPARE(t.b.app.ecu.TpsPresente, sensore);
    for (int i : {2, 3}) {
        QCOMPARE(mostrata(t.campo(i)), righe23);
        QCOMPARE(abilitata(t.campo(i)), righe23Abilitate);
        QCOMPARE(mostrata(t.controllo("LabParametro", i)), righe23);
        QCOMPARE(mostrata(t.controllo("Misura", i)), righe23);
    }
    for (int i : {4, 5, 6})
        QVERIFY(mostrata(t.campo(i)) && abilitata(t.campo(i)));
    QCOMPARE(mostrata(t.griglia()), griglia);
    QCOMPARE(abilitata(t.griglia()), griglia);
    if (griglia) {
        QCOMPARE(t.griglia()->columnWidth(1) > 0, colonnaTps);
        QCOMPARE(t.griglia()->columnWidth(2) > 0, colonnaPassi);
    }
    // A choice equal to the value read lights nothing.
    QVERIFY(!t.pulsante("Applica")->isEnabled());
}

// The layout of the two lists' choices, as the user makes them.
void TstMpPienoCarico::disposizioni_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("sensore");
    QTest::addColumn<bool>("righe23");
    QTest::addColumn<bool>("righe46");
    QTest::addColumn<bool>("griglia");
    QTest::addColumn<int>("colonnaTps");  // twips
    QTest::addColumn<int>("colonnaPassi");
    QTest::newRow("0 0, sensor") << 0 << 0 << true << false << false << true << 1300 << 1300;
    QTest::newRow("0 0, no sensor") << 0 << 0 << false << false << false << true << 0 << 1300;
    QTest::newRow("0 1, sensor") << 0 << 1 << true << true << false << true << 0 << 1300;
    QTest::newRow("0 1, no sensor") << 0 << 1 << false << true << false << true << 0 << 1300;
    QTest::newRow("1 0, sensor") << 1 << 0 << true << false << true << true << 1300 << 0;
    QTest::newRow("1 0, no sensor: speeds alone") << 1 << 0 << false << false << true << true << 0 << 0;
    QTest::newRow("1 1, sensor") << 1 << 1 << true << true << true << false << -1 << -1;
    QTest::newRow("2 1, no sensor") << 2 << 1 << false << true << true << false << -1 << -1;
    QTest::newRow("2 0, sensor") << 2 << 0 << true << false << true << true << 1300 << 0;
}

void TstMpPienoCarico::disposizioni()
{
    QFETCH(int, tipo);
    QFETCH(int, modo);
    QFETCH(bool, sensore);
    QFETCH(bool, righe23);
    QFETCH(bool, righe46);
    QFETCH(bool, griglia);
    QFETCH(int, colonnaTps);
    QFETCH(int, colonnaPassi);
    SemePienoCarico seme;
    if (!sensore)
        seme.limiteSuperiore = seme.limiteInferiore = 1023;
    BancoPienoCarico t(seme);
    QVERIFY(t.apro());
    t.scelgo("TipoPC", tipo);
    t.scelgo("PcConf", modo);

    for (int i : {2, 3})
        QCOMPARE(mostrata(t.campo(i)) && abilitata(t.campo(i)) && mostrata(t.controllo("DuePunti", i)), righe23);
    for (int i : {4, 5, 6})
        QCOMPARE(mostrata(t.campo(i)) && abilitata(t.campo(i)) && mostrata(t.controllo("LabParametro", i)), righe46);
    GrigliaCelle *g = t.griglia();
    QCOMPARE(mostrata(g), griglia);
    QCOMPARE(abilitata(g), griglia);
    if (griglia) {
        QCOMPARE(g->columnWidth(0), Twips::px(1300));
        QCOMPARE(g->columnWidth(1), Twips::px(colonnaTps));
        QCOMPARE(g->columnWidth(2), Twips::px(colonnaPassi));
        // As wide as the columns it shows, with no empty block beside them.
        QCOMPARE(g->width(), Twips::px(1300) + Twips::px(colonnaTps) + Twips::px(colonnaPassi) + 2 * g->frameWidth());
    }
    // A choice that differs from the value read (type 0, mode 0) lights APPLICA.
    QCOMPARE(t.pulsante("Applica")->isEnabled(), tipo != 0 || modo != 0);
    QCOMPARE(t.pulsante("Memorizza")->isEnabled(), false);
}

void TstMpPienoCarico::applica()
{
    BancoPienoCarico t;
    QVERIFY(t.apro());
    const quint32 eeprom = t.b.ecu.value(0xC12C, 2);
    t.scrivo(0, "3000");
    QCOMPARE(t.campo(0)->text(), QString("    3000"));
    QCOMPARE(t.campo(1)->toolTip(), QString("400 - 3000"));
    QVERIFY(t.pulsante("Applica")->isEnabled());
    t.b.ecu.clearReceived();
    t.tasto(Qt::Key_F2, Qt::ShiftModifier); // not with Shift
    QVERIFY(t.ricevuti().isEmpty());
    t.tasto(Qt::Key_F2);
    QVERIFY(!t.s->isEnabled());
    QCOMPARE(t.segnalazione(), t.testo("SEGNALAZIONI", "SEGNALAZIONE_4"));
    QVERIFY(t.attendo());

    // Twelve frames: the first is the edited entry speed, the step column
    // is one block in the EEPROM even in the RAM pass.
    QCOMPARE(t.ricevuti(), FrameRamPienoCarico);
    QCOMPARE(t.ricevuti().first(), QByteArray("02 8C 3A F1 57 00 AC 02 0B B8 7F 03"));
    QCOMPARE(t.ricevuti().last(), QByteArray("02 92 3A F1 57 C2 20 08 3C 46 50 5A 64 6E 78 82 F6 03"));
    QCOMPARE(t.b.ecu.value(0x00AC, 2), 3000u);
    QCOMPARE(t.b.ecu.value(0xC12C, 2), eeprom);
    QVERIFY(t.s->isEnabled());
    QCOMPARE(t.segnalazione(), QString());
    QVERIFY(!t.pulsante("Applica")->isEnabled());
    QVERIFY(t.pulsante("Memorizza")->isEnabled());
    QCOMPARE(t.b.app.parametri.ValoriParametri.GiriIngressoPienoCarico.Modificato, 3000.0);
}

void TstMpPienoCarico::esci_data()
{
    QTest::addColumn<int>("risposta");   // button index: 0 Yes, 1 No, 2 Cancel
    QTest::addColumn<QByteArrayList>("attesi");
    QTest::addColumn<bool>("chiuso");
    QByteArrayList letti = FrameRamPienoCarico;
    letti[0] = EntrataLetta;
    QTest::newRow("Yes: edited values to RAM and EEPROM") << 0 << FrameRamEepromPienoCarico() << true;
    QTest::newRow("No: values read back to RAM") << 1 << letti << true;
    QTest::newRow("Cancel: stays") << 2 << QByteArrayList() << false;
}

void TstMpPienoCarico::esci()
{
    QFETCH(int, risposta);
    QFETCH(QByteArrayList, attesi);
    QFETCH(bool, chiuso);
    BancoPienoCarico t;
    QVERIFY(t.apro());
    t.scrivo(0, "3000");
    t.tasto(Qt::Key_F2);
    QVERIFY(t.attendo());
    t.b.ecu.clearReceived();

    BancoPienoCarico::rispondo(risposta);
    t.tasto(Qt::Key_Escape);
    if (chiuso) {
        QTRY_VERIFY(t.chiuso());
        QVERIFY(t.b.app.schermate.caricata("MainLambda"));
    } else {
        QVERIFY(!t.chiuso());
        QVERIFY(t.s->isEnabled());
        QCOMPARE(t.campo(0)->text().trimmed(), QString("3000"));
    }
    QCOMPARE(t.b.app.link.RichiestaInCorso, qint16(-1));
    QCOMPARE(t.ricevuti(), attesi);
}

// Typed but never applied, or only grid cells edited: nothing counts as a
// change, ESCI closes at once and nothing is written.
void TstMpPienoCarico::esciSenzaCambiamenti()
{
    BancoPienoCarico t;
    QVERIFY(t.apro());
    t.scrivo(0, "3000");
    t.cella(3, 2, "95");
    QVERIFY(t.pulsante("Applica")->isEnabled());
    t.b.ecu.clearReceived();
    t.pulsante("Esci")->click();
    QVERIFY(t.chiuso());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(t.b.app.schermate.caricata("MainLambda"));
    QVERIFY(t.ricevuti().isEmpty());
}

// An applied grid value counts as a change only while its column is shown.
void TstMpPienoCarico::cambiamentiColonneMostrate()
{
    BancoPienoCarico t;
    QVERIFY(t.apro());
    t.cella(2, 1, "50");
    t.tasto(Qt::Key_F2);
    QVERIFY(t.attendo());
    QVERIFY(t.s->ControlloCambiamenti());
    t.scelgo("PcConf", 1); // the throttle column goes
    QCOMPARE(t.griglia()->columnWidth(1), 0);
    QVERIFY(!t.s->ControlloCambiamenti());
    t.scelgo("TipoPC", 1); // and the whole grid
    QVERIFY(!t.griglia()->isVisibleTo(t.s));
    QVERIFY(!t.s->ControlloCambiamenti());
    t.scelgo("PcConf", 0);
    QVERIFY(t.s->ControlloCambiamenti());
}

void TstMpPienoCarico::listeSenzaScelta()
{
    BancoPienoCarico t;
    QVERIFY(t.apro());
    t.scrivo(6, "191"); // above its maximum: not tested while a list is bad
    // The list without a choice takes the focus (which clears its mark);
    // the fields are not tested.
    t.lista("PcConf")->setCurrentIndex(-1);
    t.tasto(Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), t.lista("PcConf"));
    QCOMPARE(StileEditor::sfondoDi(t.lista("TipoPC")), StileEditor::bianco());
    QCOMPARE(StileEditor::sfondoDi(t.campo(6)), StileEditor::bianco());
    QVERIFY(t.pulsante("Applica")->isEnabled());

    // Both without a choice: both marked, the type focused.
    t.lista("TipoPC")->setCurrentIndex(-1);
    t.campo(0)->setFocus(Qt::TabFocusReason);
    t.pulsante("Applica")->click();
    QCOMPARE(StileEditor::sfondoDi(t.lista("PcConf")), StileEditor::rosso());
    QCOMPARE(QApplication::focusWidget(), t.lista("TipoPC"));
    QVERIFY(t.ricevuti().size() == 16); // the load alone
}

void TstMpPienoCarico::campiBloccati()
{
    SemePienoCarico seme;
    seme.autoadattamento = 0;
    seme.modo = 0xFF; // the throttle thresholds shown
    BancoPienoCarico t(seme);
    QVERIFY(t.apro());
    for (int i : {2, 3}) {
        QLineEdit *w = t.campo(i);
        QCOMPARE(StileEditor::sfondoDi(w), StileEditor::nero());
        QCOMPARE(w->palette().color(QPalette::Text), StileEditor::verde());
        w->setFocus(Qt::TabFocusReason);
        QCOMPARE(StileEditor::sfondoDi(w), StileEditor::nero());
        QTest::keyClick(w, Qt::Key_Space);
        QTest::keyClicks(w, "77");
        QCOMPARE(w->text().trimmed(), i == 2 ? QString("200") : QString("150"));
        QTest::keyClick(w, Qt::Key_Return); // Enter still moves on
        QVERIFY(!w->hasFocus());
        QCOMPARE(StileEditor::sfondoDi(w), StileEditor::nero());
    }
    QCOMPARE(StileEditor::sfondoDi(t.campo(1)), StileEditor::bianco());
    QVERIFY(!t.pulsante("Applica")->isEnabled());
}

// With no throttle sensor and the entry mode 1 the throttle thresholds are
// hidden but enabled. The exit threshold read (10) is below the cut-off exit
// throttle (25): left alone it goes back with the bytes read; changed by code
// to another bad value it is refused, named in the status label since its
// red mark cannot be seen.
void TstMpPienoCarico::campoNascostoNonValido()
{
    SemePienoCarico seme;
    seme.modo = 0xFF;
    seme.limiteSuperiore = seme.limiteInferiore = 1023;
    seme.tpsUscita = 40; // 10, below the cut-off exit throttle (25)
    BancoPienoCarico t(seme);
    QVERIFY(t.apro());
    QVERIFY(!mostrata(t.campo(3)) && abilitata(t.campo(3)));
    t.scrivo(0, "3000");
    t.b.ecu.clearReceived();
    t.tasto(Qt::Key_F2);
    QVERIFY(t.attendo());
    QCOMPARE(t.segnalazione(), QString());
    QCOMPARE(t.ricevuti().size(), 12);
    QVERIFY(t.ricevuti().at(3).startsWith("02 8C 3A F1 57 00 AA 02 00 28 "));

    t.campo(3)->setText("20");
    t.s->pulsante("Applica")->setEnabled(true);
    t.b.ecu.clearReceived();
    t.tasto(Qt::Key_F2);
    QCOMPARE(StileEditor::sfondoDi(t.campo(3)), StileEditor::rosso());
    const QString etichetta = t.testo("MP_PienoCarico", "LABPARAMETRO.3");
    QVERIFY(!etichetta.isEmpty());
    QVERIFY2(t.segnalazione().startsWith(t.testo("SEGNALAZIONI", "SEGNALAZIONE_59")), qPrintable(t.segnalazione()));
    QVERIFY2(t.segnalazione().contains(etichetta), qPrintable(t.segnalazione()));
    QVERIFY(!t.segnalazione().contains(t.testo("MP_PienoCarico", "LABPARAMETRO.2")));
    QVERIFY(t.ricevuti().isEmpty());
    QVERIFY(t.pulsante("Applica")->isEnabled());
    // A still hidden field counts as a change once applied; a valid check
    // clears the text.
    t.campo(3)->setText("30");
    t.tasto(Qt::Key_F2);
    QVERIFY(t.attendo());
    QCOMPARE(t.segnalazione(), QString());
    QCOMPARE(t.ricevuti().size(), 12);
    QVERIFY(t.s->ControlloCambiamenti());
}

void TstMpPienoCarico::guasti_data()
{
    QTest::addColumn<int>("fase");      // 1 load, 2 apply, 3 exit
    QTest::addColumn<int>("rifiuto");   // status of the refusal; 0: no answer
    QTest::addColumn<QString>("testo"); // "ERR_03" (with "03H ") or a key of SEGNALAZIONI
    QTest::addColumn<bool>("scambio");  // Esci_Out in place of Esci
    QTest::newRow("load refused") << 1 << 3 << "ERR_03" << true;
    QTest::newRow("load time-out") << 1 << 0 << "SEGNALAZIONE_2" << true;
    QTest::newRow("apply refused") << 2 << 7 << "ERR_07" << false;
    QTest::newRow("apply time-out") << 2 << 0 << "SEGNALAZIONE_5" << false;
    QTest::newRow("exit refused") << 3 << 0xA5 << "ERR_99" << false;
    QTest::newRow("exit time-out") << 3 << 0 << "SEGNALAZIONE_5" << true;
}

void TstMpPienoCarico::guasti()
{
    QFETCH(int, fase);
    QFETCH(int, rifiuto);
    QFETCH(QString, testo);
    QFETCH(bool, scambio);
    BancoPienoCarico t;
    const auto guasto = [&](const QByteArray &lettera) { GuastoEcu(t.b.ecu, quint8(rifiuto), lettera); };
    if (fase == 1) {
        QVERIFY(t.e.pronta());
        // The fifth read goes wrong: the first four have filled their fields.
        int letture = 0;
        QObject::connect(&t.b.ecu, &SimulatedEcu::frameReceived, &t.b.ecu, [&](const QByteArray &) {
            if (++letture == 5)
                guasto("R");
        });
        t.s = t.e.apro<MP_PienoCarico>(2);
        QVERIFY(t.s);
        QVERIFY(t.attendo());
        QCOMPARE(t.campo(0)->text(), QString("2800"));
        QCOMPARE(t.campo(1)->text(), QString());
    } else {
        QVERIFY(t.apro());
        t.scrivo(0, "3000");
        if (fase == 2) {
            guasto("W");
            t.tasto(Qt::Key_F2);
        } else {
            t.tasto(Qt::Key_F2);
            QVERIFY(t.attendo());
            guasto("W");
            BancoPienoCarico::rispondo(0);
            t.tasto(Qt::Key_Escape);
        }
        QVERIFY(t.attendo());
    }
    const QString atteso = TestoGuasto(t.b.app, quint8(rifiuto), testo);
    QVERIFY(!t.chiuso());
    QCOMPARE(t.segnalazione(), atteso);
    QVERIFY(t.s->isEnabled());
    QCOMPARE(mostrata(t.pulsante("Esci_Out")), scambio);
    QCOMPARE(t.pulsante("Esci_Out")->isEnabled(), scambio);
    QCOMPARE(mostrata(t.pulsante("Esci")), !scambio);
    if (scambio) {
        for (const char *p : {"Applica", "Memorizza", "Ripristina"})
            QVERIFY2(!t.pulsante(p)->isEnabled(), p);
        t.tasto(Qt::Key_Escape); // Esc acts through Esci alone
        QVERIFY(!t.chiuso());
        t.pulsante("Esci_Out")->click();
        QVERIFY(t.chiuso());
    } else {
        // The buttons as APPLICA left them.
        QVERIFY(!t.pulsante("Applica")->isEnabled());
        QVERIFY(t.pulsante("Memorizza")->isEnabled());
    }
}

void TstMpPienoCarico::portaChiusa()
{
    BancoPienoCarico t;
    QVERIFY(t.e.pronta());
    t.b.app.Comunic().close();
    t.b.ecu.clearReceived();
    t.s = t.e.apro<MP_PienoCarico>(2);
    QVERIFY(t.s);
    QVERIFY(t.s->isEnabled());
    QVERIFY(!t.controllo("BoxPienoCarico")->isEnabled());
    QCOMPARE(t.campo(0)->text(), QString());
    QCOMPARE(t.lista("TipoPC")->currentIndex(), -1);
    QCOMPARE(t.b.app.link.RichiestaInCorso, qint16(-1));
    t.tasto(Qt::Key_Escape);
    QVERIFY(t.chiuso());
    QVERIFY(t.ricevuti().isEmpty());
}

QTEST_MAIN(TstMpPienoCarico)
#include "tst_mp_pienocarico.moc"
