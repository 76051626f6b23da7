// The cut-off editor against the simulated ECU: the 9 reads in their order
// and what they give (values, limits, tool tips, the cut-off type's list,
// hidden throttle rows, the idle editor's limit set by the last reply),
// APPLICA and ESCI Yes / No frame by frame, the list's byte map, the check
// of the fields before the list, the swap after a refused or timed-out
// load, and its screenshot.

#include "BancoEditori.h"
#include "editors/settings/MP_CutOff.h"
#include "link/CodiciRichiesta.h"
#include "link/ParametriCentralina.h"

namespace {

constexpr int kRam[] = {0x0098, 0x009A, 0x0094, 0x0096, 0x012A, 0x0128};
constexpr int kEeprom[] = {0xC124, 0xC126, 0xC114, 0xC116, 0xC10E, 0xC143};
constexpr int kByte[] = {2, 2, 2, 2, 1, 1};

// The seeded values (tests/support/SeminaValori.cpp) as the ECU holds them.
QList<quint32> Seminati()
{
    return {1800, 1400, In1023(22), In1023(30), 50, 0x00};
}

QList<QByteArray> Frame(const QList<quint32> &valori, bool eeprom)
{
    QList<QByteArray> f;
    for (int i = 0; i < 6; ++i) {
        f << FrameScrittura(kRam[i], Byte(valori[i], kByte[i]));
        if (eeprom)
            f << FrameScrittura(kEeprom[i], Byte(valori[i], kByte[i]));
    }
    return f;
}

class Caricato {
public:
    explicit Caricato(const std::function<void(SimulatedEcu &)> &prepara = {})
    {
        if (prepara)
            prepara(b.ecu());
        if (b.pronta())
            s = b.aproCaricato<MP_CutOff>(3);
    }
    QLineEdit *campo(int i) const { return s->campo("DatoCutOff", i); }
    QString testo(int i) const { return campo(i)->text().trimmed(); }
    bool acceso(const char *p) const { return s->pulsante(p)->isEnabled(); }

    BancoEditori b;
    QPointer<MP_CutOff> s;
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
    void caricamentoFallito_data();
    void caricamentoFallito();
    void immagine();
};

void TstMpCutOff::tabellaSana()
{
    TabellaParametri t;
    InizializzoParametri(t);
    QCOMPARE(VerificoTabella(TabellaCutOff(), t), QStringList());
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
    Caricato t([&](SimulatedEcu &e) {
        if (!sensore) {
            e.setValue(0xC112, 2, 1023);
            e.setValue(0xC110, 2, 1023);
        }
        if (blocco) {
            e.setValue(0x0109, 1, 0);
            e.setValue(0xC109, 1, 0);
        }
    });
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
// which goes back as 0xFF (ESCI No writes the values read).
void TstMpCutOff::tipoCutOff_data()
{
    QTest::addColumn<int>("letto");
    QTest::addColumn<int>("voce");
    QTest::addColumn<int>("scritto");
    QTest::newRow("0x00") << 0x00 << 1 << 0x00;
    QTest::newRow("0xFF") << 0xFF << 0 << 0xFF;
    QTest::newRow("0x7F") << 0x7F << 0 << 0xFF;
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
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.b.ricevuti().value(5), FrameScrittura(0x0128, Byte(voce == 1 ? 0xFF : 0x00, 1)));
    RisponditoreBox no(1);
    QTest::mouseClick(t.s->pulsante("Esci"), Qt::LeftButton);
    QVERIFY(BancoEditori::attendoChe([&] { return !t.b.app().schermate.caricata("MP_CutOff"); }));
    QCOMPARE(t.b.ricevuti().value(5), FrameScrittura(0x0128, Byte(quint32(scritto), 1)));
}

void TstMpCutOff::applicaEdEsci_data()
{
    QTest::addColumn<int>("percorso"); // -1 APPLICA only; 0 then ESCI Yes; 1 then ESCI No
    QTest::newRow("apply") << -1;
    QTest::newRow("exit yes") << 0;
    QTest::newRow("exit no") << 1;
}

void TstMpCutOff::applicaEdEsci()
{
    QFETCH(int, percorso);
    Caricato t;
    QVERIFY(t.s);
    BancoEditori::scrivoCampo(t.campo(4), "60");
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QVERIFY(t.b.attendo(t.s));
    QList<quint32> v = Seminati();
    v[4] = 60;
    QList<QByteArray> frame = t.b.ricevuti();
    if (percorso >= 0) {
        RisponditoreBox box(percorso);
        QTest::keyClick(t.campo(0), Qt::Key_Escape);
        QVERIFY(BancoEditori::attendoChe([&] { return !t.b.app().schermate.caricata("MP_CutOff"); }));
        frame = t.b.ricevuti();
        if (percorso == 1)
            v[4] = 50;
    }
    QCOMPARE(frame, Frame(v, percorso == 0));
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
void TstMpCutOff::caricamentoFallito_data()
{
    QTest::addColumn<bool>("rifiuto");
    QTest::newRow("timed out") << false;
    QTest::newRow("refused") << true;
}

void TstMpCutOff::caricamentoFallito()
{
    QFETCH(bool, rifiuto);
    BancoEditori b;
    QVERIFY(b.pronta());
    if (rifiuto)
        b.ecu().setRefusal(0x05, 1, "R");
    else
        b.ecu().setNoAnswer(1, "R");
    auto *s = b.apro<MP_CutOff>(3);
    QVERIFY(s);
    QVERIFY(b.attendo(s, 8000));
    QCOMPARE(s->Segnalazione()->text(), rifiuto ? "05H " + b.app().LeggoTestoLingua("ERRORI", "ERR_05")
                                                : b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_2"));
    QVERIFY(BancoEditori::visibile(s->pulsante("Esci_Out")));
    QVERIFY(!BancoEditori::visibile(s->pulsante("Esci")));
    for (const char *p : {"Applica", "Memorizza", "Ripristina"})
        QVERIFY2(!s->pulsante(p)->isEnabled(), p);
    RisponditoreBox nessuna(2);
    QTest::keyClick(s, Qt::Key_Escape);
    QVERIFY(b.app().schermate.caricata("MP_CutOff"));
    QTest::mouseClick(s->pulsante("Esci_Out"), Qt::LeftButton);
    QVERIFY(!b.app().schermate.caricata("MP_CutOff"));
    QVERIFY(nessuna.testi.isEmpty());
}

void TstMpCutOff::immagine()
{
    BancoEditori b;
    QVERIFY(b.pronta());
    b.ecu().setEngineSpeed(2200);
    b.ecu().setZone(3);
    auto *s = b.apro<MP_CutOff>(3);
    QVERIFY(s);
    QVERIFY(b.attendo(s));
    QTRY_VERIFY(!s->findChild<QLabel *>("Dato(0)")->text().isEmpty());
    QVERIFY(b.finestra->grab().save(CartellaImmagini() + "/mp_cutoff.png"));
}

QTEST_MAIN(TstMpCutOff)
#include "tst_mp_cutoff.moc"
