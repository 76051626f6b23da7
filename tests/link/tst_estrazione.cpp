// Taking frames out of the receive buffer and the send queue, and the frame log.

#include "BancoCollegamento.h"
#include "link/Collegamento.h"
#include "link/Estrazione.h"
#include "link/Messaggio.h"
#include "link/RegistroMessaggi.h"
#include "platform/SerialControl.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <unistd.h>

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
// `flusso` gets the bytes as they left the buffer: those dropped as no
// frame, each ahead of the frame they came before, and the frames.
QByteArrayList evento(QByteArray &buffer, const QByteArray &arrivati, Linea linea = Linea::Attiva,
                      QByteArray *flusso = nullptr)
{
    buffer += arrivati;
    QByteArrayList r;
    while (const auto m = EstraggoMessaggio(buffer, linea, flusso)) {
        r << *m;
        if (flusso)
            *flusso += *m;
    }
    return r;
}

// A live frame from the ECU; its data hold 0x02 and 0x03, as values do.
QByteArray vivo(int n)
{
    return CreoMessaggio(Esa("64 00 03 52 02 00 03 FF 78 05 03 07 01 02") + char(n), 0);
}

QByteArrayList vivi(int da, int a)
{
    QByteArrayList r;
    for (int n = da; n <= a; ++n)
        r << vivo(n);
    return r;
}

QByteArray conByte(QByteArray m, int posizione, quint8 valore)
{
    m[posizione] = char(valore);
    return m;
}

const QByteArray EcoR = CreoMessaggio(Esa("52 00 A0 02")); // our own 'R' 00A0, heard back

// What came from the ECU: the bytes without the whole echoes of our frames.
QByteArray dallaCentralina(QByteArray arrivati)
{
    return arrivati.replace(EcoV, {}).replace(EcoR, {});
}

} // namespace

class TstEstrazione : public QObject {
    Q_OBJECT
private slots:
    void estrazione_data();
    void estrazione();
    void risincronizzazione_data();
    void risincronizzazione();
    void bufferLimitato_data();
    void bufferLimitato();
    void codaInvio_data();
    void codaInvio();
    void rigaRegistro();
    void registroNonScrivibile();
    void registroTenutoAperto_data();
    void registroTenutoAperto();
    void registroApertoConLaPorta();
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
    QTest::newRow("start byte in garbage, no address pair: only it goes")
        << QByteArrayList{Esa("02 99 12 34") + Accettato} << QList<QByteArrayList>{{Accettato}} << QByteArray();
    QTest::newRow("echo of a sent frame goes, the frame behind it is taken")
        << QByteArrayList{EcoV + Accettato} << QList<QByteArrayList>{{Accettato}} << QByteArray();
    QTest::newRow("bad checksum, the good frame behind it in the same event")
        << QByteArrayList{conChecksumErrato(Accettato) + Lettura, Limitato}
        << QList<QByteArrayList>{{Lettura}, {Limitato}} << QByteArray();
    QTest::newRow("no start byte: the bytes are dropped at once")
        << QByteArrayList{Esa("11 22")} << QList<QByteArrayList>{{}} << QByteArray();
    QTest::newRow("no start byte, then a frame")
        << QByteArrayList{Esa("11 22"), Accettato} << QList<QByteArrayList>{{}, {Accettato}} << QByteArray();
    QTest::newRow("wrong end byte, the good frame behind it in the same event")
        << QByteArrayList{Accettato.left(7) + Esa("04") + Lettura}
        << QList<QByteArrayList>{{Lettura}} << QByteArray();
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
    QByteArray buffer, flusso;
    for (int i = 0; i < letture.size(); ++i)
        QCOMPARE(evento(buffer, letture[i], Linea::Attiva, &flusso), attesi[i]);
    QCOMPARE(buffer.toHex(' '), resto.toHex(' '));
    // Every byte from the ECU is accounted for, in order: dropped as no
    // frame, taken in a frame, or still waiting.
    QCOMPARE((flusso + buffer).toHex(' '), dallaCentralina(letture.join()).toHex(' '));
}

// A rejected frame costs only its own bytes: an echo of ours goes whole, any
// other bad start only its start byte, and every good frame behind it comes
// out in the same read, in order. A start that claims more bytes than have
// come holds the frames behind it until its extent has arrived or the line
// falls silent.
void TstEstrazione::risincronizzazione_data()
{
    QTest::addColumn<QByteArray>("arrivati");       // one read
    QTest::addColumn<QByteArrayList>("presi");      // taken from it at once
    QTest::addColumn<QByteArray>("resto");          // left waiting
    QTest::addColumn<QByteArrayList>("inSilenzio"); // taken once the line is silent
    QTest::addColumn<QByteArray>("restoFinale");

    const QByteArrayList trenta = vivi(1, 30);
    const QByteArrayList nessuno;
    QTest::newRow("changed data byte, 30 frames behind")
        << conByte(vivo(0), 9, 0x7F) + trenta.join() << trenta << QByteArray() << nessuno << QByteArray();
    QTest::newRow("wrong end byte, 30 frames behind")
        << conByte(vivo(0), 20, 0x13) + trenta.join() << trenta << QByteArray() << nessuno << QByteArray();
    QTest::newRow("echo of our R 00A0, the answer behind it")
        << EcoR + Lettura + vivo(1) << QByteArrayList{Lettura, vivo(1)} << QByteArray() << nessuno << QByteArray();
    QTest::newRow("30 bad checksums, the answer behind them")
        << conChecksumErrato(Accettato).repeated(30) + Accettato << QByteArrayList{Accettato} << QByteArray()
        << nessuno << QByteArray();
    QTest::newRow("echo with a wrong checksum: its start byte goes")
        << conChecksumErrato(EcoR) + Accettato << QByteArrayList{Accettato} << QByteArray() << nessuno
        << QByteArray();
    QTest::newRow("frame that lost a byte: the next frame's start still counts")
        << QByteArray(vivo(0)).remove(10, 1) + vivo(1) + vivo(2) << vivi(1, 2) << QByteArray() << nessuno
        << QByteArray();
    QTest::newRow("length byte damaged down")
        << conByte(vivo(0), 1, 0x8A) + vivo(1) << vivi(1, 1) << QByteArray() << nessuno << QByteArray();
    QTest::newRow("length byte damaged up, its extent has arrived")
        << conByte(vivo(0), 1, 0xFF) + vivi(1, 6).join() << vivi(1, 6) << QByteArray() << nessuno << QByteArray();
    QTest::newRow("length byte damaged up, frames behind it held until silence")
        << conByte(vivo(0), 1, 0xFF) + vivi(1, 3).join() << nessuno << conByte(vivo(0), 1, 0xFF) + vivi(1, 3).join()
        << vivi(1, 3) << QByteArray();
    const QByteArray falsoInizio = conChecksumErrato(CreoMessaggio(Esa("72 02 FF F1 3A 00"), 0));
    QTest::newRow("false start inside a damaged frame, held until silence")
        << falsoInizio + Accettato + vivo(1) << nessuno << falsoInizio.mid(5) + Accettato + vivo(1)
        << QByteArrayList{Accettato, vivo(1)} << QByteArray();
    QTest::newRow("damaged frame, the answer not whole yet")
        << conByte(vivo(0), 9, 0x7F) + Lettura.left(5) << nessuno << Lettura.left(5) << nessuno << Lettura.left(5);
    QTest::newRow("echo not whole yet waits")
        << EcoR.left(6) << nessuno << EcoR.left(6) << nessuno << EcoR.left(6);
    QTest::newRow("frame not whole yet is kept at silence")
        << vivo(1).left(15) << nessuno << vivo(1).left(15) << nessuno << vivo(1).left(15);
    const QByteArray contenitore = CreoMessaggio(Esa("72") + Accettato, 0);
    QTest::newRow("a whole frame in a good frame's data is data")
        << contenitore << QByteArrayList{contenitore} << QByteArray() << nessuno << QByteArray();
}

void TstEstrazione::risincronizzazione()
{
    QFETCH(QByteArray, arrivati);
    QFETCH(QByteArrayList, presi);
    QFETCH(QByteArray, resto);
    QFETCH(QByteArrayList, inSilenzio);
    QFETCH(QByteArray, restoFinale);
    QByteArray buffer, flusso;
    QCOMPARE(evento(buffer, arrivati, Linea::Attiva, &flusso), presi);
    QCOMPARE(buffer.toHex(' '), resto.toHex(' '));
    QVERIFY(buffer.size() <= MassimoBufferRicezione);
    QCOMPARE(evento(buffer, {}, Linea::Silenziosa, &flusso), inSilenzio);
    QCOMPARE(buffer.toHex(' '), restoFinale.toHex(' '));
    // Every byte from the ECU is accounted for, in order: a damaged frame
    // among them is reported dropped, never lost without a trace.
    QCOMPARE((flusso + buffer).toHex(' '), dallaCentralina(arrivati).toHex(' '));
}

// Whatever a device sends, the buffer keeps less than one frame's worth of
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

void TstEstrazione::registroTenutoAperto_data()
{
    QTest::addColumn<QString>("cosa");     // what happens to the log between two lines
    QTest::addColumn<bool>("scritta");     // the second line goes in
    QTest::addColumn<QByteArray>("dopo");  // the log's bytes then

    const QByteArray uno = RegistroMessaggi::riga(EcoV), due = RegistroMessaggi::riga(Lettura);
    QTest::newRow("left alone") << "nothing" << true << uno + due;
    QTest::newRow("removed: made again") << "removed" << true << due;
    QTest::newRow("replaced by another file") << "replaced" << true << QByteArray("other\r\n") + due;
    QTest::newRow("replaced by a link") << "link" << false << QByteArray();
    QTest::newRow("given a second name") << "hard link" << false << uno;
    QTest::newRow("made read-only") << "read-only" << false << uno;
}

// The log's file is kept open from line to line, yet each line goes only
// into the plain file that stands at the log's name, as if opened anew: one
// put there meanwhile takes it, a link or a file with a second name does not.
void TstEstrazione::registroTenutoAperto()
{
    QFETCH(QString, cosa);
    QFETCH(bool, scritta);
    QFETCH(QByteArray, dopo);
    CartellaProva dir(false);
    QTemporaryDir altrove;
    const QString log = dir.file("MESSAGGI.TXT"), altro = altrove.filePath("ALTRO.TXT");
    RegistroMessaggi registro(log);
    QVERIFY(registro.scrivo(EcoV));
    if (cosa == "removed" || cosa == "replaced" || cosa == "link")
        QVERIFY(QFile::remove(log));
    if (cosa == "replaced")
        dir.scrivi("MESSAGGI.TXT", "other\r\n");
    if (cosa == "link") {
        QFile f(altro);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QFile::link(altro, log));
    }
    if (cosa == "hard link")
        QCOMPARE(::link(QFile::encodeName(log).constData(), QFile::encodeName(altro).constData()), 0);
    if (cosa == "read-only")
        QVERIFY(QFile::setPermissions(log, QFile::ReadOwner));

    QCOMPARE(registro.scrivo(Lettura), scritta);
    if (cosa == "link")
        QCOMPARE(QFileInfo(altro).size(), 0);
    else
        QCOMPARE(dir.leggi("MESSAGGI.TXT"), dopo);
    if (cosa == "hard link")
        QCOMPARE(QFileInfo(altro).size(), dopo.size());
}

namespace {
// How many descriptors of this process are open on `file`.
int Descrittori(const QString &file)
{
    int n = 0;
    const QString vero = QFileInfo(file).canonicalFilePath();
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        n += !vero.isEmpty() && fd.symLinkTarget() == vero;
    return n;
}
} // namespace

// The link keeps the log's file open while the serial port is open, and
// lets it go with the first line written once the port is closed.
void TstEstrazione::registroApertoConLaPorta()
{
    BancoCollegamento banco;
    QVERIFY(banco.app.Comunic().isOpen());
    const QString log = banco.app.percorso(QStringLiteral("MESSAGGI.TXT"));
    banco.link->ScrivoMessaggi(EcoV);
    banco.link->ScrivoMessaggi(Lettura);
    QCOMPARE(Descrittori(log), 1);
    banco.app.Comunic().close();
    banco.link->ScrivoMessaggi({});
    QCOMPARE(Descrittori(log), 0);
    QCOMPARE(banco.righeRegistro().mid(banco.righeRegistro().size() - 3),
             (QByteArrayList{EcoV.toHex().toUpper(), Lettura.toHex().toUpper(), QByteArray()}));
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
