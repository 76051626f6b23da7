// The cut-off re-entry editor against the simulated ECU: its one read, the
// list's byte map both ways, APPLICA, RIPRISTINA and ESCI Yes / No frame by
// frame, the keys with and without the focus in the list, refusals and
// time-outs shown as text only (ESCI stays the way out), a load broken off
// followed by a chosen item and an apply, and its screenshot.

#include "EditorCaricato.h"
#include "EditorGuasto.h"
#include "editors/settings/MP_RientroCO.h"
#include "link/CodiciRichiesta.h"
#include "core/ParametriCentralina.h"

namespace {

constexpr int kVoce = 7; // the tuning group's entry (expert)
constexpr int kRam = 0x0129, kEeprom = 0xC140;

struct Caricato : EditorCaricato<MP_RientroCO> {
    explicit Caricato(int letto = 0x00)
        : EditorCaricato(kVoce, "", [letto](SimulatedEcu &e) { e.setValue(kRam, 1, quint32(letto)); })
    {
    }
    QComboBox *lista() const { return s->lista("TipoRIENTRO"); }
};

} // namespace

class TstMpRientroCO : public QObject {
    Q_OBJECT
private slots:
    void tabellaSana();
    void caricamento();
    void mappaByte_data();
    void mappaByte();
    void esciSi();
    void ripristino();
    void tasti_data();
    void tasti();
    void fallimenti_data();
    void fallimenti();
    void caricamentoInterrotto();
    void immagine();
};

void TstMpRientroCO::tabellaSana()
{
    QCOMPARE(ErroriTabella(TabellaRientroCO()), QStringList());
}

void TstMpRientroCO::caricamento()
{
    BancoEditori b;
    QVERIFY(b.pronta());
    b.ricevuti();
    auto *s = b.apro<MP_RientroCO>(kVoce);
    QVERIFY(s);
    QCOMPARE(b.app().link.RichiestaInCorso, qint16(Codice::CaricoRientroCO));
    QVERIFY(b.attendo(s));
    QCOMPARE(b.ricevuti(), QList<QByteArray>{QByteArray::fromHex("028A3AF152012901" "3203")});
    QVERIFY(s->caricamentoCompleto());
    QCOMPARE(b.finestra->windowTitle(), b.app().LeggoTestoLingua("MP_RientroCO", "CAPTION.0"));
    // The caption is the screen's own, whatever the language file says.
    QCOMPARE(s->findChild<QLabel *>("LabParametro(5)")->text(), QStringLiteral("Salta Reset in Rientro da CutOff"));
    QCOMPARE(s->findChild<QLabel *>("DuePunti(5)")->text(), QStringLiteral(":"));
    QComboBox *l = s->lista("TipoRIENTRO");
    QCOMPARE(l->count(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(l->itemText(i), b.app().LeggoTestoLingua("TIPORIENTRO", QStringLiteral("TIPORIENTRO.%1").arg(i)));
    QVERIFY(!l->itemText(1).isEmpty());
    QCOMPARE(l->currentIndex(), 0);
    for (const char *p : {"Applica", "Memorizza", "Ripristina"})
        QVERIFY2(!s->pulsante(p)->isEnabled(), p);
    QVERIFY(BancoEditori::visibile(s->pulsante("Esci")));
    QVERIFY(!BancoEditori::visibile(s->pulsante("Esci_Out")));
}

// Byte 0x00 is item 0, any other byte item 1; items chosen are written 0x00
// and 0xFF, and ESCI No gives back the byte read.
void TstMpRientroCO::mappaByte_data()
{
    QTest::addColumn<int>("letto");
    QTest::addColumn<int>("voce");
    QTest::addColumn<QByteArray>("applicato"); // the other item to RAM
    QTest::addColumn<int>("restituito");       // ESCI No: the item read
    QTest::newRow("0x00") << 0x00 << 0 << QByteArray::fromHex("028B3AF157012901FF3703") << 0x00;
    QTest::newRow("0xFF") << 0xFF << 1 << QByteArray::fromHex("028B3AF15701290100" "3803") << 0xFF;
    QTest::newRow("0x01") << 0x01 << 1 << QByteArray::fromHex("028B3AF15701290100" "3803") << 0x01;
    QTest::newRow("0x80") << 0x80 << 1 << QByteArray::fromHex("028B3AF15701290100" "3803") << 0x80;
}

void TstMpRientroCO::mappaByte()
{
    QFETCH(int, letto);
    QFETCH(int, voce);
    QFETCH(QByteArray, applicato);
    QFETCH(int, restituito);
    Caricato t(letto);
    QVERIFY(t.s);
    QCOMPARE(t.lista()->currentIndex(), voce);
    QVERIFY(!t.acceso("Applica"));
    BancoEditori::scelgo(t.lista(), 1 - voce);
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), QList<QByteArray>{applicato});
    QVERIFY(!t.acceso("Applica"));
    QVERIFY(t.acceso("Memorizza"));
    // The item read again differs from the item applied: APPLICA turns on.
    BancoEditori::scelgo(t.lista(), voce);
    QVERIFY(t.acceso("Applica"));
    RisponditoreBox no(1);
    t.clic("Esci");
    QVERIFY(t.chiusa());
    QCOMPARE(t.b.ricevuti(), QList<QByteArray>{FrameByte(kRam, restituito)});
    QCOMPARE(no.testi, QStringList{t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6")});
}

void TstMpRientroCO::esciSi()
{
    Caricato t;
    QVERIFY(t.s);
    BancoEditori::scelgo(t.lista(), 1);
    QVERIFY(t.applico());
    t.b.ricevuti();
    QStringList domande;
    QVERIFY(t.escoCon(0, nullptr, &domande));
    QCOMPARE(t.b.ricevuti(), (QList<QByteArray>{FrameByte(kRam, 0xFF), FrameByte(kEeprom, 0xFF)}));
    QCOMPARE(domande.size(), 1);
}

void TstMpRientroCO::ripristino()
{
    Caricato t;
    QVERIFY(t.s);
    BancoEditori::scelgo(t.lista(), 1);
    QVERIFY(t.applico());
    t.clic("Memorizza");
    QVERIFY(t.acceso("Ripristina"));
    BancoEditori::scelgo(t.lista(), 0);
    QVERIFY(t.acceso("Applica"));
    t.b.ricevuti();
    t.clic("Ripristina");
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.lista()->currentIndex(), 1);
    QCOMPARE(t.b.ricevuti(), QList<QByteArray>{FrameByte(kRam, 0xFF)});
    QVERIFY(t.acceso("Applica"));
    QVERIFY(!t.acceso("Memorizza"));
}

// Without key preview the keys act only while no control holds the focus.
void TstMpRientroCO::tasti_data()
{
    QTest::addColumn<bool>("fuocoNellaLista");
    QTest::newRow("focus in the list") << true;
    QTest::newRow("no control focused") << false;
}

void TstMpRientroCO::tasti()
{
    QFETCH(bool, fuocoNellaLista);
    Caricato t;
    QVERIFY(t.s);
    t.tastiSenzaAnteprima(t.lista(), 1, fuocoNellaLista, 1);
}

// Every failure only shows its text; a time-out shows the read time-out's
// whatever the exchange; ESCI stays, and the buttons keep their state.
void TstMpRientroCO::fallimenti_data()
{
    using enum FaseGuasto;
    QTest::addColumn<FaseGuasto>("fase");
    QTest::addColumn<bool>("rifiuto");
    QTest::newRow("load timed out") << Carico << false;
    QTest::newRow("load refused") << Carico << true;
    QTest::newRow("apply timed out") << Applica << false;
    QTest::newRow("apply refused") << Applica << true;
    QTest::newRow("exit write timed out") << Uscita << false;
}

void TstMpRientroCO::fallimenti()
{
    QFETCH(FaseGuasto, fase);
    QFETCH(bool, rifiuto);
    EditorGuasto<MP_RientroCO> t(kVoce, fase, rifiuto ? 0x03 : 0,
                                 [](MP_RientroCO *s) { BancoEditori::scelgo(s->lista("TipoRIENTRO"), 1); });
    QVERIFY(t.pronto);
    MP_RientroCO *s = t.s;
    t.verifico(t.testoAtteso("ERR_03"), false);
    QVERIFY(s->pulsante("Esci")->isEnabled());
    const bool caricato = fase != FaseGuasto::Carico;
    QCOMPARE(s->pulsante("Memorizza")->isEnabled(), caricato);
    // After a failed load nothing differs from the values read: ESCI closes
    // at once; otherwise it asks again.
    RisponditoreBox annullo(2);
    QTest::mouseClick(s->pulsante("Esci"), Qt::LeftButton);
    QCOMPARE(annullo.testi.size(), caricato ? 1 : 0);
    QCOMPARE(t.b.app().schermate.caricata("MP_RientroCO"), caricato);
}

// A load left without an answer: the item chosen is applied and, on ESCI
// Yes, stored; ESCI No has no value read to put back and writes nothing.
void TstMpRientroCO::caricamentoInterrotto()
{
    for (int risposta : {0, 1}) {
        EditorGuasto<MP_RientroCO> t(kVoce, FaseGuasto::Carico, 0);
        QVERIFY(t.pronto);
        MP_RientroCO *s = t.s;
        BancoEditori &b = t.b;
        QCOMPARE(s->lista("TipoRIENTRO")->currentIndex(), -1);
        QCOMPARE(b.parametri().ValoriParametri.SaltaResetRientro.Letto, -1.0);
        b.ricevuti();
        BancoEditori::scelgo(s->lista("TipoRIENTRO"), 1);
        QVERIFY(s->pulsante("Applica")->isEnabled());
        QTest::mouseClick(s->pulsante("Applica"), Qt::LeftButton);
        QVERIFY(b.attendo(s));
        QCOMPARE(b.ricevuti(), ConSonda({FrameByte(kRam, 0xFF)})); // the load gave its reply up
        RisponditoreBox box(risposta);
        QTest::mouseClick(s->pulsante("Esci"), Qt::LeftButton);
        QVERIFY(BancoEditori::attendoChe([&] { return !b.app().schermate.caricata("MP_RientroCO"); }));
        QCOMPARE(box.testi.size(), 1);
        QCOMPARE(b.ricevuti(), (risposta == 0 ? QList<QByteArray>{FrameByte(kRam, 0xFF), FrameByte(kEeprom, 0xFF)}
                                              : QList<QByteArray>{}));
    }
}

void TstMpRientroCO::immagine()
{
    EditorCaricato<MP_RientroCO> t(kVoce, "", [](SimulatedEcu &e) { e.setEngineSpeed(2200); });
    QVERIFY(t.s);
    QVERIFY(t.datiVivi());
    QVERIFY(t.b.finestra->grab().save(CartellaImmagini() + "/mp_rientroco.png"));
}

QTEST_MAIN(TstMpRientroCO)
#include "tst_mp_rientroco.moc"
