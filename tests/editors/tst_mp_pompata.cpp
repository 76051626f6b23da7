// The acceleration enrichment editor against the simulated ECU: the 12 reads
// in their order and the screen they give (grid, chained breakpoint limits,
// expert fields and tool tips), the breakpoint chain and the sign-magnitude
// corrections as tables, the cell editor's commit and MEMORIZZA, APPLICA and
// ESCI Yes / No frame by frame, the expert box with and without the expert
// flag, refusals and time-outs, the values typed after a broken load, the
// main menu after any unload, and its screenshot.

#include "EditorCaricato.h"
#include "EditorGuasto.h"
#include "editors/GrigliaCelle.h"
#include "editors/settings/MP_Pompata.h"
#include "link/CodiciRichiesta.h"
#include "core/ParametriCentralina.h"

#include <QFrame>
#include <QGroupBox>

namespace {

// RAM and EEPROM addresses and byte counts of the twelve rows, in write order.
constexpr RigaEcu kRighe[] = {
    {0x0150, 0xC1F0, 2}, {0x0152, 0xC1F2, 2}, {0x0154, 0xC1F4, 2}, {0x0156, 0xC1F6, 2},
    {0x014A, 0xC1FA, 1}, {0x014B, 0xC1FB, 1}, {0x014C, 0xC1FC, 1}, {0x014D, 0xC1FD, 1},
    {0x014E, 0xC1FE, 1}, {0x0145, 0xC156, 2}, {0x00B6, 0xC158, 2}, {0x0159, 0xC15A, 1},
};

// The seeded values (tests/support/SeminaValori.cpp) as the ECU holds them:
// corrections -5, 0, 5, 10, -10; increment 20 of 255; 1000 ms as 977 ticks.
QList<quint32> Seminati()
{
    return {1500, 2500, 3500, 4500, 0x85, 0x00, 0x05, 0x0A, 0x8A, In1023(20), 977, 20};
}

// A click on a cell opens the cell editor over it.
QLineEdit *AproCella(GrigliaCelle *g, int r, int c)
{
    const QRect q = g->visualRect(g->model()->index(r, c));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, q.center());
    QTEST_ASSERT(g->DatoEdit()->isVisible());
    return g->DatoEdit();
}

// A cell as the user edits it: the click, Space empties the editor, the
// text, Enter commits.
void ScrivoCella(GrigliaCelle *g, int r, int c, const QString &testo)
{
    QLineEdit *e = AproCella(g, r, c);
    QTest::keyClick(e, Qt::Key_Space);
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
}

struct Caricato : EditorCaricato<MP_Pompata> {
    explicit Caricato(const PreparoEcu &prepara = {}, bool esperto = true)
        : EditorCaricato(esperto ? 4 : 1, "DatoPomp", prepara, esperto)
    {
    }
    GrigliaCelle *g() const { return s->griglia(); }
    QString cella(int r, int c) const { return g()->testo(r, c).trimmed(); }
    DescrParametro &descr(const char *m) { return *b.parametri().trova(m); }
    bool rossa(int r, int c) const { return g()->sfondo(r, c) == StileEditor::rosso(); }
    void scrivoCella(int r, int c, const QString &testo) { ScrivoCella(g(), r, c, testo); }
};

} // namespace

class TstMpPompata : public QObject {
    Q_OBJECT
private slots:
    void tabellaSana();
    void dodiciLetture();
    void catenaGiri_data();
    void catenaGiri();
    void cellaOltre();
    void segnoGrandezza_data();
    void segnoGrandezza();
    void cellaEMemorizza();
    void applicaEdEsci_data();
    void applicaEdEsci();
    void ripristina();
    void esperto_data();
    void esperto();
    void guasti_data();
    void guasti();
    void caricoInterrottoPoiDigitato();
    void caricoInterrottoLimitiPredefiniti();
    void menuDopoScarico();
    void immagine();
};

void TstMpPompata::tabellaSana()
{
    QCOMPARE(ErroriTabella(TabellaPompata()), QStringList());
}

void TstMpPompata::dodiciLetture()
{
    BancoEditori b;
    QVERIFY(b.pronta());
    b.ricevuti();
    auto *s = b.apro<MP_Pompata>(4);
    QVERIFY(s);
    QVERIFY(!b.app().schermate.caricata("MainLambda"));
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(Codice::CaricoPompata));
    QVERIFY(b.attendo(s));
    QList<QByteArray> attese;
    for (int i = 0; i < 12; ++i)
        attese << FrameLettura(kRighe[i].ram, kRighe[i].byte);
    QCOMPARE(b.ricevuti(), attese);
    QVERIFY(s->caricamentoCompleto());
    QCOMPARE(s->Segnalazione()->text(), QString());

    GrigliaCelle *g = s->griglia();
    const QStringList riga0 = {"1500", "2500", "3500", "4500", "> 4500"};
    const QStringList riga1 = {"-5", "0", "5", "10", "-10"};
    for (int c = 1; c <= 5; ++c) {
        QCOMPARE(g->testo(0, c).trimmed(), riga0[c - 1]);
        QCOMPARE(g->testo(1, c).trimmed(), riga1[c - 1]);
    }
    QCOMPARE(g->testo(0, 0), b.app().LeggoTestoLingua("MP_Pompata", "GRIGLIA.0"));
    QCOMPARE(g->testo(1, 0), b.app().LeggoTestoLingua("MP_Pompata", "GRIGLIA.1"));
    const auto &d = b.parametri().DescrParametri;
    const QList<std::pair<double, double>> limiti = {{0, 2500}, {1500, 3500}, {2500, 4500}, {3500, 10000}};
    const DescrParametro *giri[] = {&d.GiriPompata1, &d.GiriPompata2, &d.GiriPompata3, &d.GiriPompata4};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(giri[i]->Minimo, limiti[i].first);
        QCOMPARE(giri[i]->Massimo, limiti[i].second);
    }
    const QStringList testi = {"20", "1000", "20"};
    const QStringList suggerimenti = {"0 - 255", "0 - 5000", "0 - 255"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(s->campo("DatoPomp", i)->text().trimmed(), testi[i]);
        QCOMPARE(s->campo("DatoPomp", i)->toolTip(), suggerimenti[i]);
    }
    QCOMPARE(b.parametri().ValoriParametri.TempoIncrementoTps.Letto, 977 * 1.024);
    for (const char *p : {"Applica", "Memorizza", "Ripristina"})
        QVERIFY2(!s->pulsante(p)->isEnabled(), p);
    QCOMPARE(s->pulsante("Memorizza")->text(), b.app().LeggoTestoLingua("TASTI", "MEMORIZZA"));
    QCOMPARE(b.finestra->windowTitle(), b.app().LeggoTestoLingua("MP_Pompata", "CAPTION.0"));
    QVERIFY(!BancoEditori::visibile(s->findChild<QGroupBox *>("BoxZonaLavoro")));
    QTRY_VERIFY(!s->findChild<QLabel *>("Dato(0)")->text().isEmpty());
}

// A breakpoint committed moves its neighbours' limits at once; APPLICA then
// marks every cell out of its limits and sends nothing, or writes the value.
void TstMpPompata::catenaGiri_data()
{
    QTest::addColumn<int>("colonna");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("suggerimento"); // of the cell editor over the breakpoint
    QTest::addColumn<QList<int>>("rosse");     // columns of row 0 marked by APPLICA
    QTest::newRow("first over the second") << 1 << "2600" << "0 - 2500" << QList<int>{1, 2};
    QTest::newRow("third under the second") << 3 << "2000" << "2500 - 4500" << QList<int>{2, 3};
    QTest::newRow("second between its neighbours") << 2 << "3000" << "1500 - 3500" << QList<int>{};
    QTest::newRow("fourth up to 10000") << 4 << "10000" << "3500 - 10000" << QList<int>{};
    QTest::newRow("fourth over 10000") << 4 << "10001" << "3500 - 10000" << QList<int>{4};
    QTest::newRow("first down to 0") << 1 << "0" << "0 - 2500" << QList<int>{};
}

void TstMpPompata::catenaGiri()
{
    QFETCH(int, colonna);
    QFETCH(QString, testo);
    QFETCH(QString, suggerimento);
    QFETCH(QList<int>, rosse);
    Caricato t;
    QVERIFY(t.s);
    t.scrivoCella(0, colonna, testo);
    QCOMPARE(t.g()->DatoEdit()->toolTip(), suggerimento);
    QCOMPARE(t.cella(0, colonna), testo);
    const double v = testo.toDouble();
    if (colonna < 4)
        QCOMPARE(t.descr(MP_Pompata::Giri[colonna]).Minimo, v);
    if (colonna > 1)
        QCOMPARE(t.descr(MP_Pompata::Giri[colonna - 2]).Massimo, v);
    QVERIFY(t.acceso("Applica"));
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    for (int c = 1; c <= 4; ++c)
        QCOMPARE(t.rossa(0, c), rosse.contains(c));
    if (!rosse.isEmpty()) {
        QVERIFY(t.acceso("Applica"));
        QTest::qWait(30);
        QVERIFY(t.b.ricevuti().isEmpty());
        // The editor opened on a red cell paints it white again.
        t.scrivoCella(0, rosse.first(), t.cella(0, rosse.first()));
        QVERIFY(!t.rossa(0, rosse.first()));
        return;
    }
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.b.ricevuti().value(colonna - 1), FrameScrittura(kRighe[colonna - 1].ram, Byte(quint32(v), 2)));
}

// The "> " cell follows the last breakpoint; focused, it opens the editor
// over the fourth breakpoint; the grid starts on the first correction.
void TstMpPompata::cellaOltre()
{
    Caricato t;
    QVERIFY(t.s);
    QCOMPARE(t.g()->currentRow(), 1);
    QCOMPARE(t.g()->currentColumn(), 1);
    t.g()->setFocus(Qt::TabFocusReason);
    QVERIFY(t.g()->DatoEdit()->isVisible());
    QCOMPARE(t.g()->RigaGriglia(), 1);
    QCOMPARE(t.g()->ColonnaGriglia(), 1);
    QCOMPARE(t.g()->DatoEdit()->toolTip(), QString("-50 +50"));
    QTest::keyClick(t.g()->DatoEdit(), Qt::Key_Return);
    t.scrivoCella(1, 5, "7");
    QCOMPARE(t.g()->DatoEdit()->toolTip(), QString("-50 + 50"));
    t.scrivoCella(0, 5, "4800");
    QCOMPARE(t.g()->ColonnaGriglia(), 4);
    QCOMPARE(t.cella(0, 4), QString("4800"));
    QCOMPARE(t.cella(0, 5), QString("> 4800"));
    QCOMPARE(t.descr("GiriPompata3").Massimo, 4800.0);
    // A cell emptied with Space and committed shows 0.
    t.scrivoCella(1, 2, "");
    QCOMPARE(t.cella(1, 2), QString("0"));
}

// Corrections: the byte read and what it shows; a value typed and the byte
// written (or the red mark of a value out of -50 .. 50).
void TstMpPompata::segnoGrandezza_data()
{
    QTest::addColumn<int>("letto");
    QTest::addColumn<QString>("mostrato");
    QTest::addColumn<QString>("scritto");
    QTest::addColumn<int>("byte"); // -1: refused
    QTest::newRow("0x85 / -50") << 0x85 << "-5" << "-50" << 0xB2;
    QTest::newRow("0xB2 / 50") << 0xB2 << "-50" << "50" << 0x32;
    QTest::newRow("0x05 / 0") << 0x05 << "5" << "0" << 0x00;
    QTest::newRow("0x00 / -1") << 0x00 << "0" << "-1" << 0x81;
    QTest::newRow("0x80 / -12") << 0x80 << "0" << "-12" << 0x8C;
    QTest::newRow("51 refused") << 0x05 << "5" << "51" << -1;
    QTest::newRow("-51 refused") << 0x05 << "5" << "-51" << -1;
}

void TstMpPompata::segnoGrandezza()
{
    QFETCH(int, letto);
    QFETCH(QString, mostrato);
    QFETCH(QString, scritto);
    QFETCH(int, byte);
    Caricato t([&](SimulatedEcu &e) { e.setValue(0x014C, 1, quint32(letto)); });
    QVERIFY(t.s);
    QCOMPARE(t.cella(1, 3), mostrato);
    t.scrivoCella(1, 3, scritto);
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    if (byte < 0) {
        QVERIFY(t.rossa(1, 3));
        QTest::qWait(30);
        QVERIFY(t.b.ricevuti().isEmpty());
        return;
    }
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.b.ricevuti().value(6), FrameScrittura(0x014C, Byte(quint32(byte), 1)));
}

// A committed cell turns APPLICA on only when its number changed, and leaves
// MEMORIZZA as it is (a field left changed turns it off).
void TstMpPompata::cellaEMemorizza()
{
    Caricato t;
    QVERIFY(t.s);
    t.scrivoCella(1, 1, "-5");
    QVERIFY(!t.acceso("Applica"));
    t.scrivoCella(0, 2, "02500");
    QVERIFY(!t.acceso("Applica"));
    t.scrivoCella(1, 1, "-6");
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.applico());
    QVERIFY(t.acceso("Memorizza"));
    t.scrivoCella(1, 2, "3");
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.acceso("Memorizza"));
    BancoEditori::scrivoCampo(t.campo(2), "25");
    QVERIFY(t.acceso("Applica"));
    QVERIFY(!t.acceso("Memorizza"));
}

void TstMpPompata::applicaEdEsci_data()
{
    RighePercorso();
}

void TstMpPompata::applicaEdEsci()
{
    QFETCH(int, percorso);
    Caricato t;
    QVERIFY(t.s);
    t.scrivoCella(1, 3, "-12");
    t.scrivoCella(0, 1, "1600");
    BancoEditori::scrivoCampo(t.campo(1), "102");
    QVERIFY(t.applico());
    QList<quint32> v = Seminati();
    v[0] = 1600;
    v[6] = 0x8C;
    v[10] = 100; // 102 ms is 99.6 ticks
    QList<QByteArray> frame = t.b.ricevuti();
    if (percorso >= 0) {
        QStringList domande;
        QVERIFY(t.escoCon(percorso, t.campo(0), &domande));
        QCOMPARE(domande, QStringList{t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6")});
        frame = t.b.ricevuti();
        if (percorso == 1)
            v = Seminati();
        QVERIFY(t.b.app().schermate.caricata("MainLambda"));
    }
    QCOMPARE(frame, FrameRighe(kRighe, v, percorso == 0));
}

// MEMORIZZA, new values applied, RIPRISTINA: the remembered values are
// written and shown again, the breakpoints chained on them.
void TstMpPompata::ripristina()
{
    Caricato t;
    QVERIFY(t.s);
    t.scrivoCella(0, 4, "5000");
    QVERIFY(t.applico());
    QTest::mouseClick(t.s->pulsante("Memorizza"), Qt::LeftButton);
    QVERIFY(t.acceso("Ripristina"));
    t.scrivoCella(0, 4, "6000");
    t.scrivoCella(0, 3, "3000");
    QVERIFY(t.applico());
    QCOMPARE(t.cella(0, 5), QString("> 6000"));
    t.b.ricevuti();
    QTest::mouseClick(t.s->pulsante("Ripristina"), Qt::LeftButton);
    QVERIFY(t.b.attendo(t.s));
    QList<quint32> v = Seminati();
    v[3] = 5000;
    QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, v, false));
    QCOMPARE(t.cella(0, 3), QString("3500"));
    QCOMPARE(t.cella(0, 4), QString("5000"));
    QCOMPARE(t.cella(0, 5), QString("> 5000"));
    QCOMPARE(t.descr("GiriPompata3").Massimo, 5000.0);
    QCOMPARE(t.descr("GiriPompata4").Minimo, 3500.0);
    QCOMPARE(t.descr("GiriPompata4").Massimo, 10000.0);
    QVERIFY(!t.acceso("Memorizza"));
}

// The expert box: shown only with the expert flag; without it the three
// rows are read but neither checked nor written. With it the cells are
// checked before the fields: a bad cell and a bad field, then the cell
// mended.
void TstMpPompata::esperto_data()
{
    QTest::addColumn<bool>("esperto");
    QTest::newRow("expert") << true;
    QTest::newRow("not expert") << false;
}

void TstMpPompata::esperto()
{
    QFETCH(bool, esperto);
    Caricato t({}, esperto);
    QVERIFY(t.s);
    auto *box = t.s->findChild<QFrame *>("BoxACM");
    QCOMPARE(BancoEditori::visibile(box), esperto);
    QCOMPARE(box->isEnabled(), esperto);
    QCOMPARE(t.campo(0)->text().trimmed(), QString("20"));
    t.campo(0)->setText("300");
    t.scrivoCella(1, 1, "60");
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QVERIFY(t.rossa(1, 1));
    QCOMPARE(StileEditor::sfondoDi(t.campo(0)), StileEditor::bianco());
    t.scrivoCella(1, 1, "-6");
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QList<quint32> v = Seminati();
    v[4] = 0x86;
    if (esperto) {
        QCOMPARE(QApplication::focusWidget(), t.campo(0));
        QTest::qWait(30);
        QVERIFY(t.b.ricevuti().isEmpty());
        BancoEditori::scrivoCampo(t.campo(0), "30");
        QVERIFY(t.applico());
        v[9] = In1023(30);
        QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, v, false));
        return;
    }
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, v, false, 9));
    // Not compared either: the save question comes from the cell alone, and
    // ESCI No puts back the nine rows read.
    RisponditoreBox no(1);
    t.clic("Esci");
    QVERIFY(t.chiusa());
    QCOMPARE(t.b.ricevuti(), FrameRighe(kRighe, Seminati(), false, 9));
}

// Refusals and time-outs: the load's and the exit write's swap ESCI for the
// second exit button; the apply's only report.
void TstMpPompata::guasti_data()
{
    using enum FaseGuasto;
    QTest::addColumn<FaseGuasto>("fase");
    QTest::addColumn<bool>("rifiuto");   // refused (else no answer)
    QTest::addColumn<bool>("scambio");
    QTest::newRow("load refused") << Carico << true << true;
    QTest::newRow("load timed out") << Carico << false << true;
    QTest::newRow("apply timed out") << Applica << false << false;
    QTest::newRow("exit write timed out") << Uscita << false << true;
    QTest::newRow("exit write refused") << Uscita << true << false;
}

void TstMpPompata::guasti()
{
    QFETCH(FaseGuasto, fase);
    QFETCH(bool, rifiuto);
    QFETCH(bool, scambio);
    EditorGuasto<MP_Pompata> t(4, fase, rifiuto ? 0x04 : 0,
                               [](MP_Pompata *s) { BancoEditori::scrivoCampo(s->campo("DatoPomp", 2), "30"); });
    QVERIFY(t.pronto);
    t.verifico(t.testoAtteso("ERR_04"), scambio);
    if (scambio)
        t.escoDalloScambio();
}

// The load stops after the corrections: what came stays shown, the rest is
// empty; without the expert flag the grid is all APPLICA needs, and a
// changed cell is written with the eight others read.
void TstMpPompata::caricoInterrottoPoiDigitato()
{
    EditorGuasto<MP_Pompata> t(1, FaseGuasto::Carico, 0, {}, 9, false);
    QVERIFY(t.pronto);
    MP_Pompata *s = t.s;
    BancoEditori &b = t.b;
    QVERIFY(!s->caricamentoCompleto());
    QCOMPARE(s->campo("DatoPomp", 0)->text(), QString());
    QCOMPARE(s->griglia()->testo(1, 5).trimmed(), QString("-10"));
    b.ricevuti();
    ScrivoCella(s->griglia(), 1, 2, "4");
    QVERIFY(s->pulsante("Applica")->isEnabled());
    QTest::mouseClick(s->pulsante("Applica"), Qt::LeftButton);
    QVERIFY(b.attendo(s));
    QList<quint32> v = Seminati();
    v[5] = 4;
    QCOMPARE(b.ricevuti(), ConSonda(FrameRighe(kRighe, v, false, 9))); // probe: the load gave a reply up
}

// The load stops after two breakpoints: the fourth one's ceiling, which only
// the fourth reply would set, is its default (10000), so the technician can
// type every missing cell and apply them with the two read.
void TstMpPompata::caricoInterrottoLimitiPredefiniti()
{
    EditorGuasto<MP_Pompata> t(1, FaseGuasto::Carico, 0, {}, 2, false);
    QVERIFY(t.pronto);
    MP_Pompata *s = t.s;
    BancoEditori &b = t.b;
    const DescrParametro &quarto = *b.parametri().trova("GiriPompata4");
    QCOMPARE(quarto.Massimo, 10000.0);
    QCOMPARE(s->griglia()->testo(0, 3).trimmed(), QString());
    b.ricevuti();
    const struct {
        int r, c;
        const char *testo;
    } celle[] = {{0, 3, "3500"}, {0, 4, "4500"}, {1, 1, "-5"}, {1, 2, "0"}, {1, 3, "5"}, {1, 4, "10"}, {1, 5, "-10"}};
    for (const auto &c : celle)
        ScrivoCella(s->griglia(), c.r, c.c, QLatin1String(c.testo));
    QCOMPARE(quarto.Minimo, 3500.0);
    QTest::mouseClick(s->pulsante("Applica"), Qt::LeftButton);
    QVERIFY(b.attendo(s));
    QCOMPARE(b.ricevuti(), ConSonda(FrameRighe(kRighe, Seminati(), false, 9))); // probe: the load gave a reply up
}

// However the screen is unloaded, the main menu comes back.
void TstMpPompata::menuDopoScarico()
{
    Caricato t;
    QVERIFY(t.s);
    t.b.app().schermate.scarica(t.s.data());
    QVERIFY(t.b.app().schermate.caricata("MainLambda"));
    QVERIFY(!t.b.app().schermate.caricata("MP_Pompata"));
}

void TstMpPompata::immagine()
{
    Caricato t([](SimulatedEcu &e) { e.setEngineSpeed(2600); });
    QVERIFY(t.s);
    QVERIFY(t.datiVivi());
    QLineEdit *e = AproCella(t.g(), 1, 3);
    QTest::keyClick(e, Qt::Key_Space);
    QTest::keyClicks(e, "-8");
    QVERIFY(t.b.finestra->grab().save(CartellaImmagini() + "/mp_pompata.png"));
}

QTEST_MAIN(TstMpPompata)
#include "tst_mp_pompata.moc"
