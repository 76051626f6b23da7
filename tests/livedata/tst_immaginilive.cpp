// Pictures of the two live screens in the middle of an engine sweep, written
// to the build folder's screenshots/ for review.

#include "BancoLive.h"

class TstImmaginiLive : public QObject {
    Q_OBJECT
private slots:
    void strumenti();
    void grafici();
};

void TstImmaginiLive::strumenti()
{
    BancoLive b;
    QVERIFY(b.pronta(20));
    b.finestra->resize(1100, 820);
    b.ecu().setEngineSweep(800, 6200, 60);
    Strumenti *s = b.aproStrumenti();
    QVERIFY(s && b.attendo(s));
    QTRY_VERIFY_WITH_TIMEOUT(Testo(s, "DatoCanale(2)").toInt() > 3000, 60000);
    QVERIFY(b.finestra->grab().save(CartellaImmagini() + "/Strumenti.png"));
}

void TstImmaginiLive::grafici()
{
    BancoLive b;
    b.finestra->resize(1100, 820);
    Grafici *g = b.aproGraficiInGiro("[GRAFICI]\r\nGrafico_1=2\r\nGrafico_2=3\r\nGrafico_3=4\r\nGrafico_4=5\r\n", 60);
    QVERIFY(g);
    QVERIFY(BancoEditori::attendoChe([&] { return g->motore().ContatoreGrafici >= 150; }, 60000));
    QVERIFY(b.finestra->grab().save(CartellaImmagini() + "/Grafici.png"));
    // With two charts, stacked.
    QTest::mouseClick(g->DatiMot(1), Qt::LeftButton);
    QTest::mouseClick(g->DatiMot(2), Qt::LeftButton);
    QVERIFY(b.finestra->grab().save(CartellaImmagini() + "/Grafici_due.png"));
}

QTEST_MAIN(TstImmaginiLive)
#include "tst_immaginilive.moc"
