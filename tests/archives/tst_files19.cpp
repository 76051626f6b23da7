// Software files: the S1 reader's checks, and the software image built from
// the records with the ECU identification patched in.

#include "CartellaProva.h"
#include "RigaS19.h"
#include "archives/FileS19.h"
#include "archives/ImmagineSoftware.h"
#include "core/StatoProgramma.h"

#include <QFile>
#include <QtTest>

using namespace BlocchiEsadecimali;

namespace {

// Returns quanti bytes counting up from da, with char wrapping past 255; for example, serie(1, 16)
// gives 01 through 10.
QByteArray serie(int da, int quanti)
{
    QByteArray r;
    for (int i = 0; i < quanti; ++i)
        r.append(char(da + i));
    return r;
}

// These are the S0 header line and the S9 end line that the reader must pass over without counting
// them as data records.
const QByteArray Intestazione = "S00F000068656C6C6F202020202000003C";
const QByteArray Chiusura = "S9030000FC";

// The three fields are 14 + 10 + 4 = 28 bytes long, so in the image tests the identification spans
// 0xC040 through 0xC05B and the record data shows again from 0xC05C.
Identificazione identificazioneProva()
{
    Identificazione id;
    id.Campo3 = "HW REV C 2024 "; // 14
    id.Campo4 = "SN 0004711";     // 10
    id.Campo5 = "IT01";           // 4
    return id;
}

using Controlli = QList<QPair<int, int>>; // address, expected byte

} // namespace

// Registering ErroreS19 lets it serve as a QTest data column.
Q_DECLARE_METATYPE(ErroreS19)

class TstFileS19 : public QObject {
    Q_OBJECT
private slots:
    void lettura_data();
    void lettura();
    void fileMancante();
    void immagine_data();
    void immagine();
    void preparoFileSoftware();
};

// The riga column is the 1-based line of the error, counting header and blank lines; it is 0 on
// success. The record column is how many S1 records were kept.
void TstFileS19::lettura_data()
{
    QTest::addColumn<QByteArray>("contenuto");
    QTest::addColumn<ErroreS19>("errore");
    QTest::addColumn<int>("riga");
    QTest::addColumn<int>("record");

    const QByteArray a = RigaS1(0xC000, serie(1, 16));
    const QByteArray b = RigaS1(0xC010, serie(0x11, 16));
    QTest::newRow("CR LF") << Intestazione + "\r\n" + a + "\r\n" + b + "\r\n" + Chiusura + "\r\n"
                           << ErroreS19::Nessuno << 0 << 2;
    QTest::newRow("LF only") << Intestazione + "\n" + a + "\n" + b + "\n" + Chiusura + "\n"
                             << ErroreS19::Nessuno << 0 << 2;
    // A bare CR also splits lines, and the last line needs no terminator.
    QTest::newRow("CR only, no final end") << a + "\r" + b << ErroreS19::Nessuno << 0 << 2;
    // Lower-case hex digits and trailing blanks or tabs are accepted; only the S1 tag is put back
    // in upper case.
    QTest::newRow("trailing blanks, lower case") << a.toLower().replace("s1", "S1") + "  \t\r\n" + b
                                                 << ErroreS19::Nessuno << 0 << 2;
    // Lines that are not S1, including empty ones, are skipped without error.
    QTest::newRow("other lines passed over") << "garbage\r\nS2xx\r\n\r\n" + a << ErroreS19::Nessuno << 0 << 1;
    // 0xF6F0 plus 16 bytes ends exactly at 0xF6FF, the last address kept.
    QTest::newRow("last byte of the area") << RigaS1(0xF6F0, serie(0, 16)) << ErroreS19::Nessuno << 0 << 1;

    QByteArray nonEsa = b;
    // Index 12 lies in the data field, after the tag, count and address characters.
    nonEsa[12] = 'G';
    QTest::newRow("not a digit") << a + "\r\n" + nonEsa + "\r\n" << ErroreS19::Sintassi << 2 << 0;
    QTest::newRow("odd length") << Intestazione + "\r\n" + a + "\r\n" + b.left(b.size() - 1)
                                << ErroreS19::Sintassi << 3 << 0;
    QTest::newRow("too short") << QByteArray("S10300") << ErroreS19::Sintassi << 1 << 0;
    QByteArray conteggio = b;
    // The count now reads 0x14, while the line holds 0x13 bytes: 2 address bytes, 16 data bytes
    // and 1 checksum.
    conteggio.replace(2, 2, "14");
    QTest::newRow("byte count") << a + "\n" + conteggio << ErroreS19::Conteggio << 2 << 0;
    QByteArray troncata = a;
    // With a data byte gone but the checksum kept, the line is one byte short of its count, so the
    // error is Conteggio rather than Checksum.
    troncata.chop(4); // a lost data byte with the checksum left behind
    troncata += a.right(2);
    QTest::newRow("line cut short") << troncata << ErroreS19::Conteggio << 1 << 0;
    QByteArray checksum = b;
    checksum[checksum.size() - 1] = checksum.back() == '0' ? '1' : '0';
    QTest::newRow("checksum") << a + "\r\n\r\n" + checksum << ErroreS19::Checksum << 3 << 0;
    QByteArray dato = b;
    // Index 10 is a digit of the second data byte, which leaves the checksum stale.
    dato[10] = dato[10] == '0' ? '1' : '0';
    QTest::newRow("data byte changed") << dato << ErroreS19::Checksum << 1 << 0;
    // Both records lie wholly outside the area and are dropped; with nothing left, the error has
    // no line.
    QTest::newRow("nothing in the area") << RigaS1(0x8000, serie(0, 16)) + "\n" + RigaS1(0xF700, serie(0, 16))
                                         << ErroreS19::NessunDatoNellArea << 0 << 0;
    QTest::newRow("no S1 line") << Intestazione + "\r\n" + Chiusura << ErroreS19::NessunDatoNellArea << 0 << 0;
    QTest::newRow("empty file") << QByteArray() << ErroreS19::NessunDatoNellArea << 0 << 0;
}

void TstFileS19::lettura()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(ErroreS19, errore);
    QFETCH(int, riga);
    QFETCH(int, record);
    const LetturaS19 l = LeggoS19(contenuto, BaseSoftware, FineSoftware);
    QCOMPARE(l.errore, errore);
    QCOMPARE(l.riga, riga);
    QCOMPARE(l.record.size(), record);
    // Only the two-record rows are built from a and b, so only they can be checked byte by byte.
    if (record == 2) {
        QCOMPARE(l.record[0].indirizzo, 0xC000);
        QCOMPARE(l.record[0].dati, serie(1, 16));
        QCOMPARE(l.record[1].indirizzo, 0xC010);
        QCOMPARE(l.record[1].dati, serie(0x11, 16));
    }
}

void TstFileS19::fileMancante()
{
    CartellaProva c(false);
    // A file that does not exist is reported as FileIlleggibile.
    QCOMPARE(LeggoFileS19(c.file("NONE.S19"), BaseSoftware, FineSoftware).errore, ErroreS19::FileIlleggibile);
}

// Records laid into the image; the checks name addresses and their bytes.
void TstFileS19::immagine_data()
{
    QTest::addColumn<QList<QByteArray>>("righe");
    QTest::addColumn<Controlli>("controlli");

    const QByteArray id = ByteIdentificazione(identificazioneProva());
    // idA maps an address in the identification span to the byte expected there, indexing id from
    // 0xC040.
    auto idA = [&](int a) { return int(quint8(id[a - 0xC040])); };

    // The first 16 bytes fall below 0xC000 and are dropped, so 0xC000 holds byte 16. Since 0xC010
    // is never written, it stays at the 0xFF fill.
    QTest::newRow("line across the area's start")
        << QList<QByteArray>{RigaS1(0xBFF0, serie(0, 32))}
        << Controlli{{0xC000, 16}, {0xC00F, 31}, {0xC010, 0xFF}};
    // The second byte would land at 0xF700, outside the area.
    QTest::newRow("last byte kept, next dropped")
        << QList<QByteArray>{RigaS1(0xF6FF, QByteArray("\x5A\xA5", 2))}
        << Controlli{{0xF6FF, 0x5A}, {0xF6FE, 0xFF}};
    QTest::newRow("32 bytes at C040: identification, then data")
        << QList<QByteArray>{RigaS1(0xC040, serie(0, 32))}
        << Controlli{{0xC040, idA(0xC040)}, {0xC04E, idA(0xC04E)}, {0xC05B, idA(0xC05B)},
                     {0xC05C, 28}, {0xC05F, 31}};
    QTest::newRow("two lines of 16 over the area")
        << QList<QByteArray>{RigaS1(0xC040, serie(0, 16)), RigaS1(0xC050, serie(16, 16))}
        << Controlli{{0xC04F, idA(0xC04F)}, {0xC050, idA(0xC050)}, {0xC05B, idA(0xC05B)}, {0xC05C, 28}};
    // The identification only replaces bytes that some record supplied. 0xC050 lies in the span
    // but still reads 0xFF, and so does 0xC047, which is outside it.
    QTest::newRow("line inside the area is patched too")
        << QList<QByteArray>{RigaS1(0xC048, serie(0, 8))}
        << Controlli{{0xC048, idA(0xC048)}, {0xC04F, idA(0xC04F)}, {0xC047, 0xFF}, {0xC050, 0xFF}};
    // The record covers 0xC030 through 0xC043. Only its last four bytes get the identification;
    // 0xC044 stays unwritten.
    QTest::newRow("line ending inside the area")
        << QList<QByteArray>{RigaS1(0xC030, serie(0, 20))}
        << Controlli{{0xC03F, 15}, {0xC040, idA(0xC040)}, {0xC043, idA(0xC043)}, {0xC044, 0xFF}};
    // Overlapping records apply in file order, so 0xD002 takes the second record's byte.
    QTest::newRow("later line wins")
        << QList<QByteArray>{RigaS1(0xD000, serie(1, 4)), RigaS1(0xD002, serie(0x70, 1))}
        << Controlli{{0xD001, 2}, {0xD002, 0x70}, {0xD003, 4}};
}

void TstFileS19::immagine()
{
    QFETCH(QList<QByteArray>, righe);
    QFETCH(Controlli, controlli);
    const LetturaS19 l = LeggoS19(righe.join("\r\n"), BaseSoftware, FineSoftware);
    QVERIFY(l.ok());
    const ImmagineEsadecimale im = ImmagineSoftware(l.record, identificazioneProva());
    // The block count is the same whatever the records hold.
    QCOMPARE(im.blocchi(), 220);
    for (const auto &[indirizzo, atteso] : controlli)
        QVERIFY2(im.byte(indirizzo) == atteso, qPrintable(QString::number(indirizzo, 16)));
}

void TstFileS19::preparoFileSoftware()
{
    CartellaProva c(false);
    const QString immagine = c.file("FILESW.TXT");
    c.scrivi("OLD.TXT", "old");
    // Seeding the target with "old" shows whether a failed preparation touches it.
    QFile::copy(c.file("OLD.TXT"), immagine);

    // A bad file leaves the old image as it was.
    c.scrivi("BAD.S19", RigaS1(0xC000, serie(0, 4)) + "\r\n" + RigaS1(0xC004, serie(0, 4)).replace(8, 2, "ZZ"));
    const SoftwarePreparato male = PreparoFileSoftware(c.file("BAD.S19"), immagine, Identificazione{});
    QCOMPARE(male.lettura.errore, ErroreS19::Sintassi);
    QCOMPARE(male.lettura.riga, 2);
    QCOMPARE(c.leggi("FILESW.TXT"), QByteArray("old"));

    // With no identification the area reads blanks.
    c.scrivi("ECU1.S19", Intestazione + "\n" + RigaS1(0xC040, serie(0, 32)) + "\n" + Chiusura + "\n");
    const SoftwarePreparato p = PreparoFileSoftware(c.file("ECU1.S19"), immagine, Identificazione{});
    QVERIFY(p.ok());
    const QByteArray testo = c.leggi("FILESW.TXT");
    QCOMPARE(testo.size(), 28600);
    // The file on disk must match the image's own text exactly.
    QCOMPARE(testo, p.immagine.testo());
    // The expected text is 28 blank bytes, written "20", for the empty identification, then data
    // bytes 28 to 31 of the record.
    QCOMPARE(testo.mid(130 + 0, 64), QByteArray("20").repeated(28) + "1C1D1E1F");
}

QTEST_GUILESS_MAIN(TstFileS19)
#include "tst_files19.moc"
