// The lambda threshold map's cell editor on a loaded normal-zone editor:
// where it opens and with which limits, what a commit writes and marks, and
// that a committed change counts as a change of the screen.

#include "EditorCaricato.h"
#include "editors/GrigliaCelle.h"
#include "editors/zones/MP_Normale.h"
#include "editors/zones/MappaLambda.h"
#include "core/ParametriCentralina.h"

namespace {

struct Caricato : EditorCaricato<MP_Normale> {
    Caricato() : EditorCaricato(1, "DatoNormale")
    {
        if (s)
            m = s->Mappa();
    }
    QString suggerimento(int r, int c)
    {
        m->setCurrentCell(r, c);
        m->apro();
        return m->editorAperto() ? m->DatoEdit()->toolTip() : QStringLiteral("(closed)");
    }
    // Opens the editor on a cell by a click, empties it and types.
    void scrivoInCella(int r, int c, const QString &testo)
    {
        QTest::mouseClick(m->viewport(), Qt::LeftButton, {}, m->visualRect(m->model()->index(r, c)).center());
        QTest::keyClick(m->DatoEdit(), Qt::Key_Space);
        QTest::keyClicks(m->DatoEdit(), testo);
    }
    void invio() { QTest::keyClick(m->DatoEdit(), Qt::Key_Return); }

    MappaLambda *m = nullptr;
};

} // namespace

class TstMappaLambda : public QObject {
    Q_OBJECT
private slots:
    void doveSiApre_data();
    void doveSiApre();
    void tastiDellEditor();
    void confermaSoglie();
    void partnerCorretto();
    void confermaAssi();
    void invioConfermaUnaVolta();
    void tastieraDopoIlCaricamento();
    void cambioAbilitaApplica();
};

void TstMappaLambda::doveSiApre_data()
{
    QTest::addColumn<int>("riga");
    QTest::addColumn<int>("colonna");
    QTest::addColumn<QString>("limiti"); // empty: the editor stays closed
    QTest::newRow("header") << 0 << 5 << "";
    QTest::newRow("label column") << 6 << 1 << "";
    QTest::newRow("corner row 1") << 1 << 0 << "";
    QTest::newRow("\"> \" band") << 3 << 0 << "";
    QTest::newRow("\"> \" speed") << 1 << 9 << "";
    QTest::newRow("throttle 3, row 5") << 5 << 0 << "0 - 255";
    QTest::newRow("throttle 0, row 10") << 10 << 0 << "0 - 255";
    QTest::newRow("speed 6") << 1 << 8 << "0 - 10000";
    // Lean cell 0 (bottom left) is bounded by its rich partner 140; rich
    // cell 39 (top right) by its lean partner 119.
    QTest::newRow("lean 0") << 11 << 2 << "0 - 140";
    QTest::newRow("rich 39") << 2 << 9 << "119 - 255";
    QTest::newRow("rich 12") << 6 << 4 << "92 - 255";
}

void TstMappaLambda::doveSiApre()
{
    QFETCH(int, riga);
    QFETCH(int, colonna);
    QFETCH(QString, limiti);
    Caricato t;
    QVERIFY(t.m);
    QTest::mouseClick(t.m->viewport(), Qt::LeftButton, {},
                      t.m->visualRect(t.m->model()->index(riga, colonna)).center());
    QCOMPARE(t.m->editorAperto(), !limiti.isEmpty());
    if (limiti.isEmpty())
        return;
    QVERIFY(t.m->DatoEdit()->hasFocus());
    QCOMPARE(t.m->DatoEdit()->toolTip(), limiti);
    QCOMPARE(t.m->DatoEdit()->text(), t.m->testo(riga, colonna));
    // Laid over the cell (over both rows of a throttle band).
    QCOMPARE(t.m->DatoEdit()->geometry(), t.m->visualRect(t.m->model()->index(riga, colonna)));
}

void TstMappaLambda::tastiDellEditor()
{
    Caricato t;
    QVERIFY(t.m);
    t.scrivoInCella(9, 3, "");
    QLineEdit *e = t.m->DatoEdit();
    QCOMPARE(e->text(), QString());
    QTest::keyClicks(e, "-1a2.,x3");
    QCOMPARE(e->text(), QString("-123")); // "-" only first, digits only
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Space);
    QCOMPARE(e->text(), QString());
    QTest::keyClicks(e, "7-");
    QCOMPARE(e->text(), QString("7"));
}

void TstMappaLambda::confermaSoglie()
{
    Caricato t;
    QVERIFY(t.m);
    auto &d = t.b.parametri().DescrParametri;
    const QString testo59 = t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_59");

    // 300 into rich cell 12 (row 6, column 4): shown red, the lean partner's
    // maximum becomes 300.
    t.scrivoInCella(6, 4, "300");
    t.invio();
    QVERIFY(!t.m->editorAperto());
    QCOMPARE(t.m->testo(6, 4), QString("300"));
    QCOMPARE(t.m->sfondo(6, 4), StileEditor::rosso());
    QCOMPARE(t.m->coloreTesto(6, 4), StileEditor::bianco());
    QCOMPARE(t.s->Segnalazione()->text(), testo59);
    QCOMPARE(d.MappaLambdaMagro[12].Massimo, 300.0);

    // A lean value above its rich partner (cell 0: 140): red; corrected to
    // the partner's value: white, and the status label empties.
    t.scrivoInCella(11, 2, "141");
    t.invio();
    QCOMPARE(t.m->sfondo(11, 2), StileEditor::rosso());
    QCOMPARE(d.MappaLambdaRicco[0].Minimo, 141.0);
    t.scrivoInCella(11, 2, "0140");
    t.invio();
    QCOMPARE(t.m->testo(11, 2), QString("140"));
    QCOMPARE(t.m->sfondo(11, 2), StileEditor::bianco());
    QCOMPARE(t.m->coloreTesto(11, 2), StileEditor::nero());
    QCOMPARE(t.s->Segnalazione()->text(), QString());

    // An empty editor writes 0.
    t.scrivoInCella(9, 7, "");
    t.invio();
    QCOMPARE(t.m->testo(9, 7), QString("0"));
}

// A lean value far above its rich partner fails the check, which marks both
// cells red; once the lean cell is corrected, neither stays red.
void TstMappaLambda::partnerCorretto()
{
    Caricato t;
    QVERIFY(t.m);
    t.scrivoInCella(11, 2, "8070");
    t.invio();
    QVERIFY(!t.m->Controllo());
    QCOMPARE(t.m->sfondo(11, 2), StileEditor::rosso());
    QCOMPARE(t.m->sfondo(10, 2), StileEditor::rosso());
    t.scrivoInCella(11, 2, "70");
    t.invio();
    QCOMPARE(t.m->sfondo(11, 2), StileEditor::bianco());
    QCOMPARE(t.m->sfondo(10, 2), StileEditor::bianco());
    QCOMPARE(t.m->coloreTesto(10, 2), StileEditor::nero());
    QVERIFY(t.m->Controllo());
}

void TstMappaLambda::confermaAssi()
{
    Caricato t;
    QVERIFY(t.m);
    // Throttle breakpoint 3 (rows 4 and 5): both rows, and "> " in band 4.
    t.scrivoInCella(5, 0, "120");
    t.invio();
    QCOMPARE(t.m->testo(4, 0), QString("120"));
    QCOMPARE(t.m->testo(5, 0), QString("120"));
    QCOMPARE(t.m->testo(2, 0), QString("> 120"));
    QCOMPARE(t.m->testo(3, 0), QString("> 120"));
    // The last engine-speed breakpoint: "> " in column 9. Axes are not
    // tested at commit, even far out of their limits.
    t.scrivoInCella(1, 8, "60000");
    t.invio();
    QCOMPARE(t.m->testo(1, 9), QString("> 60000"));
    QCOMPARE(t.m->sfondo(1, 8), StileEditor::ciano());
}

// Enter commits once; the loss of focus that follows changes nothing.
void TstMappaLambda::invioConfermaUnaVolta()
{
    Caricato t;
    QVERIFY(t.m);
    int conferme = 0;
    connect(t.m, &GrigliaCelle::cellaCambiata, [&] { ++conferme; });
    t.scrivoInCella(7, 5, "99");
    t.invio();
    QCOMPARE(conferme, 1);
    QVERIFY(t.m->hasFocus()); // the focus stays in the grid, the editor closed
    QVERIFY(!t.m->editorAperto());
    t.s->campo("DatoNormale", 0)->setFocus(Qt::TabFocusReason);
    QCOMPARE(conferme, 1);
    QCOMPARE(t.m->testo(7, 5), QString("99"));
    // Leaving an open editor commits it too.
    t.scrivoInCella(7, 6, "98");
    t.s->campo("DatoNormale", 0)->setFocus(Qt::TabFocusReason);
    QCOMPARE(t.m->testo(7, 6), QString("98"));
    QVERIFY(!t.m->editorAperto());
}

// Tab into the map right after the load opens the editor on row 11, column 0.
void TstMappaLambda::tastieraDopoIlCaricamento()
{
    Caricato t;
    QVERIFY(t.m);
    t.s->lista("TipoNOR")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(t.s->lista("TipoNOR"), Qt::Key_Tab);
    QVERIFY(t.m->editorAperto());
    QCOMPARE(t.m->RigaGriglia(), 11);
    QCOMPARE(t.m->ColonnaGriglia(), 0);
    QCOMPARE(t.m->DatoEdit()->toolTip(), QString("0 - 255"));
    QCOMPARE(MappaLambda::parametroDi(11, 0).indice, 0);
    // Enter on the list moves on as Tab does.
    t.s->lista("TipoNOR")->setFocus(Qt::TabFocusReason);
    QVERIFY(!t.m->editorAperto());
    QTest::keyClick(t.s->lista("TipoNOR"), Qt::Key_Return);
    QVERIFY(t.m->editorAperto());
}

// A committed cell whose text changed enables APPLICA and disables
// MEMORIZZA, as a changed field does; the same text does not.
void TstMappaLambda::cambioAbilitaApplica()
{
    Caricato t;
    QVERIFY(t.m);
    QPushButton *applica = t.s->pulsante("Applica");
    t.scrivoInCella(9, 3, "086");
    t.invio();
    QCOMPARE(t.m->testo(9, 3), QString("86"));
    QVERIFY(!applica->isEnabled());
    t.scrivoInCella(9, 3, "87");
    t.invio();
    QVERIFY(applica->isEnabled());
    QVERIFY(!t.s->pulsante("Memorizza")->isEnabled());
}

QTEST_MAIN(TstMappaLambda)
#include "tst_mappalambda.moc"
