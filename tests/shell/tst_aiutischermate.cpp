// The helpers screens share: child placement, numbers with a decimal comma,
// captions, list search, unloading by name, and the blocking pause.

#include "ProvaShell.h"
#include "platform/Colori.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTimer>

// Only the unloading and placement tests build a ProvaShell program; the others call the helpers
// directly.
class TestAiutiSchermate : public QObject {
    Q_OBJECT
private slots:
    void leggoNumero_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<double>("valore");
        // A comma is read as the decimal point, but only the first one, and a point is accepted
        // too, so '1,5,3' and '1.5,3' both give 1.5.
        QTest::newRow("12,5") << "12,5" << 12.5;
        QTest::newRow("12.5") << "12.5" << 12.5;
        QTest::newRow("1,5,3: first comma only") << "1,5,3" << 1.5;
        QTest::newRow("1.5,3") << "1.5,3" << 1.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("abc") << "abc" << 0.0;
        QTest::newRow("12abc") << "12abc" << 12.0;
        QTest::newRow("-3") << "-3" << -3.0;
        // White space anywhere is dropped before reading, so ' 1 2 , 5 ' gives 12.5; this differs
        // from Vb::val, where a blank ends the number.
        QTest::newRow("blanks anywhere") << " 1 2 , 5 " << 12.5;
        QTest::newRow("tab and line feed") << "\t-0,\n25" << -0.25;
        // The exponent is read after the comma is taken as the point: '1,5E2' gives 150.
        QTest::newRow("exponent") << "1,5E2" << 150.0;
        QTest::newRow("right-aligned field") << "     700" << 700.0;
        QTest::newRow(",5") << ",5" << 0.5;
    }

    void leggoNumero()
    {
        QFETCH(QString, testo);
        QFETCH(double, valore);
        QCOMPARE(LeggoNumero(testo), valore);
    }

    // An entry passes the numeric test only when it is read as the number it
    // shows: the test and the reading skip the same white space.
    void numeroAccettatoEVeroNumero_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("numerico");
        QTest::addColumn<double>("valore");
        QTest::newRow("pasted carriage return") << "\r2" << false << 0.0;
        QTest::newRow("no-break space") << QStringLiteral("\u00A05") << false << 0.0;
        // The reading still finds 7 after the trailing carriage return, but the numeric test
        // refuses the text, so no entry passes with a value other than the one it shows.
        QTest::newRow("trailing carriage return") << "7\r" << false << 7.0;
        QTest::newRow("blank, tab, line feed around") << " \t\n12\n " << true << 12.0;
        QTest::newRow("right-aligned field") << "    -3.5" << true << -3.5;
        // Four hundred digits pass the numeric test yet overflow a double, reading as infinity
        // with the sign of the text.
        QTest::newRow("too large for a double") << QString(400, u'9') << true << qInf();
        QTest::newRow("too large, negative") << "-1" + QString(400, u'0') << true << -qInf();
    }

    void numeroAccettatoEVeroNumero()
    {
        QFETCH(QString, testo);
        QFETCH(bool, numerico);
        QFETCH(double, valore);
        QCOMPARE(Vb::isNumeric(testo), numerico);
        QCOMPARE(LeggoNumero(testo), valore);
    }

    void tolgoAmpersand_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("&File") << "&File" << "File";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("doubled") << "Fuel && air" << "Fuel  air";
        QTest::newRow("none") << "Charts" << "Charts";
    }

    void tolgoAmpersand()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        QCOMPARE(TolgoAmpersand(testo), atteso);
    }

    void cercoInLista_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("da");
        QTest::addColumn<int>("atteso");
        // The match ignores case and a trailing blank, and must cover a whole entry: 'COM11' is
        // not taken as 'COM1' and finds nothing.
        QTest::newRow("com3 and a blank") << "com3 " << 0 << 2;
        QTest::newRow("COM10") << "COM10" << 0 << 9;
        QTest::newRow("COM11") << "COM11" << 0 << -1;
        // The search starts at da, so a start past the match or past the end finds nothing.
        QTest::newRow("from after it") << "COM3" << 3 << -1;
        QTest::newRow("from itself") << "COM3" << 2 << 2;
        QTest::newRow("start beyond the end") << "COM1" << 12 << -1;
        // Empty text matches no entry, not the first one.
        QTest::newRow("empty text") << "" << 0 << -1;
    }

    void cercoInLista()
    {
        QFETCH(QString, testo);
        QFETCH(int, da);
        QFETCH(int, atteso);
        // The same ten entries, COM1 to COM10, go into a combo box, a list widget and a string
        // list, so that the three overloads must agree.
        QComboBox combo;
        QListWidget lista;
        QStringList voci;
        for (int i = 1; i <= 10; ++i)
            voci << QString("COM%1").arg(i);
        combo.addItems(voci);
        lista.addItems(voci);
        QCOMPARE(CercoInLista(testo, combo, da, -1), atteso);
        QCOMPARE(CercoInLista(testo, lista, da, -1), atteso);
        QCOMPARE(CercoInLista(testo, voci, da, -1), atteso);
        // The last argument is returned when nothing matches: -1 in the calls above, 7 here.
        QCOMPARE(CercoInLista(testo, voci, da, 7), atteso < 0 ? 7 : atteso);
    }

    void scaricoFormPerNome()
    {
        ProvaShell p;
        RegistroFinte(p.app, {"T_Giri", "T_TPS"});
        QPointer<Schermata> giri = p.app.schermate.apri("T_Giri");
        QPointer<Schermata> tps = p.app.schermate.apri("T_TPS");
        // Counting scaricataSchermata shows whether each call unloaded nothing or one screen.
        QSignalSpy scaricate(&p.app.schermate, &RegistroSchermate::scaricataSchermata);

        // Not loaded, or in lower case: nothing happens.
        ScaricoFormPerNome(p.app, "T_LAMBDA");
        ScaricoFormPerNome(p.app, "t_giri");
        // Even the exact registered spelling unloads nothing; only the upper-case 'T_GIRI'
        // matches.
        ScaricoFormPerNome(p.app, "T_Giri");
        QCOMPARE(scaricate.size(), 0);
        QVERIFY(p.app.schermate.caricata("T_Giri"));

        ScaricoFormPerNome(p.app, "T_GIRI");
        QCOMPARE(scaricate.size(), 1);
        QVERIFY(!p.app.schermate.caricata("T_Giri"));
        QVERIFY(p.app.schermate.caricata("T_TPS"));
        // The object may be deleted only once events run, so QTRY_VERIFY waits for the pointer to
        // clear; the other screen stays alive.
        QTRY_VERIFY(!giri);
        QVERIFY(tps);
    }

    void attendoNonGestisceEventi()
    {
        bool scattato = false;
        QTimer::singleShot(0, [&] { scattato = true; });
        QElapsedTimer orologio;
        orologio.start();
        Attendo(0.15);
        QVERIFY(orologio.elapsed() >= 150);
        // The timer was due long ago, but no event ran during the pause.
        QVERIFY(!scattato);
        QTRY_VERIFY(scattato);

        // A zero, negative or NaN pause returns at once; the 100 ms bound leaves time for
        // scheduling.
        orologio.restart();
        Attendo(0);
        Attendo(-1);
        Attendo(std::numeric_limits<double>::quiet_NaN());
        QVERIFY(orologio.elapsed() < 100);
    }

    void dimensionoFinestra_data()
    {
        QTest::addColumn<int>("extra");
        QTest::newRow("0") << 0;
        QTest::newRow("-300: taller") << -300;
        QTest::newRow("toolbar 480") << 480;
    }

    // The screen sits at the frame's top-left, 80 twips narrower than the message box and 100
    // twips plus extra above its top; with -300 that is box top + 200.
    void dimensionoFinestra()
    {
        QFETCH(int, extra);
        ProvaShell p;
        RegistroFinte(p.app, {"Grafici"});
        Schermata *s = p.app.schermate.carica("Grafici");
        DimensionoFinestra(*s, extra);
        s->mostra();
        QTRY_VERIFY(s->isVisible());
        const QFrame *box = p.finestra->BoxMessaggi();
        QCOMPARE(s->parentWidget()->pos(), QPoint(0, 0));
        QCOMPARE(s->width(), box->width() - Twips::px(80));
        QCOMPARE(s->height(), box->y() - Twips::px(100) - Twips::px(extra));
        if (extra == -300)
            QCOMPARE(s->height(), box->y() + Twips::px(200));

        // Placed again once shown: the frame follows at once.
        DimensionoFinestra(*s, 0);
        QCOMPARE(s->height(), box->y() - Twips::px(100));
    }
};

QTEST_MAIN(TestAiutiSchermate)
#include "tst_aiutischermate.moc"
