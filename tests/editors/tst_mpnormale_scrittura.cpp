// Writing from the normal-zone editor to the simulated ECU: APPLICA with the
// fixed pair (8 frames) and with the map (99), the ECU's memory matching the
// screen afterwards, ESCI answered Yes, No (the map back as read also after
// a switch to the fixed pair) and Cancel, a changed map left in RAM by a
// later switch to the fixed pair (asked about, stored or put back), a changed
// map the ECU refused (never stored, never put back), a changed cell the ECU
// took but whose answer was lost (asked about, stored or put back),
// MEMORIZZA and RIPRISTINA, the probe type's encoding, and the frequencies
// read as 0.

#include "EditorCaricato.h"
#include "EditorGuasto.h"
#include "RispostaPersa.h"
#include "editors/GrigliaCelle.h"
#include "editors/zones/MP_Normale.h"
#include "editors/zones/MappaLambda.h"
#include "core/ParametriCentralina.h"

namespace {

struct Caricato : EditorCaricato<MP_Normale> {
    explicit Caricato(const PreparoEcu &prepara = {}) : EditorCaricato(1, "DatoNormale", prepara) {}
    void scrivoCampo(int i, const QString &testo) { BancoEditori::scrivoCampo(campo(i), testo); }
    void scelgo(int voce) { BancoEditori::scelgo(s->lista("TipoNOR"), voce); }
    void scrivoCella(int r, int c, const QString &testo)
    {
        MappaLambda *m = s->Mappa();
        m->setCurrentCell(r, c);
        m->apro();
        QTest::keyClick(m->DatoEdit(), Qt::Key_Space);
        QTest::keyClicks(m->DatoEdit(), testo);
        QTest::keyClick(m->DatoEdit(), Qt::Key_Return);
    }
};

// The eight frames of the scalar rows, in the write order.
QList<QByteArray> Scalari(int ricco, int passiRaddoppio, int passi, int posizione, int magro, int periodo1,
                          int periodo2, int tipo)
{
    return {FrameScrittura(0x0092, Byte(In1023(ricco), 2)), FrameScrittura(0x010B, Byte(passiRaddoppio, 1)),
            FrameScrittura(0x010A, Byte(passi, 1)),         FrameScrittura(0x010C, Byte(posizione, 1)),
            FrameScrittura(0x0090, Byte(In1023(magro), 2)), FrameScrittura(0x010D, Byte(periodo1, 2)),
            FrameScrittura(0x010F, Byte(periodo2, 2)),      FrameScrittura(0x0111, Byte(tipo, 1))};
}

// The frames of the axes and cells as the grid shows them.
QList<QByteArray> DellaMappa(MappaLambda *m)
{
    QList<QByteArray> f;
    for (int i = 0; i < 4; ++i)
        f << FrameScrittura(0x0112 + 2 * i, Byte(In1023(m->testo(11 - 2 * i, 0).toInt()), 2));
    for (int j = 0; j < 7; ++j)
        f << FrameScrittura(0x011A + 2 * j, Byte(m->testo(1, j + 2).toInt(), 2));
    for (int n = 0; n < 40; ++n) {
        const int c = n / 5 + 2, k = n % 5;
        f << FrameScrittura(0x015E + 4 * n, Byte(In1023(m->testo(11 - 2 * k, c).toInt()), 2));
        f << FrameScrittura(0x0160 + 4 * n, Byte(In1023(m->testo(10 - 2 * k, c).toInt()), 2));
    }
    return f;
}

// The ECU with its threshold type (RAM and EEPROM) read as `tipo`.
PreparoEcu LettoSu(int tipo)
{
    return [tipo](SimulatedEcu &e) {
        e.setValue(0x0111, 1, quint32(tipo));
        e.setValue(0xC160, 1, quint32(tipo));
    };
}

// Every frame followed by the same at its EEPROM address.
QList<QByteArray> ConEeprom(const QList<QByteArray> &ram)
{
    // RAM -> EEPROM addresses of the rows, in the write order.
    QList<int> eeprom = {0xC13A, 0xC146, 0xC145, 0xC10D, 0xC138, 0xC14A, 0xC14C, 0xC160};
    for (int i = 0; i < 4; ++i)
        eeprom << 0xC240 + 2 * i;
    for (int j = 0; j < 7; ++j)
        eeprom << 0xC250 + 2 * j;
    for (int n = 0; n < 40; ++n)
        eeprom << 0xC260 + 4 * n << 0xC262 + 4 * n;
    QList<QByteArray> f;
    for (int i = 0; i < ram.size(); ++i) {
        const QByteArray p = SimulatedEcu::payloadOf(ram[i]);
        f << ram[i] << FrameScrittura(eeprom[i], p.mid(4));
    }
    return f;
}

} // namespace

class TstMpNormaleScrittura : public QObject {
    Q_OBJECT
private slots:
    void applicaSoglieFisse();
    void applicaMappa();
    void esciSi_data();
    void esciSi();
    void esciNo_data();
    void esciNo();
    void mappaRimastaInRam_data();
    void mappaRimastaInRam();
    void mappaRifiutata_data();
    void mappaRifiutata();
    void cellaSenzaRisposta_data();
    void cellaSenzaRisposta();
    void esciAnnulla();
    void esciSenzaCambiamenti();
    void memorizzaRipristina();
    void tipoSonda_data();
    void tipoSonda();
    void frequenzaArrotondata();
    void frequenzaLettaZero();
};

void TstMpNormaleScrittura::applicaSoglieFisse()
{
    Caricato t;
    QVERIFY(t.s);
    const QByteArray mappaPrima = t.b.ecu().bytes(0x0112, 0x01FE - 0x0112);
    t.scelgo(1);
    t.scrivoCampo(4, "120");
    t.scrivoCampo(5, "90");
    t.scrivoCampo(6, "160");
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), Scalari(160, 5, 10, 120, 90, 65, 49, 0xFF));
    QVERIFY(!t.acceso("Applica"));
    QVERIFY(t.acceso("Memorizza"));
    QCOMPARE(t.s->Segnalazione()->text(), QString());
    // The ECU now holds what the screen shows; the map is untouched.
    SimulatedEcu &e = t.b.ecu();
    QCOMPARE(int(e.value(0x010C, 1)), 120);
    QCOMPARE(In255(e.value(0x0090, 2)), 90);
    QCOMPARE(In255(e.value(0x0092, 2)), 160);
    QCOMPARE(int(e.value(0x0111, 1)), 0xFF);
    QCOMPARE(QString::number(std::lround(1000.0 / (e.value(0x010D, 2) * 1.024))), t.campo(1)->text().trimmed());
    QCOMPARE(e.bytes(0x0112, 0x01FE - 0x0112), mappaPrima);
}

void TstMpNormaleScrittura::applicaMappa()
{
    Caricato t;
    QVERIFY(t.s);
    MappaLambda *m = t.s->Mappa();
    t.scrivoCella(6, 4, "170"); // rich 12
    t.scrivoCella(9, 0, "90");  // throttle breakpoint 1
    t.scrivoCella(1, 5, "3500");
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), Scalari(155, 5, 10, 115, 95, 65, 49, 0x00) + DellaMappa(m));
    auto &v = t.b.parametri().ValoriParametri;
    QCOMPARE(v.MappaLambdaRicco[12].Modificato, 170.0);
    QCOMPARE(v.AsseTpsMappaLambda[1].Modificato, 90.0);
    // The ECU's map now matches the grid cell by cell.
    SimulatedEcu &e = t.b.ecu();
    for (int n = 0; n < 40; ++n) {
        const int c = n / 5 + 2, k = n % 5;
        QCOMPARE(QString::number(In255(e.value(0x015E + 4 * n, 2))), m->testo(11 - 2 * k, c));
        QCOMPARE(QString::number(In255(e.value(0x0160 + 4 * n, 2))), m->testo(10 - 2 * k, c));
    }
    QCOMPARE(int(e.value(0x011A + 6, 2)), 3500);
    QCOMPARE(In255(e.value(0x0114, 2)), 90);
}

// ESCI after a change, answered Yes: the rows applied to RAM and EEPROM,
// then the screen closes to the main menu. The map goes with map control
// whenever that is the type last applied, whatever the list shows by then:
// the EEPROM never gets map control with another map than the RAM's.
void TstMpNormaleScrittura::esciSi_data()
{
    QTest::addColumn<int>("voce");      // the type applied
    QTest::addColumn<bool>("cella");    // lean cell 0, read as 80, applied as 70
    QTest::addColumn<int>("poi");       // the list's item at ESCI (not applied)
    QTest::addColumn<int>("frame");
    QTest::newRow("fixed pair") << 1 << false << 1 << 16;
    QTest::newRow("map") << 0 << false << 0 << 198;
    QTest::newRow("map applied, the list then on the fixed pair") << 0 << true << 1 << 198;
    QTest::newRow("fixed pair applied, the list then on the map") << 1 << false << 0 << 16;
}

void TstMpNormaleScrittura::esciSi()
{
    QFETCH(int, voce);
    QFETCH(bool, cella);
    QFETCH(int, poi);
    QFETCH(int, frame);
    Caricato t;
    QVERIFY(t.s);
    if (voce == 1)
        t.scelgo(1);
    if (cella)
        t.scrivoCella(11, 2, "70");
    t.scrivoCampo(3, "12");
    QVERIFY(t.applico());
    const QList<QByteArray> applicati = t.b.ricevuti();
    QCOMPARE(applicati.size(), frame / 2);
    if (poi != voce)
        t.scelgo(poi);

    RisponditoreBox si(0);
    QTest::keyClick(t.campo(0), Qt::Key_Escape);
    QCOMPARE(si.testi, QStringList{t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6")});
    QCOMPARE(si.titoli, QStringList{t.b.app().LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1")});
    QCOMPARE(t.b.app().link.RichiestaInCorso, qint16(13));
    QTRY_VERIFY(!t.b.app().schermate.caricata("MP_Normale"));
    QVERIFY(t.b.app().schermate.caricata("MainLambda"));
    QCOMPARE(t.b.app().link.RichiestaInCorso, qint16(-1));
    const QList<QByteArray> scritti = t.b.ricevuti();
    QCOMPARE(scritti.size(), frame);
    QCOMPARE(scritti, ConEeprom(applicati));
    QCOMPARE(int(t.b.ecu().value(0xC145, 1)), 12);
    QCOMPARE(int(t.b.ecu().value(0xC160, 1)), voce == 0 ? 0x00 : 0xFF);
    if (cella)
        QCOMPARE(In255(t.b.ecu().value(0xC260, 2)), 70);
}

// Answered No: the values read go back into the RAM, the map and its axes
// too once a changed map was applied, whatever the list shows by then (the
// ECU would otherwise run the discarded map after a later switch back).
void TstMpNormaleScrittura::esciNo_data()
{
    QTest::addColumn<bool>("poiSoglie"); // then the fixed pair chosen and applied
    QTest::newRow("map shown") << false;
    QTest::newRow("map applied, then the fixed pair") << true;
}

void TstMpNormaleScrittura::esciNo()
{
    QFETCH(bool, poiSoglie);
    Caricato t;
    QVERIFY(t.s);
    const QByteArray ramPrima = t.b.ecu().bytes(0x0090, 0x0200 - 0x0090);
    const QByteArray eepromPrima = t.b.ecu().bytes(0xC100, 0x0200);
    t.scrivoCella(11, 2, "70"); // lean 0, read as 80
    t.scrivoCampo(4, "60");
    QVERIFY(t.applico());
    QVERIFY(t.b.ricevuti().contains(FrameScrittura(0x015E, Byte(In1023(70), 2))));
    if (poiSoglie) {
        t.scelgo(1);
        QVERIFY(t.applico());
        QCOMPARE(t.b.ricevuti().size(), 8);
    }
    QVERIFY(t.b.ecu().bytes(0x0090, 0x0200 - 0x0090) != ramPrima);
    RisponditoreBox no(1);
    QTest::keyClick(t.campo(0), Qt::Key_Escape);
    QTRY_VERIFY(!t.b.app().schermate.caricata("MP_Normale"));
    const QList<QByteArray> scritti = t.b.ricevuti();
    QCOMPARE(scritti.size(), 99);
    QVERIFY(scritti.contains(FrameScrittura(0x015E, Byte(In1023(80), 2))));
    QCOMPARE(t.b.ecu().bytes(0x0090, 0x0200 - 0x0090), ramPrima);
    QCOMPARE(t.b.ecu().bytes(0xC100, 0x0200), eepromPrima);
}

// A changed map applied, then the fixed pair chosen and applied: the RAM
// holds the map (the fixed pair's batch does not carry it) while the type
// applied equals, or not, the type read. ESCI asks in both cases; Yes stores
// what the RAM holds (the fixed type, and the changed cell besides the rows
// it always writes), No puts back what was read (read on the map: esciNo):
// RAM and EEPROM agree.
void TstMpNormaleScrittura::mappaRimastaInRam_data()
{
    QTest::addColumn<int>("tipoLetto"); // the ECU's control type: 0x00 map, 0xFF fixed pair
    QTest::addColumn<int>("risposta");  // 0 Yes, 1 No
    QTest::newRow("read on the map, Yes") << 0x00 << 0;
    QTest::newRow("read on the fixed pair, Yes") << 0xFF << 0;
    QTest::newRow("read on the fixed pair, No") << 0xFF << 1;
}

void TstMpNormaleScrittura::mappaRimastaInRam()
{
    QFETCH(int, tipoLetto);
    QFETCH(int, risposta);
    Caricato t(LettoSu(tipoLetto));
    QVERIFY(t.s);
    SimulatedEcu &e = t.b.ecu();
    const QByteArray ramPrima = e.bytes(0x0090, 0x0200 - 0x0090);
    t.scelgo(0);
    t.scrivoCella(11, 2, "70"); // lean 0, read as 80
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti().size(), 99);
    t.scelgo(1);
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), Scalari(155, 5, 10, 115, 95, 65, 49, 0xFF));
    QCOMPARE(In255(e.value(0x015E, 2)), 70);

    RisponditoreBox box(risposta);
    QTest::keyClick(t.campo(0), Qt::Key_Escape);
    QCOMPARE(box.testi, QStringList{t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6")});
    QTRY_VERIFY(!t.b.app().schermate.caricata("MP_Normale"));
    const QList<QByteArray> scritti = t.b.ricevuti();
    if (risposta == 0) {
        QCOMPARE(scritti, ConEeprom(Scalari(155, 5, 10, 115, 95, 65, 49, 0xFF))
                              + QList<QByteArray>{FrameScrittura(0xC260, Byte(In1023(70), 2))});
        QCOMPARE(In255(e.value(0xC260, 2)), 70);
        QCOMPARE(int(e.value(0xC160, 1)), 0xFF);
    } else {
        QCOMPARE(scritti.size(), 99);
        QCOMPARE(e.bytes(0x0090, 0x0200 - 0x0090), ramPrima);
    }
    // The RAM and the EEPROM hold the same type, thresholds, axes and map.
    QCOMPARE(e.bytes(0x0111, 1), e.bytes(0xC160, 1));
    QCOMPARE(e.bytes(0x0090, 4), e.bytes(0xC138, 4));
    QCOMPARE(e.bytes(0x0112, 8 + 14), e.bytes(0xC240, 8) + e.bytes(0xC250, 14));
    QCOMPARE(e.bytes(0x015E, 160), e.bytes(0xC260, 160));
}

// A changed map whose batch the ECU refuses at its first frame, then the
// fixed pair chosen and applied (accepted): nothing of the map reached the
// RAM. ESCI asks only where something else differs; Yes stores no cell (the
// RAM holds the map as read), No puts back the rows always written and not
// the map, which the ECU never took.
void TstMpNormaleScrittura::mappaRifiutata_data()
{
    QTest::addColumn<int>("tipoLetto");  // the ECU's control type: 0x00 map, 0xFF fixed pair
    QTest::addColumn<QString>("passi");  // typed into the step count before the second APPLICA
    QTest::addColumn<int>("risposta");   // 0 Yes, 1 No; -1 no question
    QTest::addColumn<QList<QByteArray>>("attesi");
    const QList<QByteArray> soglie = Scalari(155, 5, 10, 115, 95, 65, 49, 0xFF);
    QTest::newRow("read on the fixed pair: nothing asked") << 0xFF << QString() << -1 << QList<QByteArray>{};
    QTest::newRow("read on the fixed pair, a step count changed, Yes")
        << 0xFF << "12" << 0 << ConEeprom(Scalari(155, 5, 12, 115, 95, 65, 49, 0xFF));
    QTest::newRow("read on the fixed pair, a step count changed, No") << 0xFF << "12" << 1 << soglie;
    QTest::newRow("read on the map, Yes") << 0x00 << QString() << 0 << ConEeprom(soglie);
    QTest::newRow("read on the map, No")
        << 0x00 << QString() << 1 << Scalari(155, 5, 10, 115, 95, 65, 49, 0x00);
}

void TstMpNormaleScrittura::mappaRifiutata()
{
    QFETCH(int, tipoLetto);
    QFETCH(QString, passi);
    QFETCH(int, risposta);
    QFETCH(QList<QByteArray>, attesi);
    Caricato t(LettoSu(tipoLetto));
    QVERIFY(t.s);
    SimulatedEcu &e = t.b.ecu();
    const QByteArray ramPrima = e.bytes(0x0090, 0x0200 - 0x0090);
    t.scelgo(0);
    t.scrivoCella(11, 2, "70"); // lean 0, read as 80
    e.setRefusal(0x04, 1, "W");
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti(), Scalari(155, 5, 10, 115, 95, 65, 49, 0x00).mid(0, 1));
    QCOMPARE(t.s->Segnalazione()->text(), "04H " + t.b.app().LeggoTestoLingua("ERRORI", "ERR_04"));
    QCOMPARE(e.bytes(0x0090, 0x0200 - 0x0090), ramPrima);
    if (tipoLetto == 0x00 && risposta == 0)
        QVERIFY(t.b.finestra->grab().save(CartellaImmagini() + "/mp_normale_mappa_rifiutata.png"));
    t.scelgo(1);
    if (!passi.isEmpty())
        t.scrivoCampo(3, passi);
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti().size(), 8);

    RisponditoreBox box(risposta);
    QTest::keyClick(t.campo(0), Qt::Key_Escape);
    QTRY_VERIFY(!t.b.app().schermate.caricata("MP_Normale"));
    QCOMPARE(box.testi.size(), risposta < 0 ? 0 : 1);
    QCOMPARE(t.b.ricevuti(), attesi);
    // The ECU never ran the refused cell: RAM and EEPROM hold it as read.
    QCOMPARE(In255(e.value(0x015E, 2)), 80);
    QCOMPARE(In255(e.value(0xC260, 2)), 80);
    QCOMPARE(e.bytes(0x015E, 160), e.bytes(0xC260, 160));
    QCOMPARE(e.bytes(0x0111, 1), e.bytes(0xC160, 1));
}

// Read on the fixed pair, the map chosen and lean cell 0 changed from 80 to
// 70, applied: the ECU takes the frame of cell 0 (RAM 015F 0x41 -> 0x19) but
// its answer is damaged, or comes after the time-out; the frames after it
// never go out. Then the fixed pair chosen and applied. The RAM may hold the
// cell (it does): ESCI asks. Yes sends the cell to RAM again and stores it
// besides the rows it always writes; No puts it back as read. RAM and EEPROM
// agree either way.
void TstMpNormaleScrittura::cellaSenzaRisposta_data()
{
    QTest::addColumn<Perdita>("perdita");
    QTest::addColumn<int>("risposta"); // 0 Yes, 1 No
    for (Perdita p : {Perdita::Guasta, Perdita::Tardiva})
        for (int r : {0, 1})
            QTest::addRow("%s, %s", NomePerdita(p), r == 0 ? "Yes" : "No") << p << r;
}

void TstMpNormaleScrittura::cellaSenzaRisposta()
{
    QFETCH(Perdita, perdita);
    QFETCH(int, risposta);
    Caricato t(LettoSu(0xFF));
    QVERIFY(t.s);
    SimulatedEcu &e = t.b.ecu();
    const QByteArray ramPrima = e.bytes(0x0090, 0x0200 - 0x0090);
    const QByteArray eepromPrima = e.bytes(0xC100, 0x0200);
    t.scelgo(0);
    t.scrivoCella(11, 2, "70"); // lean 0, read as 80
    const QByteArray cella = FrameScrittura(0x015E, Byte(In1023(70), 2));
    RispostaPersa persa(t.b, cella, perdita);
    QVERIFY(t.applico());
    QVERIFY(persa.colpita());
    QVERIFY(persa.dopoIlTimeOut());
    const QList<QByteArray> lotto = Scalari(155, 5, 10, 115, 95, 65, 49, 0x00) + DellaMappa(t.s->Mappa());
    QCOMPARE(t.b.ricevuti(), lotto.mid(0, lotto.indexOf(cella) + 1));
    QCOMPARE(t.s->Segnalazione()->text(), TestoGuasto(t.b.app(), 0, "SEGNALAZIONE_5"));
    QCOMPARE(e.bytes(0x015E, 2), QByteArray::fromHex("0119"));
    if (perdita == Perdita::Guasta && risposta == 0)
        QVERIFY(t.b.finestra->grab().save(CartellaImmagini() + "/mp_normale_cella_senza_risposta.png"));
    t.scelgo(1);
    QVERIFY(t.applico());
    const QList<QByteArray> soglie = Scalari(155, 5, 10, 115, 95, 65, 49, 0xFF);
    // A damaged answer is one that never came: the probe goes first. A late
    // one came, and nothing else is still on its way.
    QCOMPARE(t.b.ricevuti(), perdita == Perdita::Guasta ? ConSonda(soglie) : soglie);

    QStringList domande;
    QVERIFY(t.escoCon(risposta, t.campo(0), &domande));
    QCOMPARE(domande, QStringList{t.b.app().LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6")});
    if (risposta == 0) {
        const QList<QByteArray> cellaSalvata{cella, FrameScrittura(0xC260, Byte(In1023(70), 2))};
        QCOMPARE(t.b.ricevuti(), ConEeprom(soglie) + cellaSalvata);
        QCOMPARE(e.bytes(0xC260, 2), QByteArray::fromHex("0119"));
    } else {
        QCOMPARE(t.b.ricevuti(), soglie + QList<QByteArray>{FrameScrittura(0x015E, Byte(In1023(80), 2))});
        QCOMPARE(e.bytes(0x0090, 0x0200 - 0x0090), ramPrima);
        QCOMPARE(e.bytes(0xC100, 0x0200), eepromPrima);
    }
    // The RAM and the EEPROM hold the same type, thresholds, axes and map.
    QCOMPARE(e.bytes(0x0111, 1), e.bytes(0xC160, 1));
    QCOMPARE(e.bytes(0x0090, 4), e.bytes(0xC138, 4));
    QCOMPARE(e.bytes(0x0112, 8 + 14), e.bytes(0xC240, 8) + e.bytes(0xC250, 14));
    QCOMPARE(e.bytes(0x015E, 160), e.bytes(0xC260, 160));
}

void TstMpNormaleScrittura::esciAnnulla()
{
    Caricato t;
    QVERIFY(t.s);
    t.scrivoCampo(4, "60");
    QVERIFY(t.applico());
    t.b.ricevuti();
    RisponditoreBox annulla(2);
    QTest::mouseClick(t.s->pulsante("Esci"), Qt::LeftButton);
    QCOMPARE(annulla.testi.size(), 1);
    QTest::qWait(50);
    QVERIFY(t.b.ricevuti().isEmpty());
    QVERIFY(t.s);
    QVERIFY(t.b.app().schermate.caricata("MP_Normale"));
    QVERIFY(t.s->isEnabled());
    QVERIFY(!t.acceso("Applica"));
    QVERIFY(t.acceso("Memorizza"));
    QCOMPARE(t.b.app().link.RichiestaInCorso, qint16(-1));
}

// Typed but never applied, or applied with the values read: no question.
void TstMpNormaleScrittura::esciSenzaCambiamenti()
{
    Caricato t;
    QVERIFY(t.s);
    t.scrivoCampo(4, "60"); // typed, not applied
    t.scelgo(1);
    t.scelgo(0);            // back to the value read
    RisponditoreBox nessuna(2); // Cancel, should a question come
    QTest::keyClick(t.campo(0), Qt::Key_Escape);
    QVERIFY(nessuna.testi.isEmpty());
    QVERIFY(!t.b.app().schermate.caricata("MP_Normale"));
    QVERIFY(t.b.app().schermate.caricata("MainLambda"));
    QTest::qWait(50);
    QVERIFY(t.b.ricevuti().isEmpty());
}

// MEMORIZZA, further edits applied, then RIPRISTINA: the snapshot in the
// fields, the list and the grid, and to RAM.
void TstMpNormaleScrittura::memorizzaRipristina()
{
    Caricato t;
    QVERIFY(t.s);
    MappaLambda *m = t.s->Mappa();
    t.scrivoCampo(4, "100");
    t.scrivoCella(9, 0, "90");
    t.scrivoCella(7, 3, "70"); // lean 7
    QVERIFY(t.applico());
    t.b.ricevuti();
    QTest::mouseClick(t.s->pulsante("Memorizza"), Qt::LeftButton);
    QVERIFY(!t.acceso("Memorizza"));
    QVERIFY(t.acceso("Ripristina"));

    t.scrivoCampo(4, "150");
    t.scrivoCella(9, 0, "100");
    t.scrivoCella(7, 3, "50");
    t.scelgo(1);
    t.scrivoCampo(5, "20");
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti().size(), 8);
    QVERIFY(t.acceso("Memorizza"));

    QTest::mouseClick(t.s->pulsante("Ripristina"), Qt::LeftButton);
    QVERIFY(t.b.attendo(t.s));
    QCOMPARE(t.campo(4)->text(), QString("     100"));
    QCOMPARE(t.campo(5)->text(), QString("      95"));
    QCOMPARE(t.s->lista("TipoNOR")->currentIndex(), 0);
    QVERIFY(BancoEditori::visibile(m));
    QCOMPARE(m->testo(9, 0), QString("90"));
    QCOMPARE(m->testo(8, 0), QString("90"));
    QCOMPARE(m->testo(7, 3), QString("70"));
    QCOMPARE(t.b.parametri().DescrParametri.MappaLambdaRicco[7].Minimo, 70.0);
    QCOMPARE(t.b.ricevuti(), Scalari(155, 5, 10, 100, 95, 65, 49, 0x00) + DellaMappa(m));
    QVERIFY(!t.acceso("Memorizza"));
    QVERIFY(t.acceso("Ripristina"));
    QCOMPARE(t.b.app().link.RichiestaInCorso, qint16(-1));
}

// A lambda value of 255 goes out as 1023 with probe type 0, as 255 otherwise.
void TstMpNormaleScrittura::tipoSonda_data()
{
    QTest::addColumn<int>("sonda");
    QTest::addColumn<QByteArray>("dati");
    QTest::newRow("probe 0") << 0 << Byte(1023, 2);
    QTest::newRow("probe 5") << 5 << Byte(255, 2);
}

void TstMpNormaleScrittura::tipoSonda()
{
    QFETCH(int, sonda);
    QFETCH(QByteArray, dati);
    Caricato t([sonda](SimulatedEcu &e) { e.setValue(0x015B, 1, quint32(sonda)); });
    QVERIFY(t.s);
    t.scelgo(1);
    t.scrivoCampo(5, "100");
    t.scrivoCampo(6, "255");
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti().value(0), FrameScrittura(0x0092, dati));
}

// A frequency read as 24.4 steps per second shows 24; applied untouched it
// stores 24, goes back with the bytes read (not as the period of 24) and does
// not count as a change. Nor does the second one, read as 19.93 and shown as
// 20: the change test compares what the screen shows.
void TstMpNormaleScrittura::frequenzaArrotondata()
{
    Caricato t([](SimulatedEcu &e) { e.setValue(0x010D, 2, 40); });
    QVERIFY(t.s);
    QCOMPARE(t.campo(1)->text(), QString("24"));
    t.scelgo(1);
    t.scelgo(0);
    QVERIFY(t.acceso("Applica"));
    QVERIFY(t.applico());
    QCOMPARE(t.b.parametri().ValoriParametri.PrimaFrequenzaControllo.Modificato, 24.0);
    QCOMPARE(t.b.ricevuti().value(5), FrameScrittura(0x010D, Byte(40, 2)));
    RisponditoreBox nessuna(2); // Cancel, should a question come
    QTest::keyClick(t.campo(0), Qt::Key_Escape);
    QVERIFY(nessuna.testi.isEmpty());
    QVERIFY(!t.b.app().schermate.caricata("MP_Normale"));
}

// A frequency read as raw 0 is kept as -1; writing the values read back
// gives the ECU the 0 it held.
void TstMpNormaleScrittura::frequenzaLettaZero()
{
    Caricato t([](SimulatedEcu &e) { e.setValue(0x010F, 2, 0); });
    QVERIFY(t.s);
    QCOMPARE(t.campo(2)->text(), QString("-1"));
    QCOMPARE(t.b.parametri().ValoriParametri.SecondaFrequenzaControllo.Letto, -1.0);
    // As read it is out of its limits: APPLICA wants a valid value first.
    t.scelgo(1);
    QTest::mouseClick(t.s->pulsante("Applica"), Qt::LeftButton);
    QVERIFY(t.campo(2)->hasFocus());
    t.scrivoCampo(2, "10");
    QVERIFY(t.applico());
    QCOMPARE(t.b.ricevuti().value(6), FrameScrittura(0x010F, Byte(Periodo(10), 2)));
    RisponditoreBox no(1);
    QTest::keyClick(t.campo(0), Qt::Key_Escape);
    QTRY_VERIFY(!t.b.app().schermate.caricata("MP_Normale"));
    const QList<QByteArray> scritti = t.b.ricevuti();
    QCOMPARE(scritti.size(), 8);
    QCOMPARE(scritti.value(6), FrameScrittura(0x010F, Byte(0, 2)));
    QCOMPARE(int(t.b.ecu().value(0x010F, 2)), 0);
}

QTEST_MAIN(TstMpNormaleScrittura)
#include "tst_mpnormale_scrittura.moc"
