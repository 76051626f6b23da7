// The ECU parameter table: shape, start-up values, lookup by name and by row.

#include "core/ParametriCentralina.h"

#include <QSet>
#include <QTest>
#include <map>

// Each test slot works on its own table `t`, and Qt Test runs `init()` before every slot, so a
// slot that writes into the table (as `accessoPerNomeEPerRiga` does) cannot change what the later
// slots see.
class TstParametri : public QObject {
    Q_OBJECT
private slots:
    void init();
    void forma();
    void righeCampione_data();
    void righeCampione();
    void valoriIniziali();
    void limitiGrigliaPienoCarico();
    void indirizziSenzaSovrapposizioni_data();
    void indirizziSenzaSovrapposizioni();
    void ricercaPerNome();
    void accessoPerNomeEPerRiga();

private:
    TabellaParametri t;
};

void TstParametri::init()
{
    // The table is replaced with a default-built one before the fill, so each slot starts from the
    // same state whatever earlier slots wrote.
    t = TabellaParametri{};
    InizializzoParametri(t);
}

void TstParametri::forma()
{
    const auto &membri = TabellaParametri::membri();
    const auto &voci = TabellaParametri::voci();
    // These are static lists. Each member has a number of rows (`elementi`), and together the 67
    // members cover all 174 rows.
    QCOMPARE(int(membri.size()), 67);
    QCOMPARE(int(voci.size()), 174);

    QSet<QString> nomi;
    int righe = 0;
    for (const auto &m : membri) {
        QVERIFY2(!nomi.contains(QLatin1StringView(m.nome)), m.nome);
        nomi.insert(QLatin1StringView(m.nome));
        // Each member starts where the one before it ended, so rows are packed in declaration
        // order. For example, `MappaLambdaMagro` has 40 elements on rows 60 to 99, so
        // `MappaLambdaRicco` starts at row 100.
        QCOMPARE(m.primaRiga, righe);
        righe += m.elementi;
    }
    QCOMPARE(righe, 174);

    for (int r = 0; r < 174; ++r) {
        QCOMPARE(voci[r].riga, r);
        // Going from a name and index to a row must give back the row the entry came from, for
        // each of the 174 rows.
        QCOMPARE(TabellaParametri::riga(QLatin1StringView(voci[r].membro), voci[r].indice), r);
    }

    // The record's own members and the row walk agree.
    QCOMPARE(t.descr(0), &t.DescrParametri.FattoreGiri);
    // The row number must give the address of the record's own field, not a copy. Row 139 is row
    // 100 plus index 39.
    QCOMPARE(t.descr(60), &t.DescrParametri.MappaLambdaMagro[0]);
    QCOMPARE(t.descr(139), &t.DescrParametri.MappaLambdaRicco[39]);
    QCOMPARE(t.descr(173), &t.DescrParametri.PassiGrigliaPienoCarico[7]);
    QCOMPARE(t.valore(150), &t.ValoriParametri.AutoadattamentoTps);
    // `AutoadattamentoTps` is on row 150, and the seven `GiriGrigliaPienoCarico` entries take rows
    // 151 to 157.
    QCOMPARE(t.valore(151), &t.ValoriParametri.GiriGrigliaPienoCarico[0]);
}

void TstParametri::righeCampione_data()
{
    QTest::addColumn<QString>("membro");
    QTest::addColumn<int>("indice");
    QTest::addColumn<int>("riga");
    QTest::addColumn<double>("minimo");
    QTest::addColumn<double>("massimo");
    QTest::addColumn<int>("ram");
    QTest::addColumn<int>("eeprom");
    QTest::addColumn<int>("numByte");

    // An address of -1 means the row has none in that memory, and the overlap test skips such
    // rows. A limit of -1 is the start-up value that `valoriIniziali` expects a fill to restore.
    auto riga = [](const char *nome, const char *membro, int indice, int r, double mn, double mx,
                   int ram, int eeprom, int n) {
        QTest::newRow(nome) << QString::fromLatin1(membro) << indice << r << mn << mx << ram << eeprom << n;
    };
    riga("0 FattoreGiri", "FattoreGiri", 0, 0, 0, 65535, 0x0105, 0xC122, 2);
    riga("1 GiriEntrataMinimo", "GiriEntrataMinimo", 0, 1, 400, -1, 0x00A0, 0xC128, 2);
    riga("6 GiriUscitaPienoCarico", "GiriUscitaPienoCarico", 0, 6, 400, -1, 0x00AE, 0xC12E, 2);
    riga("17 LimiteTpsInferiore", "LimiteTpsInferiore", 0, 17, 0, 255, -1, 0xC110, 2);
    riga("25 TipoSondaLambda", "TipoSondaLambda", 0, 25, 0, 255, 0x015B, -1, 1);
    riga("27 RiferimentoEmulazione", "RiferimentoEmulazione", 0, 27, 0, 32767, 0x00B8, -1, 2);
    riga("31 PercentualeEmulazione", "PercentualeEmulazione", 0, 31, 0, 100, -1, -1, 2);
    riga("35 PosizioneMotorino", "PosizioneMotorino", 0, 35, 40, 190, 0x010C, 0xC10D, 1);
    riga("41 CorrezionePompata1", "CorrezionePompata1", 0, 41, -50, 50, 0x014A, 0xC1FA, 1);
    riga("47 PrimaFrequenzaControllo", "PrimaFrequenzaControllo", 0, 47, 1, 30, 0x010D, 0xC14A, 2);
    riga("52 AsseTpsMappaLambda 3", "AsseTpsMappaLambda", 3, 52, 0, 255, 0x0118, 0xC246, 2);
    riga("53 AsseGiriMappaLambda 0", "AsseGiriMappaLambda", 0, 53, 0, 10000, 0x011A, 0xC250, 2);
    riga("60 MappaLambdaMagro 0", "MappaLambdaMagro", 0, 60, 0, -1, 0x015E, 0xC260, 2);
    riga("99 MappaLambdaMagro 39", "MappaLambdaMagro", 39, 99, 0, -1, 0x01FA, 0xC2FC, 2);
    riga("100 MappaLambdaRicco 0", "MappaLambdaRicco", 0, 100, -1, 255, 0x0160, 0xC262, 2);
    riga("139 MappaLambdaRicco 39", "MappaLambdaRicco", 39, 139, -1, 255, 0x01FC, 0xC2FE, 2);
    riga("143 CampioniStechiometrici", "CampioniStechiometrici", 0, 143, 1, 255, 0x0101, 0xC105, 1);
    riga("144 CampioniMagro", "CampioniMagro", 0, 144, 1, 255, 0x0102, 0xC104, 1);
    riga("147 DuranteInibizionePienoCarico", "DuranteInibizionePienoCarico", 0, 147, 0, 10000, -1, 0xC152, 2);
    riga("151 GiriGrigliaPienoCarico 0", "GiriGrigliaPienoCarico", 0, 151, 400, -1, 0x0137, 0xC210, 2);
    // `GiriGrigliaPienoCarico` addresses are two bytes apart, so index 3 is at 0x0137 + 6 =
    // 0x013D.
    riga("154 GiriGrigliaPienoCarico 3", "GiriGrigliaPienoCarico", 3, 154, -1, -1, 0x013D, 0xC216, 2);
    riga("157 GiriGrigliaPienoCarico 6", "GiriGrigliaPienoCarico", 6, 157, -1, 10000, 0x0143, 0xC21C, 2);
    riga("158 TpsGrigliaPienoCarico 0", "TpsGrigliaPienoCarico", 0, 158, 0, 255, -1, 0xC200, 2);
    // The EEPROM step between entries is 2 even though each entry is 1 byte, so index 7 is at
    // 0xC220 + 14.
    riga("173 PassiGrigliaPienoCarico 7", "PassiGrigliaPienoCarico", 7, 173, 40, 190, -1, 0xC220 + 14, 1);
}

void TstParametri::righeCampione()
{
    QFETCH(QString, membro);
    QFETCH(int, indice);
    QFETCH(int, riga);
    QFETCH(double, minimo);
    QFETCH(double, massimo);
    QFETCH(int, ram);
    QFETCH(int, eeprom);
    QFETCH(int, numByte);

    // The static lookup by name and the instance lookup `trova` must lead to the same row and the
    // same descriptor.
    QCOMPARE(TabellaParametri::riga(membro, indice), riga);
    const DescrParametro *d = t.trova(membro, indice);
    QVERIFY(d);
    QCOMPARE(d, t.descr(riga));
    QCOMPARE(d->Minimo, minimo);
    QCOMPARE(d->Massimo, massimo);
    QCOMPARE(d->IndirizzoRAM, ram);
    QCOMPARE(d->IndirizzoEEPROM, eeprom);
    QCOMPARE(int(d->NumByte), numByte);
    QCOMPARE(t.trovaValore(membro, indice)->Formato, QStringLiteral("#0"));
}

void TstParametri::valoriIniziali()
{
    // Every row gets its format and a size of 1 or 2 bytes.
    for (int r = 0; r < TabellaParametri::NumeroRighe; ++r) {
        // `NumeroRighe` is the same 174 rows that `forma` counts.
        QCOMPARE(t.valore(r)->Formato, QStringLiteral("#0"));
        QVERIFY(t.descr(r)->NumByte == 1 || t.descr(r)->NumByte == 2);
    }
    QCOMPARE(t.ValoriParametri.GiriUscitaPienoCarico.Formato, QStringLiteral("#0"));

    // The value fields are not touched by the fill: what a screen stored stays.
    TabellaParametri u;
    u.ValoriParametri.PosizioneMotorino = {120, 121, 122, QStringLiteral("0.0")};
    u.ValoriParametri.MappaLambdaRicco[5].Letto = -1;
    u.DescrParametri.MappaLambdaMagro[5].Massimo = 77;
    // The fill rewrites each descriptor and each `Formato`, but not `Letto`, `Modificato` or
    // `Memorizzato`. So 120, 121 and 122 stay, while `"0.0"` goes back to `"#0"`.
    InizializzoParametri(u);
    QCOMPARE(u.ValoriParametri.PosizioneMotorino.Letto, 120.0);
    QCOMPARE(u.ValoriParametri.PosizioneMotorino.Modificato, 121.0);
    QCOMPARE(u.ValoriParametri.PosizioneMotorino.Memorizzato, 122.0);
    QCOMPARE(u.ValoriParametri.PosizioneMotorino.Formato, QStringLiteral("#0"));
    QCOMPARE(u.ValoriParametri.MappaLambdaRicco[5].Letto, -1.0);
    // ...while a run-time limit goes back to its start-up value.
    QCOMPARE(u.DescrParametri.MappaLambdaMagro[5].Massimo, -1.0);
}

void TstParametri::limitiGrigliaPienoCarico()
{
    const auto &g = t.DescrParametri.GiriGrigliaPienoCarico;
    for (int i = 0; i < 7; ++i) {
        // Only the first and last of the seven points carry a limit (400 and 10000); the middle
        // ones keep -1.
        QCOMPARE(g[i].Minimo, i == 0 ? 400.0 : -1.0);
        QCOMPARE(g[i].Massimo, i == 6 ? 10000.0 : -1.0);
        QCOMPARE(g[i].IndirizzoRAM, 0x0137 + 2 * i);
    }
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(t.DescrParametri.TpsGrigliaPienoCarico[i].IndirizzoRAM, -1);
        QCOMPARE(t.DescrParametri.PassiGrigliaPienoCarico[i].IndirizzoEEPROM, 0xC220 + 2 * i);
    }
}

void TstParametri::indirizziSenzaSovrapposizioni_data()
{
    QTest::addColumn<bool>("eeprom");
    QTest::newRow("RAM") << false;
    QTest::newRow("EEPROM") << true;
}

void TstParametri::indirizziSenzaSovrapposizioni()
{
    // The data gives two runs: one checks the RAM addresses and one checks the EEPROM addresses.
    QFETCH(bool, eeprom);
    // Each byte of the ECU's memory belongs to at most one row.
    std::map<int, int> occupato; // address -> row
    for (int r = 0; r < TabellaParametri::NumeroRighe; ++r) {
        const DescrParametro *d = t.descr(r);
        const int base = eeprom ? d->IndirizzoEEPROM : d->IndirizzoRAM;
        // A row with no address in this memory takes no bytes.
        if (base == -1)
            continue;
        if (eeprom) // the map-set area read and written in 64-byte blocks
            QVERIFY2(base >= 0xC100 && base + d->NumByte <= 0xC300, qPrintable(QString::number(r)));
        else
            QVERIFY(base >= 0 && base + d->NumByte <= 0x10000);
        for (int b = 0; b < d->NumByte; ++b) {
            // Each byte of a row is claimed separately. `emplace` fails when the address is
            // already taken, and `it->second` then names the row that took it first. For example,
            // `GiriGrigliaPienoCarico[0]` takes 0x0137 and 0x0138, and `[1]` starts right after it
            // at 0x0139.
            const auto [it, nuovo] = occupato.emplace(base + b, r);
            QVERIFY2(nuovo, qPrintable(QStringLiteral("rows %1 and %2 share 0x%3")
                                           .arg(it->second).arg(r).arg(base + b, 4, 16, QLatin1Char('0'))));
        }
    }
}

void TstParametri::ricercaPerNome()
{
    QCOMPARE(TabellaParametri::riga(u"FattoreGiri"), 0);
    // Indexes outside 0 to elementi-1 give -1, whether they are negative or too large.
    QCOMPARE(TabellaParametri::riga(u"FattoreGiri", 1), -1);   // a single parameter has index 0 only
    QCOMPARE(TabellaParametri::riga(u"MappaLambdaMagro", 40), -1);
    QCOMPARE(TabellaParametri::riga(u"MappaLambdaMagro", -1), -1);
    QCOMPARE(TabellaParametri::riga(u"fattoregiri"), -1);      // names are exact
    QCOMPARE(TabellaParametri::riga(u""), -1);
    QCOMPARE(TabellaParametri::riga(u"Sconosciuto"), -1);
    QVERIFY(!t.trova(u"Sconosciuto"));
    QVERIFY(!t.trovaValore(u"AsseGiriMappaLambda", 7));
    // `descr` and `valore` accept only rows 0 to 173, and give null outside that range.
    QVERIFY(!t.descr(-1));
    QVERIFY(!t.descr(174));
    QVERIFY(!t.valore(174));

    // The const overloads must return the same addresses as the non-const ones.
    const TabellaParametri &c = t;
    QCOMPARE(c.trova(u"AsseGiriMappaLambda", 6), &t.DescrParametri.AsseGiriMappaLambda[6]);
    QCOMPARE(c.trovaValore(u"TempoAnomaliaLambda"), &t.ValoriParametri.TempoAnomaliaLambda);
}

void TstParametri::accessoPerNomeEPerRiga()
{
    // A run-time limit set through the lookup is the record's own field.
    t.trova(u"MappaLambdaMagro", 12)->Massimo = 200;
    QCOMPARE(t.DescrParametri.MappaLambdaMagro[12].Massimo, 200.0);
    // A lookup by row reaches the same value field that a lookup by name would.
    t.valore(TabellaParametri::riga(u"CorrezionePompata3"))->Letto = -5;
    QCOMPARE(t.ValoriParametri.CorrezionePompata3.Letto, -5.0);
}

// The tests use no widgets, so a core application is enough to run them.
QTEST_GUILESS_MAIN(TstParametri)
#include "tst_parametri.moc"
