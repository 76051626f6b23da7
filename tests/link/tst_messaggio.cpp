// Frames, checksum, address bytes and the number and text conversions of the ECU link.

#include "link/Conversioni.h"
#include "link/Linea.h"
#include "link/Messaggio.h"

#include <QTest>
#include <cmath>
#include <limits>

namespace {

// Turns spaced hex text into bytes, so "02 8A" gives two bytes.
QByteArray esa(const char *testo)
{
    return QByteArray::fromHex(QByteArray(testo).replace(' ', ""));
}

// The payload of an 'R' request: the command byte, two address bytes and the byte count.
QByteArray lettura(qint32 indirizzo, int n)
{
    return QByteArray(1, Comando::RichiestaLettura) + CreoIndirizzo(indirizzo) + char(n);
}

} // namespace

// Checks the framing and conversion functions one case at a time, most of them through data rows.
class TstMessaggio : public QObject {
    Q_OBJECT
private slots:
    void creoMessaggio_data();
    void creoMessaggio();
    void payloadAlLimite();
    void creoIndirizzo_data();
    void creoIndirizzo();
    void calcoloChecksum_data();
    void calcoloChecksum();

    void numeroInBytes_data();
    void numeroInBytes();
    void numeroInBytesAndataRitorno();
    void bytesInValore_data();
    void bytesInValore();
    void scala1023_data();
    void scala1023();
    void convertoPeriodo_data();
    void convertoPeriodo();
    void convertoSegno_data();
    void convertoSegno();
    void interpolo_data();
    void interpolo();
    void testi();
    void tempoByte_data();
    void tempoByte();
    void quieteLinea_data();
    void quieteLinea();
};

void TstMessaggio::creoMessaggio_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("direzione");
    QTest::addColumn<QByteArray>("atteso");

    // A 'W' payload: the command, address 0x00A0, count 2, and 1100 as 04 4C.
    const QByteArray scrittura = QByteArray(1, Comando::RichiestaScrittura) + CreoIndirizzo(0x00A0)
                                 + char(2) + ConvertoNumeroInBytes(1100, 2);

    // A frame is start 0x02, a length byte with bit 7 set, two direction bytes, the payload, the
    // checksum and end 0x03. 'V' gives 7 bytes, so the length byte is 0x87. Direction -1 puts 3A
    // F1, the order used toward the ECU.
    QTest::newRow("V") << QByteArray(1, Comando::RichiestaVersione) << -1
                       << esa("02 87 3A F1 56 08 03");
    // Checksum: 8A + 3A + F1 + 52 + C1 + 12 + 02 = 0x2DC, which keeps the low byte DC.
    QTest::newRow("R 2 byte a C112") << lettura(0xC112, 2) << -1
                                     << esa("02 8A 3A F1 52 C1 12 02 DC 03");
    QTest::newRow("R 1 byte a 0108") << lettura(0x0108, 1) << -1
                                     << esa("02 8A 3A F1 52 01 08 01 11 03");
    QTest::newRow("R blocco 64 a C100") << lettura(0xC100, 64) << -1
                                        << esa("02 8A 3A F1 52 C1 00 40 08 03");
    // The checksum of this frame wraps to 0x00.
    QTest::newRow("W 1100 a 00A0") << scrittura << -1
                                   << esa("02 8C 3A F1 57 00 A0 02 04 4C 00 03");
    QTest::newRow("A 2") << QByteArray(1, Comando::ComandoTaratura) + char(SottoComandoTaratura::ModoTaratura)
                         << -1 << esa("02 88 3A F1 41 02 F6 03");
    QTest::newRow("I") << QByteArray(1, Comando::ComandoInizioProgrammazione) << -1
                       << esa("02 87 3A F1 49 FB 03");
    QTest::newRow("F") << QByteArray(1, Comando::ComandoFineProgrammazione) << -1
                       << esa("02 87 3A F1 46 F8 03");
    // Replies from the ECU swap the direction bytes to F1 3A.
    QTest::newRow("e accettato") << QByteArray(1, Risposta::RispostaEsito) + char(Risposta::EsitoPositivo)
                                 << 1 << esa("02 88 F1 3A 65 FF 17 03");
    QTest::newRow("e rifiutato 3") << QByteArray(1, Risposta::RispostaEsito) + char(3) << 1
                                   << esa("02 88 F1 3A 65 03 1B 03");
    QTest::newRow("r 03FF") << QByteArray(1, Risposta::RispostaLettura) + esa("03 FF") << 1
                            << esa("02 89 F1 3A 72 03 FF 28 03");
    QTest::newRow("g") << QByteArray(1, Risposta::RispostaModoLimitato) << 1
                       << esa("02 87 F1 3A 67 19 03");
    // Any direction other than -1 means "from the ECU".
    QTest::newRow("g direzione 0") << QByteArray(1, Risposta::RispostaModoLimitato) << 0
                                   << esa("02 87 F1 3A 67 19 03");
}

void TstMessaggio::creoMessaggio()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, direzione);
    QFETCH(QByteArray, atteso);

    const QByteArray messaggio = CreoMessaggio(payload, direzione);
    QCOMPARE(messaggio.toHex(' ').toUpper(), atteso.toHex(' ').toUpper());

    // A receiver checks the same bytes: positions 2 .. L-2 sum to the checksum,
    // and the length is the length byte without bit 7.
    const int lunghezza = quint8(messaggio.at(1)) & 0x7F;
    // The length byte counts the whole frame, start and end bytes included.
    QCOMPARE(lunghezza, messaggio.size());
    // The checksum covers everything from the length byte through the last payload byte.
    QCOMPARE(CalcoloChecksum(messaggio.mid(1, lunghezza - 3)), int(quint8(messaggio.at(lunghezza - 2))));
}

void TstMessaggio::payloadAlLimite()
{
    // The largest frame the program sends: 'W' with 64 data bytes.
    QByteArray blocco = QByteArray(1, Comando::RichiestaScrittura) + CreoIndirizzo(0xC100) + char(64)
                        + QByteArray(64, char(0xAA));
    // 68 payload bytes plus 6 bytes of framing give 74, and 74 | 0x80 is 0xCA.
    QByteArray messaggio = CreoMessaggio(blocco);
    QCOMPARE(messaggio.size(), 74);
    QCOMPARE(quint8(messaggio.at(1)), quint8(0xCA));

    // 121 payload bytes fill the 7-bit length field exactly.
    messaggio = CreoMessaggio(QByteArray(121, 'x'));
    QCOMPARE(messaggio.size(), 127);
    QCOMPARE(quint8(messaggio.at(1)), quint8(0xFF));
    QCOMPARE(messaggio.back(), char(0x03));

    // One more byte cannot be described: refused, nothing to send.
    QVERIFY(CreoMessaggio(QByteArray(122, 'x')).isEmpty());
    QVERIFY(CreoMessaggio(QByteArray(500, 'x'), 1).isEmpty());

    // An empty payload still gives a well-formed (if useless) frame.
    QCOMPARE(CreoMessaggio(QByteArray()).toHex(), QByteArray("02863af1b103").toLower());
}

void TstMessaggio::creoIndirizzo_data()
{
    QTest::addColumn<qint32>("indirizzo");
    QTest::addColumn<QByteArray>("atteso");
    // The high byte comes first.
    QTest::newRow("0") << 0 << esa("00 00");
    QTest::newRow("00A0") << 0x00A0 << esa("00 A0");
    QTest::newRow("0105") << 0x0105 << esa("01 05");
    QTest::newRow("C2FE") << 0xC2FE << esa("C2 FE");
    QTest::newRow("F6C0") << 0xF6C0 << esa("F6 C0");
    QTest::newRow("FFFF") << 0xFFFF << esa("FF FF");
}

void TstMessaggio::creoIndirizzo()
{
    QFETCH(qint32, indirizzo);
    QFETCH(QByteArray, atteso);
    QCOMPARE(CreoIndirizzo(indirizzo), atteso);
}

void TstMessaggio::calcoloChecksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("atteso");
    // The checksum is the byte sum modulo 256: 0 for no bytes, 0x80 + 0x80 wraps to 0, three FF
    // bytes sum to 0x2FD, and 256 FF bytes sum to 0xFF00.
    QTest::newRow("vuoto") << QByteArray() << 0;
    QTest::newRow("un byte") << esa("FF") << 0xFF;
    QTest::newRow("somma esatta 256") << esa("80 80") << 0x00;
    QTest::newRow("riporto") << esa("FF FF FF") << 0xFD;
    QTest::newRow("256 byte FF") << QByteArray(256, char(0xFF)) << 0x00;
}

void TstMessaggio::calcoloChecksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, atteso);
    QCOMPARE(CalcoloChecksum(bytes), atteso);
}

void TstMessaggio::numeroInBytes_data()
{
    QTest::addColumn<double>("valore");
    QTest::addColumn<int>("conteggio");
    QTest::addColumn<QByteArray>("atteso");

    // Bytes are big-endian, negatives are two's complement, and high bytes are dropped when the
    // count is too small. 300 = 0x12C keeps 2C on one byte; 65541 = 0x10005 keeps 00 05.
    QTest::newRow("1100 su 2") << 1100.0 << 2 << esa("04 4C");
    QTest::newRow("-1 su 2") << -1.0 << 2 << esa("FF FF");
    QTest::newRow("-2 su 2") << -2.0 << 2 << esa("FF FE");
    QTest::newRow("-256 su 2") << -256.0 << 2 << esa("FF 00");
    QTest::newRow("-5 su 1") << -5.0 << 1 << esa("FB");
    QTest::newRow("300 su 1 perde la parte alta") << 300.0 << 1 << esa("2C");
    QTest::newRow("65541 su 2 perde la parte alta") << 65541.0 << 2 << esa("00 05");
    // 255.6 on one byte stays FF instead of wrapping to 00. 511.7 and 511.5 give 01 FF, with no
    // carry into the high byte. Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, 0.5 to 0.
    // 257.5 gives 01 02, its low 1.5 rounding to 2.
    QTest::newRow("255.6 su 1 limitato a 255") << 255.6 << 1 << esa("FF");
    QTest::newRow("511.7 su 2 senza riporto") << 511.7 << 2 << esa("01 FF");
    QTest::newRow("511.5 su 2 senza riporto") << 511.5 << 2 << esa("01 FF");
    QTest::newRow("2.5 mezzo al pari in basso") << 2.5 << 1 << esa("02");
    QTest::newRow("3.5 mezzo al pari in alto") << 3.5 << 1 << esa("04");
    QTest::newRow("0.5 a zero") << 0.5 << 1 << esa("00");
    QTest::newRow("1.5 a due") << 1.5 << 1 << esa("02");
    QTest::newRow("2.6 al vicino") << 2.6 << 1 << esa("03");
    QTest::newRow("257.5 arrotonda ogni byte") << 257.5 << 2 << esa("01 02");
    // -0.5 gives FF, the same byte as -1.
    QTest::newRow("-0.5 su 1") << -0.5 << 1 << esa("FF");
    QTest::newRow("0 su 2") << 0.0 << 2 << esa("00 00");
    QTest::newRow("65535 su 2") << 65535.0 << 2 << esa("FF FF");
    // A count of zero or less gives no bytes. NaN and infinity give bytes of value zero, as many
    // as asked.
    QTest::newRow("conteggio 0") << 1100.0 << 0 << QByteArray();
    QTest::newRow("conteggio negativo") << 1100.0 << -1 << QByteArray();
    QTest::newRow("non un numero") << std::numeric_limits<double>::quiet_NaN() << 2 << esa("00 00");
    QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << 1 << esa("00");
}

void TstMessaggio::numeroInBytes()
{
    QFETCH(double, valore);
    QFETCH(int, conteggio);
    QFETCH(QByteArray, atteso);
    const QByteArray bytes = ConvertoNumeroInBytes(valore, conteggio);
    QCOMPARE(bytes.toHex(' '), atteso.toHex(' '));
    // The result always has max(count, 0) bytes.
    QCOMPARE(bytes.size(), qMax(conteggio, 0));
}

void TstMessaggio::numeroInBytesAndataRitorno()
{
    // Every two-byte value from 0 to 65535 must come back unchanged from both decoders.
    for (int v = 0; v <= 0xFFFF; ++v) {
        const QByteArray bytes = ConvertoNumeroInBytes(v, 2);
        if (ConvertoBytesInValore(bytes) != v || ConvertoBytesInNumero(bytes) != v)
            QFAIL(qPrintable(QStringLiteral("valore %1 non torna").arg(v)));
    }
}

void TstMessaggio::bytesInValore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("atteso");
    // Both decoders read any length as an unsigned big-endian number: 01 00 00 is 65536, FF FF
    // stays 65535, and no bytes give 0.
    QTest::newRow("vuoto") << QByteArray() << 0.0;
    QTest::newRow("03FF") << esa("03 FF") << 1023.0;
    QTest::newRow("FF") << esa("FF") << 255.0;
    QTest::newRow("FFFF senza segno") << esa("FF FF") << 65535.0;
    QTest::newRow("044C") << esa("04 4C") << 1100.0;
    QTest::newRow("tre byte") << esa("01 00 00") << 65536.0;
}

void TstMessaggio::bytesInValore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, atteso);
    QCOMPARE(ConvertoBytesInValore(bytes), atteso);
    QCOMPARE(ConvertoBytesInNumero(bytes), atteso);
}

void TstMessaggio::scala1023_data()
{
    QTest::addColumn<bool>("verso255");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("atteso");
    // One direction computes x × 255 / 1023 and the other the inverse, neither rounded nor
    // limited, so 300 gives about 1203.5.
    QTest::newRow("1023 -> 255") << true << 1023.0 << 255.0;
    QTest::newRow("512 -> 127.62") << true << 512.0 << 512.0 * 255.0 / 1023.0;
    QTest::newRow("0 -> 0") << true << 0.0 << 0.0;
    QTest::newRow("128 -> 513.50") << false << 128.0 << 128.0 * 1023.0 / 255.0;
    QTest::newRow("255 -> 1023") << false << 255.0 << 1023.0;
    QTest::newRow("300 -> oltre 1023, non limitato") << false << 300.0 << 300.0 * 1023.0 / 255.0;
}

void TstMessaggio::scala1023()
{
    QFETCH(bool, verso255);
    QFETCH(double, x);
    QFETCH(double, atteso);
    QCOMPARE(verso255 ? Converto1023In255(x) : Converto255In1023(x), atteso);
    // Checks the results against fixed digits as well as against the formula the data rows repeat.
    if (x == 512.0)
        QVERIFY(std::fabs(Converto1023In255(x) - 127.624633) < 1e-6);
    if (x == 128.0)
        QVERIFY(std::fabs(Converto255In1023(x) - 513.505882) < 1e-6);
}

void TstMessaggio::convertoPeriodo_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("atteso");
    // The period is 1000 / (x × 1.024): 1 gives 976.5625, 20 gives 48.828125, and that gives 20
    // back. A zero input, or one so small that the quotient is not finite, gives -1.
    QTest::newRow("0") << 0.0 << -1.0;
    QTest::newRow("1") << 1.0 << 976.5625;
    QTest::newRow("20") << 20.0 << 48.828125;
    QTest::newRow("48.828125") << 48.828125 << 20.0;
    QTest::newRow("33") << 33.0 << 1000.0 / (33.0 * 1.024);
    QTest::newRow("divisione senza risultato finito") << 1e-320 << -1.0;
}

void TstMessaggio::convertoPeriodo()
{
    QFETCH(double, x);
    QFETCH(double, atteso);
    const double periodo = ConvertoPeriodo(x);
    // Compared within 1e-9. On failure, both values print with 17 significant digits.
    QVERIFY2(std::fabs(periodo - atteso) < 1e-9,
             qPrintable(QStringLiteral("%1 invece di %2").arg(periodo, 0, 'g', 17).arg(atteso, 0, 'g', 17)));
}

void TstMessaggio::convertoSegno_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("atteso");
    // Bit 7 is the sign and bits 0..6 are the size: 133 = 0x85 gives -5, 0xFF gives -127, and 0x80
    // gives plain 0.
    QTest::newRow("133 -> -5") << 133.0 << -5.0;
    QTest::newRow("127 -> 127") << 127.0 << 127.0;
    QTest::newRow("0x32 -> 50") << 50.0 << 50.0;
    QTest::newRow("0x80 -> 0") << 128.0 << 0.0;
    QTest::newRow("0xFF -> -127") << 255.0 << -127.0;
    QTest::newRow("0 -> 0") << 0.0 << 0.0;
    // 50.4, which has no bit 7, keeps its fraction. Other halves round to even first: 132.5 goes
    // to 132 (0x84, so -4), 133.5 to 134 (-6), and 127.5 to 128 (0).
    QTest::newRow("frazione senza bit 7 resta") << 50.4 << 50.4;
    QTest::newRow("132.5 arrotonda al pari 132") << 132.5 << -4.0;
    QTest::newRow("133.5 arrotonda al pari 134") << 133.5 << -6.0;
    QTest::newRow("127.5 arrotonda a 128") << 127.5 << 0.0;
    // Infinity comes back unchanged.
    QTest::newRow("non un numero resta") << std::numeric_limits<double>::infinity()
                                         << std::numeric_limits<double>::infinity();
}

void TstMessaggio::convertoSegno()
{
    QFETCH(double, x);
    QFETCH(double, atteso);
    const double risultato = ConvertoSegno(x);
    QCOMPARE(risultato, atteso);
    // The 0x80 case must give +0, never -0.
    QVERIFY(!std::signbit(risultato) || risultato != 0.0); // never a negative zero
}

void TstMessaggio::interpolo_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y1");
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("atteso");
    // Interpolo returns y0 + (x − x0)(y1 − y0)/(x1 − x0). Outside the segment it extends the line,
    // so 12 gives 12.
    QTest::newRow("meta") << 5.0 << 100.0 << 0.0 << 10.0 << 0.0 << 50.0;
    QTest::newRow("estremo x0") << 2.0 << 8.0 << 4.0 << 6.0 << 2.0 << 4.0;
    QTest::newRow("estremo x1") << 6.0 << 8.0 << 4.0 << 6.0 << 2.0 << 8.0;
    QTest::newRow("fuori dal tratto") << 12.0 << 10.0 << 0.0 << 10.0 << 0.0 << 12.0;
    QTest::newRow("retta decrescente") << 250.0 << 0.0 << 4000.0 << 255.0 << 0.0
                                       << 4000.0 - 250.0 * 4000.0 / 255.0;
    // If x1 equals x0, or y1 − y0 overflows (1e308 − (−1e308) is infinite), the result is -1.
    QTest::newRow("x1 = x0") << 3.0 << 1.0 << 0.0 << 7.0 << 7.0 << -1.0;
    QTest::newRow("traboccamento") << 1e308 << 1e308 << -1e308 << 1.0 << 0.0 << -1.0;
}

void TstMessaggio::interpolo()
{
    QFETCH(double, x);
    QFETCH(double, y1);
    QFETCH(double, y0);
    QFETCH(double, x1);
    QFETCH(double, x0);
    QFETCH(double, atteso);
    QVERIFY(std::fabs(Interpolo(x, y1, y0, x1, x0) - atteso) < 1e-9);
}

void TstMessaggio::testi()
{
    // Hex comes out upper case with no separators; no bytes give an empty string.
    QCOMPARE(CreoStringaEsadecimale(esa("64 00 0A")), QStringLiteral("64000A"));
    QCOMPARE(CreoStringaEsadecimale(esa("ab cd ef")), QStringLiteral("ABCDEF"));
    QCOMPARE(CreoStringaEsadecimale(QByteArray()), QString());
    QCOMPARE(CreoStringaEsadecimale(CreoMessaggio("V")), QStringLiteral("02873AF1560803"));

    // One character per byte, in the Windows-1252 code page.
    QCOMPARE(ConvertoBytesInTesto("ECU 1.0"), QStringLiteral("ECU 1.0"));
    // 0x80 is the euro sign in that code page. A NUL byte stays a character, so four bytes give
    // four characters.
    QCOMPARE(ConvertoBytesInTesto(esa("80 E8 B0")), QString::fromUtf8("\u20AC\u00E8\u00B0"));
    QCOMPARE(ConvertoBytesInTesto(QByteArray("AB\0C", 4)).size(), 4);
    QCOMPARE(ConvertoBytesInTesto(QByteArray()), QString());
}

// The time a byte takes on the line: a start bit, the data bits, a parity
// bit unless none, the stop bits, at the settings' speed.
void TstMessaggio::tempoByte_data()
{
    QTest::addColumn<QString>("impostazioni");
    QTest::addColumn<qint64>("ns"); // -1: not readable
    // At 9600 baud a byte takes 10 bits: 10 / 9600 s = 1041666.7 ns, rounded to 1041667. Even
    // parity with two stop bits makes 12 bits, or 1250000 ns.
    QTest::newRow("the program's line: 10 bits") << "9600,N,8,1" << qint64(1041667);
    QTest::newRow("parity and two stop bits: 12 bits") << "9600,E,8,2" << qint64(1250000);
    // 1 + 7 + 1 + 1.5 = 10.5 bits at 19200 baud is 546875 ns. The parity letter is accepted in
    // lower case.
    QTest::newRow("7 data bits, odd parity, 1.5 stop bits") << "19200,o,7,1.5" << qint64(546875);
    QTest::newRow("blanks around the fields") << " 1200 , N , 8 , 1 " << qint64(8333333);
    // A missing or zero speed, an unknown parity, 9 data bits, 3 stop bits or a wrong number of
    // fields gives no time.
    QTest::newRow("no speed") << ",N,8,1" << qint64(-1);
    QTest::newRow("speed 0") << "0,N,8,1" << qint64(-1);
    QTest::newRow("unknown parity") << "9600,X,8,1" << qint64(-1);
    QTest::newRow("9 data bits") << "9600,N,9,1" << qint64(-1);
    QTest::newRow("3 stop bits") << "9600,N,8,3" << qint64(-1);
    QTest::newRow("three fields") << "9600,N,8" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
}

void TstMessaggio::tempoByte()
{
    QFETCH(QString, impostazioni);
    QFETCH(qint64, ns);
    const auto tempo = TempoByte(impostazioni);
    // TempoByte is empty when the settings cannot be read.
    QCOMPARE(tempo ? tempo->count() : qint64(-1), ns);
    // A line that cannot be read counts as the program's.
    QCOMPARE(TempoByteOppure(impostazioni).count(), ns < 0 ? qint64(1041667) : ns);
}

// The quiet that ends bytes still arriving: a few byte times, not less than
// a USB adapter's packet gap, not more than the longest frame takes; the
// longest wait covers a frame's bytes kept and a whole frame behind them.
void TstMessaggio::quieteLinea_data()
{
    QTest::addColumn<QString>("impostazioni");
    QTest::addColumn<qint64>("quieteUs");
    QTest::addColumn<qint64>("massimaUs");
    // At 9600, four byte times come to about 4.2 ms, below the 20 ms floor, so the quiet is 20000
    // us. The longest wait adds 253 byte times to the quiet, computed in integer microseconds.
    QTest::newRow("9600: at least 20 ms") << "9600,N,8,1" << qint64(20000) << qint64(20000 + 253 * 1041667 / 1000);
    // At 1200, four byte times (4 × 8333.333 us) give 33333 us, which is above the floor.
    QTest::newRow("1200: four byte times") << "1200,N,8,1" << qint64(33333) << qint64(33333 + 253 * 8333333 / 1000);
    // At 115200, four byte times fall below 20 ms, but so does a 127-byte frame (about 11024 us),
    // which caps the quiet. The longest wait is then 127 + 253 = 380 byte times.
    QTest::newRow("115200: a frame's time") << "115200,N,8,1" << qint64(127 * 86806 / 1000)
                                            << qint64(380 * 86806 / 1000);
}

void TstMessaggio::quieteLinea()
{
    QFETCH(QString, impostazioni);
    QFETCH(qint64, quieteUs);
    QFETCH(qint64, massimaUs);
    const auto tempo = TempoByteOppure(impostazioni);
    QCOMPARE(std::chrono::duration_cast<std::chrono::microseconds>(QuieteLinea(tempo)).count(), quieteUs);
    QCOMPARE(std::chrono::duration_cast<std::chrono::microseconds>(AttesaMassimaLinea(tempo)).count(), massimaUs);
    // MillisecondiTimer rounds up to whole milliseconds, so 33333 us gives 34 ms.
    QCOMPARE(MillisecondiTimer(QuieteLinea(tempo)), int((quieteUs + 999) / 1000));
}

QTEST_GUILESS_MAIN(TstMessaggio)
#include "tst_messaggio.moc"
