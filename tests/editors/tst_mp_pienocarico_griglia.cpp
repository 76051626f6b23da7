// The full-load editor's grid: the cell editor over the cells and the "> "
// cell, the commit, the chained limits and red marks of APPLICA's check, and
// RIPRISTINA with the chained limits of every column. Screenshots for review.

#include "BancoPienoCarico.h"
#include "FramePienoCarico.h"
#include "core/ParametriCentralina.h"

#include <QDir>
#include <QtTest>

namespace {

QColor sfondo(GrigliaCelle *g, int r, int c)
{
    return g->sfondo(r, c);
}

} // namespace

class TstMpPienoCaricoGriglia : public QObject {
    Q_OBJECT
private slots:
    void etichettaApreUltimoPunto();
    void conferma_data();
    void conferma();
    void controllo();
    void ripristino();
    void lettoRifiutatoDopoApplicato_data();
    void lettoRifiutatoDopoApplicato();
    void grigliaSeminata();
    void schermate();
};

void TstMpPienoCaricoGriglia::etichettaApreUltimoPunto()
{
    BancoPienoCarico t;
    QVERIFY(t.apro());
    GrigliaCelle *g = t.griglia();
    QLineEdit *e = t.clicco(8, 0);
    QVERIFY(e->isVisible());
    QVERIFY(e->hasFocus());
    QCOMPARE(g->RigaGriglia(), 7);
    QCOMPARE(g->ColonnaGriglia(), 0);
    QCOMPARE(e->text(), QString("7000"));
    QCOMPARE(e->toolTip(), QString("6000 - 10000"));
    QCOMPARE(e->geometry(), g->visualRect(g->model()->index(7, 0)));
    // Other columns: their own element's limits.
    t.clicco(3, 1);
    QCOMPARE(g->DatoEdit()->toolTip(), QString("0 - 255"));
    t.clicco(8, 2);
    QCOMPARE(g->RigaGriglia(), 8);
    QCOMPARE(g->DatoEdit()->toolTip(), QString("40 - 190"));
}

void TstMpPienoCaricoGriglia::conferma_data()
{
    QTest::addColumn<int>("riga");
    QTest::addColumn<int>("colonna");
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("cella");
    QTest::addColumn<bool>("cambio");  // APPLICA lit by the commit
    QTest::newRow("breakpoint") << 3 << 0 << "3500" << "3500" << true;
    QTest::newRow("last breakpoint") << 7 << 0 << "7500" << "7500" << true;
    QTest::newRow("no minus sign") << 4 << 1 << "-12" << "12" << true;
    QTest::newRow("empty reads 0") << 2 << 2 << "" << "0" << true;
    QTest::newRow("leading zeros, same value") << 5 << 2 << "0100" << "100" << false;
    QTest::newRow("letters dropped") << 6 << 1 << "1x8" << "18" << true;
}

void TstMpPienoCaricoGriglia::conferma()
{
    QFETCH(int, riga);
    QFETCH(int, colonna);
    QFETCH(QString, tasti);
    QFETCH(QString, cella);
    QFETCH(bool, cambio);
    BancoPienoCarico t;
    QVERIFY(t.apro());
    GrigliaCelle *g = t.griglia();
    const auto &d = t.b.app.parametri.DescrParametri;
    t.cella(riga, colonna, tasti);
    QVERIFY(!g->DatoEdit()->isVisible());
    QCOMPARE(g->testo(riga, colonna), cella);
    QCOMPARE(t.pulsante("Applica")->isEnabled(), cambio);
    QVERIFY(!t.pulsante("Memorizza")->isEnabled());
    // No label, no limit and no value moves before APPLICA.
    QCOMPARE(g->testo(8, 0), QString("> 7000"));
    QCOMPARE(d.GiriGrigliaPienoCarico[6].Minimo, 6000.0);
    QCOMPARE(d.GiriGrigliaPienoCarico[3].Massimo, 5000.0);
    QCOMPARE(t.b.app.parametri.ValoriParametri.GiriGrigliaPienoCarico[2].Modificato, 3000.0);
}

void TstMpPienoCaricoGriglia::controllo()
{
    BancoPienoCarico t;
    QVERIFY(t.apro());
    GrigliaCelle *g = t.griglia();
    t.cella(2, 0, "4500"); // above the next breakpoint read (3000)
    t.cella(4, 1, "");     // 0: the throttle column takes it
    t.cella(6, 2, "");     // 0: below the steps' 40
    t.b.ecu.clearReceived();
    t.tasto(Qt::Key_F2);
    QVERIFY(t.ricevuti().isEmpty());
    QCOMPARE(sfondo(g, 2, 0), StileEditor::rosso());
    QCOMPARE(sfondo(g, 4, 1), StileEditor::bianco());
    // The editor opens over the last bad cell, which loses its mark.
    QVERIFY(g->DatoEdit()->isVisible());
    QCOMPARE(g->RigaGriglia(), 6);
    QCOMPARE(g->ColonnaGriglia(), 2);
    QCOMPARE(sfondo(g, 6, 2), StileEditor::bianco());
    QCOMPARE(g->DatoEdit()->toolTip(), QString("40 - 190"));
    QVERIFY(t.pulsante("Applica")->isEnabled());
    QVERIFY(!t.pulsante("Memorizza")->isEnabled());
    QTest::keyClick(g->DatoEdit(), Qt::Key_Return);

    // A hidden column is not tested: with type 1 the step column goes.
    t.scelgo("TipoPC", 1);
    QCOMPARE(g->columnWidth(2), 0);
    t.tasto(Qt::Key_F2);
    QVERIFY(t.ricevuti().isEmpty());
    QCOMPARE(g->RigaGriglia(), 2);
    QCOMPARE(g->ColonnaGriglia(), 0);
    QCOMPARE(g->DatoEdit()->toolTip(), QString("1000 - 3000"));
    t.cella(2, 0, "2500");
    t.tasto(Qt::Key_F2);
    QVERIFY(t.attendo());
    QCOMPARE(t.ricevuti().size(), 12);
    QCOMPARE(t.b.ecu.value(0x0139, 2), 2500u);
    QCOMPARE(t.b.ecu.value(0x0130, 1), 0xCCu);
    // The hidden column is written as it was before the check left it out:
    // the 0 its cell holds never passed the check.
    QCOMPARE(t.b.ecu.value(0xC225, 1), 110u);
}

// MEMORIZZA keeps what was applied; RIPRISTINA puts it back into the
// fields, lists and grid, chains every grid column and writes it to RAM.
void TstMpPienoCaricoGriglia::ripristino()
{
    BancoPienoCarico t;
    QVERIFY(t.apro());
    GrigliaCelle *g = t.griglia();
    const auto &d = t.b.app.parametri.DescrParametri;
    t.cella(1, 1, "200");
    t.cella(2, 1, "150"); // a falling throttle column
    t.scrivo(6, "150");
    t.tasto(Qt::Key_F2);
    QVERIFY(t.attendo());
    t.tasto(Qt::Key_F5);
    QVERIFY(!t.pulsante("Memorizza")->isEnabled());
    QVERIFY(t.pulsante("Ripristina")->isEnabled());

    t.scrivo(6, "130");
    t.cella(3, 2, "99");
    t.scelgo("PcConf", 1);
    t.tasto(Qt::Key_F2);
    QVERIFY(t.attendo());
    QCOMPARE(t.b.ecu.value(0x0135, 1), 130u);
    QCOMPARE(t.b.ecu.value(0x012F, 1), 0xFFu);

    t.b.ecu.clearReceived();
    t.tasto(Qt::Key_F8);
    QVERIFY(t.attendo());
    QCOMPARE(t.campo(6)->text(), QString("     150"));
    QCOMPARE(t.lista("PcConf")->currentIndex(), 0);
    QVERIFY(!t.campo(2)->isVisibleTo(t.campo(2)->parentWidget()));
    QCOMPARE(g->columnWidth(1), Twips::px(1300));
    QCOMPARE(g->testo(3, 2).trimmed(), QString("80"));
    QCOMPARE(g->testo(1, 1).trimmed(), QString("200"));
    QCOMPARE(g->testo(8, 0), QString("> 7000"));
    QCOMPARE(t.ricevuti().size(), 12);
    QCOMPARE(t.b.ecu.value(0x0135, 1), 150u);
    QCOMPARE(t.b.ecu.value(0xC222, 1), 80u);
    QCOMPARE(t.b.ecu.value(0x012F, 1), 0x00u);
    QVERIFY(!t.pulsante("Memorizza")->isEnabled());
    QVERIFY(t.pulsante("Ripristina")->isEnabled());
    // Every column is chained now: the first element keeps its minimum,
    // the last its maximum.
    QCOMPARE(d.TpsGrigliaPienoCarico[0].Minimo, 0.0);
    QCOMPARE(d.TpsGrigliaPienoCarico[0].Massimo, 150.0);
    QCOMPARE(d.TpsGrigliaPienoCarico[1].Minimo, 200.0);
    QCOMPARE(d.PassiGrigliaPienoCarico[3].Minimo, 80.0);
    QCOMPARE(d.PassiGrigliaPienoCarico[7].Massimo, 190.0);
    QCOMPARE(d.GiriGrigliaPienoCarico[6].Massimo, 10000.0);
    QCOMPARE(d.ResetPienoCarico.Minimo, 40.0);

    // So the falling throttle column fails the next check: 200 above its
    // maximum 150, 150 below its minimum 200, and the 73 that follows below 150.
    t.scrivo(0, "3000");
    t.b.ecu.clearReceived();
    t.tasto(Qt::Key_F2);
    QVERIFY(t.ricevuti().isEmpty());
    QCOMPARE(sfondo(g, 1, 1), StileEditor::rosso());
    QCOMPARE(sfondo(g, 2, 1), StileEditor::rosso());
    QCOMPARE(sfondo(g, 4, 1), StileEditor::bianco());
    QCOMPARE(g->RigaGriglia(), 3);
    QCOMPARE(g->ColonnaGriglia(), 1);
}

// The throttle and step columns are written at their EEPROM blocks (no RAM
// copy): a value applied and taken is in the EEPROM at once. Then the value
// read typed back and applied, the ECU refusing the column's frame ("Memory
// write failed"): the grid shows the value read, the EEPROM holds the other
// for good. ESCI asks; Yes writes the values last applied (those read, by
// now) to RAM and EEPROM, No the values read to RAM (these two columns: at
// their EEPROM blocks); either way the column ends as read.
void TstMpPienoCaricoGriglia::lettoRifiutatoDopoApplicato_data()
{
    QTest::addColumn<int>("colonna");
    QTest::addColumn<int>("riga");        // the cell changed
    QTest::addColumn<QString>("applicato");
    QTest::addColumn<QString>("letto");
    QTest::addColumn<int>("indirizzo");   // the element's cell in the ECU
    QTest::addColumn<int>("byte");
    QTest::addColumn<quint32>("grezzoApplicato");
    QTest::addColumn<quint32>("grezzoLetto");
    QTest::addColumn<int>("frame");       // the column's frame in the batch
    QTest::addColumn<int>("risposta");    // 0 Yes, 1 No
    for (int r : {0, 1}) {
        const char *nome = r == 0 ? "Yes" : "No";
        QTest::addRow("throttle 73 -> 80 -> 73, %s", nome)
            << 1 << 3 << "80" << "73" << 0xC204 << 2 << 321u << 0x125u << 10 << r;
        QTest::addRow("steps 100 -> 110 -> 100, %s", nome)
            << 2 << 5 << "110" << "100" << 0xC224 << 1 << 110u << 100u << 11 << r;
    }
}

void TstMpPienoCaricoGriglia::lettoRifiutatoDopoApplicato()
{
    QFETCH(int, colonna);
    QFETCH(int, riga);
    QFETCH(QString, applicato);
    QFETCH(QString, letto);
    QFETCH(int, indirizzo);
    QFETCH(int, byte);
    QFETCH(quint32, grezzoApplicato);
    QFETCH(quint32, grezzoLetto);
    QFETCH(int, frame);
    QFETCH(int, risposta);
    BancoPienoCarico t;
    t.b.ecu.setValue(0x00AC, 2, 3000); // the values of FramePienoCarico.h
    QVERIFY(t.apro());
    GrigliaCelle *g = t.griglia();
    QCOMPARE(g->testo(riga, colonna).trimmed(), letto);

    t.cella(riga, colonna, applicato);
    t.b.ecu.clearReceived();
    t.tasto(Qt::Key_F2);
    QVERIFY(t.attendo());
    QCOMPARE(t.ricevuti().size(), FrameRamPienoCarico.size());
    QCOMPARE(t.b.ecu.value(indirizzo, byte), grezzoApplicato);

    t.cella(riga, colonna, letto);
    t.b.ecu.clearReceived();
    t.b.ecu.setRefusal(0x04, 1, "W", frame);
    t.tasto(Qt::Key_F2);
    QVERIFY(t.attendo());
    QCOMPARE(t.ricevuti(), FrameRamPienoCarico.mid(0, frame + 1));
    QCOMPARE(t.segnalazione(), "04H " + t.testo("ERRORI", "ERR_04"));
    QCOMPARE(g->testo(riga, colonna).trimmed(), letto);
    QCOMPARE(t.b.ecu.value(indirizzo, byte), grezzoApplicato);

    t.b.ecu.clearReceived();
    RisponditoreBox box(risposta);
    t.tasto(Qt::Key_Escape);
    QVERIFY(BancoEditori::attendoChe([&] { return t.chiuso(); }));
    QCOMPARE(box.testi, QStringList{t.testo("SEGNALAZIONI", "SEGNALAZIONE_6")});
    QCOMPARE(t.ricevuti(), risposta == 0 ? FrameRamEepromPienoCarico() : FrameRamPienoCarico);
    QCOMPARE(t.b.ecu.value(indirizzo, byte), grezzoLetto);
}

// The simulated ECU's plausible settings keep the step column where the
// editor reads it (eight bytes from 0xC220): the grid shows the eight steps
// and a change elsewhere is applied with the block as read.
void TstMpPienoCaricoGriglia::grigliaSeminata()
{
    BancoEditori b;
    QVERIFY(b.pronta());
    auto *s = b.aproCaricato<MP_PienoCarico>(2);
    QVERIFY(s);
    GrigliaCelle *g = s->griglia();
    QVERIFY(g->columnWidth(2) > 0);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(g->testo(1 + i, 2).trimmed(), QString::number(60 + 15 * i));
    BancoEditori::scrivoCampo(s->campo(QStringLiteral("DatoPC"), 0), "3100");
    QTest::mouseClick(s->pulsante(QStringLiteral("Applica")), Qt::LeftButton);
    QVERIFY(b.attendo(s));
    QCOMPARE(s->Segnalazione()->text(), QString());
    QVERIFY(b.ricevuti().contains(FrameScrittura(0xC220, Esa("3C 4B 5A 69 78 87 96 A5"))));
}

void TstMpPienoCaricoGriglia::schermate()
{
    const QString cartella = CartellaImmagini();
    {
        BancoPienoCarico t;
        QVERIFY(t.apro());
        t.cella(2, 0, "4500");
        t.tasto(Qt::Key_F2);
        // The picture once the batch is over: nothing in flight races it.
        QVERIFY(t.attendo());
        QVERIFY(t.s->grab().save(cartella + "/mp_pienocarico_griglia.png"));
    }
    {
        SemePienoCarico seme;
        seme.tipo = 0xCC;
        seme.modo = 0xFF;
        seme.autoadattamento = 0;
        BancoPienoCarico t(seme);
        QVERIFY(t.apro());
        t.scelgo("TipoPC", 2);
        QVERIFY(t.s->grab().save(cartella + "/mp_pienocarico_soglie.png"));
    }
    {
        // Lambda control with the fixed entry: the steps column hidden, the
        // grid as narrow as its two columns.
        BancoPienoCarico t;
        QVERIFY(t.apro());
        t.scelgo("TipoPC", 1);
        QVERIFY(t.s->grab().save(cartella + "/mp_pienocarico_senza_passi.png"));
    }
}

QTEST_MAIN(TstMpPienoCaricoGriglia)
#include "tst_mp_pienocarico_griglia.moc"
