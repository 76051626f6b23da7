// Hex block files: records written and read back, strict reading of a file
// that is to be sent, and the whole-or-nothing replacement on disk.

#include "CartellaProva.h"
#include "archives/ImmagineEsadecimale.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace BlocchiEsadecimali;

namespace {
// Builds 512 bytes, exactly the 8 blocks of 64 bytes that fill a map image; the pattern makes
// neighbouring bytes differ, so a block stored at the wrong address shows up.
QByteArray mappaProva()
{
    QByteArray m;
    for (int i = 0; i < 512; ++i)
        m.append(char((i * 7 + 3) & 0xFF));
    return m;
}

// Block n takes bytes (n-1)*64 to n*64-1; block 1 is the first, so n runs from 1 to 8.
QByteArray testoMappaProva()
{
    ImmagineEsadecimale im(BaseMappa, BlocchiMappa);
    for (int n = 1; n <= 8; ++n)
        im.impostoBlocco(n, mappaProva().mid((n - 1) * 64, 64));
    return im.testo();
}
}

class TstImmagineEsadecimale : public QObject {
    Q_OBJECT
private slots:
    void immagineVuota();
    void record();
    void letturaValida();
    void letturaRifiutata_data();
    void letturaRifiutata();
    void scritturaSostituisce();
    void scritturaFallita();
};

void TstImmagineEsadecimale::immagineVuota()
{
    const QByteArray t = ImmagineEsadecimale(BaseSoftware, BlocchiSoftware).testo();
    // 220 records of 130 bytes each give 28600: 128 hex digits per 64-byte block plus CR LF.
    QCOMPARE(t.size(), 28600);
    // Once line ends are removed, 28160 = 220 * 128 digits are all 'F', so an untouched block
    // reads as bytes 0xFF.
    QCOMPARE(QByteArray(t).replace("\r\n", "").count('F'), 28160);
    QCOMPARE(t.count("\r\n"), 220);
}

void TstImmagineEsadecimale::record()
{
    QByteArray b;
    for (int i = 0; i < 64; ++i)
        b.append(char(i));
    const QByteArray r = RecordEsadecimale(b);
    // 64 bytes become 128 upper-case digits and "\r\n", which is LunghezzaRecord.
    QCOMPARE(r.size(), LunghezzaRecord);
    QVERIFY(r.startsWith("000102030405060708090A0B"));
    QVERIFY(r.endsWith("3D3E3F\r\n"));

    ImmagineEsadecimale im(BaseMappa, BlocchiMappa);
    QVERIFY(im.impostoBlocco(3, b));
    // With 8 blocks, block 9 and a 63-byte block are both refused.
    QVERIFY(!im.impostoBlocco(9, b));
    QVERIFY(!im.impostoBlocco(1, b.left(63)));
    // Block 3 starts at 0xC180 = 0xC100 + 2*64, which places BaseMappa at 0xC100.
    QCOMPARE(im.byte(0xC180), 0);
    QCOMPARE(im.byte(0xC1BF), 63);
    QCOMPARE(im.indirizzoBlocco(8), 0xC2C0);
    // The end is the last byte of block 8: 0xC2C0 + 63.
    QCOMPARE(im.fine(), 0xC2FF);
}

void TstImmagineEsadecimale::letturaValida()
{
    const QByteArray t = testoMappaProva();
    // 8 records * 130 bytes.
    QCOMPARE(t.size(), 1040);
    const auto im = ImmagineEsadecimale::daTesto(t, BaseMappa, BlocchiMappa);
    QVERIFY(im);
    QCOMPARE(im->memoria(), mappaProva());
    // Lower-case digits give the same bytes.
    const auto minuscole = ImmagineEsadecimale::daTesto(t.toLower(), BaseMappa, BlocchiMappa);
    QVERIFY(minuscole);
    QCOMPARE(minuscole->memoria(), mappaProva());
}

void TstImmagineEsadecimale::letturaRifiutata_data()
{
    QTest::addColumn<QByteArray>("testo");
    QTest::addColumn<QString>("motivo");
    const QByteArray t = testoMappaProva();
    // Each "\r\n" becomes "\n", so 1040 - 8 = 1032 bytes; the size check fails before any record
    // is read.
    QTest::newRow("LF only") << QByteArray(t).replace("\r\n", "\n") << "1032 bytes";
    QTest::newRow("seven records") << t.left(910) << "910 bytes";
    QTest::newRow("nine records") << t + t.left(130) << "1170 bytes";
    QTest::newRow("extra line end") << t + "\r\n" << "1042 bytes";
    QByteArray cifra = t;
    // Offset 337 falls in the third record, 260 to 389, among its hex digits.
    cifra[2 * 130 + 77] = 'G';
    QTest::newRow("not a digit") << cifra << "record 3";
    QByteArray spostato = t;
    // One digit is removed and a '0' is added before record 6's LF, so the total stays 1040 and
    // only the per-record check can catch it.
    spostato.remove(5 * 130 + 10, 1).insert(5 * 130 + 128, '0');
    QTest::newRow("short record") << spostato << "record 6";
    QByteArray spazio = t;
    // Offset 910 is the first character of record 8.
    spazio[7 * 130] = ' ';
    QTest::newRow("blank in a record") << spazio << "record 8";
}

void TstImmagineEsadecimale::letturaRifiutata()
{
    QFETCH(QByteArray, testo);
    QFETCH(QString, motivo);
    QString errore;
    QVERIFY(!ImmagineEsadecimale::daTesto(testo, BaseMappa, BlocchiMappa, &errore));
    QVERIFY2(errore.startsWith(motivo), qPrintable(errore));

    CartellaProva c(false);
    c.scrivi("M.LVT", testo);
    QVERIFY(!ImmagineEsadecimale::daFile(c.file("M.LVT"), BaseMappa, BlocchiMappa));
}

void TstImmagineEsadecimale::scritturaSostituisce()
{
    CartellaProva c(false);
    // The old file is longer than the new text, so the comparison shows it is replaced, not
    // written over in place.
    c.scrivi("A.LVT", QByteArray(5000, 'x'));
    const auto im = ImmagineEsadecimale::daTesto(testoMappaProva(), BaseMappa, BlocchiMappa);
    QVERIFY(im->scrivoFile(c.file("A.LVT")));
    QCOMPARE(c.leggi("A.LVT"), testoMappaProva());
    // Nothing but the file is left in the folder.
    QCOMPARE(QDir(c.percorso()).entryList(QDir::Files), QStringList{"A.LVT"});
    const auto riletta = ImmagineEsadecimale::daFile(c.file("A.LVT"), BaseMappa, BlocchiMappa);
    QVERIFY(riletta);
    QCOMPARE(*riletta, *im);
}

void TstImmagineEsadecimale::scritturaFallita()
{
    CartellaProva c(false);
    QString errore;
    // The folder NONE does not exist, so the write fails and must give a reason.
    QVERIFY(!ImmagineEsadecimale(BaseMappa, BlocchiMappa).scrivoFile(c.file("NONE/A.LVT"), &errore));
    QVERIFY(!errore.isEmpty());
    QVERIFY(!ImmagineEsadecimale::daFile(c.file("NONE/A.LVT"), BaseMappa, BlocchiMappa, &errore));
}

QTEST_GUILESS_MAIN(TstImmagineEsadecimale)
#include "tst_immagineesadecimale.moc"
