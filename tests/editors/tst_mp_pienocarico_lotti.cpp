// The full-load editor's traffic without the screen: the sixteen reads of its
// load and the frames of its write batch, byte for byte.

#include "BancoCollegamento.h"
#include "FramePienoCarico.h"
#include "editors/zones/LetturePienoCarico.h"
#include "link/Estrazione.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "link/TabellaLotto.h"

#include <QTest>

namespace {

// Splits a byte queue into whole messages with TolgoMessaggioDaCoda and keeps each one's bytes as
// uppercase hex pairs joined by spaces. It stops at the first point where no message is found, so
// any bytes left after that are dropped rather than failing the test.
QByteArrayList Frames(QByteArray coda)
{
    QByteArrayList out;
    while (!coda.isEmpty()) {
        const MessaggioEstratto m = TolgoMessaggioDaCoda(coda);
        if (!m.Trovato)
            break;
        out << m.Dati.toHex(' ').toUpper();
    }
    return out;
}

// A set of values on the screen's scale, read and edited alike.
void Semino(TabellaParametri &t)
{
    InizializzoParametri(t);
    auto &v = t.ValoriParametri;
    // All three copies get the same number, so the values read, the values edited and the values
    // remembered agree; scrittura relies on this when it sends the read values and expects the
    // same frames.
    const auto imposto = [](ValoreParametro &p, double x) { p.Letto = p.Modificato = p.Memorizzato = x; };
    imposto(v.TipoSondaLambda, 0);
    imposto(v.GiriIngressoPienoCarico, 3000);
    imposto(v.GiriUscitaPienoCarico, 2500);
    imposto(v.TpsIngressoPienoCarico, 200);
    imposto(v.TpsUscitaPienoCarico, 150);
    imposto(v.LambdaMagroPienoCarico, 100);
    imposto(v.LambdaRiccoPienoCarico, 180);
    imposto(v.TipoPienoCarico, 0);
    imposto(v.ModoEntrataPienoCarico, 0);
    imposto(v.ResetPienoCarico, 120);
    // These are 255·i/7 rounded to the nearest integer, for example i = 2 gives 72.86, which
    // becomes 73.
    const int tps[] = {0, 36, 73, 109, 146, 182, 219, 255};
    for (int i = 0; i < 8; ++i) {
        // The speed column has seven entries (1000 to 7000), while the throttle and step columns
        // have eight, so index 7 is skipped for speeds only.
        if (i < 7)
            imposto(v.GiriGrigliaPienoCarico[i], 1000 * (i + 1));
        imposto(v.TpsGrigliaPienoCarico[i], tps[i]);
        imposto(v.PassiGrigliaPienoCarico[i], 60 + 10 * i);
    }
}

// Data bytes of the frame written at a RAM address (or at the block address).
QByteArray DatiA(const QByteArrayList &frames, const char *indirizzo)
{
    // In the hex text each byte takes three characters. Characters 15 to 19 are bytes 5 and 6,
    // which are compared with the address. The data runs from byte 8 up to the two bytes before
    // the end. The "-" result matches no expected data, so a missing address makes the comparison
    // fail.
    for (const QByteArray &f : frames)
        if (f.mid(15, 5) == indirizzo)
            return f.mid(24, f.size() - 24 - 6);
    return "-";
}

} // namespace

class TstPienoCaricoLotti : public QObject {
    Q_OBJECT
private slots:
    void letture();
    void scrittura_data();
    void scrittura();
    void codifiche_data();
    void codifiche();
};

void TstPienoCaricoLotti::letture()
{
    TabellaParametri t;
    InizializzoParametri(t);
    const TabellaLotto lotto = PienoCarico::TabellaPienoCarico();
    // An empty list from VerificoTabella means the table passed; otherwise its lines are joined
    // into the failure message.
    QVERIFY2(VerificoTabella(lotto, t).isEmpty(), qPrintable(VerificoTabella(lotto, t).join('\n')));
    QCOMPARE(lotto.risposte(), 16);
    // Payloads: 'R', address, count. The grid columns are one block each
    // (14, 16 and 8 bytes); the throttle limits are read in the EEPROM.
    const QByteArrayList attese = {
        "52 00 AC 02", "52 00 A8 02", "52 01 5B 01", "52 00 B2 02", "52 01 30 01", "52 00 96 02",
        "52 C1 12 02", "52 00 AE 02", "52 00 AA 02", "52 00 B0 02", "52 01 2F 01", "52 01 35 01",
        "52 01 37 0E", "52 C2 00 10", "52 C2 20 08", "52 C1 10 02"};
    QByteArrayList frames;
    // Each payload is wrapped by CreoMessaggio and turned into the same hex form that Frames
    // produces, so the framing bytes are compared as well.
    for (const QByteArray &a : attese)
        frames << CreoMessaggio(Esa(a.constData())).toHex(' ').toUpper();
    QCOMPARE(Frames(CodaLettura(lotto, t)), frames);
}

void TstPienoCaricoLotti::scrittura_data()
{
    QTest::addColumn<bool>("ram");
    QTest::addColumn<bool>("eeprom");
    QTest::addColumn<QByteArrayList>("attesi");
    QTest::newRow("APPLICA: RAM, 12 frames") << true << false << FrameRamPienoCarico;
    QTest::newRow("ESCI Yes: RAM and EEPROM, 24 frames") << true << true << FrameRamEepromPienoCarico();
    // The throttle and step columns have no RAM copy: only the EEPROM pass
    // writes the speed breakpoints' EEPROM block.
    QTest::newRow("EEPROM alone") << false << true << FrameEepromPienoCarico;
}

void TstPienoCaricoLotti::scrittura()
{
    QFETCH(bool, ram);
    QFETCH(bool, eeprom);
    QFETCH(QByteArrayList, attesi);
    TabellaParametri t;
    Semino(t);
    // Only the RAM and EEPROM flags vary between rows; the frames must match the expected list in
    // order.
    QCOMPARE(Frames(CodaScrittura(PienoCarico::RigheScritturaPienoCarico(), t, false, ram, eeprom)), attesi);
    // The values read go out the same way when they equal the edited ones.
    QCOMPARE(Frames(CodaScrittura(PienoCarico::RigheScritturaPienoCarico(), t, true, ram, eeprom)), attesi);
}

void TstPienoCaricoLotti::codifiche_data()
{
    QTest::addColumn<QString>("membro");
    QTest::addColumn<double>("valore");
    QTest::addColumn<double>("sonda");  // Letto of TipoSondaLambda
    QTest::addColumn<QByteArray>("indirizzo");
    QTest::addColumn<QByteArray>("dati");
    // 3000 is 0x0BB8, sent as two bytes with the high byte first.
    QTest::newRow("entry speed 3000") << "GiriIngressoPienoCarico" << 3000.0 << 0.0 << QByteArray("00 AC") << QByteArray("0B B8");
    // The 0..255 screen scale is stretched to 0..1023, so 255 gives 0x3FF, and 85 gives
    // 85·1023/255 = 341 = 0x155.
    QTest::newRow("throttle 255") << "TpsIngressoPienoCarico" << 255.0 << 0.0 << QByteArray("00 A8") << QByteArray("03 FF");
    QTest::newRow("throttle 85") << "TpsUscitaPienoCarico" << 85.0 << 0.0 << QByteArray("00 AA") << QByteArray("01 55");
    // A throttle value above 255 is capped at 0x3FF.
    QTest::newRow("throttle above the scale") << "TpsUscitaPienoCarico" << 300.0 << 0.0 << QByteArray("00 AA") << QByteArray("03 FF");
    QTest::newRow("lambda 255, probe 0") << "LambdaRiccoPienoCarico" << 255.0 << 0.0 << QByteArray("00 B2") << QByteArray("03 FF");
    // Lambda is scaled to 1023 only when the probe type read is 0; with 255 read, the value goes
    // out unscaled as 0x00FF.
    QTest::newRow("lambda 255, other probe") << "LambdaRiccoPienoCarico" << 255.0 << 255.0 << QByteArray("00 B2") << QByteArray("00 FF");
    QTest::newRow("type 0") << "TipoPienoCarico" << 0.0 << 0.0 << QByteArray("01 30") << QByteArray("00");
    // Types 0, 1 and 2 are written as single bytes 00, CC and FF.
    QTest::newRow("type 1") << "TipoPienoCarico" << 1.0 << 0.0 << QByteArray("01 30") << QByteArray("CC");
    QTest::newRow("type 2") << "TipoPienoCarico" << 2.0 << 0.0 << QByteArray("01 30") << QByteArray("FF");
    QTest::newRow("entry mode 0") << "ModoEntrataPienoCarico" << 0.0 << 0.0 << QByteArray("01 2F") << QByteArray("00");
    QTest::newRow("entry mode 1") << "ModoEntrataPienoCarico" << 1.0 << 0.0 << QByteArray("01 2F") << QByteArray("FF");
    QTest::newRow("reset 40") << "ResetPienoCarico" << 40.0 << 0.0 << QByteArray("01 35") << QByteArray("28");
}

void TstPienoCaricoLotti::codifiche()
{
    QFETCH(QString, membro);
    QFETCH(double, valore);
    QFETCH(double, sonda);
    QFETCH(QByteArray, indirizzo);
    QFETCH(QByteArray, dati);
    TabellaParametri t;
    Semino(t);
    // The probe's Letto is set after Semino, so the encoding follows the probe type read, not the
    // one edited.
    t.ValoriParametri.TipoSondaLambda.Letto = sonda;
    // Only Modificato changes, so this member alone differs from its read and remembered values.
    t.trovaValore(membro)->Modificato = valore;
    // This runs the RAM pass alone and then takes the data of the frame written at this row's
    // address.
    QCOMPARE(DatiA(Frames(CodaScrittura(PienoCarico::RigheScritturaPienoCarico(), t, false, true, false)), indirizzo), dati);
}

QTEST_MAIN(TstPienoCaricoLotti)
#include "tst_mp_pienocarico_lotti.moc"
