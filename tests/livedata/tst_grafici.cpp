// The charts screen against the simulated ECU revving through a sweep: charts
// restored from the settings file, channels put on and taken off by clicks on
// the panel, the window moving, freezing and unfreezing, the toolbar, menus
// and keys.

#include "BancoLive.h"
#include "RisponditoreBox.h"
#include "TestiTagliati.h"
#include "platform/PrivateProfile.h"
#include "shell/SceltaLingua.h"

#include <QListWidget>

namespace {
QByteArray Chiave(BancoLive &b, int n)
{
    return PrivateProfile::getString(b.app().fileImpostazioni(), "GRAFICI", "Grafico_" + QByteArray::number(n), "?");
}
}

class TstGrafici : public QObject {
    Q_OBJECT
private slots:
    void ripristinoEClic();
    void finestraCheSiMuove();
    void bloccoESblocco();
    void tastiEMenu();
    void esciDaTastiera_data();
    void esciDaTastiera();
    void portaPersa();
    void testiInteri_data();
    void testiInteri();
    void nomiNellaLinguaScelta();
};

void TstGrafici::ripristinoEClic()
{
    BancoLive b;
    b.scrivoIni("[GRAFICI]\r\nGrafico_1=-1\r\nGrafico_2=3\r\nGrafico_3=99\r\nGrafico_4=-1\r\n");
    QVERIFY(b.pronta());
    Grafici *g = b.aproGrafici();
    QVERIFY(g);
    QVERIFY(!b.menu());
    // No request: the charts only listen.
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(-1));
    QVERIFY(g->VisDati().isActive());

    // The throttle alone on chart slot 1, filling the area right of the panel;
    // channel 99 leaves its chart free.
    MotoreGrafici &m = g->motore();
    QCOMPARE(m.caselleGrafici[1].NumeroCanale, qint16(3));
    QCOMPARE(m.GraficiOccupati(), 1);
    GraficoCanale *tps = g->GraficoCanaleN(1);
    QVERIFY(BancoEditori::visibile(tps));
    QCOMPARE(tps->geometry(), m.posizioniGrafici[0]);
    QCOMPARE(tps->geometry().left(), qRound(0.18 * g->area()->width()));
    QVERIFY(m.posizioniGrafici[0].left() > g->BoxDati()->geometry().right());
    QCOMPARE(Chiave(b, 3), QByteArray("99"));

    // Panel: eight boxes shown, under their channel captions.
    int mostrati = 0;
    for (int i = 0; i < 16; ++i)
        mostrati += BancoEditori::visibile(g->DatiMot(i));
    QCOMPARE(mostrati, 8);
    QCOMPARE(g->LabMot(0)->text(), m.CreoEtichettaCanale(2));

    // A click on the engine speed puts it on the first free chart; the two stack.
    QTest::mouseClick(g->DatiMot(0), Qt::LeftButton);
    QCOMPARE(m.caselleGrafici[0].NumeroCanale, qint16(2));
    QCOMPARE(Chiave(b, 1), QByteArray("2"));
    QCOMPARE(g->GraficoCanaleN(0)->geometry().topLeft(), m.posizioniGrafici[0].topLeft());
    QCOMPARE(tps->geometry().topLeft(), m.posizioniGrafici[1].topLeft());
    QCOMPARE(tps->geometry().size(), m.posizioniGrafici[1].size());
    // A click on the throttle takes it off again.
    QTest::mouseClick(g->DatiMot(1), Qt::LeftButton);
    QCOMPARE(Chiave(b, 2), QByteArray("-1"));
    QVERIFY(!BancoEditori::visibile(tps));
    // The zone's box is shown but refused.
    QTest::mouseClick(g->DatiMot(5), Qt::LeftButton);
    QCOMPARE(m.GraficiOccupati(), 1);

    // The choice comes back at the next opening.
    g->Tasto("Esci")->trigger();
    QVERIFY(b.menu());
    g = b.aproGrafici();
    QVERIFY(g);
    QCOMPARE(g->motore().caselleGrafici[0].NumeroCanale, qint16(2));
    QCOMPARE(g->motore().GraficiOccupati(), 1);
}

void TstGrafici::finestraCheSiMuove()
{
    BancoLive b;
    Grafici *g = b.aproGraficiInGiro("[GRAFICI]\r\nGrafico_1=2\r\nGrafico_2=3\r\nGrafico_3=4\r\nGrafico_4=5\r\n");
    QVERIFY(g);
    MotoreGrafici &m = g->motore();
    QCOMPARE(m.GraficiOccupati(), 4);
    QVERIFY(BancoEditori::attendoChe([&] { return m.ContatoreGrafici >= 205; }, 60000));
    const Canale &x = b.app().Canali[0];
    QCOMPARE(x.MinimoScala, 40);
    QCOMPARE(x.MassimoScala, 240);
    for (int n = 0; n < 4; ++n) {
        GraficoCanale *c = g->GraficoCanaleN(n);
        QCOMPARE(c->minimoX(), 40.0);
        QCOMPARE(c->massimoX(), 240.0);
        const int canale = m.caselleGrafici[n].NumeroCanale;
        QCOMPARE(c->minimoY(), double(b.app().Canali[canale].MinimoScala));
        QCOMPARE(c->massimoY(), double(b.app().Canali[canale].MassimoScala));
        // The newest point is the newest sample.
        const QPointF ultimo = c->serie()->at(c->serie()->count() - 1);
        QCOMPARE(ultimo.x(), m.ContatoreGrafici);
    }
    // The engine speed's axis holds the sweep with its margin.
    const Canale &giri = b.app().Canali[2];
    QVERIFY(giri.MinimoScala <= 1500 && giri.MassimoScala >= 5300);
    // Panel values follow the live data.
    QTRY_VERIFY(!g->DatiMot(0)->text().isEmpty());
}

void TstGrafici::bloccoESblocco()
{
    BancoLive b;
    Grafici *g = b.aproGraficiInGiro("[GRAFICI]\r\nGrafico_2=3\r\n");
    QVERIFY(g);
    MotoreGrafici &m = g->motore();
    QVERIFY(BancoEditori::attendoChe([&] { return m.ContatoreGrafici >= 10; }));
    QAction *blocca = g->Tasto("Blocca");
    QAction *sblocca = g->Tasto("Sblocca");
    QVERIFY(blocca->isVisible() && !sblocca->isVisible());

    blocca->trigger();
    QVERIFY(!blocca->isVisible() && !blocca->isEnabled());
    QVERIFY(sblocca->isVisible() && sblocca->isEnabled());
    const double fermo = m.ContatoreGrafici;
    const int punti = g->GraficoCanaleN(1)->serie()->count();
    // The panel goes on, the charts stand still; a chart added now shows the frozen window.
    const QString prima = g->DatiMot(0)->text();
    QTRY_VERIFY(g->DatiMot(0)->text() != prima);
    QCOMPARE(m.ContatoreGrafici, fermo);
    QCOMPARE(g->GraficoCanaleN(1)->serie()->count(), punti);
    QTest::mouseClick(g->DatiMot(0), Qt::LeftButton);
    QCOMPARE(g->GraficoCanaleN(0)->serie()->count(), punti);

    // Unfrozen: the charts empty and start again from sample 0.
    g->VoceMenu("MenuG", 1)->trigger();
    QVERIFY(blocca->isVisible() && !sblocca->isVisible());
    QCOMPARE(m.ContatoreGrafici, -1.0);
    QCOMPARE(g->GraficoCanaleN(1)->minimoX(), 0.0);
    QVERIFY(BancoEditori::attendoChe([&] { return m.ContatoreGrafici >= 0; }));
    QCOMPARE(g->GraficoCanaleN(1)->serie()->at(0).x(), 0.0);
    QCOMPARE(m.caselleGrafici[1].NumeroCanale, qint16(3));
    QCOMPARE(Chiave(b, 2), QByteArray("3"));
}

void TstGrafici::tastiEMenu()
{
    BancoLive b;
    QVERIFY(b.pronta());
    Grafici *g = b.aproGrafici();
    QVERIFY(g);
    // Esc does nothing here; Impostazioni does nothing; its menu is never shown.
    // The menu shortcuts work: Shift+F2 starts recording.
    QTest::keyClick(g, Qt::Key_Escape);
    QSignalSpy avvio(g->VoceMenu("MenuReg", 0), &QAction::triggered);
    {
        // No recording file is set: the start says so in a message box.
        RisponditoreBox risposta(0);
        QTest::keyClick(g, Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(avvio.count(), 1);
        QCOMPARE(risposta.testi.size(), 1);
    }
    g->Tasto("Impostazioni")->trigger();
    QVERIFY(b.app().schermate.caricata("Grafici"));
    QVERIFY(!g->TitoloMenu(3)->menuAction()->isVisible());
    QCOMPARE(g->Tasto("Impostazioni")->toolTip(), g->TitoloMenu(3)->title().remove('&'));
    QCOMPARE(g->Tasto("Blocca")->toolTip(), g->VoceMenu("MenuG", 0)->text().remove('&'));
    QVERIFY(!g->Tasto("Blocca")->toolTip().isEmpty());
    // The exit menu item leaves.
    QPointer<Grafici> guardia(g);
    g->VoceMenu("MenuFile", 2)->trigger();
    QVERIFY(b.menu());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guardia);
}

void TstGrafici::esciDaTastiera_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<QChar>("lettera"); // of the exit item, after Alt+F
    QTest::newRow("italian") << QStringLiteral("ITALIANO") << QChar('E');
    QTest::newRow("english") << QStringLiteral("ENGLISH") << QChar('X');
}

// Esc does nothing on the charts screen: the keys that leave it are those of
// its File menu, Alt+F and the exit item's letter, as the README tells.
void TstGrafici::esciDaTastiera()
{
    QFETCH(QString, lingua);
    QFETCH(QChar, lettera);
    BancoLive b;
    QVERIFY(b.inLingua1024(lingua));
    QVERIFY(b.pronta());
    Grafici *g = b.aproGrafici();
    QVERIFY(g);
    QPointer<Grafici> guardia(g);
    QVERIFY2(g->VoceMenu("MenuFile", 2)->text().contains(QString('&') + lettera, Qt::CaseInsensitive),
             qPrintable(g->VoceMenu("MenuFile", 2)->text()));
    QTest::keyClick(g, Qt::Key_Escape);
    QVERIFY(b.app().schermate.caricata("Grafici"));
    QTest::keyClick(g, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key(lettera.toLatin1()));
    QTRY_VERIFY(b.menu());
    QVERIFY(!b.app().schermate.caricata("Grafici"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guardia);
}

// The serial device vanishes: the status line says so once; the panel's
// values go empty, as with the port closed, and the charts stop.
void TstGrafici::portaPersa()
{
    BancoLive b;
    Grafici *g = b.aproGraficiInGiro("[GRAFICI]\r\nGrafico_1=2\r\n");
    QVERIFY(g);
    QVERIFY(BancoEditori::attendoChe([&] { return g->motore().ContatoreGrafici >= 20; }, 20000));
    QVERIFY(!g->DatiMot(0)->text().isEmpty());
    RisponditoreBox boxes(-1);
    QVERIFY(b.tolgoDispositivo());
    QVERIFY(b.quietaDopoPerdita());
    QCOMPARE(boxes.testi, QStringList{});
    for (int i = 0; i < g->motore().FinePannello(); ++i)
        QVERIFY2(g->DatiMot(i)->text().isEmpty(), qPrintable(g->DatiMot(i)->text()));
    QVERIFY(!b.app().ecu.DatiValidi);
    QVERIFY(b.finestra->grab().save(CartellaImmagini() + "/Grafici-port-lost.png"));
}

void TstGrafici::testiInteri_data()
{
    RigheLingue();
}

// In a main window of 1024x768 every state the ECU can report reads whole in
// the panel, on one line where the panel is wide enough.
void TstGrafici::testiInteri()
{
    QFETCH(QString, lingua);
    BancoLive b;
    QVERIFY(b.inLingua1024(lingua));
    QVERIFY(b.pronta());
    Grafici *g = b.aproGrafici();
    QVERIFY(g);
    for (const StatoEcu &stato : kStatiEcu) {
        stato.imposto(b.ecu());
        QVERIFY(BancoEditori::attendoChe([&] { return stato.mostrato(b.app()); }));
        VERIFICO_SENZA_GUASTI(TestiTagliati(g->BoxDati()));
    }
}

// Another language chosen in the language dialog: the charts screen opened
// after it names its channels in that language, as the rest of it.
void TstGrafici::nomiNellaLinguaScelta()
{
    BancoLive b;
    b.scrivoIni("[GRAFICI]\r\nGrafico_1=2\r\n");
    QVERIFY(b.pronta());
    Grafici *g = b.aproGrafici();
    QVERIFY(g);
    const QString inglese = g->LabMot(0)->text();
    QCOMPARE(inglese, b.app().LeggoTestoLingua("PAR_CANALI", "GIRI.NOME") + " ["
                          + b.app().LeggoTestoLingua("PAR_CANALI", "GIRI.UM") + "]");
    g->Tasto("Esci")->trigger();
    MainLambda *m = b.menu();
    QVERIFY(m);

    // Utilities entry 9, ITALIANO, Choose; the notice answered.
    m->SelezionoFunzione(4);
    m->Opzioni_Click(9);
    auto *s = qobject_cast<SceltaLingua *>(b.app().schermate.trova("SceltaLingua"));
    QVERIFY(s);
    const auto voci = s->ElencoLingue()->findItems("ITALIANO.LNG", Qt::MatchExactly);
    QCOMPARE(voci.size(), 1);
    s->ElencoLingue()->setCurrentItem(voci.first());
    {
        RisponditoreBox ok(0);
        s->Scegli()->click();
        QCOMPARE(ok.testi.size(), 1);
    }
    QCOMPARE(b.app().NomeLingua, QString("ITALIANO"));

    g = b.aproGrafici();
    QVERIFY(g);
    const QString nome = b.app().LeggoTestoLingua("PAR_CANALI", "GIRI.NOME");
    QVERIFY(!inglese.startsWith(nome));
    QCOMPARE(g->LabMot(0)->text(), nome + " [" + b.app().LeggoTestoLingua("PAR_CANALI", "GIRI.UM") + "]");
    QCOMPARE(g->LabMot(1)->text(), b.app().LeggoTestoLingua("PAR_CANALI", "TPS.NOME")); // no unit, no brackets
    QCOMPARE(g->GraficoCanaleN(0)->titoloY(), g->LabMot(0)->text());
    QVERIFY(b.finestra->grab().save(CartellaImmagini() + "/Grafici-ITALIANO-after-language-change.png"));
}

QTEST_MAIN(TstGrafici)
#include "tst_grafici.moc"
