// The chart engine: axis scaling, the moving sample window, charts put on and
// taken off, their layout, their storage in the settings file, freezing.

#include "CartellaProva.h"
#include "core/Applicazione.h"
#include "core/Lingua.h"
#include "livedata/Canali.h"
#include "livedata/GraficoCanale.h"
#include "livedata/MotoreGrafici.h"
#include "livedata/ScalaAsse.h"
#include "platform/PrivateProfile.h"

#include <QLineSeries>
#include <QtTest>

namespace {
// A program folder, its channel table and an engine with four charts.
struct Banco {
    // Writes the settings file into the test folder before the program path is set and the tables
    // are read, so every reading sees it. The four charts start hidden and are handed to the
    // engine by slot, so its layout decides which ones show.
    explicit Banco(const QByteArray &ini = {})
    {
        cartella.scrivi("VORNTELLAN.INI", ini);
        app.PercorsoProgramma = cartella.percorso();
        LeggoLingua(app);
        LeggoParametriCanali(app);
        for (int n = 0; n < MotoreGrafici::Grafici; ++n) {
            grafici[n] = new GraficoCanale(&area);
            grafici[n]->hide();
            motore.grafici[n] = grafici[n];
        }
        area.resize(1000, 700);
        motore.AzzeroScaleGrafici();
        // Width 1000, panel top 40 and height 660: these are the figures behind the rectangles
        // that disposizione_data expects.
        motore.CalcoloPosizioni(1000, 40, 660);
    }
    // One refresh with these values of the panel's channels (2 .. 11).
    void campione(double giri, double tps = 10)
    {
        app.ecu.DatiCentralina[0].Valori[2] = giri;
        app.ecu.DatiCentralina[0].Valori[3] = tps;
        // Set again on each call, because a frozen refresh leaves the flag false, as
        // bloccoESblocco checks.
        app.ecu.DatiValidi = true;
        motore.Aggiorno();
    }
    QByteArray chiave(int n) const
    {
        // Grafico_n holds slot n − 1. The default "?" tells a missing key apart from a stored
        // "-1".
        return PrivateProfile::getString(app.fileImpostazioni(), "GRAFICI", "Grafico_" + QByteArray::number(n), "?");
    }
    QList<int> canali() const
    {
        QList<int> c;
        // Slot order, with -1 for a slot that holds no channel, which is the form the expected
        // lists use.
        for (const CasellaGrafico &g : motore.caselleGrafici)
            c << g.NumeroCanale;
        return c;
    }
    CartellaProva cartella;
    Applicazione app;
    // Parent of the four charts, so it deletes them. It is never shown, which is why visibility is
    // checked with isVisibleTo(&area) rather than isVisible.
    QWidget area;
    GraficoCanale *grafici[4]{};
    // Declared after app, so app is already built when the engine is constructed from it.
    MotoreGrafici motore{app};
};
}

class TstMotoreGrafici : public QObject {
    Q_OBJECT
private slots:
    void scalaAsse_data();
    void scalaAsse();
    void finestraSiMuove();
    void graficoSegueIlCampione();
    void canaliAggiuntiETolti();
    void disposizione_data();
    void disposizione();
    void ripristino_data();
    void ripristino();
    void bloccoESblocco();
    void testiPannello_data();
    void testiPannello();
};

void TstMotoreGrafici::scalaAsse_data()
{
    QTest::addColumn<double>("mn");
    QTest::addColumn<double>("mx");
    QTest::addColumn<int>("margine");
    QTest::addColumn<int>("divisioni");
    QTest::addColumn<int>("minimo");
    QTest::addColumn<int>("massimo");
    // In every row the resulting scale contains mn..mx with room added on both sides. The constant
    // 850 still gets a span, 846..856.
    QTest::newRow("10..200") << 10.0 << 200.0 << 2 << 10 << 1 << 211;
    QTest::newRow("constant 850") << 850.0 << 850.0 << 2 << 10 << 846 << 856;
    QTest::newRow("0..255") << 0.0 << 255.0 << 2 << 10 << -12 << 268;
    QTest::newRow("850 and one 900") << 850.0 << 900.0 << 2 << 10 << 846 << 906;
    // (50 + 2) / 10 + 1 = 6.2 -> 6; a half goes to the even neighbour: 2.5 -> 2.
    QTest::newRow("half to even") << 0.0 << 15.0 << 0 << 10 << -2 << 18;
    QTest::newRow("negative") << -100.0 << -20.0 << 2 << 10 << -104 << -14;
    QTest::newRow("sample axis") << 0.0 << 200.0 << 20 << 6 << -43 << 245;
    // Zero divisions still gives a scale: 0..10 becomes 0..11.
    QTest::newRow("no divisions") << 0.0 << 10.0 << 0 << 0 << 0 << 11;
}

void TstMotoreGrafici::scalaAsse()
{
    QFETCH(double, mn);
    QFETCH(double, mx);
    QFETCH(int, margine);
    QFETCH(int, divisioni);
    QFETCH(int, minimo);
    QFETCH(int, massimo);
    const ScalaAsse s = CalcoloScalaAsse(mn, mx, margine, divisioni);
    QCOMPARE(s.minimo, minimo);
    QCOMPARE(s.massimo, massimo);
}

void TstMotoreGrafici::finestraSiMuove()
{
    Banco b;
    // CanaleInG returns true when it puts a channel on or takes it off, and false when it refuses.
    // Engine speed takes chart 0, the first free one.
    QVERIFY(b.motore.CanaleInG(2, false));
    // Samples 0 .. 200 fill the first window; engine speed 850 but one 900 at 60.
    for (int i = 0; i <= 200; ++i)
        b.campione(i == 60 ? 900 : 850, i);
    const Canale &x = b.app.Canali[0];
    QCOMPARE(x.MinimoScala, 0);
    QCOMPARE(x.MassimoScala, 200);
    QCOMPARE(b.app.Canali[2].MinimoScala, 846);
    QCOMPARE(b.app.Canali[2].MassimoScala, 906);
    QCOMPARE(b.grafici[0]->minimoX(), 0.0);
    QCOMPARE(b.grafici[0]->massimoX(), 200.0);

    // Sample 201 moves the window to 40..240; every panel channel's range is
    // taken again from samples 40 .. 201 (the throttle there: 40 .. 201).
    b.campione(850, 201);
    QCOMPARE(x.MinimoScala, 40);
    QCOMPARE(x.MassimoScala, 240);
    QCOMPARE(b.app.Canali[3].MinimoTrovato, 40.0);
    QCOMPARE(b.app.Canali[3].MassimoTrovato, 201.0);
    QCOMPARE(b.grafici[0]->minimoX(), 40.0);
    QCOMPARE(b.grafici[0]->massimoX(), 240.0);
    QCOMPARE(b.app.Canali[0].MinimoApplicato, 40);

    // 40 samples later the 900 has left the window: 846..856 again.
    for (int i = 202; i <= 241; ++i)
        b.campione(850, i);
    QCOMPARE(x.MinimoScala, 80);
    QCOMPARE(x.MassimoScala, 280);
    QCOMPARE(b.app.Canali[2].MinimoScala, 846);
    QCOMPARE(b.app.Canali[2].MassimoScala, 856);
    QCOMPARE(b.grafici[0]->minimoY(), 846.0);
    QCOMPARE(b.grafici[0]->massimoY(), 856.0);
    // The window is the 201 newest samples.
    QCOMPARE(b.motore.campioniGrafici[b.motore.UltimoCampioneGrafici].Contatore, 241);
    QCOMPARE(b.motore.campioniGrafici[(b.motore.UltimoCampioneGrafici + 1) % 201].Contatore, 41);
}

void TstMotoreGrafici::graficoSegueIlCampione()
{
    Banco b;
    for (int i = 0; i < 5; ++i)
        b.campione(1000 + i);
    // A chart added later is replayed from the window, then follows each refresh.
    QVERIFY(b.motore.CanaleInG(2, false));
    QLineSeries *s = b.grafici[0]->serie();
    QCOMPARE(s->count(), 5);
    // x is the sample number from 0 and y the engine speed: the fifth call gave 1004 at x 4.
    QCOMPARE(s->at(4), QPointF(4, 1004));
    b.campione(2000);
    QCOMPARE(s->count(), 6);
    QCOMPARE(s->at(5), QPointF(5, 2000));
    QCOMPARE(b.grafici[0]->titoloY(), b.motore.CreoEtichettaCanale(2));
    QVERIFY(b.grafici[0]->titoloY().startsWith(b.app.Canali[2].Nome.trimmed()));
    // The status byte (1), the zone (7) and the supply state (10) never go on a chart.
    for (int c : {1, 7, 10, -1, 16, 99})
        QVERIFY(!b.motore.CanaleInG(c, false));
}

void TstMotoreGrafici::canaliAggiuntiETolti()
{
    Banco b;
    for (int c : {2, 3, 4, 5})
        QVERIFY(b.motore.CanaleInG(c, false));
    QCOMPARE(b.canali(), (QList<int>{2, 3, 4, 5}));
    // All four taken: a fifth channel waits.
    QVERIFY(!b.motore.CanaleInG(6, false));
    // InGrafico is 0 for a channel off the charts and -1 for one on them.
    QCOMPARE(b.app.Canali[6].InGrafico, 0);
    // Taking one off frees its chart, which the next channel takes; the keys follow.
    QVERIFY(b.motore.CanaleInG(3, false));
    // Channel 3 was on slot 1, so its key Grafico_2 is rewritten to -1 as soon as it leaves.
    QCOMPARE(b.chiave(2), QByteArray("-1"));
    QVERIFY(!b.grafici[1]->isVisibleTo(&b.area));
    // The freed slot 1 is taken, not the end of the list, so the order becomes 2, 6, 4, 5.
    QVERIFY(b.motore.CanaleInG(6, false));
    QCOMPARE(b.canali(), (QList<int>{2, 6, 4, 5}));
    QCOMPARE(b.chiave(2), QByteArray("6"));
    QCOMPARE(b.app.Canali[6].InGrafico, -1);
    QCOMPARE(b.app.Canali[3].InGrafico, 0);
    // Clicking the engine speed twice: on, then off, the key back to -1.
    QVERIFY(b.motore.CanaleInG(2, false));
    QCOMPARE(b.chiave(1), QByteArray("-1"));
}

void TstMotoreGrafici::disposizione_data()
{
    QTest::addColumn<QList<int>>("canali");
    QTest::addColumn<QList<QRect>>("rettangoli"); // per chart slot; null = hidden
    // Area 1000 wide, panel from 40 for 660: entry 0 (180,40 817x660),
    // 1 (180,373 817x327), 2 (590,40 408x327), 3 (590,373 408x327).
    const QRect nessuno;
    QTest::newRow("one fills the area") << QList<int>{-1, 5, -1, -1}
                                        << QList<QRect>{nessuno, QRect(180, 40, 817, 660), nessuno, nessuno};
    // Shown charts take places in slot order, skipping empty slots. Heights 327 + 6 + 327 = 660,
    // so the lower row ends at 40 + 660 = 700.
    QTest::newRow("two stacked") << QList<int>{-1, 5, -1, 3}
                                 << QList<QRect>{nessuno, QRect(180, 40, 817, 327), nessuno, QRect(180, 373, 817, 327)};
    QTest::newRow("three in the grid") << QList<int>{2, 5, -1, 3}
                                       << QList<QRect>{QRect(180, 40, 408, 327), QRect(180, 373, 408, 327), nessuno,
                                                       QRect(590, 373, 408, 327)};
}

void TstMotoreGrafici::disposizione()
{
    QFETCH(QList<int>, canali);
    QFETCH(QList<QRect>, rettangoli);
    // Slots 0..3 go to keys Grafico_1..Grafico_4, matching what chiave reads back.
    QByteArray ini = "[GRAFICI]\r\n";
    for (int n = 0; n < 4; ++n)
        ini += "Grafico_" + QByteArray::number(n + 1) + "=" + QByteArray::number(canali[n]) + "\r\n";
    Banco b(ini);
    // Reads the stored keys, puts the channels back on their slots and lays the charts out.
    b.motore.RipristinoGrafici();
    QCOMPARE(b.canali(), canali);
    for (int n = 0; n < 4; ++n) {
        QCOMPARE(b.grafici[n]->isVisibleTo(&b.area), !rettangoli[n].isNull());
        if (!rettangoli[n].isNull())
            QCOMPARE(b.grafici[n]->geometry(), rettangoli[n]);
    }
}

void TstMotoreGrafici::ripristino_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QList<int>>("canali");
    QTest::addColumn<QByteArray>("chiave1"); // Grafico_1 afterwards
    QTest::newRow("one stored on slot 1") << QByteArray("Grafico_1=-1\r\nGrafico_2=5\r\n")
                                          << QList<int>{-1, 5, -1, -1} << QByteArray("-1");
    // A channel stored twice goes on no slot, and key 1 is rewritten to -1. Keys outside the
    // table, not numbers, or naming refused channels stay as written, as the other rows show.
    QTest::newRow("same channel twice") << QByteArray("Grafico_1=5\r\nGrafico_3=5\r\n")
                                        << QList<int>{-1, -1, -1, -1} << QByteArray("-1");
    QTest::newRow("outside the table") << QByteArray("Grafico_1=16\r\nGrafico_2=-7\r\nGrafico_3=40000\r\nGrafico_4=2\r\n")
                                       << QList<int>{-1, -1, -1, 2} << QByteArray("16");
    QTest::newRow("not a number") << QByteArray("Grafico_1=abc\r\nGrafico_2=3\r\n")
                                  << QList<int>{-1, 3, -1, -1} << QByteArray("abc");
    QTest::newRow("refused channels") << QByteArray("Grafico_1=1\r\nGrafico_2=7\r\nGrafico_3=10\r\n")
                                      << QList<int>{-1, -1, -1, -1} << QByteArray("1");
    QTest::newRow("all four") << QByteArray("Grafico_1=2\r\nGrafico_2=3\r\nGrafico_3=4\r\nGrafico_4=6\r\n")
                              << QList<int>{2, 3, 4, 6} << QByteArray("2");
}

void TstMotoreGrafici::ripristino()
{
    QFETCH(QByteArray, ini);
    QFETCH(QList<int>, canali);
    QFETCH(QByteArray, chiave1);
    Banco b("[GRAFICI]\r\n" + ini);
    b.motore.RipristinoGrafici();
    QCOMPARE(b.canali(), canali);
    QCOMPARE(b.chiave(1), chiave1);
    // Every channel of the table is checked: -1 exactly for those placed on a slot, 0 for all
    // others.
    for (int c = 0; c < 16; ++c)
        QCOMPARE(b.app.Canali[c].InGrafico, qint16(canali.contains(c) ? -1 : 0));
}

void TstMotoreGrafici::bloccoESblocco()
{
    Banco b;
    QVERIFY(b.motore.CanaleInG(3, false));
    for (int i = 0; i < 10; ++i)
        b.campione(900, i);
    b.motore.GraficiBloccati = true;
    // Frozen: the previous sample follows, no point is added, the window stands.
    b.campione(900, 77);
    // The new values land in DatiCentralina[1] and the valid flag is cleared, so nothing is
    // recorded. ContatoreGrafici stays at 9, the last of samples 0..9.
    QCOMPARE(b.app.ecu.DatiCentralina[1].Valori[3], 77.0);
    QVERIFY(!b.app.ecu.DatiValidi);
    QCOMPARE(b.grafici[0]->serie()->count(), 10);
    QCOMPARE(b.motore.ContatoreGrafici, 9.0);
    // A chart added while frozen shows the frozen window.
    QVERIFY(b.motore.CanaleInG(2, false));
    QCOMPARE(b.grafici[1]->serie()->count(), 10);

    // Unfreezing empties the series and sets the counter to -1, so the next sample is numbered 0.
    // The channels keep their slots and the throttle's scale goes back to 0..100.
    b.motore.Sblocco();
    QVERIFY(!b.motore.GraficiBloccati);
    QCOMPARE(b.grafici[0]->serie()->count(), 0);
    QCOMPARE(b.motore.ContatoreGrafici, -1.0);
    QCOMPARE(b.app.Canali[3].InGrafico, qint16(-1));
    QCOMPARE(b.app.Canali[3].MassimoScala, 100);
    QCOMPARE(b.grafici[0]->massimoY(), 100.0);
    QCOMPARE(b.canali(), (QList<int>{3, 2, -1, -1}));
    b.campione(900, 12);
    // Channel 3, the throttle, is on chart 0, so the point is (0, 12).
    QCOMPARE(b.grafici[0]->serie()->at(0), QPointF(0, 12));
}

void TstMotoreGrafici::testiPannello_data()
{
    QTest::addColumn<int>("canale");
    QTest::addColumn<double>("valore");
    QTest::addColumn<QString>("sezione");
    QTest::addColumn<QString>("chiave"); // empty: the number itself
    QTest::newRow("mixture lean") << 6 << 0.0 << "CARBURAZIONE" << "CARBURAZIONE.0";
    QTest::newRow("mixture 85") << 6 << 85.0 << "CARBURAZIONE" << "CARBURAZIONE.1";
    // 86 is none of the mixture values with a key of its own here, so it takes the .99 text, as
    // zone 6, enrichment 2 and supply 2 do.
    QTest::newRow("mixture 86") << 6 << 86.0 << "CARBURAZIONE" << "CARBURAZIONE.99";
    QTest::newRow("mixture rich") << 6 << 255.0 << "CARBURAZIONE" << "CARBURAZIONE.2";
    QTest::newRow("zone 3") << 7 << 3.0 << "ZONE" << "ZONA.3";
    QTest::newRow("zone 6") << 7 << 6.0 << "ZONE" << "ZONA.99";
    QTest::newRow("enrichment 1") << 8 << 1.0 << "POMPATA" << "POMPATA.1";
    QTest::newRow("enrichment 2") << 8 << 2.0 << "POMPATA" << "POMPATA.99";
    QTest::newRow("supply 1") << 10 << 1.0 << "ALIMENTAZIONE" << "TIPO.1";
    QTest::newRow("supply 2") << 10 << 2.0 << "ALIMENTAZIONE" << "TIPO.99";
    // Engine speed has no text key: the number itself is shown, 2480.4 as "2480".
    QTest::newRow("engine speed") << 2 << 2480.4 << "" << "";
}

void TstMotoreGrafici::testiPannello()
{
    QFETCH(int, canale);
    QFETCH(double, valore);
    QFETCH(QString, sezione);
    QFETCH(QString, chiave);
    Banco b;
    const TestoPannello t = b.motore.TestoValore(canale, valore);
    if (chiave.isEmpty()) {
        // Only the text is checked for a plain number.
        QCOMPARE(t.testo, QStringLiteral("2480"));
        return;
    }
    // Checked non-empty first, so an absent text cannot pass by matching another absent text.
    QVERIFY(!b.app.LeggoTestoLingua(sezione, chiave).isEmpty());
    QCOMPARE(t.testo, b.app.LeggoTestoLingua(sezione, chiave));
    // Only the supply state is coloured: green for 1, yellow for any other value tested.
    QCOMPARE(t.colorato, canale == 10);
    if (canale == 10)
        QCOMPARE(t.sfondo, valore == 1 ? QColor(0, 255, 0) : QColor(255, 255, 0));
}

QTEST_MAIN(TstMotoreGrafici)
#include "tst_motoregrafici.moc"
