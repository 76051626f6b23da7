/*
 * Checks the number and text helpers of Vb, the byte conversion of Ansi and the colour unpacking
 * of Colori. Each slot ending in _data adds one named row per case. The slot of the same name
 * without the suffix fetches those columns by name and compares one call with the expected value,
 * so QtTest runs it once per row. The rows pin down edge behaviour: the direction of rounding, the
 * sign of zero, where reading a number stops, and which characters count as white space.
 */
#include "platform/Ansi.h"
#include "platform/Colori.h"
#include "platform/Vb.h"

#include <QTest>

class TestVbHelpers : public QObject {
    Q_OBJECT

private slots:
    void format_data()
    {
        QTest::addColumn<double>("valore");
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QString>("atteso");
        // A '#' is an optional digit and a '0' a required one, so zero through '#0' still prints
        // '0'.
        QTest::newRow("integer") << 5.0 << "#0" << "5";
        QTest::newRow("negative") << -5.0 << "#0" << "-5";
        QTest::newRow("large") << 1234567.0 << "#0" << "1234567";
        QTest::newRow("zero #0") << 0.0 << "#0" << "0";
        // With only '#', no digit is required and zero prints as the empty string.
        QTest::newRow("zero #") << 0.0 << "#" << "";
        QTest::newRow("leading zeros") << 3.0 << "00" << "03";
        // Halves round away from zero, never to even: 2.5 gives 3 where rounding to even would
        // give 2, and -0.5 gives -1.
        QTest::newRow("half up") << 0.5 << "#0" << "1";
        QTest::newRow("half away from zero, not to even") << 2.5 << "#0" << "3";
        QTest::newRow("negative half") << -0.5 << "0" << "-1";
        // A result that rounds to zero loses its sign: -0.4, -0.0 and -0.04 all print without a
        // '-'.
        QTest::newRow("small negative shows no -0") << -0.4 << "#0" << "0";
        QTest::newRow("negative zero") << -0.0 << "0.0" << "0.0";
        QTest::newRow("small negative decimals") << -0.04 << "0.0" << "0.0";
        QTest::newRow("two decimals padded") << 0.0 << "0.00" << "0.00";
        // 2.675 and 1.005 are held in binary just below their decimal half, yet must round up, so
        // rounding follows the decimal value written, not the stored binary one.
        QTest::newRow("decimal half, binary below") << 2.675 << "0.00" << "2.68";
        QTest::newRow("decimal half, binary below 2") << 1.005 << "0.00" << "1.01";
        QTest::newRow("quarter") << 0.25 << "#0.0" << "0.3";
        QTest::newRow("negative quarter") << -1.25 << "0.0" << "-1.3";
        // Rounding can carry into the integer part: 9.99 to one decimal gives 10.0, and 99.95
        // needs a third integer digit beyond the pattern's two.
        QTest::newRow("carry into integer") << 9.99 << "0.0" << "10.0";
        QTest::newRow("carry adds a digit") << 99.95 << "#0.0" << "100.0";
        QTest::newRow("three decimals") << 0.1234 << "0.000" << "0.123";
        // With '#' before the point, 0.5 is written '.50' with no leading zero.
        QTest::newRow("no integer digit required") << 0.5 << "#.00" << ".50";
        // A '#' after the point is an optional decimal: dropped when zero (1.5), used when needed
        // (1.256 gives 1.26).
        QTest::newRow("optional decimals trimmed") << 1.5 << "0.0#" << "1.5";
        QTest::newRow("optional decimals used") << 1.256 << "0.0#" << "1.26";
    }

    void format()
    {
        QFETCH(double, valore);
        QFETCH(QString, modello);
        QFETCH(QString, atteso);
        QCOMPARE(Vb::format(valore, modello), atteso);
    }

    void val_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<double>("atteso");
        // Empty text, or text with no leading number, reads as 0 rather than failing.
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        // Leading blanks and tabs are skipped, then reading stops at the first character that
        // cannot continue the number, so a comma or a blank ends it.
        QTest::newRow("leading blanks") << " \t 9600" << 9600.0;
        QTest::newRow("stops at other text") << "19200,N" << 19200.0;
        QTest::newRow("blank ends the number") << "12 34" << 12.0;
        QTest::newRow("minus") << "-5" << -5.0;
        QTest::newRow("plus") << "+7" << 7.0;
        // A sign or a point with no digit reads as 0.
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("decimal") << "3.75x" << 3.75;
        QTest::newRow("leading point") << "-.5" << -0.5;
        // Only one decimal point is taken and a comma never serves as one: '1.2.3' gives 1.2 and
        // '1,5' gives 1.
        QTest::newRow("second point ends") << "1.2.3" << 1.2;
        QTest::newRow("comma is not a point") << "1,5" << 1.0;
        // The exponent may be marked E, e or D with an optional sign; a marker with no digits
        // after it is ignored, so '2e-' stays 2.
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("signed exponent") << "1E+2x" << 100.0;
        QTest::newRow("D exponent") << "1D2" << 100.0;
        QTest::newRow("exponent without digits") << "2e-" << 2.0;
        QTest::newRow("hex") << "&H1F" << 31.0;
        QTest::newRow("hex lower case") << "&hff" << 255.0;
        // Up to four hex digits are taken as a signed 16-bit value, so '&HFFFF' is -1, while
        // '&H10000' is wider and stays 65536.
        QTest::newRow("hex 16-bit is signed") << "&HFFFF" << -1.0;
        QTest::newRow("hex beyond 16 bits") << "&H10000" << 65536.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("ampersand alone") << "&" << 0.0;
        // A carriage return is not among the skipped blanks, so '\r5' reads as 0.
        QTest::newRow("carriage return is not skipped") << "\r5" << 0.0;
        // Values past the range of a double become infinity of the matching sign, and values too
        // small become 0.
        QTest::newRow("beyond a double") << "1e999" << qInf();
        QTest::newRow("beyond a double, negative") << "-0.001e400" << -qInf();
        QTest::newRow("below a double") << "1e-999" << 0.0;
    }

    void val()
    {
        QFETCH(QString, testo);
        QFETCH(double, atteso);
        QCOMPARE(Vb::val(testo), atteso);
    }

    void isNumeric_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("atteso");
        // Text passes only when, once the white space at both ends is set aside, it is a single
        // number with an optional sign and at least one digit.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("digits") << "12" << true;
        QTest::newRow("blanks around") << "  12 " << true;
        QTest::newRow("right-aligned field") << "     -3" << true;
        QTest::newRow("plus") << "+3" << true;
        QTest::newRow("decimal") << "1.5" << true;
        QTest::newRow("leading point") << ".5" << true;
        QTest::newRow("trailing point") << "5." << true;
        QTest::newRow("point alone") << "." << false;
        QTest::newRow("sign alone") << "-" << false;
        // Anything else inside the number fails: a second point, letters, an inner blank or an
        // inner sign.
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("letters after") << "12a" << false;
        QTest::newRow("blank inside") << "1 2" << false;
        QTest::newRow("sign inside") << "1-2" << false;
        // Line feeds count as white space, but a carriage return or a no-break space does not, so
        // these texts are refused just as val reads '\r5' as 0.
        QTest::newRow("line feed around") << "\n5\n" << true;
        QTest::newRow("carriage return before") << "\r2" << false;
        QTest::newRow("no-break space before") << QStringLiteral("\u00A05") << false;
    }

    void isNumeric()
    {
        QFETCH(QString, testo);
        QFETCH(bool, atteso);
        QCOMPARE(Vb::isNumeric(testo), atteso);
    }

    // intFloor rounds toward minus infinity, not toward zero: -2.1 gives -3, while an exact -2.0
    // stays -2.
    void intFloor()
    {
        QCOMPARE(Vb::intFloor(2.7), 2.0);
        QCOMPARE(Vb::intFloor(-2.1), -3.0);
        QCOMPARE(Vb::intFloor(-2.0), -2.0);
    }

    // All 256 byte values decode to one character each and encode back to the same bytes, so the
    // two conversions are exact inverses over the whole byte range.
    void ansiOgniByte()
    {
        QByteArray tutti;
        for (int b = 0; b < 256; ++b)
            tutti.append(char(b));
        const QString testo = Ansi::decode(tutti);
        QCOMPARE(testo.size(), 256);
        QCOMPARE(Ansi::encode(testo), tutti);
    }

    void ansiCaratteri_data()
    {
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<QString>("carattere");
        QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("\u20AC");
        QTest::newRow("quote") << QByteArray("\x92") << QStringLiteral("\u2019");
        QTest::newRow("Y diaeresis") << QByteArray("\x9F") << QStringLiteral("\u0178");
        // A byte with no character of its own, 0x81 here, decodes to the code point of the same
        // value, which keeps the full round trip lossless.
        QTest::newRow("undefined byte") << QByteArray("\x81") << QStringLiteral("\u0081");
        QTest::newRow("no-break space") << QByteArray("\xA0") << QStringLiteral("\u00A0");
        QTest::newRow("a grave") << QByteArray("\xE0") << QStringLiteral("\u00E0");
        QTest::newRow("ascii") << QByteArray("Az") << QStringLiteral("Az");
    }

    void ansiCaratteri()
    {
        QFETCH(QByteArray, byte);
        QFETCH(QString, carattere);
        QCOMPARE(Ansi::decode(byte), carattere);
        QCOMPARE(Ansi::encode(carattere), byte);
    }

    // Each character the encoding cannot hold becomes one '?'; the four-byte UTF-8 character, two
    // UTF-16 units, still gives a single '?'.
    void ansiFuoriCodifica()
    {
        QCOMPARE(Ansi::encode(QStringLiteral("a\u0100b\u03A9c")), QByteArray("a?b?c"));
        QCOMPARE(Ansi::encode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    }

    // The lowest byte is red and the third is blue: 0x00FF8001 gives red 0x01, green 0x80, blue
    // 0xFF, and 0x000000FF is pure red.
    void coloreBgr()
    {
        QCOMPARE(Colori::bgr(0x00FF8001), QColor(0x01, 0x80, 0xFF));
        QCOMPARE(Colori::bgr(0x000000FF), QColor(Qt::red));
    }
};

// Runs with only a core application, since none of these tests shows a widget.
QTEST_GUILESS_MAIN(TestVbHelpers)
#include "tst_vbhelpers.moc"
