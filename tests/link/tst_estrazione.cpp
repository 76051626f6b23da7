// Taking frames out of the receive buffer and the send queue, and the frame log.

#include "BancoCollegamento.h"
#include "link/Collegamento.h"
#include "link/Estrazione.h"
#include "link/Messaggio.h"
#include "link/RegistroMessaggi.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include "core/VORNTellan.h"

namespace {

const QByteArray Accettato = Esa("02 88 F1 3A 65 FF 17 03");     // 'e' accepted
const QByteArray Lettura = Esa("02 89 F1 3A 72 03 FF 28 03");    // 'r' 0x03FF
const QByteArray Limitato = Esa("02 87 F1 3A 67 19 03");         // 'g'
const QByteArray EcoV = Esa("02 87 3A F1 56 08 03");             // our own 'V'

QByteArray conChecksumErrato(QByteArray m)
{
    m[m.size() - 2] = char(m[m.size() - 2] + 1);
    return m;
}

// One receive event: the bytes join the buffer, then every frame comes out.
QByteArrayList evento(QByteArray &buffer, const QByteArray &arrivati)
{
    buffer += arrivati;
    QByteArrayList r;
    while (const auto m = EstraggoMessaggio(buffer))
        r << *m;
    return r;
}

} // namespace

class TstEstrazione : public QObject {
    Q_OBJECT
private slots:
    void estrazione_data();
    void estrazione();
    void bufferLimitato_data();
    void bufferLimitato();
    void codaInvio_data();
    void codaInvio();
    void rigaRegistro();
    void registroNonScrivibile();
    void ricezioneCompleta();
};

void TstEstrazione::estrazione_data()
{
    QTest::addColumn<QByteArrayList>("letture");
    QTest::addColumn<QList<QByteArrayList>>("attesi");
    QTest::addColumn<QByteArray>("resto");

    QTest::newRow("two frames in one read")
        << QByteArrayList{Accettato + Lettura} << QList<QByteArrayList>{{Accettato, Lettura}} << QByteArray();
    QTest::newRow("frame split over three reads")
        << QByteArrayList{Lettura.left(3), Lettura.mid(3, 3), Lettura.mid(6)}
        << QList<QByteArrayList>{{}, {}, {Lettura}} << QByteArray();
    QTest::newRow("garbage before a frame")
        << QByteArrayList{Esa("11 22 33") + Accettato} << QList<QByteArrayList>{{Accettato}} << QByteArray();
    QTest::newRow("start byte in garbage, no ECU address: all lost")
        << QByteArrayList{Esa("02 99 12 34") + Accettato} << QList<QByteArrayList>{{}} << QByteArray();
    QTest::newRow("echo of a sent frame empties the buffer")
        << QByteArrayList{EcoV + Accettato} << QList<QByteArrayList>{{}} << QByteArray();
    QTest::newRow("bad checksum, the good frame waits for the next event")
        << QByteArrayList{conChecksumErrato(Accettato) + Lettura, Limitato}
        << QList<QByteArrayList>{{}, {Lettura, Limitato}} << QByteArray();
    QTest::newRow("no start byte: the bytes are dropped at once")
        << QByteArrayList{Esa("11 22")} << QList<QByteArrayList>{{}} << QByteArray();
    QTest::newRow("no start byte, then a frame")
        << QByteArrayList{Esa("11 22"), Accettato} << QList<QByteArrayList>{{}, {Accettato}} << QByteArray();
    QTest::newRow("wrong end byte drops the frame's bytes")
        << QByteArrayList{Accettato.left(7) + Esa("04") + Lettura}
        << QList<QByteArrayList>{{}} << Lettura;
    QTest::newRow("address pair not yet complete")
        << QByteArrayList{Esa("02 88 F1")} << QList<QByteArrayList>{{}} << Esa("02 88 F1");
    QTest::newRow("length below 7 is dropped, the link moves on")
        << QByteArrayList{Esa("02 84 F1 3A") + Accettato} << QList<QByteArrayList>{{Accettato}} << QByteArray();
    QTest::newRow("length 0 is dropped")
        << QByteArrayList{Esa("02 80 F1 3A 00 00") + Lettura} << QList<QByteArrayList>{{Lettura}} << QByteArray();
    QTest::newRow("a whole frame without letter is dropped")
        << QByteArrayList{Esa("02 86 F1 3A B1 03") + Limitato} << QList<QByteArrayList>{{Limitato}} << QByteArray();
    QTest::newRow("0x02 and 0x03 inside a frame")
        << QByteArrayList{CreoMessaggio(Esa("72 02 03 02"), 0)}
        << QList<QByteArrayList>{{CreoMessaggio(Esa("72 02 03 02"), 0)}} << QByteArray();
}

void TstEstrazione::estrazione()
{
    QFETCH(QByteArrayList, letture);
    QFETCH(QList<QByteArrayList>, attesi);
    QFETCH(QByteArray, resto);
    QByteArray buffer;
    for (int i = 0; i < letture.size(); ++i)
        QCOMPARE(evento(buffer, letture[i]), attesi[i]);
    QCOMPARE(buffer.toHex(' '), resto.toHex(' '));
}

// Whatever a device sends, the buffer keeps at most a few frames' worth of
// bytes between reads, and a good frame that follows is still taken.
void TstEstrazione::bufferLimitato_data()
{
    QTest::addColumn<QByteArray>("lettura"); // one read, repeated
    QTest::addColumn<int>("letture");
    QTest::newRow("no start byte ever") << QByteArray(1024, '\x55') << 1000;
    QByteArray errati;
    while (errati.size() < 1024)
        errati += conChecksumErrato(Limitato);
    QTest::newRow("a stream of frames with bad checksums") << errati << 300;
    QByteArray fineErrata = Limitato;
    fineErrata[fineErrata.size() - 1] = 0x04;
    QTest::newRow("a stream of frames with bad end bytes") << fineErrata.repeated(150) << 300;
}

void TstEstrazione::bufferLimitato()
{
    QFETCH(QByteArray, lettura);
    QFETCH(int, letture);
    QByteArray buffer;
    qsizetype massimo = 0;
    for (int i = 0; i < letture; ++i) {
        QCOMPARE(evento(buffer, lettura), QByteArrayList());
        massimo = qMax(massimo, buffer.size());
    }
    QVERIFY2(massimo <= MassimoBufferRicezione, QByteArray::number(massimo));
    // The device goes quiet after a last bad frame; the reads that follow
    // work the rest off, and a good frame comes through.
    for (int i = 0; i < MassimoBufferRicezione && !buffer.isEmpty(); ++i)
        evento(buffer, {});
    QCOMPARE(evento(buffer, Accettato), QByteArrayList{Accettato});
}

void TstEstrazione::codaInvio_data()
{
    QTest::addColumn<QByteArray>("coda");
    QTest::addColumn<bool>("trovato");
    QTest::addColumn<QByteArray>("dati");
    QTest::addColumn<QByteArray>("resto");

    const QByteArray v = Esa("02 87 3A F1 56 08 03");
    const QByteArray r = Esa("02 8A 3A F1 52 C1 12 02 DC 03");
    QTest::newRow("first of two") << v + r << true << v << r;
    QTest::newRow("last") << r << true << r << QByteArray();
    QTest::newRow("bytes before the frame") << Esa("FF 00") + r << true << r << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << QByteArray() << QByteArray();
    QTest::newRow("no start byte") << Esa("11 22") << false << QByteArray() << Esa("11 22");
}

void TstEstrazione::codaInvio()
{
    QFETCH(QByteArray, coda);
    QFETCH(bool, trovato);
    QFETCH(QByteArray, dati);
    QFETCH(QByteArray, resto);
    const MessaggioEstratto m = TolgoMessaggioDaCoda(coda);
    QCOMPARE(m.Trovato, trovato);
    QCOMPARE(m.Dati, dati);
    QCOMPARE(coda, resto);
}

void TstEstrazione::rigaRegistro()
{
    QCOMPARE(RegistroMessaggi::riga(Accettato), QByteArray("0288F13A65FF1703\r\n"));
    QCOMPARE(RegistroMessaggi::riga({}), QByteArray("\r\n"));

    CartellaProva dir(false);
    RegistroMessaggi registro(dir.file("MESSAGGI.TXT"));
    QVERIFY(registro.scrivo(EcoV));
    QVERIFY(registro.scrivo({}));
    QVERIFY(registro.scrivo(Lettura));
    QCOMPARE(dir.leggi("MESSAGGI.TXT"), QByteArray("02873AF1560803\r\n\r\n0289F13A7203FF2803\r\n"));
}

void TstEstrazione::registroNonScrivibile()
{
    // A log that cannot be written loses the line; nothing else happens.
    CartellaProva dir(false);
    QDir(dir.percorso()).mkdir("MESSAGGI.TXT");
    RegistroMessaggi registro(dir.file("MESSAGGI.TXT"));
    QVERIFY(!registro.scrivo(Accettato));
    QVERIFY(!RegistroMessaggi().scrivo(Accettato));
}

// Through the link: every accepted frame is logged, shown in the main
// window's Segnalazione as its payload's hex text and dispatched.
void TstEstrazione::ricezioneCompleta()
{
    BancoCollegamento banco;
    // 'g' first and a frame with an unknown letter after it.
    const QByteArray ignoto = CreoMessaggio(Esa("5A 01 02"), 0);
    banco.app.link.BufferRicezione = Esa("00") + Limitato + ignoto + Lettura.left(4);
    banco.link->ElaboroRicezione();
    QVERIFY(banco.app.ecu.ModoLimitato);
    QCOMPARE(banco.finestra->Segnalazione()->text(), QString("5A0102"));
    QCOMPARE(banco.righeRegistro(), (QByteArrayList{Limitato.toHex().toUpper(), ignoto.toHex().toUpper()}));
    QCOMPARE(banco.app.link.BufferRicezione, Lettura.left(4));

    // The rest arrives through the serial port.
    banco.ecu.sendRaw(Lettura.mid(4));
    QTRY_COMPARE(banco.finestra->Segnalazione()->text(), QString("7203FF"));
    QVERIFY(banco.app.link.BufferRicezione.isEmpty());
    QCOMPARE(banco.righeRegistro().size(), 3);
}

QTEST_MAIN(TstEstrazione)
#include "tst_estrazione.moc"
