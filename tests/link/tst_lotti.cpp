// Read batches: the common handling of every read reply and the interpreter
// of the batch tables. The tables here are test fixtures written in the
// terms the editors will use (raw, TPS and lambda scaling, period,
// sign-magnitude, partner limits, text, tool tip, cell, list choice, blocks).

#include "BancoCollegamento.h"
#include "core/Tempi.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Conversioni.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "link/RicevoLettura.h"
#include "link/TabellaLotto.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// The idle editor's twelve reads, in the order of its load.
TabellaLotto TabellaMinimo()
{
    TabellaLotto t("MP_Minimo");
    // The first number of each row is its reply index, and each index from 0 needs exactly one row
    // that sends a request, as verificaTabella checks. minimo(El(X)) and massimo(El(X)) set X's
    // lower or upper limit to this row's value, so GiriEntrataMinimo read as 900 becomes the
    // minimum of GiriUscitaMinimo. testo and suggerimento name the field "DatoMinimo(n)" that
    // shows the value or a tool tip of limits; given an El, the tool tip shows that element's
    // limits.
    t << RigaLotto(0, "GiriEntrataMinimo").minimo(El("GiriUscitaMinimo")).testo("DatoMinimo", 0)
      << RigaLotto(1, "TpsEntrataMinimo").scalaTps().minimo(El("TpsUscitaMinimo")).testo("DatoMinimo", 2)
      << RigaLotto(2, "TipoSondaLambda").tabella({{0, 0}}, 255).soloLetto()
      << RigaLotto(3, "LambdaRiccoMinimo").scalaLambda().massimo(El("LambdaMagroMinimo"))
             .testo("DatoMinimo", 5).suggerimento("DatoMinimo", 4, El("LambdaMagroMinimo"))
      << RigaLotto(4, "PassiControlloMinimo").testo("DatoMinimo", 7).suggerimento("DatoMinimo", 7)
      << RigaLotto(5, "GiriUscitaCutOff").nessuno().massimo(El("GiriUscitaMinimo"))
             .suggerimento("DatoMinimo", 1, El("GiriUscitaMinimo"))
      << RigaLotto(6, "LimiteTpsSuperiore").scalaTps().soloLetto().massimo(El("TpsUscitaMinimo"))
             .suggerimento("DatoMinimo", 3, El("TpsUscitaMinimo"))
      << RigaLotto(7, "GiriUscitaMinimo").massimo(El("GiriEntrataMinimo")).testo("DatoMinimo", 1)
             .suggerimento("DatoMinimo", 0, El("GiriEntrataMinimo"))
      << RigaLotto(8, "TpsUscitaMinimo").scalaTps().massimo(El("TpsEntrataMinimo")).testo("DatoMinimo", 3)
             .suggerimento("DatoMinimo", 2, El("TpsEntrataMinimo"))
      << RigaLotto(9, "LambdaMagroMinimo").scalaLambda().minimo(El("LambdaRiccoMinimo"))
             .testo("DatoMinimo", 4).suggerimento("DatoMinimo", 5, El("LambdaRiccoMinimo"))
      << RigaLotto(10, "FrequenzaControlloMinimo").periodo().testo("DatoMinimo", 6).suggerimento("DatoMinimo", 6)
      << RigaLotto(11, "LimiteTpsInferiore").scalaTps().nessuno();
    return t;
}

// The enrichment editor's twelve reads: chained breakpoints, a grid, sign-magnitude.
TabellaLotto TabellaPompata()
{
    TabellaLotto t("MP_Pompata");
    // Costante(n) puts a fixed value in place of the row's value, so GiriPompata1 gets minimum 0
    // and GiriPompata4 maximum 10000. Each other breakpoint bounds its neighbours, as
    // limitiConcatenatiEGriglia checks. copiaCella fills grid column 5 from column 4, where it
    // shows as "> 4500".
    t << RigaLotto(0, "GiriPompata1").minimo(El("GiriPompata1"), Costante(0)).minimo(El("GiriPompata2"))
             .cella("GrigliaPompata", 0, 1)
      << RigaLotto(1, "GiriPompata2").massimo(El("GiriPompata1")).minimo(El("GiriPompata3"))
             .cella("GrigliaPompata", 0, 2)
      << RigaLotto(2, "GiriPompata3").massimo(El("GiriPompata2")).minimo(El("GiriPompata4"))
             .cella("GrigliaPompata", 0, 3)
      << RigaLotto(3, "GiriPompata4").massimo(El("GiriPompata3")).massimo(El("GiriPompata4"), Costante(10000))
             .cella("GrigliaPompata", 0, 4).copiaCella("GrigliaPompata", 0, 5, 0, 4);
    const char *correzioni[] = {"CorrezionePompata1", "CorrezionePompata2", "CorrezionePompata3",
                                "CorrezionePompata4", "CorrezionePompata5"};
    // The five corrections are read in sign-magnitude form and shown in grid row 1, columns 1..5,
    // under the breakpoints of row 0.
    for (int i = 0; i < 5; ++i)
        t << RigaLotto(4 + i, correzioni[i]).segno().cella("GrigliaPompata", 1, i + 1);
    // per(1.024) multiplies the raw value: a raw 100 gives 102.4, which is shown as "102".
    t << RigaLotto(9, "IncrementoTps").scalaTps().testo("DatoPomp", 0).suggerimento("DatoPomp", 0)
      << RigaLotto(10, "TempoIncrementoTps").per(1.024).testo("DatoPomp", 1).suggerimento("DatoPomp", 1)
      << RigaLotto(11, "TempoInibizionePompata").testo("DatoPomp", 2).suggerimento("DatoPomp", 2);
    return t;
}

// Adds quanti line edits named "nome(i)", the names that testo and suggerimento rows refer to. It
// returns the screen so the call can wrap apro.
SchermataProva *conCampi(SchermataProva *s, const char *nome, int quanti)
{
    for (int i = 0; i < quanti; ++i)
        s->aggiungoCampo(QStringLiteral("%1(%2)").arg(QLatin1String(nome)).arg(i));
    return s;
}

// Reads back the text of the field that conCampi named "nome(i)".
QString campo(SchermataProva *s, const char *nome, int i)
{
    return s->findChild<QLineEdit *>(QStringLiteral("%1(%2)").arg(QLatin1String(nome)).arg(i))->text();
}

QString suggerimento(SchermataProva *s, const char *nome, int i)
{
    return s->findChild<QLineEdit *>(QStringLiteral("%1(%2)").arg(QLatin1String(nome)).arg(i))->toolTip();
}

// A read reply in the form that Smisto and ContestoLettura take: the reply code byte followed by
// the data, without start, length, direction, checksum or end bytes.
QByteArray lettura(const char *esa)
{
    return QByteArray(1, Risposta::RispostaLettura) + Esa(esa);
}

} // namespace

// Drives the batch interpreter in two ways: directly, through EseguoRiga on one row with a
// hand-made ContestoLettura, and end to end, through AvvioRichiesta or Smisto with a simulated
// ECU.
class TstLotti : public QObject {
    Q_OBJECT
private slots:
    void decodifica_data();
    void decodifica();
    void codaDallaTabella();
    void verificaTabella();
    void lottoDiDodiciLetture();
    void limitiConcatenatiEGriglia();
    void bloccoInterlacciato();
    void bloccoConVicini();
    void sceltaEsegueClick();
    void rispostaCorta();
    void zonaLavoro_data();
    void zonaLavoro();
    void senzaRichiestaNessunEffetto();
    void controlloMancante();
};

void TstLotti::decodifica_data()
{
    QTest::addColumn<int>("tipo");     // Decodifica
    QTest::addColumn<double>("grezzo");
    QTest::addColumn<double>("sonda"); // Letto of TipoSondaLambda
    QTest::addColumn<double>("atteso");
    const int tps = int(Decodifica::ScalaTps), lambda = int(Decodifica::ScalaLambda);
    // TPS scaling maps 0..1023 onto 0..255 and rounds: 512 gives 127.62, so 128; 1000 gives
    // 249.27, so 249; 2 gives 0.499, so 0.
    QTest::newRow("TPS 1023") << tps << 1023.0 << 0.0 << 255.0;
    QTest::newRow("TPS 512") << tps << 512.0 << 0.0 << 128.0;
    QTest::newRow("TPS 1000") << tps << 1000.0 << 0.0 << 249.0;
    QTest::newRow("TPS 2") << tps << 2.0 << 0.0 << 0.0;
    // Lambda scaling depends on the probe type. With probe 0 it scales like TPS, so 511 gives
    // 127.37 and then 127; with probe 255 the raw 200 passes unchanged.
    QTest::newRow("lambda 511, probe 0") << lambda << 511.0 << 0.0 << 127.0;
    QTest::newRow("lambda 1, probe 0") << lambda << 1.0 << 0.0 << 0.0;
    QTest::newRow("lambda 200, probe 255") << lambda << 200.0 << 255.0 << 200.0;
    // Period is 1000 / (raw × 1.024) and is not rounded: 33 gives about 29.59. A raw 0 gives -1
    // instead of dividing by zero.
    QTest::newRow("period 33") << int(Decodifica::Periodo) << 33.0 << 0.0 << 1000.0 / (33 * 1.024);
    QTest::newRow("period 0") << int(Decodifica::Periodo) << 0.0 << 0.0 << -1.0;
    // Bit 7 is the sign and the low seven bits are the size, so 0x85 is -5 and 0xB2 (128 + 50) is
    // -50.
    QTest::newRow("sign 0x85") << int(Decodifica::Segno) << 133.0 << 0.0 << -5.0;
    QTest::newRow("sign 0xB2") << int(Decodifica::Segno) << 178.0 << 0.0 << -50.0;
    QTest::newRow("sign 0x05") << int(Decodifica::Segno) << 5.0 << 0.0 << 5.0;
    // Factor multiplies by the row's per(1.024), so 1000 gives 1024.
    QTest::newRow("factor 1000") << int(Decodifica::Fattore) << 1000.0 << 0.0 << 1024.0;
    QTest::newRow("factor 100") << int(Decodifica::Fattore) << 100.0 << 0.0 << 102.4;
    // Table maps the raw value through the row's pairs and falls back to the default 0 for any
    // value not listed.
    QTest::newRow("table 204") << int(Decodifica::Tabella) << 204.0 << 0.0 << 1.0;
    QTest::newRow("table 255") << int(Decodifica::Tabella) << 255.0 << 0.0 << 2.0;
    QTest::newRow("table other") << int(Decodifica::Tabella) << 100.0 << 0.0 << 0.0;
}

void TstLotti::decodifica()
{
    QFETCH(int, tipo);
    QFETCH(double, grezzo);
    QFETCH(double, sonda);
    QFETCH(double, atteso);
    TabellaParametri t;
    InizializzoParametri(t);
    // Lambda decoding reads the probe type from the parameter table, so it is set before the call.
    t.ValoriParametri.TipoSondaLambda.Letto = sonda;
    RigaLotto r(0, "IncrementoTps");
    // The row carries both a table and a factor; the Decodifica under test decides which one
    // applies.
    r.tabella({{0, 0}, {204, 1}, {255, 2}}, 0).per(1.024);
    r.decodifica = Decodifica(tipo);
    QVERIFY(qFuzzyCompare(DecodificoValore(r, grezzo, t.ValoriParametri.IncrementoTps, t), atteso));
}

void TstLotti::codaDallaTabella()
{
    TabellaParametri t;
    InizializzoParametri(t);
    TabellaLotto fattore;
    fattore << RigaLotto(0, "FattoreGiri");
    // A one-row table yields one 'R' frame asking two bytes at 0x0105. The checksum is 8A + 3A +
    // F1 + 52 + 01 + 05 + 02 = 0x20F, which keeps 0F.
    QCOMPARE(CodaLettura(fattore, t), Esa("02 8A 3A F1 52 01 05 02 0F 03"));

    // Twelve single reads at RAM addresses, the TPS limits at their EEPROM ones.
    QByteArray coda = CodaLettura(TabellaMinimo(), t);
    // Each call to TolgoMessaggioDaCoda removes one frame from the front of coda. Dati is the
    // whole frame, so bytes 5 and 6 are the address: they follow the start byte, the length byte,
    // the two direction bytes and the command.
    QList<int> indirizzi;
    while (!coda.isEmpty()) {
        const MessaggioEstratto m = TolgoMessaggioDaCoda(coda);
        indirizzi << ((quint8(m.Dati[5]) << 8) | quint8(m.Dati[6]));
    }
    // The addresses follow row order 0..11. Only rows 6 and 11 fall in the 0xC1xx range.
    QCOMPARE(indirizzi, (QList<int>{0xA0, 0x9C, 0x15B, 0xA6, 0x12C, 0x9A, 0xC112, 0xA2, 0x9E, 0xA4, 0x12D, 0xC110}));

    // A block read of 40 bytes per reply over four replies, and a row that
    // reads at its EEPROM address although it has a RAM one.
    TabellaLotto mappa;
    // blocco(10, 2, 0, 4) takes ten two-byte elements at offset 0 of each four-byte step, so each
    // reply asks for 40 bytes. finoARisposta(3) spreads the block over replies 0 to 3, each one
    // starting 40 bytes past the one before.
    mappa << RigaLotto(0, "MappaLambdaMagro").finoARisposta(3).blocco(10, 2, 0, 4)
          << RigaLotto(4, "CorrezioneEmulazione").eeprom();
    QByteArray attesa;
    for (int b = 0; b < 4; ++b)
        attesa += CreoMessaggio(Esa("52") + CreoIndirizzo(0x15E + 40 * b) + char(40));
    // The row at reply 4 reads one byte at 0xC162 because eeprom() is set.
    attesa += CreoMessaggio(Esa("52 C1 62 01"));
    // Compared as hex so that a failure prints readable bytes.
    QCOMPARE(CodaLettura(mappa, t).toHex(' '), attesa.toHex(' '));
}

void TstLotti::verificaTabella()
{
    TabellaParametri t;
    InizializzoParametri(t);
    // Both fixtures must raise no problem, so a rule broken by a change to them fails here first.
    QVERIFY(VerificoTabella(TabellaMinimo(), t).isEmpty());
    QVERIFY(VerificoTabella(TabellaPompata(), t).isEmpty());

    TabellaLotto rotta;
    rotta << RigaLotto(0, "GiriEntrataMinimo").minimo(El("Inesistente"))
          << RigaLotto(2, "AsseTpsMappaLambda").blocco(5)
          << RigaLotto(3, "GiriUscitaMinimo") << RigaLotto(3, "GiriUscitaCutOff");
    // Each problem comes back as its own string. Joining them lets every check search the whole
    // report and print it on failure.
    const QString problemi = VerificoTabella(rotta, t).join('\n');
    QVERIFY2(problemi.contains("Inesistente"), qPrintable(problemi));
    QVERIFY2(problemi.contains("AsseTpsMappaLambda 0..4"), qPrintable(problemi));
    QVERIFY2(problemi.contains("reply 1: no request"), qPrintable(problemi));
    QVERIFY2(problemi.contains("reply 3: two requests"), qPrintable(problemi));
}

// The frame log of a 12-read batch: the 12 'R' and the 12 'r' in turn, then
// one empty line, live frames aside.
void TstLotti::lottoDiDodiciLetture()
{
    BancoCollegamento b;
    QVERIFY(b.identifico());
    // The addresses and sizes match the reads that codaDallaTabella lists, in row order.
    b.ecu.setValue(0x00A0, 2, 900);   // GiriEntrataMinimo
    b.ecu.setValue(0x009C, 2, 512);   // TpsEntrataMinimo
    b.ecu.setValue(0x015B, 1, 0);     // TipoSondaLambda
    b.ecu.setValue(0x00A6, 2, 1023);  // LambdaRiccoMinimo
    b.ecu.setValue(0x012C, 1, 12);    // PassiControlloMinimo
    b.ecu.setValue(0x009A, 2, 1100);  // GiriUscitaCutOff
    b.ecu.setValue(0xC112, 2, 1000);  // LimiteTpsSuperiore
    b.ecu.setValue(0x00A2, 2, 1300);  // GiriUscitaMinimo
    b.ecu.setValue(0x009E, 2, 100);   // TpsUscitaMinimo
    b.ecu.setValue(0x00A4, 2, 511);   // LambdaMagroMinimo
    b.ecu.setValue(0x012D, 2, 33);    // FrequenzaControlloMinimo
    b.ecu.setValue(0xC110, 2, 20);    // LimiteTpsInferiore
    // Registering the table under the code makes replies to that code run through its rows. The
    // table's name ties it to the MP_Minimo screen.
    b.link->RegistroLotto(Codice::CaricoMinimo, TabellaMinimo());
    // Eight fields, DatoMinimo(0) to DatoMinimo(7), which are the ones the rows' testo and
    // suggerimento name.
    SchermataProva *s = conCampi(b.apro("MP_Minimo"), "DatoMinimo", 8);
    // Set beforehand so that the check after the batch shows the batch clears it.
    s->etichetta("Segnalazione")->setText("Reading...");

    // Live frames run alongside the batch, so the log check below must filter them out.
    b.ecu.setLivePeriod(15);
    QTRY_VERIFY(b.app.ecu.DatiValidi);
    // Drops the frames logged so far, so only the batch and live traffic remain.
    b.cancelloRegistro();
    const QByteArray coda = CodaLettura(TabellaMinimo(), b.app.parametri);
    // The queue is built from the same table, so the requests come in row order. Starting the
    // batch disables the screen until it ends.
    QVERIFY(b.link->AvvioRichiesta(Codice::CaricoMinimo, coda, s, true));
    QVERIFY(!s->isEnabled());
    // -1 means no request is in progress, so this waits for the batch to finish after its twelfth
    // reply.
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    b.ecu.setLivePeriod(0);

    const QByteArrayList righe = b.righeRegistroSenzaDati();
    // Twelve requests and twelve replies alternate, then one empty line closes the batch: 25
    // lines.
    QCOMPARE(righe.size(), 25);
    QByteArray resto = coda;
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(righe[2 * i], TolgoMessaggioDaCoda(resto).Dati.toHex().toUpper());
        // After the first four characters, each reply line starts with the direction bytes F1 3A
        // and the read reply code 0x72.
        QVERIFY2(righe[2 * i + 1].mid(4).startsWith("F13A72"), righe[2 * i + 1]);
    }
    QCOMPARE(righe[24], QByteArray());
    // The unfiltered log also holds the live frames.
    QVERIFY(b.righeRegistro().size() > 25);

    // The end of the batch, and what it stored and showed.
    QVERIFY(s->isEnabled());
    QCOMPARE(s->testo("Segnalazione"), QString());
    QCOMPARE(b.app.link.IndiceRisposta, qint16(-1));
    QVERIFY(!b.app.TimeOutReq.isActive());
    QVERIFY(!QApplication::overrideCursor());
    const auto &v = b.app.parametri.ValoriParametri;
    const auto &d = b.app.parametri.DescrParametri;
    // Field 0 shows 900 and field 1 shows 1300. TPS 512 is shown as 128. With probe 0, lambda 511
    // and 1023 are shown as 127 and 255. Period 33 is shown as 30, rounded from 29.59.
    QCOMPARE(campo(s, "DatoMinimo", 0), QString("900"));
    QCOMPARE(campo(s, "DatoMinimo", 1), QString("1300"));
    QCOMPARE(campo(s, "DatoMinimo", 2), QString("128"));
    QCOMPARE(campo(s, "DatoMinimo", 4), QString("127"));
    QCOMPARE(campo(s, "DatoMinimo", 5), QString("255"));
    QCOMPARE(campo(s, "DatoMinimo", 6), QString("30"));
    // The stored period keeps its fraction.
    QCOMPARE(v.FrequenzaControlloMinimo.Memorizzato, 1000 / (33 * 1.024));
    QCOMPARE(v.TipoSondaLambda.Modificato, 0.0);
    QCOMPARE(v.LimiteTpsSuperiore.Letto, 249.0);
    // Row 0 sets the minimum of GiriUscitaMinimo to 900, row 5 sets its maximum to 1100, and row 7
    // sets the maximum of GiriEntrataMinimo to 1300.
    QCOMPARE(d.GiriUscitaMinimo.Minimo, 900.0);
    QCOMPARE(d.GiriUscitaMinimo.Massimo, 1100.0);
    QCOMPARE(d.GiriEntrataMinimo.Massimo, 1300.0);
    // Tool tips show the limits as they stand at their reply.
    QCOMPARE(suggerimento(s, "DatoMinimo", 1), QString("900 - 1100"));
    // Field 0's tip comes from row 7: 1300 was set by that same row, and 400 is a minimum that no
    // row of this table sets.
    QCOMPARE(suggerimento(s, "DatoMinimo", 0), QString("400 - 1300"));
    // Field 3's tip is set at row 6: the minimum 128 comes from TPS 512 at row 1, and the maximum
    // 249 from 1000 at row 6.
    QCOMPARE(suggerimento(s, "DatoMinimo", 3), QString("128 - 249"));
    QCOMPARE(suggerimento(s, "DatoMinimo", 7), QString("0 - 50"));
}

void TstLotti::limitiConcatenatiEGriglia()
{
    BancoCollegamento b(false);
    // GiriPompata1..4 at 0x0150..0x0156 read 1500, 2500, 3500 and 4500.
    for (int i = 0; i < 4; ++i)
        b.ecu.setValue(0x0150 + 2 * i, 2, quint32(1500 + 1000 * i));
    // The five correction bytes decode to 5, -5, -50, 0 and 127.
    b.ecu.setBytes(0x014A, Esa("05 85 B2 00 7F"));
    b.ecu.setValue(0x0145, 2, 512);   // IncrementoTps
    b.ecu.setValue(0x00B6, 2, 100);   // TempoIncrementoTps
    b.ecu.setValue(0x0159, 1, 9);     // TempoInibizionePompata
    b.link->RegistroLotto(Codice::CaricoPompata, TabellaPompata());
    SchermataProva *s = conCampi(b.apro("MP_Pompata"), "DatoPomp", 3);
    QTableWidget *g = s->aggiungoGriglia("GrigliaPompata", 2, 6);

    QVERIFY(b.link->AvvioRichiesta(Codice::CaricoPompata, CodaLettura(TabellaPompata(), b.app.parametri), s, true));
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));

    const auto &d = b.app.parametri.DescrParametri;
    const QList<QPair<double, double>> limiti = {{d.GiriPompata1.Minimo, d.GiriPompata1.Massimo},
                                                 {d.GiriPompata2.Minimo, d.GiriPompata2.Massimo},
                                                 {d.GiriPompata3.Minimo, d.GiriPompata3.Massimo},
                                                 {d.GiriPompata4.Minimo, d.GiriPompata4.Massimo}};
    // Each breakpoint is bounded by the values around it; the two ends take the constants 0 and
    // 10000.
    QCOMPARE(limiti, (QList<QPair<double, double>>{{0, 2500}, {1500, 3500}, {2500, 4500}, {3500, 10000}}));
    QStringList riga0, riga1;
    for (int c = 1; c <= 5; ++c) {
        riga0 << g->item(0, c)->text();
        riga1 << g->item(1, c)->text();
    }
    QCOMPARE(riga0, (QStringList{"1500", "2500", "3500", "4500", "> 4500"}));
    QCOMPARE(riga1, (QStringList{"5", "-5", "-50", "0", "127"}));
    QCOMPARE(campo(s, "DatoPomp", 0), QString("128"));
    // 100 × 1.024 = 102.4, which is shown as "102" while the stored value keeps the fraction.
    QCOMPARE(campo(s, "DatoPomp", 1), QString("102"));
    QCOMPARE(b.app.parametri.ValoriParametri.TempoIncrementoTps.Letto, 102.4);
    QCOMPARE(campo(s, "DatoPomp", 2), QString("9"));
    QCOMPARE(suggerimento(s, "DatoPomp", 1), QString("0 - 5000"));
    QCOMPARE(s->testo("ZonaLavoro"), QString()); // this editor has no zone label
}

// Lean and rich values interleaved in 40-byte blocks: four replies, ten cells each.
void TstLotti::bloccoInterlacciato()
{
    BancoCollegamento b(false);
    TabellaLotto t;
    // Both rows cover replies 12 to 15 over the same bytes: lean at offset 0 and rich at offset 2
    // of each four-byte step. senzaRichiesta lets the rich row read the lean row's reply without a
    // request of its own.
    t << RigaLotto(12, "MappaLambdaMagro").finoARisposta(15).blocco(10, 2, 0, 4).scalaLambda()
      << RigaLotto(12, "MappaLambdaRicco").finoARisposta(15).blocco(10, 2, 2, 4).scalaLambda().senzaRichiesta()
             .massimo(Rel("MappaLambdaMagro")).minimo(Rel("MappaLambdaRicco"), LettoDi(Rel("MappaLambdaMagro")));
    auto &v = b.app.parametri.ValoriParametri;
    auto &d = b.app.parametri.DescrParametri;
    // Probe type 255 makes lambda scaling pass raw values through, so the expected values equal
    // the raw ones.
    v.TipoSondaLambda.Letto = 255; // values as read
    // A marker on element 9 shows that reply 13 writes no element outside its own ten.
    v.MappaLambdaMagro[9].Letto = -1;

    QByteArray dati;
    for (int m = 0; m < 10; ++m)
        dati += ConvertoNumeroInBytes(100 + m, 2) + ConvertoNumeroInBytes(500 + m, 2);
    const QByteArray payload = QByteArray(1, Risposta::RispostaLettura) + dati;
    // Reply index 13 is the second of the range 12..15, so it fills elements 10 to 19.
    ContestoLettura ctx{*b.link, b.app, nullptr, payload, Codice::CaricoNormale, 13};
    for (const RigaLotto &r : t.righe)
        EseguoRiga(ctx, r);
    for (int m = 0; m < 10; ++m) {
        QCOMPARE(v.MappaLambdaMagro[10 + m].Letto, 100.0 + m);
        QCOMPARE(v.MappaLambdaRicco[10 + m].Memorizzato, 500.0 + m);
        // Rel pairs equal indexes. Each lean maximum is the rich value at the same index, and each
        // rich minimum is the lean value taken through LettoDi.
        QCOMPARE(d.MappaLambdaMagro[10 + m].Massimo, 500.0 + m);
        QCOMPARE(d.MappaLambdaRicco[10 + m].Minimo, 100.0 + m);
    }
    QCOMPARE(v.MappaLambdaMagro[9].Letto, -1.0);
    // The table starts at reply 12, so reply 0 has no request.
    QVERIFY(VerificoTabella(t, b.app.parametri).join(' ').contains("reply 0: no request"));
}

// A block whose elements bound their neighbours, shown down a grid column.
void TstLotti::bloccoConVicini()
{
    BancoCollegamento b(false);
    SchermataProva *s = b.apro("MP_PienoCarico");
    QTableWidget *g = s->aggiungoGriglia("GrigliaRTS", 9, 3);
    auto &d = b.app.parametri.DescrParametri;
    // These limits sit on the first and last elements, which have no neighbour on that side, so
    // they must keep them.
    d.GiriGrigliaPienoCarico[0].Minimo = 400;
    d.GiriGrigliaPienoCarico[6].Massimo = 10000;
    // Rel with an offset names a neighbour, so each element becomes the minimum of the next one
    // and the maximum of the one before. cella starts at grid row 1 and steps down one row per
    // element. copiaCella repeats row 7 in row 8, as "> 7000".
    const RigaLotto r = RigaLotto(12, "GiriGrigliaPienoCarico").blocco(7)
        .minimo(Rel("GiriGrigliaPienoCarico", 1)).massimo(Rel("GiriGrigliaPienoCarico", -1))
        .cella("GrigliaRTS", 1, 0, 1, 0).copiaCella("GrigliaRTS", 8, 0, 7, 0);
    // Seven two-byte values, 1000 to 7000.
    const QByteArray payload = lettura("03E8 07D0 0BB8 0FA0 1388 1770 1B58");
    ContestoLettura ctx{*b.link, b.app, s, payload, Codice::CaricoPienoCarico, 12};
    EseguoRiga(ctx, r);
    QCOMPARE(g->item(1, 0)->text(), QString("1000"));
    QCOMPARE(g->item(2, 0)->text(), QString("2000"));
    QCOMPARE(g->item(7, 0)->text(), QString("7000"));
    QCOMPARE(g->item(8, 0)->text(), QString("> 7000"));
    QCOMPARE(d.GiriGrigliaPienoCarico[0].Minimo, 400.0);
    // Element 0 takes its maximum 2000 from element 1. Element 3 takes 3000 and 5000 from elements
    // 2 and 4.
    QCOMPARE(d.GiriGrigliaPienoCarico[0].Massimo, 2000.0);
    QCOMPARE(d.GiriGrigliaPienoCarico[3].Minimo, 3000.0);
    QCOMPARE(d.GiriGrigliaPienoCarico[3].Massimo, 5000.0);
    QCOMPARE(d.GiriGrigliaPienoCarico[6].Massimo, 10000.0);
    // The context keeps the last value decoded, which is element 6.
    QCOMPARE(ctx.valore, 7000.0);
}

void TstLotti::sceltaEsegueClick()
{
    BancoCollegamento b(false);
    SchermataProva *s = b.apro("MP_PienoCarico");
    QComboBox *lista = s->aggiungoLista("ListaProva", {"0", "1", "2"});
    int segnali = 0;
    connect(lista, &QComboBox::currentIndexChanged, [&] { ++segnali; });
    // The raw 0xCC (204) maps to entry 1 of the table.
    const RigaLotto r = RigaLotto(4, "TipoPienoCarico").tabella({{0, 0}, {204, 1}, {255, 2}}, 0).scelta("ListaProva");
    const QByteArray payload = lettura("CC");
    ContestoLettura ctx{*b.link, b.app, s, payload, Codice::CaricoPienoCarico, 4};
    EseguoRiga(ctx, r);
    QCOMPARE(lista->currentIndex(), 1);
    // Both screen counters record one run at the list's click.
    QCOMPARE(s->clickLista, 1);
    QCOMPARE(s->sceltaAlClick, 1);
    QCOMPARE(segnali, 0); // the handler ran once, not through the signal
    // The chosen table value is stored as Modificato.
    QCOMPARE(b.app.parametri.ValoriParametri.TipoPienoCarico.Modificato, 1.0);
}

void TstLotti::rispostaCorta()
{
    // A reply shorter than asked gives the value of the bytes present.
    BancoCollegamento b(false);
    // The row asks for two bytes, as GiriEntrataMinimo does in lottoDiDodiciLetture. A lone 07
    // arrives and gives 7.
    const RigaLotto r(0, "GiriEntrataMinimo");
    const QByteArray payload = lettura("07");
    ContestoLettura ctx{*b.link, b.app, nullptr, payload, Codice::CaricoMinimo, 0};
    EseguoRiga(ctx, r);
    QCOMPARE(b.app.parametri.ValoriParametri.GiriEntrataMinimo.Letto, 7.0);
}

void TstLotti::zonaLavoro_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("zona");
    QTest::addColumn<QString>("chiave"); // "-": label untouched
    // The zone comes from live data and is shown as the ZONE text for key ZONA.<zone>. The last
    // two codes leave the label as it was.
    QTest::newRow("idle, zone 3") << 1 << "MP_Minimo" << 3 << "ZONA.3";
    QTest::newRow("working zones, zone 1") << 51 << "MP_Lavoro" << 1 << "ZONA.1";
    QTest::newRow("no key for zone 9") << 11 << "MP_Normale" << 9 << "ZONA.9";
    QTest::newRow("enrichment has none") << 41 << "MP_Pompata" << 3 << "-";
    QTest::newRow("sample counts have none") << 181 << "MP_Stechio" << 3 << "-";
}

void TstLotti::zonaLavoro()
{
    QFETCH(int, codice);
    QFETCH(QString, nome);
    QFETCH(int, zona);
    QFETCH(QString, chiave);
    BancoCollegamento b(false);
    const QByteArray nomeLatino = nome.toLatin1();
    TabellaLotto t(nomeLatino.constData());
    t << RigaLotto(0, "PassiControlloMinimo");
    // Each code gets a one-row table named after its screen, so a single reply ends the batch.
    b.link->RegistroLotto(qint16(codice), t);
    SchermataProva *s = b.apro(nome);
    s->etichetta("ZonaLavoro")->setText("before");
    // Slot 7 of the first live data record holds the zone the label shows.
    b.app.ecu.DatiCentralina[0].Valori[7] = zona;
    // These two lines stand for a request just started, so Smisto takes the reply as reply 0 of
    // that batch.
    b.app.link.RichiestaInCorso = qint16(codice);
    b.app.link.IndiceRisposta = 0;
    b.link->Smisto(lettura("05"));
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    // Only some codes write the zone label; for the others it keeps "before".
    QCOMPARE(s->testo("ZonaLavoro"), chiave == "-" ? QString("before") : b.app.LeggoTestoLingua("ZONE", chiave));
    // Zone 9 has no text, so the label ends empty.
    if (zona == 9)
        QCOMPARE(s->testo("ZonaLavoro"), QString());
}

void TstLotti::senzaRichiestaNessunEffetto()
{
    BancoCollegamento b(false);
    b.link->RegistroLotto(Codice::CaricoMinimo, TabellaMinimo());
    SchermataProva *s = b.apro("MP_Minimo");
    auto &v = b.app.parametri.ValoriParametri;
    // A marker of -1 shows that the reply writes nothing.
    v.GiriEntrataMinimo.Letto = -1;
    b.app.link.IndiceRisposta = 0;
    // With no request set, the reply is dropped and the reply index does not advance.
    b.link->Smisto(lettura("0384"));
    QCOMPARE(v.GiriEntrataMinimo.Letto, -1.0);
    QCOMPARE(b.app.link.IndiceRisposta, qint16(0));

    // A write is pending: the reply is not its, the time-out keeps running.
    b.app.link.RichiestaInCorso = Codice::ApplicoMinimo;
    // The long interval keeps the timer from firing during the test.
    b.app.TimeOutReq.setInterval(60000);
    b.app.TimeOutReq.start();
    s->setEnabled(false);
    b.link->Smisto(lettura("0384"));
    QCOMPARE(v.GiriEntrataMinimo.Letto, -1.0);
    QVERIFY(b.app.TimeOutReq.isActive());
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(Codice::ApplicoMinimo));
    QVERIFY(!s->isEnabled());
    // Nothing goes out to the ECU in answer.
    QVERIFY(b.ecu.receivedFrames().isEmpty());
}

void TstLotti::controlloMancante()
{
    // A row that names a control the screen lacks: what was stored stays,
    // nothing more is sent, and the time-out reports 200 ms later.
    BancoCollegamento b(false, 0.1);
    TabellaLotto t("MP_Stechio");
    // Row 0 names field DatoStechio(0), which this screen lacks because no fields are added. Row 1
    // would send the second request.
    t << RigaLotto(0, "CampioniStechiometrici").testo("DatoStechio", 0)
      << RigaLotto(1, "CampioniMagro");
    b.link->RegistroLotto(Codice::CaricoStechio, t);
    SchermataProva *s = b.apro("MP_Stechio");
    b.ecu.setValue(0x0101, 1, 17);
    // The simulated ECU stays silent, so the test feeds the one reply itself.
    b.ecu.setNoAnswer(SimulatedEcu::Sempre);
    QVERIFY(b.link->AvvioRichiesta(Codice::CaricoStechio, CodaLettura(t, b.app.parametri), s, true));
    // Waits until the first request has gone out before feeding its reply.
    QTRY_COMPARE(b.ecu.receivedFrames().size(), 1);
    // 0x11 is 17, the value set at 0x0101.
    b.link->Smisto(lettura("11"));
    // The batch stays open, and row 1 is not requested.
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(Codice::CaricoStechio));
    QCOMPARE(b.app.parametri.ValoriParametri.CampioniStechiometrici.Letto, 17.0);
    QCOMPARE(b.app.TimeOutReq.interval(), Tempi::ms(200));
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    // The time-out closes the batch with warning SEGNALAZIONE_2 and enables the screen again.
    QCOMPARE(s->testo("Segnalazione"), b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_2"));
    QVERIFY(s->isEnabled());
    // Still one frame, because row 1 never went out.
    QCOMPARE(b.ecu.receivedFrames().size(), 1);
}

QTEST_MAIN(TstLotti)
#include "tst_lotti.moc"
