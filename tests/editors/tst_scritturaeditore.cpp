// The editors' write batch: the encodings of a row's value, the frames at
// RAM and EEPROM in row order, blocks, conditions, rows never read, and the
// change test of a row.

#include "editors/ScritturaEditore.h"
#include "link/Conversioni.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"

#include <QtTest>

namespace {

QByteArray W(int indirizzo, const QByteArray &dati)
{
    return CreoMessaggio(QByteArray("W") + CreoIndirizzo(indirizzo) + char(dati.size()) + dati);
}

// Reads the hex digits of `t` as bytes; QByteArray::fromHex skips characters that are not hex
// digits, so spaces inside the string are ignored.
QByteArray Esa(const char *t)
{
    return QByteArray::fromHex(t);
}

// Each test builds its own table through InizializzoParametri, so the values one test sets never
// reach another.
TabellaParametri Tabella()
{
    TabellaParametri t;
    InizializzoParametri(t);
    return t;
}

} // namespace

class TstScritturaEditore : public QObject {
    Q_OBJECT
private slots:
    void codifiche_data();
    void codifiche();
    void ramPoiEeprom();
    void blocchi();
    void condizioniERigheNonLette();
    void cambiamenti_data();
    void cambiamenti();
};

// Value on the screen -> bytes the ECU gets.
void TstScritturaEditore::codifiche_data()
{
    QTest::addColumn<QString>("membro");
    QTest::addColumn<int>("codifica");
    QTest::addColumn<double>("fattore");
    QTest::addColumn<int>("sonda"); // TipoSondaLambda as read
    QTest::addColumn<double>("valore");
    QTest::addColumn<QByteArray>("dati");
    const int grezzo = int(Codifica::Grezzo), tps = int(Codifica::ScalaTps), lambda = int(Codifica::ScalaLambda),
              periodo = int(Codifica::Periodo), segno = int(Codifica::Segno), fattore = int(Codifica::Fattore),
              tabella = int(Codifica::Tabella);
    // Worked values: 1000 is 0x03E8 on two bytes. Throttle 128 becomes 0x0202 (514, about 128 ×
    // 1023 / 255), 255 becomes 0x03FF, and values outside the range are held at 1023 or 0. Lambda
    // is scaled the same way only with probe type 0: type 255 or a probe not read (-1) sends the
    // value as it is (200 is 0x00C8). Sign -5 sets the top bit over the magnitude (0x80 | 5 is
    // 0x85).
    QTest::newRow("plain, one byte") << "PosizioneMotorino" << grezzo << 1.0 << 0 << 120.0 << Esa("78");
    QTest::newRow("plain, two bytes") << "GiriEntrataMinimo" << grezzo << 1.0 << 0 << 1000.0 << Esa("03E8");
    QTest::newRow("throttle 255") << "TpsEntrataMinimo" << tps << 1.0 << 0 << 255.0 << Esa("03FF");
    QTest::newRow("throttle 128") << "TpsEntrataMinimo" << tps << 1.0 << 0 << 128.0 << Esa("0202");
    QTest::newRow("throttle held at 1023") << "TpsEntrataMinimo" << tps << 1.0 << 0 << 300.0 << Esa("03FF");
    QTest::newRow("throttle held at 0") << "TpsEntrataMinimo" << tps << 1.0 << 0 << -4.0 << Esa("0000");
    QTest::newRow("lambda, probe 0") << "LambdaRiccoNormale" << lambda << 1.0 << 0 << 255.0 << Esa("03FF");
    QTest::newRow("lambda, probe 255") << "LambdaRiccoNormale" << lambda << 1.0 << 255 << 255.0 << Esa("00FF");
    QTest::newRow("lambda, probe not read") << "LambdaRiccoNormale" << lambda << 1.0 << -1 << 200.0 << Esa("00C8");
    QTest::newRow("period 15") << "PrimaFrequenzaControllo" << periodo << 1.0 << 0 << 15.0 << Esa("0041");
    QTest::newRow("period 0 is all ones") << "FrequenzaControlloMinimo" << periodo << 1.0 << 0 << 0.0 << Esa("FFFF");
    QTest::newRow("period read as 0 goes back as 0") << "PrimaFrequenzaControllo" << periodo << 1.0 << 0 << -1.0
                                                     << Esa("0000");
    QTest::newRow("sign -5") << "CorrezionePompata1" << segno << 1.0 << 0 << -5.0 << Esa("85");
    QTest::newRow("sign 7") << "CorrezionePompata1" << segno << 1.0 << 0 << 7.0 << Esa("07");
    QTest::newRow("item 1 x 255") << "TipoControlloNormale" << fattore << 255.0 << 0 << 1.0 << Esa("FF");
    QTest::newRow("item 0 x 255") << "TipoControlloNormale" << fattore << 255.0 << 0 << 0.0 << Esa("00");
    QTest::newRow("list map, item 1") << "TipoCutOff" << tabella << 1.0 << 0 << 1.0 << Esa("00");
    QTest::newRow("list map, other item") << "TipoCutOff" << tabella << 1.0 << 0 << 0.0 << Esa("FF");
}

void TstScritturaEditore::codifiche()
{
    QFETCH(QString, membro);
    QFETCH(int, codifica);
    QFETCH(double, fattore);
    QFETCH(int, sonda);
    QFETCH(double, valore);
    QFETCH(QByteArray, dati);
    TabellaParametri t = Tabella();
    // The lambda rows depend on the probe type as read, so every row sets it from the `sonda`
    // column.
    t.ValoriParametri.TipoSondaLambda.Letto = sonda;
    const QByteArray nome = membro.toLatin1();
    RigaScrittura r(nome.constData());
    r.codifica = Codifica(codifica);
    r.fattore = fattore;
    // The map and the fallback byte matter to the list-map rows: item 1 maps to 0x00, and any
    // other item to 0xFF.
    r.mappa = {{1, 0x00}};
    r.altrimenti = 0xFF;
    t.trovaValore(membro)->Modificato = valore;
    t.trovaValore(membro)->Letto = 1; // never used: the edited value is written
    QCOMPARE(DatiScrittura(r, t, false), dati);
}

// Each row's RAM frame and then its EEPROM frame; a row without a copy in a
// memory gets no frame there; values read or edited as asked.
void TstScritturaEditore::ramPoiEeprom()
{
    TabellaParametri t = Tabella();
    auto &v = t.ValoriParametri;
    v.PosizioneMotorino.Modificato = 100;
    v.PosizioneMotorino.Letto = 90;
    v.InizioInibizionePienoCarico.Modificato = 500; // EEPROM only
    v.InizioInibizionePienoCarico.Letto = 400;
    v.TipoSondaLambda.Modificato = 3; // RAM only
    v.TipoSondaLambda.Letto = 4;
    const std::vector<RigaScrittura> righe = {RigaScrittura("PosizioneMotorino"),
                                              RigaScrittura("InizioInibizionePienoCarico"),
                                              RigaScrittura("TipoSondaLambda")};
    // With the edited values and both passes, each row gives its RAM frame and then its EEPROM
    // frame. PosizioneMotorino goes to 0x010C and then 0xC10D (100 is 0x64). The inhibition row
    // has only EEPROM (500 is 0x01F4), and the lambda probe row has only RAM.
    QCOMPARE(CodaScrittura(righe, t, false, true, true),
             W(0x010C, Esa("64")) + W(0xC10D, Esa("64")) + W(0xC150, Esa("01F4")) + W(0x015B, Esa("03")));
    // Here the third argument picks the values read (90 is 0x5A, 4 is 0x04), and only the RAM pass
    // runs.
    QCOMPARE(CodaScrittura(righe, t, true, true, false), W(0x010C, Esa("5A")) + W(0x015B, Esa("04")));
    QCOMPARE(CodaScrittura(righe, t, false, false, true), W(0xC10D, Esa("64")) + W(0xC150, Esa("01F4")));
    // With neither memory asked for, the batch is empty.
    QCOMPARE(CodaScrittura(righe, t, false, false, false), QByteArray());
}

// A block is one frame at its first element's address; a block without a
// copy in RAM may be written at its EEPROM address in the RAM pass too.
void TstScritturaEditore::blocchi()
{
    TabellaParametri t = Tabella();
    // The eight steps 60…130 become the eight bytes 3C…82 of one frame, one byte each.
    const int passi[] = {60, 70, 80, 90, 100, 110, 120, 130};
    for (int i = 0; i < 8; ++i)
        t.ValoriParametri.PassiGrigliaPienoCarico[i].Modificato = passi[i];
    for (int i = 0; i < 7; ++i)
        t.ValoriParametri.GiriGrigliaPienoCarico[i].Modificato = 1000 * (i + 1);
    const QByteArray blocco = Esa("3C46505A646E7882");
    std::vector<RigaScrittura> righe = {RigaScrittura("PassiGrigliaPienoCarico").blocco(8).eepromPerRam()};
    // Because of eepromPerRam, the RAM pass writes the block at its EEPROM address 0xC220. With
    // both passes asked for, the same frame therefore goes out twice.
    QCOMPARE(CodaScrittura(righe, t, false, true, false), W(0xC220, blocco));
    QCOMPARE(CodaScrittura(righe, t, false, true, true), W(0xC220, blocco) + W(0xC220, blocco));
    // The frame of the step column as the ECU should receive it.
    QCOMPARE(W(0xC220, blocco), Esa("02923AF157C220083C46505A646E7882F603"));
    righe = {RigaScrittura("PassiGrigliaPienoCarico").blocco(8)};
    // Without eepromPerRam, the same block gets no RAM frame at all.
    QCOMPARE(CodaScrittura(righe, t, false, true, false), QByteArray());
    righe = {RigaScrittura("GiriGrigliaPienoCarico").blocco(7)};
    // The seven speeds 1000…7000 take two bytes each, 14 bytes in all: 03E8 is 1000 and 1B58 is
    // 7000. This block has a RAM copy at 0x0137 and an EEPROM copy at 0xC210.
    const QByteArray giri = Esa("03E807D00BB80FA013881770 1B58");
    QCOMPARE(CodaScrittura(righe, t, false, true, true), W(0x0137, giri) + W(0xC210, giri));
}

void TstScritturaEditore::condizioniERigheNonLette()
{
    TabellaParametri t = Tabella();
    t.ValoriParametri.PassiControlloNormale.Modificato = 10;
    t.ValoriParametri.PosizioneMotorino.Modificato = 100;
    // The condition captures `mappa` by reference and is evaluated at each CodaScrittura call, so
    // changing it after the rows are built changes the batch.
    bool mappa = false;
    const std::vector<RigaScrittura> righe = {
        RigaScrittura("PassiControlloNormale"),
        RigaScrittura("PosizioneMotorino").scrittaSe([&] { return mappa; })};
    QCOMPARE(CodaScrittura(righe, t, false, true, false), W(0x010A, Esa("0A")));
    mappa = true;
    QCOMPARE(CodaScrittura(righe, t, false, true, false), W(0x010A, Esa("0A")) + W(0x010C, Esa("64")));
    // A row whose value never came from the ECU is left out.
    const auto soloPosizione = [](const char *m, int) { return QByteArray(m) == "PosizioneMotorino"; };
    // The sixth argument is called with a member name and an index, and keeps only the rows for
    // which it returns true. Here it drops PassiControlloNormale even though its condition holds.
    QCOMPARE(CodaScrittura(righe, t, false, true, false, soloPosizione), W(0x010C, Esa("64")));
}

void TstScritturaEditore::cambiamenti_data()
{
    QTest::addColumn<int>("confronto");
    QTest::addColumn<double>("letto");
    QTest::addColumn<double>("modificato");
    QTest::addColumn<bool>("cambiato");
    const int esatto = int(Confronto::Esatto), mostrato = int(Confronto::ComeMostrato),
              nessuno = int(Confronto::Nessuno);
    // Esatto compares the exact values, so 24.41 against 24 counts as a change. ComeMostrato
    // compares the values as the screen shows them: 24.41 shows as 24 and 19.93 as 20, so only 19
    // against 19.93 counts as a change. Nessuno never reports a change.
    QTest::newRow("exact, equal") << esatto << 24.0 << 24.0 << false;
    QTest::newRow("exact, a fraction") << esatto << 24.41 << 24.0 << true;
    QTest::newRow("as shown, 24.41 applied as 24") << mostrato << 24.41 << 24.0 << false;
    QTest::newRow("as shown, 19.93 applied as 20") << mostrato << 19.93 << 20.0 << false;
    QTest::newRow("as shown, 19.93 applied as 19") << mostrato << 19.93 << 19.0 << true;
    QTest::newRow("out of the test") << nessuno << 1.0 << 2.0 << false;
}

void TstScritturaEditore::cambiamenti()
{
    QFETCH(int, confronto);
    QFETCH(double, letto);
    QFETCH(double, modificato);
    QFETCH(bool, cambiato);
    TabellaParametri t = Tabella();
    t.ValoriParametri.PrimaFrequenzaControllo.Letto = letto;
    t.ValoriParametri.PrimaFrequenzaControllo.Modificato = modificato;
    RigaScrittura r("PrimaFrequenzaControllo");
    r.confronto = Confronto(confronto);
    QCOMPARE(RigaCambiata(r, t), cambiato);
    bool dentro = false;
    // A false confrontataSe condition overrides the comparison, so no row of the data counts as
    // changed, whatever its values.
    r.confrontataSe([&] { return dentro; });
    QVERIFY(!RigaCambiata(r, t));
}

QTEST_MAIN(TstScritturaEditore)
#include "tst_scritturaeditore.moc"
