// The normal-zone editor opens from the main menu and loads its values from
// the simulated ECU: the 17 reads in their order, and the fields, tool tips,
// list choice, map cells and partner limits they produce.

#include "EditorCaricato.h"
#include "editors/GrigliaCelle.h"
#include "editors/zones/MP_Normale.h"
#include "editors/zones/MappaLambda.h"
#include "core/ParametriCentralina.h"
#include "link/TabellaLotto.h"

namespace {

// The seeded ECU (tests/support/SeminaValori.cpp) as the screen shows it.
constexpr int Magro(int n) { return 80 + n; }
constexpr int Ricco(int n) { return 140 + n; }

QString campo(MP_Normale *s, int i)
{
    return s->campo("DatoNormale", i)->text();
}

} // namespace

class TstMpNormaleCarico : public QObject {
    Q_OBJECT
private slots:
    void tabellaSana();
    void diciassetteLetture();
    void valoriDelCaricamento_data();
    void valoriDelCaricamento();
    void mappaELimiti();
    void etichetteVive();
    void portaChiusa();
};

void TstMpNormaleCarico::tabellaSana()
{
    QCOMPARE(ErroriTabella(TabellaNormale()), QStringList());
    QCOMPARE(TabellaNormale().risposte(), 17);
}

void TstMpNormaleCarico::diciassetteLetture()
{
    BancoEditori b;
    QVERIFY(b.pronta());
    b.ricevuti();
    auto *s = b.apro<MP_Normale>(1);
    QVERIFY(s);
    QCOMPARE(b.app().schermate.nomeAttiva(), QString("MP_Normale"));
    QVERIFY(!b.app().schermate.caricata("MainLambda"));
    // While it loads: disabled, the reading text, code 11.
    QVERIFY(!s->isEnabled());
    QCOMPARE(s->Segnalazione()->text(), b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_1"));
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(11));
    QVERIFY(b.attendo(s));

    const QList<QByteArray> attese = {
        FrameLettura(0x015B, 1), FrameLettura(0x0092, 2), FrameLettura(0x010B, 1), FrameLettura(0x010A, 1),
        FrameLettura(0x010C, 1), FrameLettura(0x0090, 2), FrameLettura(0x0111, 1), FrameLettura(0x010D, 2),
        FrameLettura(0x010F, 2), FrameLettura(0xC112, 2), FrameLettura(0x0112, 8), FrameLettura(0x011A, 14),
        FrameLettura(0x015E, 40), FrameLettura(0x0186, 40), FrameLettura(0x01AE, 40), FrameLettura(0x01D6, 40),
        FrameLettura(0xC110, 2),
    };
    QCOMPARE(b.ricevuti(), attese);
    // The end of the batch: enabled, status emptied, nothing pending, no button on.
    QVERIFY(s->isEnabled());
    QCOMPARE(s->Segnalazione()->text(), QString());
    QCOMPARE(b.app().link.IndiceRisposta, qint16(-1));
    QVERIFY(!b.app().TimeOutReq.isActive());
    QVERIFY(s->caricamentoCompleto());
    for (const char *p : {"Applica", "Memorizza", "Ripristina"})
        QVERIFY2(!s->pulsante(p)->isEnabled(), p);
    QVERIFY(BancoEditori::visibile(s->pulsante("Esci")));
    QVERIFY(!BancoEditori::visibile(s->pulsante("Esci_Out")));
    QCOMPARE(b.finestra->windowTitle(), b.app().LeggoTestoLingua("MP_Normale", "CAPTION.0"));
}

// The fields, the list and the layout it chooses, by the probe type and the
// control type the ECU holds.
void TstMpNormaleCarico::valoriDelCaricamento_data()
{
    QTest::addColumn<int>("sonda");     // TipoSondaLambda byte
    QTest::addColumn<int>("tipo");      // TipoControlloNormale byte
    QTest::addColumn<int>("scelta");    // item of TipoNOR
    QTest::addColumn<QString>("magro"); // DatoNormale(5) as shown
    QTest::addColumn<QString>("ricco");
    // Probe 0: 10-bit values on the 0..255 scale (95 and 155 seeded).
    QTest::newRow("map, probe 0") << 0 << 0x00 << 0 << "95" << "155";
    QTest::newRow("fixed pair, probe 0, type 7") << 0 << 0x07 << 1 << "95" << "155";
    // Any other probe: the ECU's numbers as they are (381 and 622 stored).
    QTest::newRow("fixed pair, probe 3") << 3 << 0xFF << 1 << "381" << "622";
}

void TstMpNormaleCarico::valoriDelCaricamento()
{
    QFETCH(int, sonda);
    QFETCH(int, tipo);
    QFETCH(int, scelta);
    QFETCH(QString, magro);
    QFETCH(QString, ricco);
    EditorCaricato<MP_Normale> t(1, "DatoNormale", [&](SimulatedEcu &e) {
        e.setValue(0x015B, 1, quint32(sonda));
        e.setValue(0x0111, 1, quint32(tipo));
    });
    QVERIFY(t.s);
    MP_Normale *s = t.s;
    BancoEditori &b = t.b;

    // Fields: the values read in their format (the fields align them right).
    const QStringList attesi = {"5", "15", "20", "10", "115", magro, ricco};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(campo(s, i), attesi[i]);
    QVERIFY(s->campo("DatoNormale", 0)->alignment() & Qt::AlignRight);
    QCOMPARE(s->campo("DatoNormale", 0)->toolTip(), QString("0 - 50"));
    QCOMPARE(s->campo("DatoNormale", 1)->toolTip(), QString("1 - 30"));
    QCOMPARE(s->campo("DatoNormale", 4)->toolTip(), QString("40 - 190"));
    // The rich value (reply 1) is the lean field's maximum, the lean value
    // (reply 5) the rich field's minimum.
    QCOMPARE(s->campo("DatoNormale", 5)->toolTip(), "0 - " + ricco);
    QCOMPARE(s->campo("DatoNormale", 6)->toolTip(), magro + " - 255");

    auto &v = b.parametri().ValoriParametri;
    QCOMPARE(v.TipoSondaLambda.Letto, sonda == 0 ? 0.0 : 255.0);
    QCOMPARE(v.TipoSondaLambda.Modificato, -1.0); // read only
    QCOMPARE(v.TipoControlloNormale.Letto, double(scelta));
    QCOMPARE(v.PrimaFrequenzaControllo.Letto, 1000.0 / (65 * 1.024));
    QCOMPARE(v.PrimaFrequenzaControllo.Memorizzato, v.PrimaFrequenzaControllo.Letto);

    // The list shows the item, and the screen the map or the pair.
    QCOMPARE(s->lista("TipoNOR")->currentIndex(), scelta);
    QCOMPARE(s->lista("TipoNOR")->count(), 2);
    QCOMPARE(s->lista("TipoNOR")->itemText(1), b.app().LeggoTestoLingua("TIPONOR", "TIPONOR.1"));
    const bool mappa = scelta == 0;
    QCOMPARE(BancoEditori::visibile(s->Mappa()), mappa);
    QCOMPARE(s->Mappa()->isEnabled(), mappa);
    for (int i : {5, 6}) {
        QCOMPARE(BancoEditori::visibile(s->campo("DatoNormale", i)), !mappa);
        QCOMPARE(s->campo("DatoNormale", i)->isEnabled(), !mappa);
    }
    QCOMPARE(BancoEditori::visibile(s->findChild<QLabel *>("LabParametro(6)")), !mappa);
    // The colons of the threshold rows and the list's unit never show.
    QVERIFY(!BancoEditori::visibile(s->findChild<QLabel *>("DuePunti(6)")));
    QVERIFY(!BancoEditori::visibile(s->findChild<QLabel *>("Misura(5)")));
    // The choice equals the value read: APPLICA stays off.
    QVERIFY(!s->pulsante("Applica")->isEnabled());
}

void TstMpNormaleCarico::mappaELimiti()
{
    // Throttle breakpoint 3 as raw 1000.
    EditorCaricato<MP_Normale> t(1, "DatoNormale", [](SimulatedEcu &e) { e.setValue(0x0112 + 6, 2, 1000); });
    QVERIFY(t.s);
    MP_Normale *s = t.s;
    BancoEditori &b = t.b;
    GrigliaCelle *g = s->Mappa();
    QCOMPARE(g->rowCount(), 12);
    QCOMPARE(g->columnCount(), 10);

    // Throttle axis: both rows of each band, "> " and the highest in band 4;
    // raw 1000 shows as 249.
    const QStringList tps = {"30", "85", "140", "249"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(g->testo(11 - 2 * i, 0), tps[i]);
        QCOMPARE(g->testo(10 - 2 * i, 0), tps[i]);
    }
    QCOMPARE(g->testo(2, 0), QString("> 249"));
    QCOMPARE(g->testo(3, 0), QString("> 249"));
    // Engine-speed axis along row 1, "> " and the last in column 9.
    for (int j = 0; j < 7; ++j)
        QCOMPARE(g->testo(1, j + 2), QString::number(1000 * (j + 1)));
    QCOMPARE(g->testo(1, 9), QString("> 7000"));
    // Cells: n = 5j + k; lean in row 11 - 2k, rich in row 10 - 2k, column j + 2.
    for (int n = 0; n < 40; ++n) {
        const int j = n / 5, k = n % 5;
        QCOMPARE(g->testo(11 - 2 * k, j + 2), QString::number(Magro(n)));
        QCOMPARE(g->testo(10 - 2 * k, j + 2), QString::number(Ricco(n)));
        // Each lean cell is bounded by its rich partner and the other way round.
        QCOMPARE(b.parametri().DescrParametri.MappaLambdaMagro[n].Massimo, double(Ricco(n)));
        QCOMPARE(b.parametri().DescrParametri.MappaLambdaRicco[n].Minimo, double(Magro(n)));
    }
    QCOMPARE(b.parametri().ValoriParametri.AsseTpsMappaLambda[3].Letto, 249.0);
    // Headers, labels and their colours.
    QCOMPARE(g->testo(0, 0), b.app().LeggoTestoLingua("MP_Normale", "MAPPALAMBDA.1"));
    QCOMPARE(g->testo(0, 5), b.app().LeggoTestoLingua("MP_Normale", "MAPPALAMBDA.0"));
    QCOMPARE(g->testo(2, 1), QString("LR="));
    QCOMPARE(g->testo(11, 1), QString("LM="));
    QCOMPARE(g->columnSpan(0, 2), 8);
    QCOMPARE(g->rowSpan(4, 0), 2);
    QCOMPARE(g->sfondo(1, 4), StileEditor::ciano());
    QCOMPARE(g->sfondo(7, 0), StileEditor::ciano());
    QCOMPARE(g->sfondo(5, 1), StileEditor::grigio());
    QCOMPARE(g->sfondo(6, 6), StileEditor::bianco());
}

// Live frames write the live labels and the working zone of the active editor.
void TstMpNormaleCarico::etichetteVive()
{
    EditorCaricato<MP_Normale> t(1, "DatoNormale", [](SimulatedEcu &e) {
        e.setEngineSpeed(2350);
        e.setZone(2);
    });
    QVERIFY(t.s);
    MP_Normale *s = t.s;
    BancoEditori &b = t.b;
    QTRY_COMPARE(s->findChild<QLabel *>("Dato(0)")->text(), QString("2350"));
    QTRY_COMPARE(s->findChild<QLabel *>("ZonaLavoro")->text(), b.app().LeggoTestoLingua("ZONE", "ZONA.2"));
    b.ecu().setZone(9);
    QTRY_COMPARE(s->findChild<QLabel *>("ZonaLavoro")->text(), b.app().LeggoTestoLingua("ZONE", "ZONA.99"));
}

// With the port closed nothing is read: the frame is disabled, the fields
// empty, and ESCI closes at once.
void TstMpNormaleCarico::portaChiusa()
{
    BancoEditori b(0.1, false);
    auto *s = qobject_cast<MP_Normale *>(b.app().schermate.apri("MP_Normale"));
    QVERIFY(s);
    QVERIFY(s->isEnabled());
    QVERIFY(!s->findChild<QWidget *>("BoxNormale")->isEnabled());
    QCOMPARE(campo(s, 0), QString());
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(-1));
    QVERIFY(b.ecu().receivedFrames().isEmpty());
    QCOMPARE(b.parametri().ValoriParametri.PosizioneMotorino.Letto, -1.0);
    RisponditoreBox nessuna(2); // Cancel, should a question come
    QTest::mouseClick(s->pulsante("Esci"), Qt::LeftButton);
    QVERIFY(!b.app().schermate.caricata("MP_Normale"));
    QVERIFY(b.app().schermate.caricata("MainLambda"));
    QVERIFY(nessuna.testi.isEmpty());
}

QTEST_MAIN(TstMpNormaleCarico)
#include "tst_mpnormale_carico.moc"
