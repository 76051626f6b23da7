// Entry on the normal-zone editor: the fields' keys, colours and reformat,
// the partner limits of the two thresholds, the list's choice, the limit
// check with its red marks, Enter held down in the entries, the function
// keys and the layout.

#include "EditorCaricato.h"
#include "editors/GrigliaCelle.h"
#include "editors/zones/MP_Normale.h"
#include "editors/zones/MappaLambda.h"
#include "core/ParametriCentralina.h"
#include "Istantanea.h"

#include <QGroupBox>

namespace {

struct Caricato : EditorCaricato<MP_Normale> {
    Caricato() : EditorCaricato(1, "DatoNormale") {}
    // Focus into a field as the Tab key gives it.
    void entro(int i) { campo(i)->setFocus(Qt::TabFocusReason); }
    void esco() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    // Into a field, Space to empty it, the text typed (the field not left).
    void digito(int i, const QString &testo)
    {
        entro(i);
        QTest::keyClick(campo(i), Qt::Key_Space);
        QTest::keyClicks(campo(i), testo);
    }
    // The user picks an item of the control-type list.
    void scelgo(int voce) { BancoEditori::scelgo(s->lista("TipoNOR"), voce); }
};

} // namespace

class TstMpNormaleEntrate : public QObject {
    Q_OBJECT
private slots:
    void tastiDeiCampi();
    void riformattaAllUscita();
    void soglieCollegate();
    void controlloDeiCampi();
    void invioTenuto_data();
    void invioTenuto();
    void soglieNascosteNonControllate();
    void controlloDellaMappa();
    void listaSenzaVoce();
    void tastiFunzione();
    void disposizione();
};

void TstMpNormaleEntrate::tastiDeiCampi()
{
    Caricato t;
    QVERIFY(t.s);
    QLineEdit *e = t.campo(4);
    t.entro(4);
    QCOMPARE(StileEditor::sfondoDi(e), StileEditor::blu());
    QCOMPARE(e->text(), QString("115"));
    QTest::keyClicks(e, "a,.+9");
    QCOMPARE(e->text(), QString("1159"));
    QTest::keyClick(e, Qt::Key_Minus);
    QCOMPARE(e->text(), QString("1159")); // "-" only into an empty field
    QTest::keyClick(e, Qt::Key_Space);
    QCOMPARE(e->text(), QString());
    QTest::keyClicks(e, "-4-");
    QCOMPARE(e->text(), QString("-4"));
    // Enter moves on like Tab; the field left turns white.
    QTest::keyClick(e, Qt::Key_Return);
    QVERIFY(!e->hasFocus());
    QVERIFY(t.s->lista("TipoNOR")->hasFocus());
    QCOMPARE(StileEditor::sfondoDi(e), StileEditor::bianco());
    QCOMPARE(e->text(), QString("      -4"));
}

void TstMpNormaleEntrate::riformattaAllUscita()
{
    Caricato t;
    QVERIFY(t.s);
    // 007 where 5 was shown: "7" right-aligned, a change.
    t.digito(0, "007");
    t.esco();
    QCOMPARE(t.campo(0)->text(), QString("       7"));
    QVERIFY(t.acceso("Applica"));
    QVERIFY(!t.acceso("Memorizza"));
    // 007 again where 7 is shown: no change by itself (APPLICA stays as it was).
    t.s->pulsante("Applica")->setEnabled(false);
    t.digito(0, "007");
    t.esco();
    QCOMPARE(t.campo(0)->text(), QString("       7"));
    QVERIFY(!t.acceso("Applica"));
    // An emptied field stays empty and counts as a change.
    t.entro(3);
    QTest::keyClick(t.campo(3), Qt::Key_Space);
    t.esco();
    QCOMPARE(t.campo(3)->text(), QString());
    QVERIFY(t.acceso("Applica"));
}

// With the fixed pair shown, leaving one threshold bounds the other.
void TstMpNormaleEntrate::soglieCollegate()
{
    Caricato t;
    QVERIFY(t.s);
    t.scelgo(1);
    QVERIFY(t.acceso("Applica")); // the choice differs from the value read
    QVERIFY(BancoEditori::visibile(t.campo(5)));
    QVERIFY(!BancoEditori::visibile(t.s->Mappa()));
    auto &d = t.b.parametri().DescrParametri;
    t.digito(5, "200");
    t.esco();
    QCOMPARE(d.LambdaRiccoNormale.Minimo, 200.0);
    QCOMPARE(t.campo(6)->toolTip(), QString("200 - 255"));
    t.digito(6, "180");
    t.esco();
    QCOMPARE(d.LambdaMagroNormale.Massimo, 180.0);
    QCOMPARE(t.campo(5)->toolTip(), QString("0 - 180"));

    // APPLICA: the lean field lies above its maximum: red, focused, the
    // status text, nothing sent, nothing changed.
    QTest::keyClick(t.campo(6), Qt::Key_F2);
    QVERIFY(t.campo(5)->hasFocus());
    QCOMPARE(StileEditor::sfondoDi(t.campo(5)), StileEditor::blu()); // red, then focused
    QCOMPARE(t.s->Segnalazione()->text(), t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_59"));
    QVERIFY(t.acceso("Applica"));
    QCOMPARE(t.b.parametri().ValoriParametri.LambdaMagroNormale.Modificato, 95.0);
    QTest::qWait(50);
    QVERIFY(t.b.ricevuti().isEmpty());
}

// Every bad field is marked; the first one gets the focus.
void TstMpNormaleEntrate::controlloDeiCampi()
{
    Caricato t;
    QVERIFY(t.s);
    t.digito(1, "-");
    t.digito(4, "191");
    t.entro(2);
    QVERIFY(t.acceso("Applica"));
    QTest::keyClick(t.campo(2), Qt::Key_F2);
    QVERIFY(t.campo(1)->hasFocus());
    QCOMPARE(t.campo(1)->text(), QString("-")); // a lone "-" is not rewritten
    QCOMPARE(StileEditor::sfondoDi(t.campo(4)), StileEditor::rosso());
    QCOMPARE(StileEditor::sfondoDi(t.campo(0)), StileEditor::bianco());
    // The mark lasts until the field gets the focus.
    t.entro(4);
    QCOMPARE(StileEditor::sfondoDi(t.campo(4)), StileEditor::blu());
    QTest::qWait(50);
    QVERIFY(t.b.ricevuti().isEmpty());
}

// Enter held down in a field after a refused APPLICA: it moves on one
// field, as one press; the repeats walk no further, and the fields they
// would pass keep their red marks.
void TstMpNormaleEntrate::invioTenuto_data()
{
    QTest::addColumn<int>("tasto");
    QTest::addColumn<bool>("segnato"); // the repeats flagged by the toolkit
    QTest::newRow("Enter, repeats flagged") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter, repeats not flagged") << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter, repeats not flagged") << int(Qt::Key_Enter) << false;
}

void TstMpNormaleEntrate::invioTenuto()
{
    QFETCH(int, tasto);
    QFETCH(bool, segnato);
    Caricato t;
    QVERIFY(t.s);
    t.digito(1, "-");
    t.digito(4, "191");
    t.entro(2);
    QTest::keyClick(t.campo(2), Qt::Key_F2);
    QVERIFY(t.campo(1)->hasFocus());
    QCOMPARE(StileEditor::sfondoDi(t.campo(4)), StileEditor::rosso());
    BancoEditori::invioTenuto(tasto, segnato);
    QCOMPARE(QApplication::focusWidget(), t.campo(2));
    QCOMPARE(StileEditor::sfondoDi(t.campo(4)), StileEditor::rosso());
    if (QTest::currentDataTag() == QByteArray("Enter, repeats flagged"))
        QVERIFY(SalvoIstantanea(t.s, "MP_Normale_InvioTenuto"));
    QTest::qWait(50);
    QVERIFY(t.b.ricevuti().isEmpty());
}

// With the map shown the threshold fields take no part in the check.
void TstMpNormaleEntrate::soglieNascosteNonControllate()
{
    Caricato t;
    QVERIFY(t.s);
    t.campo(5)->setText("999");
    t.digito(0, "6");
    t.esco();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.b.ricevuti().size(), 99);
}

// A bad map cell stops APPLICA; the editor opens on the last cell marked.
void TstMpNormaleEntrate::controlloDellaMappa()
{
    Caricato t;
    QVERIFY(t.s);
    MappaLambda *m = t.s->Mappa();
    m->scrivo(11, 2, "150");  // lean 0 above its rich 140
    m->scrivo(1, 3, "20000"); // speed breakpoint 1 above 10000
    m->scrivo(8, 9, "x");     // rich 36, not a number
    t.s->pulsante("Applica")->setEnabled(true);
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QCOMPARE(m->sfondo(11, 2), StileEditor::rosso());
    QCOMPARE(m->sfondo(8, 9), StileEditor::rosso());
    QCOMPARE(m->sfondo(10, 2), StileEditor::bianco());
    QVERIFY(m->editorAperto());
    QCOMPARE(m->RigaGriglia(), 1); // the axes come last
    QCOMPARE(m->ColonnaGriglia(), 3);
    QCOMPARE(t.s->Segnalazione()->text(), t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_59"));
    QTest::qWait(50);
    QVERIFY(t.b.ricevuti().isEmpty());
}

void TstMpNormaleEntrate::listaSenzaVoce()
{
    Caricato t;
    QVERIFY(t.s);
    QComboBox *l = t.s->lista("TipoNOR");
    l->setCurrentIndex(-1);
    t.entro(0);
    t.s->pulsante("Applica")->setEnabled(true);
    QTest::keyClick(t.campo(0), Qt::Key_F2);
    QVERIFY(l->hasFocus());
    QTest::qWait(50);
    QVERIFY(t.b.ricevuti().isEmpty());
    // A second check while it holds the focus leaves it red.
    QTest::keyClick(l, Qt::Key_F2);
    QCOMPARE(StileEditor::sfondoDi(l), StileEditor::rosso());
}

void TstMpNormaleEntrate::tastiFunzione()
{
    Caricato t;
    QVERIFY(t.s);
    t.entro(0);
    // F2 with APPLICA off, and Shift+F2, do nothing.
    QTest::keyClick(t.campo(0), Qt::Key_F2);
    QTest::keyClick(t.campo(0), Qt::Key_Space);
    QTest::keyClicks(t.campo(0), "12");
    QTest::keyClick(t.campo(0), Qt::Key_F2, Qt::ShiftModifier);
    QTest::qWait(50);
    QVERIFY(t.b.ricevuti().isEmpty());
    // A key that acts while a field holds the focus works on the text as it
    // stands: "12" is applied although the field was never left.
    t.s->pulsante("Applica")->setEnabled(true);
    QTest::keyClick(t.campo(0), Qt::Key_F2);
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.b.parametri().ValoriParametri.PassiRaddoppioFrequenza.Modificato, 12.0);
    QCOMPARE(t.campo(0)->text(), QString("12")); // not reformatted
    QVERIFY(!t.acceso("Applica"));
    // The field gets the focus back when the batch ends.
    QVERIFY(t.campo(0)->hasFocus());
    // F5 remembers, F8 restores (a write to RAM).
    QTest::keyClick(t.campo(0), Qt::Key_F5);
    QVERIFY(!t.acceso("Memorizza"));
    QVERIFY(t.acceso("Ripristina"));
    t.b.ricevuti();
    QTest::keyClick(t.campo(0), Qt::Key_F8);
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.b.ricevuti().size(), 99);
}

// Live values and buttons on the fifths of the width, the status label
// above the buttons, the entry frame centred and the zone frame under it.
void TstMpNormaleEntrate::disposizione()
{
    Caricato t;
    QVERIFY(t.s);
    t.s->resize(760, 573); // 11400 x 8595 twips
    const double u = 760 / 5.0;
    for (int i = 0; i < 4; ++i) {
        QWidget *d = t.s->findChild<QLabel *>(QString("Dato(%1)").arg(i));
        QWidget *l = t.s->findChild<QLabel *>(QString("LabDati(%1)").arg(i));
        QVERIFY(qAbs(d->geometry().center().x() + 0.5 - (i + 1) * u) <= 1);
        QVERIFY(qAbs(l->geometry().center().x() + 0.5 - (i + 1) * u) <= 1);
    }
    const char *pulsanti[] = {"Applica", "Memorizza", "Ripristina", "Esci"};
    for (int i = 0; i < 4; ++i) {
        QPushButton *p = t.s->pulsante(pulsanti[i]);
        QVERIFY(qAbs(p->geometry().center().x() + 0.5 - (i + 1) * u) <= 1);
        QCOMPARE(p->y(), qRound(573 - 1.2 * p->height()));
    }
    QCOMPARE(t.s->pulsante("Esci_Out")->pos(), t.s->pulsante("Esci")->pos());
    QLabel *seg = t.s->Segnalazione();
    QCOMPARE(seg->x(), 38);
    QCOMPARE(seg->width(), 684);
    QCOMPARE(seg->y(), qRound(t.s->pulsante("Esci")->y() - 1.1 * seg->height()));
    auto *box = t.s->findChild<QGroupBox *>("BoxNormale");
    auto *zona = t.s->findChild<QGroupBox *>("BoxZonaLavoro");
    QVERIFY(qAbs(box->geometry().center().x() + 0.5 - 380) <= 1);
    QCOMPARE(zona->x(), box->x());
}

QTEST_MAIN(TstMpNormaleEntrate)
#include "tst_mpnormale_entrate.moc"
