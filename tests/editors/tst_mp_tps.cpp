// The throttle-sensor editor against the simulated ECU: its two reads, the
// two lists' byte maps both ways, APPLICA, RIPRISTINA and ESCI Yes / No frame
// by frame, the colons as the screen numbers them, the keys with and without
// the focus in a list, Enter held down in a list, refusals and time-outs shown as text only, a load
// broken off followed by chosen items and an apply, the other editors'
// throttle locks after a write of the self-adaptation (also one refused
// part-way, the screen then closed by the watchdog), and its screenshot.

#include "EditorCaricato.h"
#include "RispostaPersa.h"
#include "EditorGuasto.h"
#include "editors/settings/MP_Minimo.h"
#include "editors/settings/MP_TPS.h"
#include "link/CodiciRichiesta.h"
#include "link/DatiCentralina.h"
#include "core/ParametriCentralina.h"

namespace {

constexpr int kVoce = 8; // the tuning group's entry (expert)
constexpr int kRamTipo = 0x0108, kRamAuto = 0x0109, kEepromTipo = 0xC108, kEepromAuto = 0xC109;

struct Caricato : EditorCaricato<MP_TPS> {
    explicit Caricato(int tipo = 0x00, int autoadattamento = 0xFF)
        : EditorCaricato(kVoce, "", [=](SimulatedEcu &e) {
              e.setValue(kRamTipo, 1, quint32(tipo));
              e.setValue(kRamAuto, 1, quint32(autoadattamento));
          })
    {
    }
    QComboBox *tipo() const { return s->lista("TipoTps"); }
    QComboBox *autoadattante() const { return s->lista("TpsAutoadattante"); }
};

// Once the screen has closed: the idle editor opened from the menu, its two
// throttle thresholds locked or not.
void MinimoDopo(Caricato &t, bool bloccato)
{
    QVERIFY(t.chiusa());
    auto *m = t.b.apro<MP_Minimo>(0);
    QVERIFY(m);
    QVERIFY(t.b.attendo(m));
    for (int i : {2, 3})
        QCOMPARE(m->campo("DatoMinimo", i)->isReadOnly(), bloccato);
}

} // namespace

class TstMpTps : public QObject {
    Q_OBJECT
private slots:
    void tabellaSana();
    void caricamento();
    void mappaByte_data();
    void mappaByte();
    void applicaEdEsci_data();
    void applicaEdEsci();
    void ripristino();
    void tasti_data();
    void tasti();
    void invioTenuto_data();
    void invioTenuto();
    void fallimenti_data();
    void fallimenti();
    void caricamentoInterrotto();
    void bloccoDegliAltriEditori_data();
    void bloccoDegliAltriEditori();
    void bloccoDopoRispostaPersa();
    void immagine();
};

void TstMpTps::tabellaSana()
{
    QCOMPARE(ErroriTabella(TabellaTps()), QStringList());
}

void TstMpTps::caricamento()
{
    BancoEditori b;
    QVERIFY(b.pronta());
    b.ricevuti();
    auto *s = b.apro<MP_TPS>(kVoce);
    QVERIFY(s);
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(Codice::CaricoTps));
    QVERIFY(b.attendo(s));
    QCOMPARE(b.ricevuti(), (QList<QByteArray>{FrameLettura(kRamTipo, 1), FrameLettura(kRamAuto, 1)}));
    QCOMPARE(b.finestra->windowTitle(), b.app().LeggoTestoLingua("MP_TPS", "CAPTION.0"));
    const struct {
        const char *lista, *sezione, *etichetta, *duePunti;
    } righe[] = {{"TipoTps", "TIPOTPS", "LabParametro(0)", "DuePunti(5)"},
                 {"TpsAutoadattante", "TPSAUTO", "LabParametro(1)", "DuePunti(0)"}};
    for (const auto &r : righe) {
        QComboBox *l = s->lista(r.lista);
        QCOMPARE(l->count(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(l->itemText(i), b.app().LeggoTestoLingua(r.sezione, QStringLiteral("%1.%2").arg(QLatin1String(r.sezione)).arg(i)));
        auto *etichetta = s->findChild<QLabel *>(r.etichetta);
        auto *punti = s->findChild<QLabel *>(r.duePunti);
        QVERIFY(etichetta && punti);
        QVERIFY(!etichetta->text().isEmpty());
        QCOMPARE(punti->text(), QStringLiteral(":"));
        // The colon stands on its caption's row, between it and the list.
        QCOMPARE(punti->y(), etichetta->y());
        QCOMPARE(l->y(), etichetta->y());
    }
    QCOMPARE(s->lista("TipoTps")->currentIndex(), 0);
    QCOMPARE(s->lista("TpsAutoadattante")->currentIndex(), 1);
    for (const char *p : {"Applica", "Memorizza", "Ripristina"})
        QVERIFY2(!s->pulsante(p)->isEnabled(), p);
}

// Byte 0x00 is item 0, any other byte item 1; an item chosen is written as
// 0x00 or 0xFF, a list left as read goes back as the byte read when the other
// list is applied, and ESCI No gives back both bytes read.
void TstMpTps::mappaByte_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("autoadattamento");
    QTest::addColumn<int>("voceTipo");
    QTest::addColumn<int>("voceAuto");
    QTest::newRow("0x00, 0x00") << 0x00 << 0x00 << 0 << 0;
    QTest::newRow("0x01, 0xFF") << 0x01 << 0xFF << 1 << 1;
    QTest::newRow("0xFF, 0x80") << 0xFF << 0x80 << 1 << 1;
    QTest::newRow("0x7F, 0x00") << 0x7F << 0x00 << 1 << 0;
}

void TstMpTps::mappaByte()
{
    QFETCH(int, tipo);
    QFETCH(int, autoadattamento);
    QFETCH(int, voceTipo);
    QFETCH(int, voceAuto);
    Caricato t(tipo, autoadattamento);
    QVERIFY(t.s);
    QCOMPARE(t.tipo()->currentIndex(), voceTipo);
    QCOMPARE(t.autoadattante()->currentIndex(), voceAuto);
    QVERIFY(!t.acceso("Applica"));
    const auto byteDi = [](int voce) { return voce == 0 ? 0x00 : 0xFF; };
    BancoEditori::scelgo(t.autoadattante(), 1 - voceAuto);
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(),
             (QList<QByteArray>{FrameByte(kRamTipo, tipo), FrameByte(kRamAuto, byteDi(1 - voceAuto))}));
    RisponditoreBox no(1);
    t.clic("Esci");
    QVERIFY(t.chiusa());
    QCOMPARE(t.b.ricevuti(), (QList<QByteArray>{FrameByte(kRamTipo, tipo), FrameByte(kRamAuto, autoadattamento)}));
}

void TstMpTps::applicaEdEsci_data()
{
    RighePercorso();
}

void TstMpTps::applicaEdEsci()
{
    QFETCH(int, percorso);
    Caricato t;
    QVERIFY(t.s);
    // Choosing the other item and then the one read leaves APPLICA on.
    BancoEditori::scelgo(t.tipo(), 1);
    BancoEditori::scelgo(t.tipo(), 0);
    QVERIFY(t.acceso("Applica"));
    BancoEditori::scelgo(t.tipo(), 1);
    QVERIFY(t.applico());
    QList<QByteArray> attese{FrameByte(kRamTipo, 0xFF), FrameByte(kRamAuto, 0xFF)};
    QList<QByteArray> frame = t.b.ricevuti();
    if (percorso >= 0) {
        QCOMPARE(frame, attese);
        QStringList domande;
        QVERIFY(t.escoCon(percorso, nullptr, &domande));
        QCOMPARE(domande.size(), 1);
        frame = t.b.ricevuti();
        attese = percorso == 0 ? QList<QByteArray>{FrameByte(kRamTipo, 0xFF), FrameByte(kEepromTipo, 0xFF),
                                                   FrameByte(kRamAuto, 0xFF), FrameByte(kEepromAuto, 0xFF)}
                               : QList<QByteArray>{FrameByte(kRamTipo, 0x00), FrameByte(kRamAuto, 0xFF)};
    }
    QCOMPARE(frame, attese);
}

void TstMpTps::ripristino()
{
    Caricato t;
    QVERIFY(t.s);
    BancoEditori::scelgo(t.tipo(), 1);
    QVERIFY(t.applico());
    t.clic("Memorizza");
    BancoEditori::scelgo(t.tipo(), 0);
    BancoEditori::scelgo(t.autoadattante(), 0);
    QVERIFY(t.applico());
    t.b.ricevuti();
    t.clic("Ripristina");
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.tipo()->currentIndex(), 1);
    QCOMPARE(t.autoadattante()->currentIndex(), 1);
    QCOMPARE(t.b.ricevuti(), (QList<QByteArray>{FrameByte(kRamTipo, 0xFF), FrameByte(kRamAuto, 0xFF)}));
    QVERIFY(!t.acceso("Memorizza"));
    QVERIFY(t.acceso("Ripristina"));
}

// Without key preview the keys act only while no control holds the focus.
void TstMpTps::tasti_data()
{
    QTest::addColumn<bool>("fuocoNellaLista");
    QTest::newRow("focus in a list") << true;
    QTest::newRow("no control focused") << false;
}

void TstMpTps::tasti()
{
    QFETCH(bool, fuocoNellaLista);
    Caricato t;
    QVERIFY(t.s);
    t.tastiSenzaAnteprima(t.autoadattante(), 0, fuocoNellaLista, 2, [&] {
        QTest::keyClick(t.s, Qt::Key_F5);
        QVERIFY(t.acceso("Ripristina"));
        QTest::keyClick(t.s, Qt::Key_F8);
        QVERIFY(t.b.attendo(t.s));
        QCOMPARE(t.b.ricevuti().size(), 2);
    });
}

// Enter held down in the first list moves on to the second, as one press:
// the repeats walk no further (to the buttons).
void TstMpTps::invioTenuto_data()
{
    QTest::addColumn<int>("tasto");
    QTest::addColumn<bool>("segnato"); // the repeats flagged by the toolkit
    QTest::newRow("Enter, repeats flagged") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter, repeats not flagged") << int(Qt::Key_Enter) << false;
}

void TstMpTps::invioTenuto()
{
    QFETCH(int, tasto);
    QFETCH(bool, segnato);
    Caricato t;
    QVERIFY(t.s);
    t.tipo()->setFocus(Qt::TabFocusReason);
    BancoEditori::invioTenuto(tasto, segnato);
    QCOMPARE(QApplication::focusWidget(), t.autoadattante());
    QVERIFY(t.b.app().schermate.caricata("MP_TPS"));
    QTest::qWait(30);
    QVERIFY(t.b.ricevuti().isEmpty());
}

void TstMpTps::fallimenti_data()
{
    QTest::addColumn<bool>("scrittura"); // the fault hits the apply (else the load)
    QTest::addColumn<bool>("rifiuto");
    QTest::newRow("load timed out") << false << false;
    QTest::newRow("load refused") << false << true;
    QTest::newRow("apply timed out") << true << false;
    QTest::newRow("apply refused") << true << true;
}

void TstMpTps::fallimenti()
{
    QFETCH(bool, scrittura);
    QFETCH(bool, rifiuto);
    EditorGuasto<MP_TPS> t(kVoce, scrittura ? FaseGuasto::Applica : FaseGuasto::Carico, rifiuto ? 0x09 : 0,
                           [](MP_TPS *s) { BancoEditori::scelgo(s->lista("TipoTps"), 1); });
    QVERIFY(t.pronto);
    t.verifico(t.testoAtteso("ERR_99"), false);
    QCOMPARE(t.s->pulsante("Memorizza")->isEnabled(), scrittura);
}

// The load broken off after the sensor type: the self-adaptation has no item;
// APPLICA is refused (the list is marked and focused) until one is chosen,
// then both rows are written: the one read and the one chosen.
void TstMpTps::caricamentoInterrotto()
{
    EditorGuasto<MP_TPS> t(kVoce, FaseGuasto::Carico, 0, {}, 1, true,
                           [](SimulatedEcu &e) { e.setValue(kRamTipo, 1, 0x01); });
    QVERIFY(t.pronto);
    MP_TPS *s = t.s;
    BancoEditori &b = t.b;
    QCOMPARE(s->Segnalazione()->text(), b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_2"));
    QCOMPARE(s->lista("TipoTps")->currentIndex(), 1);
    QCOMPARE(s->lista("TpsAutoadattante")->currentIndex(), -1);
    b.ricevuti();
    BancoEditori::scelgo(s->lista("TipoTps"), 0);
    QTest::mouseClick(s->pulsante("Applica"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), s->lista("TpsAutoadattante"));
    QTest::qWait(30);
    QVERIFY(b.ricevuti().isEmpty());
    BancoEditori::scelgo(s->lista("TpsAutoadattante"), 0);
    QTest::mouseClick(s->pulsante("Applica"), Qt::LeftButton);
    QVERIFY(b.attendo(s));
    // The probe first: the reply the load gave up on may still come.
    QCOMPARE(b.ricevuti(), ConSonda({FrameByte(kRamTipo, 0x00), FrameByte(kRamAuto, 0x00)}));
    // ESCI No puts back only what was read, as it was read.
    RisponditoreBox no(1);
    QTest::mouseClick(s->pulsante("Esci"), Qt::LeftButton);
    QVERIFY(BancoEditori::attendoChe([&] { return !b.app().schermate.caricata("MP_TPS"); }));
    QCOMPARE(b.ricevuti(), QList<QByteArray>{FrameByte(kRamTipo, 0x01)});
}

// The idle editor locks its throttle thresholds while the ECU adapts the
// throttle range itself (self-adaptation 0x00): after this screen has
// written the self-adaptation, the lock follows what the ECU now holds in
// RAM: what the frames it acknowledged wrote. An exit write refused part-way
// keeps the screen; the watchdog then closes it.
void TstMpTps::bloccoDegliAltriEditori_data()
{
    QTest::addColumn<int>("letto");
    QTest::addColumn<int>("risposta"); // ESCI after APPLICA of the other item: 0 Yes, 1 No
    QTest::addColumn<int>("rifiuto");  // frames of the exit write taken before a refusal (-1 none)
    QTest::addColumn<bool>("bloccato");
    QTest::newRow("0xFF, 0x00 stored") << 0xFF << 0 << -1 << true;
    QTest::newRow("0xFF, 0x00 applied, then put back") << 0xFF << 1 << -1 << false;
    QTest::newRow("0x00, 0xFF stored") << 0x00 << 0 << -1 << false;
    QTest::newRow("0x00, 0xFF applied, then put back") << 0x00 << 1 << -1 << true;
    // Sensor type in RAM and EEPROM, self-adaptation in RAM, its EEPROM frame refused.
    QTest::newRow("0xFF, 0x00 stored, the last frame refused") << 0xFF << 0 << 3 << true;
    // Nothing of the putting back reached the RAM, which holds 0x00 as applied.
    QTest::newRow("0xFF, 0x00 applied, putting back refused at once") << 0xFF << 1 << 0 << true;
    QTest::newRow("0x00, 0xFF applied, putting back refused at the self-adaptation")
        << 0x00 << 1 << 1 << false;
}

void TstMpTps::bloccoDegliAltriEditori()
{
    QFETCH(int, letto);
    QFETCH(int, risposta);
    QFETCH(int, rifiuto);
    QFETCH(bool, bloccato);
    Caricato t(0x00, letto);
    QVERIFY(t.s);
    BancoEditori::scelgo(t.autoadattante(), letto == 0 ? 1 : 0);
    QVERIFY(t.applico());
    t.b.ricevuti();
    if (rifiuto >= 0)
        t.b.ecu().setRefusal(0x07, 1, "W", rifiuto);
    RisponditoreBox box(risposta);
    t.clic("Esci");
    if (rifiuto >= 0) {
        QVERIFY(t.b.attendo(t.s));
        QVERIFY(t.b.app().schermate.caricata("MP_TPS"));
        QCOMPARE(t.b.ricevuti().size(), rifiuto + 1);
        ChiudoMappaAperta(*Collegamento::di(t.b.app()));
    }
    MinimoDopo(t, bloccato);
}

// The self-adaptation applied as 0x00 (read as 0xFF): the ECU takes the
// frame but its answer is damaged. ESCI asks (Cancel); the screen is then
// closed by the link's watchdog. The RAM may hold 0x00 (it does): the other
// editors lock their throttle thresholds as if it did.
void TstMpTps::bloccoDopoRispostaPersa()
{
    Caricato t(0x00, 0xFF);
    QVERIFY(t.s);
    RispostaPersa persa(t.b, FrameByte(kRamAuto, 0x00), Perdita::Guasta);
    BancoEditori::scelgo(t.autoadattante(), 0);
    QVERIFY(t.applico());
    QVERIFY(persa.colpita());
    QCOMPARE(t.b.ricevuti(), (QList<QByteArray>{FrameByte(kRamTipo, 0x00), FrameByte(kRamAuto, 0x00)}));
    QCOMPARE(int(t.b.ecu().value(kRamAuto, 1)), 0x00);
    RisponditoreBox annullo(2);
    t.s->setFocus();
    QTest::keyClick(t.s, Qt::Key_Escape);
    QCOMPARE(annullo.testi.size(), 1);
    ChiudoMappaAperta(*Collegamento::di(t.b.app()));
    MinimoDopo(t, true);
}

void TstMpTps::immagine()
{
    EditorCaricato<MP_TPS> t(kVoce, "", [](SimulatedEcu &e) { e.setEngineSpeed(2200); });
    QVERIFY(t.s);
    QVERIFY(t.datiVivi());
    QVERIFY(t.b.finestra->grab().save(CartellaImmagini() + "/mp_tps.png"));
}

QTEST_MAIN(TstMpTps)
#include "tst_mp_tps.moc"
