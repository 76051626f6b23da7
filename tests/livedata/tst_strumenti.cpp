// The instruments screen against the simulated ECU: the thirteen threshold
// reads and their markers, the instruments following the live data, a screen
// without a link, a read batch that ends badly or outlives its screen, the
// toolbar, menus and keys.

#include "TastoAllaFinestra.h"
#include "BancoLive.h"
#include "RisponditoreBox.h"
#include "TestiTagliati.h"
#include "archives/ArchiviProgramma.h"
#include "core/Seriale.h"
#include "link/Conversioni.h"
#include "livedata/Memorf.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

class TstStrumenti : public QObject {
    Q_OBJECT
private slots:
    void soglieEMarcatori_data();
    void soglieEMarcatori();
    void strumentiSeguonoIDati();
    void senzaCollegamento();
    void letturaSenzaRisposta();
    void chiusaDuranteLettura();
    void uscitaETasti();
    void escDopoIlMenu_data();
    void escDopoIlMenu();
    void schedaRegistrazione();
    void portaPersa_data();
    void portaPersa();
    void tastiDopoScheda_data();
    void tastiDopoScheda();
    void testiInteri_data();
    void testiInteri();
    void didascaliaDelContagiri_data();
    void didascaliaDelContagiri();
};

void TstStrumenti::soglieEMarcatori_data()
{
    QTest::addColumn<int>("sonda");     // probe type byte
    QTest::addColumn<int>("lambda");    // raw LambdaRiccoMinimo
    QTest::addColumn<QString>("mostrato");
    QTest::addColumn<bool>("sopraBarra");
    QTest::newRow("probe 0: scaled") << 0 << 512 << "128" << false;
    QTest::newRow("probe 1: as read") << 1 << 600 << "600" << true;
}

void TstStrumenti::soglieEMarcatori()
{
    QFETCH(int, sonda);
    QFETCH(int, lambda);
    QFETCH(QString, mostrato);
    QFETCH(bool, sopraBarra);
    BancoLive b;
    SimulatedEcu &e = b.ecu();
    e.setValue(b.ram("GiriEntrataMinimo"), 2, 900);
    e.setValue(b.ram("GiriIngressoCutOff"), 2, 1500);
    e.setValue(b.ram("GiriIngressoPienoCarico"), 2, 4000);
    e.setValue(b.ram("TpsEntrataMinimo"), 2, 1023); // 255, 15 twips below the top
    e.setValue(b.ram("TpsIngressoCutOff"), 2, 0);   // 0, 15 twips above the bottom
    e.setValue(b.ram("TpsIngressoPienoCarico"), 2, 2); // 0.498... shown as 0
    e.setValue(b.ram("PassiControlloMinimo"), 1, 10);
    e.setValue(b.ram("PassiControlloNormale"), 1, 20);
    e.setValue(b.ram("PosizioneMotorino"), 1, 100);
    e.setValue(b.ram("TipoSondaLambda"), 1, quint32(sonda));
    e.setValue(b.ram("LambdaRiccoMinimo"), 2, quint32(lambda));
    e.setValue(b.ram("LambdaRiccoNormale"), 2, 0);
    e.setValue(b.ram("LambdaRiccoPienoCarico"), 2, 1023);
    QVERIFY(b.pronta());
    b.ricevuti();
    const double modificato = b.parametri().trovaValore("GiriEntrataMinimo")->Modificato;

    Strumenti *s = b.aproStrumenti();
    QVERIFY(s);
    QVERIFY(!b.menu());
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(101));
    QVERIFY(!s->isEnabled());
    QVERIFY(b.attendo(s));
    QVERIFY(s->isEnabled());
    QVERIFY(s->VisDati().isActive());

    // Thirteen reads at the parameters' RAM addresses, in order.
    const char *membri[] = {"GiriEntrataMinimo", "GiriIngressoCutOff", "GiriIngressoPienoCarico",
                            "TpsEntrataMinimo", "TpsIngressoCutOff", "TpsIngressoPienoCarico",
                            "PassiControlloMinimo", "PassiControlloNormale", "PosizioneMotorino",
                            "TipoSondaLambda", "LambdaRiccoMinimo", "LambdaRiccoNormale",
                            "LambdaRiccoPienoCarico"};
    QList<QByteArray> attesi;
    for (const char *m : membri)
        attesi << FrameLettura(b.ram(m), b.parametri().trova(QLatin1String(m))->NumByte);
    QCOMPARE(b.ricevuti(), attesi);

    const QStringList giri{"900", "1500", "4000"}, tps{"255", "0", "0"}, mot{"10", "20", "100"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(Testo(s, QStringLiteral("InfGiri(%1)").arg(i)), giri[i]);
        QCOMPARE(Testo(s, QStringLiteral("InfTPS(%1)").arg(i)), tps[i]);
        QCOMPARE(Testo(s, QStringLiteral("InfMotorino(%1)").arg(i)), mot[i]);
    }
    QCOMPARE(Testo(s, "InfLambda(0)"), mostrato);
    QCOMPARE(Testo(s, "InfLambda(1)"), QStringLiteral("0"));
    QCOMPARE(b.letto("TipoSondaLambda"), sonda ? 255.0 : 0.0);
    QCOMPARE(b.letto("TpsEntrataMinimo"), 255.0);
    // Only the values read change: the edited ones stay as they were.
    QCOMPARE(b.parametri().trovaValore("GiriEntrataMinimo")->Modificato, modificato);

    // Markers: 255 one pixel below the bar's top, 0 one pixel above its bottom.
    BarraMarcatori *t = s->Dato_TPS();
    const QRect barra = t->barra();
    QCOMPARE(t->yMarcatore(0), double(barra.top() + 1));
    QCOMPARE(t->yMarcatore(1), double(barra.top() + barra.height() - 1));
    QVERIFY(t->marcatoreVisibile(0) && t->marcatoreVisibile(1) && t->marcatoreVisibile(2));
    BarraMarcatori *l = s->Dato_Lambda();
    QCOMPARE(l->yMarcatore(0) < l->barra().top(), sopraBarra);
    QVERIFY(l->marcatoreVisibile(0));

    // Motor lines: reset at 100, the normal window at 80 and 120, idle at 90 and 110.
    const auto y = [](double v) { return Interpolo(v, 210, 2370, 255, 0); };
    ImmagineMotorino *z = s->MotorinoZ();
    QCOMPARE(z->yLinea(Strumenti::LineaResetG), y(100));
    QCOMPARE(z->yLinea(Strumenti::PassiNorm0), y(120));
    QCOMPARE(z->yLinea(Strumenti::PassiNorm1), y(80));
    QCOMPARE(z->yLinea(Strumenti::PassiMin0), y(110));
    QCOMPARE(z->yLinea(Strumenti::PassiMin1), y(90));
    QVERIFY(z->lineaVisibile(Strumenti::PassiMin1));
    QCOMPARE(s->MotorinoG()->yLinea(0), Interpolo(100, 3105, 3645, 255, 0));
}

void TstStrumenti::strumentiSeguonoIDati()
{
    BancoLive b;
    QVERIFY(b.pronta(20));
    SimulatedEcu &e = b.ecu();
    e.setEngineSpeed(2500);
    e.setTps(512);
    e.setTipoLambda(0);
    e.setLambda(300);
    e.setActPos(255);
    e.setZone(6);
    e.setTipAlim(2);
    e.setPompata(1);
    Strumenti *s = b.aproStrumenti();
    QVERIFY(s && b.attendo(s));
    QTRY_COMPARE(Testo(s, "DatoCanale(2)"), QStringLiteral("2500"));
    QCOMPARE(s->Dato_Giri()->valore(), 2.5);
    QCOMPARE(Testo(s, "DatoCanale(0)"), QStringLiteral("128"));
    QCOMPARE(s->Dato_TPS()->valore(), double(float(512 * 255.0 / 1023)));
    QCOMPARE(s->Dato_Lambda()->valore(), double(float(300 * 255.0 / 1023)));
    QCOMPARE(Testo(s, "DatoCanale(3)"), QStringLiteral("255"));
    QCOMPARE(s->MotorinoZ()->topForma(), s->TopInizialeStepG() - s->MotorinoZ()->altezzaForma() + 15);
    QCOMPARE(s->MotorinoG()->topForma(), s->TopInizialeStepP() - s->MotorinoG()->altezzaForma() + 15);
    QCOMPARE(Testo(s, "ZonaLavoro"), b.app().LeggoTestoLingua("ZONE", "ZONA.99"));
    QCOMPARE(Testo(s, "StatoAlim"), b.app().LeggoTestoLingua("ALIMENTAZIONE", "TIPO.99"));
    QCOMPARE(s->findChild<QLabel *>("StatoAlim")->palette().color(QPalette::Window), QColor(255, 255, 0));
    QCOMPARE(Testo(s, "StatoPompata"), b.app().LeggoTestoLingua("POMPATA", "POMPATA.99"));

    // Identical frames: the refreshes after them redraw nothing.
    QTRY_COMPARE(s->ridisegnati(), 0);

    // Beyond the dial's end the number follows, the needle stays.
    e.setEngineSpeed(8500);
    e.setTipAlim(1);
    e.setZone(3);
    QTRY_COMPARE(Testo(s, "DatoCanale(2)"), QStringLiteral("8500"));
    QCOMPARE(s->Dato_Giri()->valore(), 2.5);
    QCOMPARE(Testo(s, "StatoAlim"), b.app().LeggoTestoLingua("ALIMENTAZIONE", "TIPO.1"));
    QCOMPARE(s->findChild<QLabel *>("StatoAlim")->palette().color(QPalette::Window), QColor(0, 255, 0));
    QCOMPARE(Testo(s, "ZonaLavoro"), b.app().LeggoTestoLingua("ZONE", "ZONA.3"));

    // A sweep: the gauge and the bars go with it.
    e.setEngineSweep(800, 6000, 200);
    QTRY_VERIFY(Testo(s, "DatoCanale(2)") != QStringLiteral("8500"));
    for (int i = 0; i < 3; ++i) {
        const QString prima = Testo(s, "DatoCanale(2)");
        QTRY_VERIFY(Testo(s, "DatoCanale(2)") != prima);
        const double giri = b.app().ecu.DatiCentralina[1].Valori[2];
        QCOMPARE(Testo(s, "DatoCanale(2)"), QString::number(giri));
        QCOMPARE(s->Dato_Giri()->valore(), giri / 1000);
        QCOMPARE(s->Dato_TPS()->valore(), double(float(b.app().ecu.DatiCentralina[1].Valori[3])));
    }
}

void TstStrumenti::senzaCollegamento()
{
    BancoLive b(0.25, false);
    Strumenti *s = b.aproStrumenti();
    QVERIFY(s);
    QVERIFY(s->isEnabled());
    for (const char *box : {"BoxGiri", "BoxTPS", "BoxLambda", "BoxMotorino", "BoxInf"})
        QVERIFY(!s->Riquadro(box)->isEnabled());
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(-1));
    QVERIFY(!s->VisDati().isActive());
    QVERIFY(Testo(s, "InfGiri(0)").isEmpty());
    // The queue holds the thirteen reads all the same.
    QCOMPARE(b.app().link.CodaInvio, CodaLettura(TabellaStrumenti(), b.parametri()));
    QVERIFY(b.ricevuti().isEmpty());
}

void TstStrumenti::letturaSenzaRisposta()
{
    BancoLive b;
    QVERIFY(b.pronta());
    b.ecu().setNoAnswer(1, "R"); // the first threshold never comes
    b.ecu().setValue(b.ram("GiriEntrataMinimo"), 2, 950);
    Strumenti *s = b.aproStrumenti();
    QVERIFY(s);
    QVERIFY(b.attendo(s));
    QVERIFY(s->isEnabled());
    QVERIFY(!s->VisDati().isActive());
    QCOMPARE(b.letto("GiriEntrataMinimo"), -1.0);
    QVERIFY(Testo(s, "InfGiri(0)").isEmpty());
    // Live frames come, the instruments stand still.
    b.app().ecu.DatiValidi = false;
    QTRY_VERIFY(b.app().ecu.DatiValidi);
    QVERIFY(Testo(s, "DatoCanale(2)").isEmpty());
}

void TstStrumenti::chiusaDuranteLettura()
{
    BancoLive b;
    QVERIFY(b.pronta());
    b.ecu().setReplyDelay(200);
    b.ricevuti();
    Strumenti *s = b.aproStrumenti();
    QVERIFY(s);
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(101));
    QTRY_COMPARE(b.ecu().receivedFrames().size(), 1);
    b.ricevuti();
    QPointer<Strumenti> guardia(s);
    s->scarica();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guardia);
    // The reply that comes finds no screen: the link goes idle, nothing is
    // stored or sent for the closed screen, the pointer is normal again.
    QVERIFY(b.attendo(nullptr));
    QCOMPARE(b.letto("GiriEntrataMinimo"), -1.0);
    QVERIFY(b.ricevuti().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

void TstStrumenti::uscitaETasti()
{
    BancoLive b;
    QVERIFY(b.pronta());
    // Esc with Shift does nothing; Esc alone, the exit menu item and the
    // button each leave to the main menu.
    const QList<std::function<void(Strumenti *)>> uscite{
        // As the user types it: to whatever has the focus, which the screen took.
        [](Strumenti *) { BancoEditori::tasto(Qt::Key_Escape); },
        [](Strumenti *s) { s->VoceMenu("MenuFile", 2)->trigger(); },
        [](Strumenti *s) { s->Tasto("Esci")->trigger(); },
    };
    for (const auto &esci : uscite) {
        Strumenti *s = b.aproStrumenti();
        QVERIFY(s && b.attendo(s));
        TastoAllaFinestra(Qt::Key_Escape, Qt::ShiftModifier);
        QVERIFY(b.app().schermate.caricata("Strumenti"));
        QPointer<Strumenti> guardia(s);
        esci(s);
        QVERIFY(!b.app().schermate.caricata("Strumenti"));
        QVERIFY(b.menu());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guardia);
    }
    // Tool tips: the menu captions without "&".
    Strumenti *s = b.aproStrumenti();
    QVERIFY(s && b.attendo(s));
    // Shift+F2 is the start item's shortcut.
    QSignalSpy avvio(s->VoceMenu("MenuReg", 0), &QAction::triggered);
    {
        // No recording file is set: the start says so in a message box.
        RisponditoreBox risposta(0);
        TastoAllaFinestra(Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(avvio.count(), 1);
        QCOMPARE(risposta.testi.size(), 1);
    }
    QCOMPARE(s->Tasto("Inizio")->toolTip(), s->VoceMenu("MenuReg", 0)->text().remove('&'));
    QCOMPARE(s->Tasto("Esci")->toolTip(), s->VoceMenu("MenuFile", 2)->text().remove('&'));
    QVERIFY(!s->Tasto("Esci")->toolTip().isEmpty());
    QCOMPARE(b.finestra->windowTitle().left(b.app().LeggoTestoLingua("Strumenti", "CAPTION").size()),
             b.app().LeggoTestoLingua("Strumenti", "CAPTION"));
}

void TstStrumenti::escDopoIlMenu_data()
{
    QTest::addColumn<bool>("grafici");  // the charts screen, where Esc does nothing
    QTest::addColumn<int>("volte");     // the File menu opened (Alt+F) and closed (Esc) by the keys
    QTest::addColumn<bool>("persa");    // the adapter pulled out first
    for (const bool persa : {false, true})
        for (const int volte : {0, 1, 2, 3})
            QTest::addRow("instruments, %s, File menu used %d times", persa ? "port lost" : "port there", volte)
                << false << volte << persa;
    QTest::addRow("charts, File menu used twice") << true << 2 << false;
    QTest::addRow("charts, port lost, File menu used twice") << true << 2 << true;
}

// Esc leaves the instruments wherever the focus is on the screen: the screen
// sees the keys first. Once the File menu was opened and closed by the keys,
// its title still lit has the first Esc, the next leaves; however often the
// menu was used, with the port there or after it was lost. On the charts
// screen Esc does nothing, whatever came before.
void TstStrumenti::escDopoIlMenu()
{
    QFETCH(bool, grafici);
    QFETCH(int, volte);
    QFETCH(bool, persa);
    BancoLive b;
    QVERIFY(b.pronta());
    b.finestra->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(b.finestra));
    RisponditoreBox boxes(-1);
    const QString nome = grafici ? QStringLiteral("Grafici") : QStringLiteral("Strumenti");
    QPointer<SchermataLive> s = grafici ? static_cast<SchermataLive *>(b.aproGrafici()) : b.aproStrumenti();
    QVERIFY(s && b.attendo(s));
    if (persa) {
        QVERIFY(b.tolgoDispositivo());
        QVERIFY(b.quietaDopoPerdita());
    }
    QMenu *file = s->TitoloMenu(0);
    for (int i = 0; i < volte; ++i) {
        TastoAllaFinestra(Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY2(file->isVisible(), qPrintable(QString::number(i)));
        TastoAllaFinestra(Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        QVERIFY(s);
    }
    // A title still lit takes the first Esc; then the screen has it.
    const bool titoloAcceso = s->BarraMenu()->activeAction();
    QCOMPARE(titoloAcceso, volte > 0);
    TastoAllaFinestra(Qt::Key_Escape);
    if (titoloAcceso) {
        QVERIFY(s && b.app().schermate.caricata(nome));
        QVERIFY(!s->BarraMenu()->activeAction());
        TastoAllaFinestra(Qt::Key_Escape);
    }
    if (grafici) {
        TastoAllaFinestra(Qt::Key_Escape);
        QVERIFY(s && b.app().schermate.caricata(nome));
        s->Tasto(QStringLiteral("Esci"))->trigger();
    }
    QTRY_VERIFY(b.menu());
    QVERIFY(!b.app().schermate.caricata(nome));
    QCOMPARE(boxes.testi, QStringList{});
}

void TstStrumenti::schedaRegistrazione()
{
    BancoLive b;
    QVERIFY(b.pronta());
    Strumenti *s = b.aproStrumenti();
    QVERIFY(s && b.attendo(s));
    s->Tasto("Esci")->trigger();

    // The live screen waits disabled until the data sheet closes, its refresh going on.
    b.app().schermate.registra("Memorf", [](Applicazione &a) {
        auto *m = new Schermata(a, "Memorf");
        m->resize(200, 100);
        return m;
    });
    s = b.aproStrumenti();
    QVERIFY(s && b.attendo(s));
    s->VoceMenu("MenuFile", 0)->trigger();
    QVERIFY(b.app().schermate.caricata("Memorf"));
    QVERIFY(!s->isEnabled());
    QVERIFY(s->VisDati().isActive());
    b.app().schermate.scarica("Memorf");
    QVERIFY(s->isEnabled());
    QVERIFY(s->hasFocus());
}

void TstStrumenti::portaPersa_data()
{
    QTest::addColumn<bool>("strumenti"); // the instruments open, else the main menu
    QTest::addColumn<bool>("registra");  // recording on the instruments
    QTest::newRow("main menu") << false << false;
    QTest::newRow("instruments") << true << false;
    QTest::newRow("instruments recording") << true << true;
}

// The serial device vanishes: the status line says so once, whatever screen is
// open; the instruments show what they show with the port closed.
void TstStrumenti::portaPersa()
{
    QFETCH(bool, strumenti);
    QFETCH(bool, registra);
    BancoLive b;
    b.finestra->resize(1100, 820);
    if (registra) {
        QVERIFY(QDir().mkpath(b.b.cartella.file("DATI")));
        b.scrivoIni("[MEMORIZZAZIONE]\r\nFileMemor=DATI/PROVA.ACQ\r\n");
    }
    QVERIFY(b.pronta(10));
    b.ecu().setEngineSweep(800, 6000, 100);
    QPointer<Strumenti> s;
    if (strumenti) {
        s = b.aproStrumenti();
        QVERIFY(s && b.attendo(s));
        QTRY_VERIFY(!Testo(s, "DatoCanale(2)").isEmpty());
        QVERIFY(s->VisDati().isActive());
    }
    double ultimo = -1; // the last sample recorded before the loss
    if (registra) {
        const auto &r = b.app().registrazione;
        s->Tasto("Inizio")->trigger();
        QCOMPARE(r.StatoRegistrazione, qint16(1));
        QTRY_VERIFY_WITH_TIMEOUT(r.ContatoreCampioni >= 50, 60000);
        // The ECU's last frames, known ones: when the program has the last,
        // it has every earlier one; the ring holds some of them unwritten.
        b.ecu().setLivePeriod(0);
        b.ecu().setEngineSweep(0, 0, 0);
        for (int giri = 4321; giri == 4321 || r.IndiceRegistrazione < 0; ++giri) {
            b.ecu().setEngineSpeed(giri);
            b.ecu().sendLiveFrame();
            QTRY_COMPARE(b.app().ecu.DatiCentralina[0].Valori[2], double(giri));
        }
        ultimo = r.ContatoreCampioni;
    }
    RisponditoreBox boxes(-1);
    QVERIFY(b.tolgoDispositivo());
    if (registra) {
        // The recording stopped, said in the caption; every sample is in its file.
        QCOMPARE(b.app().registrazione.StatoRegistrazione, qint16(0));
        const Applicazione &a = b.app();
        QCOMPARE(b.finestra->windowTitle(), a.LeggoTestoLingua("Strumenti", "CAPTION") + " - ["
                                                + a.LeggoTestoLingua("Strumenti", "LABREGISTRO.1") + " "
                                                + a.LeggoTestoLingua("REGISTRAZIONE", "STATOREG.0") + "]");
        QVERIFY(s->Tasto("Inizio")->isVisible() && s->Tasto("Inizio")->isEnabled());
        const QList<QByteArray> righe = b.b.cartella.leggi("DATI/PROVA.ACQ").trimmed().split('\n');
        const QList<QByteArray> campi = righe.last().split(';');
        QCOMPARE(campi.value(0).trimmed().toDouble(), ultimo);
        QCOMPARE(campi.value(1).trimmed().toDouble(), b.app().ecu.DatiCentralina[0].Valori[2]);
    }
    QVERIFY(b.quietaDopoPerdita());
    QCOMPARE(boxes.testi, QStringList{});
    if (!strumenti) {
        QVERIFY(b.menu());
        // The adapter plugged in again and the serial settings saved: the
        // port opens and the report goes.
        SimulatedEcu di_nuovo;
        QVERIFY(di_nuovo.isRunning());
        b.scrivoIni("[PORTE]\r\nCOM1=" + di_nuovo.slavePath().toLocal8Bit() + "\r\n");
        LeggoParametriSeriale(b.app());
        AproPortaSeriale(b.app());
        QVERIFY(b.app().Comunic().isOpen());
        QCOMPARE(b.finestra->Segnalazione()->text(), QString());
        return;
    }
    QVERIFY(s);
    QVERIFY(!s->VisDati().isActive());
    for (const char *box : {"BoxGiri", "BoxTPS", "BoxLambda", "BoxMotorino", "BoxInf"})
        QVERIFY(!s->Riquadro(box)->isEnabled());
    // No value that looks live: the instruments at rest, no text.
    for (const char *l : {"DatoCanale(0)", "DatoCanale(1)", "DatoCanale(2)", "DatoCanale(3)", "ZonaLavoro",
                          "StatoAlim", "StatoPompata"})
        QVERIFY2(Testo(s, l).isEmpty(), l);
    QCOMPARE(s->Dato_Giri()->valore(), s->Dato_Giri()->minimo());
    QCOMPARE(s->Dato_TPS()->valore(), s->Dato_TPS()->minimo());
    QCOMPARE(s->Dato_Lambda()->valore(), s->Dato_Lambda()->minimo());
    QCOMPARE(s->MotorinoZ()->topForma(), s->TopInizialeStepG());
    QCOMPARE(s->MotorinoG()->topForma(), s->TopInizialeStepP());
    // The screen still answers its keys.
    QVERIFY(s->isEnabled());
    QVERIFY(b.finestra->grab().save(CartellaImmagini() + "/Strumenti-port-lost.png"));
    BancoEditori::tasto(Qt::Key_Escape);
    QTRY_VERIFY(b.menu());
}

void TstStrumenti::tastiDopoScheda_data()
{
    QTest::addColumn<int>("risposta"); // to the overwrite question: 0 Yes, 1 No; -1 none asked
    QTest::newRow("new sheet") << -1;
    QTest::newRow("overwritten (Yes)") << 0;
}

// The data sheet saved, through the overwrite question or not: the
// instruments answer their keys at once, without a click.
void TstStrumenti::tastiDopoScheda()
{
    QFETCH(int, risposta);
    BancoLive b;
    QVERIFY(b.pronta());
    {
        QVERIFY(QDir().mkpath(b.b.cartella.file("DATI")));
        Archivio db;
        QVERIFY(AproArchivioDati(b.b.cartella.file("DATI"), "ARCHDATI.MDB", db));
        Tabella t = db.tabella(SchemaDati());
        QVERIFY(t.Nuovo() && t.Imposta("MARCA", "Fiat") && t.Imposta("MODELLO", "Punto") && t.Imposta("FILE", "P1")
                && t.Aggiorna());
    }
    Strumenti *s = b.aproStrumenti();
    QVERIFY(s && b.attendo(s));
    s->VoceMenu("MenuFile", 0)->trigger();
    auto *m = qobject_cast<Memorf *>(b.app().schermate.trova("Memorf"));
    QVERIFY(m);
    const QStringList nomi{"Fiat", "Punto", risposta < 0 ? "P2" : "P1"};
    for (int i = 0; i < 3; ++i) {
        m->Inf_Scheda(i)->setFocus(Qt::TabFocusReason);
        BancoEditori::scrivo(nomi[i]);
    }
    RisponditoreBox box(risposta < 0 ? 1 : risposta);
    BancoEditori::tasto(Qt::Key_F2);
    QCOMPARE(box.testi.size(), risposta < 0 ? 0 : 1);
    QTRY_VERIFY(!b.app().schermate.caricata("Memorf"));
    QVERIFY(b.app().registrazione.FileRegistrazione.endsWith(nomi[2] + ".ACQ"));
    QVERIFY(s->isEnabled());
    const auto fuoco = [] {
        QWidget *f = QApplication::focusWidget();
        QWidget *w = QApplication::activeWindow();
        return QString("%1 %2 / active %3").arg(f ? f->metaObject()->className() : "none", f ? f->objectName() : "",
                                                 w ? w->objectName() : "none");
    };
    QTRY_VERIFY2(QApplication::focusWidget() && (QApplication::focusWidget() == s || s->isAncestorOf(QApplication::focusWidget())),
                 qPrintable(fuoco()));
    QPointer<Strumenti> guardia(s);
    BancoEditori::tasto(Qt::Key_Escape);
    QVERIFY(!b.app().schermate.caricata("Strumenti"));
}

void TstStrumenti::testiInteri_data()
{
    RigheLingue();
}

void TstStrumenti::testiInteri()
{
    // In a main window of 1024x768 the screen lies at the work area's top
    // left, and every state the ECU can report reads whole in its box.
    QFETCH(QString, lingua);
    BancoLive b;
    QVERIFY(b.inLingua1024(lingua));
    QVERIFY(b.pronta(20));
    Strumenti *s = b.aproStrumenti();
    QVERIFY(s && b.attendo(s));
    QCOMPARE(s->parentWidget()->pos(), QPoint(0, 0));
    VERIFICO_SENZA_GUASTI(FuoriArea(s, b.finestra->area()));
    VERIFICO_SENZA_GUASTI(TestiTagliati(s));

    for (const StatoEcu &stato : kStatiEcu) {
        stato.imposto(b.ecu());
        const QStringList testi = stato.testi(b.app());
        QTRY_COMPARE((QStringList{Testo(s, "ZonaLavoro"), Testo(s, "StatoAlim"), Testo(s, "StatoPompata")}), testi);
        VERIFICO_SENZA_GUASTI(TestiTagliati(s->Riquadro("BoxInf")));
    }
}

void TstStrumenti::didascaliaDelContagiri_data()
{
    QTest::addColumn<QString>("didascalia");
    QTest::addColumn<int>("lato");
    QTest::newRow("italian, smallest") << "giri/min x 1000" << 220;
    QTest::newRow("italian, large") << "giri/min x 1000" << 420;
    QTest::newRow("english") << "rpm x 1000" << 220;
    QTest::newRow("a longer wording") << "giri al minuto x 1000" << 220;
    QTest::newRow("on two lines") << "giri al minuto del motore x 1000" << 220;
}

void TstStrumenti::didascaliaDelContagiri()
{
    // The dial's caption covers none of its numbers, and stays inside the
    // face, in the gap between the axis's two ends where no tick is drawn.
    QFETCH(QString, didascalia);
    QFETCH(int, lato);
    Contagiri c;
    c.resize(lato, lato);
    c.impostoDidascalia(didascalia);
    const QRectF d = c.rettangoloDidascalia();
    QVERIFY(!d.isEmpty());
    const QList<QRectF> numeri = c.rettangoliNumeri();
    QCOMPARE(numeri.size(), 9);
    for (const QRectF &n : numeri)
        QVERIFY2(!d.intersects(n), "the caption covers a number");
    const QPointF centro(lato / 2.0, lato / 2.0);
    const double r = lato / 2.0 - 2;
    for (const QPointF &p : {d.topLeft(), d.topRight(), d.bottomLeft(), d.bottomRight()}) {
        const QPointF v = p - centro;
        const double distanza = std::hypot(v.x(), v.y());
        QVERIFY2(distanza < r * 0.94, "outside the face");
        // Beyond the tips of the major ticks only in the gap at the foot.
        const double gradi = std::fmod(qRadiansToDegrees(std::atan2(-v.y(), v.x())) + 360, 360);
        QVERIFY2(distanza < r * 0.8 || (gradi > c.angolo(c.minimo()) && gradi < c.angolo(c.massimo()) + 360),
                 "over the ticks");
    }
}

QTEST_MAIN(TstStrumenti)
#include "tst_strumenti.moc"
