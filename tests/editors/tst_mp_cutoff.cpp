// The cut-off editor against the simulated ECU: the 9 reads in their order
// and what they give (values, limits, tool tips, the cut-off type's list,
// hidden throttle rows, the idle editor's limit set by the last reply),
// APPLICA and ESCI Yes / No frame by frame, the list's byte map, the check
// of the fields before the list, the swap after a refused or timed-out
// load, and its screenshot.

#include "EditorCaricato.h"
#include "EditorGuasto.h"
#include "editors/settings/MP_CutOff.h"
#include "link/CodiciRichiesta.h"
#include "core/ParametriCentralina.h"

#include <QWheelEvent>

namespace {

constexpr RigaEcu kRighe[] = {
    {0x0098, 0xC124, 2}, {0x009A, 0xC126, 2}, {0x0094, 0xC114, 2},
    {0x0096, 0xC116, 2}, {0x012A, 0xC10E, 1}, {0x0128, 0xC143, 1},
};

// The seeded values (tests/support/SeminaValori.cpp) as the ECU holds them.
QList<quint32> Seminati()
{
    return {1800, 1400, In1023(22), In1023(30), 50, 0x00};
}

struct Caricato : EditorCaricato<MP_CutOff> {
    explicit Caricato(const PreparoEcu &prepara = {}) : EditorCaricato(3, "DatoCutOff", prepara) {}
};

} // namespace

class TstMpCutOff : public QObject {
    Q_OBJECT
private slots:
    void tabellaSana();
    void noveLetture();
    void valoriDelCaricamento_data();
    void valoriDelCaricamento();
    void tipoCutOff_data();
    void tipoCutOff();
    void applicaEdEsci_data();
    void applicaEdEsci();
    void campiPrimaDellaLista();
    void bloccatoFuoriLimiti();
    void rotellaSoloConFuoco();
    void caricamentoFallito_data();
    void caricamentoFallito();
    void immagine();
};

void TstMpCutOff::tabellaSana()
{
    QCOMPARE(ErroriTabella(TabellaCutOff()), QStringList());
}

void TstMpCutOff::noveLetture()
{
    BancoEditori b;
    QVERIFY(b.pronta());
    b.ricevuti();
    // The idle editor's exit threshold gets its minimum from this load.
    b.parametri().DescrParametri.TpsUscitaMinimo.Minimo = -1;
    auto *s = b.apro<MP_CutOff>(3);
    QVERIFY(s);
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(Codice::CaricoCutOff));
    QVERIFY(b.attendo(s));
    const QList<QByteArray> attese = {
        FrameLettura(0x0098, 2), FrameLettura(0x0094, 2), FrameLettura(0x012A, 1),
        FrameLettura(0x0128, 1), FrameLettura(0x00A2, 2), FrameLettura(0xC112, 2),
        FrameLettura(0x009A, 2), FrameLettura(0x0096, 2), FrameLettura(0xC110, 2),
    };
    QCOMPARE(b.ricevuti(), attese);
    QVERIFY(s->caricamentoCompleto());
    QCOMPARE(b.parametri().DescrParametri.TpsUscitaMinimo.Minimo, 20.0);
    for (const char *p : {"Applica", "Memorizza", "Ripristina"})
        QVERIFY2(!s->pulsante(p)->isEnabled(), p);
    QCOMPARE(b.finestra->windowTitle(), b.app().LeggoTestoLingua("MP_CutOff", "CAPTION.0"));
}

void TstMpCutOff::valoriDelCaricamento_data()
{
    QTest::addColumn<bool>("sensore");
    QTest::addColumn<bool>("blocco"); // AutoadattamentoTps read as 0
    QTest::addColumn<QStringList>("suggerimenti");
    QTest::newRow("sensor") << true << false
                            << QStringList{"1400 - 10000", "1200 - 1800", "0 - 30", "22 - 230", "0 - 100"};
    QTest::newRow("no sensor, throttle locked")
        << false << true << QStringList{"1400 - 10000", "1200 - 1800", "0 - 30", "22 - 255", "0 - 100"};
}

void TstMpCutOff::valoriDelCaricamento()
{
    QFETCH(bool, sensore);
    QFETCH(bool, blocco);
    QFETCH(QStringList, suggerimenti);
    Caricato t(SensoreTps(sensore, blocco));
    QVERIFY(t.s);
    const QStringList testi = {"1800", "1400", "22", "30", "50"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(t.testo(i), testi[i]);
        QCOMPARE(t.campo(i)->toolTip(), suggerimenti[i]);
    }
    QCOMPARE(t.s->lista("TipoCO")->currentIndex(), 1);
    QCOMPARE(t.s->lista("TipoCO")->count(), 2);
    QVERIFY(!t.acceso("Applica"));
    QCOMPARE(t.b.app().ecu.TpsPresente, sensore);
    for (int i = 0; i < 6; ++i) {
        const bool mostrata = sensore || (i != 2 && i != 3);
        QCOMPARE(BancoEditori::visibile(t.s->findChild<QLabel *>(QStringLiteral("LabParametro(%1)").arg(i))),
                 mostrata);
        if (i < 5)
            QCOMPARE(BancoEditori::visibile(t.campo(i)), mostrata);
    }
    for (int i : {2, 3})
        QCOMPARE(t.campo(i)->isReadOnly(), blocco);
}

// The list's byte map both ways: byte 0x00 is item 1, any other byte item 0,
// which is written as 0xFF when chosen; ESCI No gives back the byte read.
void TstMpCutOff::tipoCutOff_data()
{
    QTest::addColumn<int>("letto");
    QTest::addColumn<int>("voce");
    QTest::addColumn<int>("scritto");
    QTest::newRow("0x00") << 0x00 << 1 << 0x00;
    QTest::newRow("0xFF") << 0xFF << 0 << 0xFF;
    QTest::newRow("0x7F") << 0x7F << 0 << 0x7F;
}

void TstMpCutOff::tipoCutOff()
{
    QFETCH(int, letto);
    QFETCH(int, voce);
    QFETCH(int, scritto);
    Caricato t([&](SimulatedEcu &e) { e.setValue(0x0128, 1, quint32(letto)); });
    QVERIFY(t.s);
    QCOMPARE(t.s->lista("TipoCO")->currentIndex(), voce);
    QVERIFY(!t.acceso("Applica"));
    // Choosing the other item is a change; the item read again is none.
    BancoEditori::scelgo(t.s->lista("TipoCO"), 1 - voce);
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti().value(5), FrameByte(0x0128, voce == 1 ? 0xFF : 0x00));
    RisponditoreBox no(1);
    t.clic("Esci");
    QVERIFY(t.chiusa());
    QCOMPARE(t.b.ricevuti().value(5), FrameByte(0x0128, scritto));
}

void TstMpCutOff::applicaEdEsci_data()
{
    RighePercorso();
}

void TstMpCutOff::applicaEdEsci()
{
    QFETCH(int, percorso);
    Caricato t;
    QVERIFY(t.s);
    BancoEditori::scrivoCampo(t.campo(4), "60");
    QVERIFY(t.applico());
    QList<quint32> v = Seminati();
    v[4] = 60;
    QList<QByteArray> frame = t.b.ricevuti();
    if (percorso >= 0) {
        QVERIFY(t.escoCon(percorso, t.campo(0)));
        frame = t.b.ricevuti();
        if (percorso == 1)
            v[4] = 50;
    }
    QCOMPARE(frame, FrameRighe(kRighe, v, percorso == 0));
}

// The check tests the fields first: the list is tested (and marked) only
// once every field is valid.
void TstMpCutOff::campiPrimaDellaLista()
{
    Caricato t;
    QVERIFY(t.s);
    QComboBox *lista = t.s->lista("TipoCO");
    lista->setCurrentIndex(-1);
    BancoEditori::scrivoCampo(t.campo(4), "101");
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QCOMPARE(StileEditor::sfondoDi(t.campo(4)), StileEditor::blu()); // marked, then focused
    QCOMPARE(StileEditor::sfondoDi(lista), StileEditor::bianco());
    QCOMPARE(QApplication::focusWidget(), t.campo(4));
    BancoEditori::scrivoCampo(t.campo(4), "100");
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), lista);
    QTest::qWait(30);
    QVERIFY(t.b.ricevuti().isEmpty());
}

// A load refused or left without an answer: the second exit button
// replaces ESCI, Esc does nothing, the second exit button closes without a
// question.
// The thresholds locked, the exit threshold read (raw 440: 110) above the
// upper throttle limit (raw 400: 100): the locked field is left as read and
// APPLICA goes out, the row with the bytes read.
void TstMpCutOff::bloccatoFuoriLimiti()
{
    Caricato t([](SimulatedEcu &e) {
        TpsAutoadattato(e);
        e.setValue(0xC112, 2, 400);
        e.setValue(0x0096, 2, 440);
    });
    QList<quint32> v = Seminati();
    v[3] = 440;
    v[4] = 60;
    ApplicoConBloccato(t, 3, 4, QStringLiteral("60"), kRighe, v);
}

// The wheel turned while the pointer passes over the cut-off type leaves its
// choice alone; once the list has the focus, the wheel moves it.
void TstMpCutOff::rotellaSoloConFuoco()
{
    Caricato t;
    QVERIFY(t.s);
    QComboBox *l = t.s->lista("TipoCO");
    QCOMPARE(l->currentIndex(), 1);
    QCOMPARE(l->focusPolicy(), Qt::StrongFocus);
    const auto rotella = [l] {
        const QPointF centro = QRectF(l->rect()).center();
        QWheelEvent e(centro, l->mapToGlobal(centro), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(l, &e);
    };
    t.campo(0)->setFocus(Qt::TabFocusReason);
    rotella();
    QCOMPARE(l->currentIndex(), 1);
    QVERIFY(!l->hasFocus());
    QVERIFY(!t.acceso("Applica"));
    l->setFocus(Qt::TabFocusReason);
    rotella();
    QCOMPARE(l->currentIndex(), 0);
}

void TstMpCutOff::caricamentoFallito_data()
{
    QTest::addColumn<bool>("rifiuto");
    QTest::newRow("timed out") << false;
    QTest::newRow("refused") << true;
}

void TstMpCutOff::caricamentoFallito()
{
    QFETCH(bool, rifiuto);
    EditorGuasto<MP_CutOff> t(3, FaseGuasto::Carico, rifiuto ? 0x05 : 0);
    QVERIFY(t.pronto);
    t.verifico(t.testoAtteso("ERR_05"), true);
    t.escoDalloScambio();
}

void TstMpCutOff::immagine()
{
    Caricato t([](SimulatedEcu &e) {
        e.setEngineSpeed(2200);
        e.setZone(3);
    });
    QVERIFY(t.s);
    QVERIFY(t.datiVivi());
    QVERIFY(t.b.finestra->grab().save(CartellaImmagini() + "/mp_cutoff.png"));
}

QTEST_MAIN(TstMpCutOff)
#include "tst_mp_cutoff.moc"
