// The three block transfers against the simulated ECU through the
// pseudo-terminal: software download, map-set writing and reading, with
// refusals, time-outs and the serial port closed before and during a transfer.

#include "BancoCollegamento.h"
#include "RigaS19.h"
#include "archives/ImmagineSoftware.h"
#include "archives/LetturaMappa.h"
#include "archives/ScaricoSoftware.h"
#include "archives/ScritturaMappa.h"
#include "link/Collegamento.h"
#include "link/Messaggio.h"
#include "platform/SerialControl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace BlocchiEsadecimali;

namespace {

enum Tipo { Software, Scrittura, Lettura };

QByteArray casuali(int quanti, quint32 seme)
{
    QRandomGenerator g(seme);
    QByteArray r(quanti, '\0');
    for (char &c : r)
        c = char(g.bounded(256));
    return r;
}

// A software file covering the whole area in lines of 32 bytes, with a
// header and a vector line outside the area.
QByteArray fileSoftware(const QByteArray &dati)
{
    QByteArray f = "S00F000068656C6C6F202020202000003C\r\n";
    for (int i = 0; i < dati.size(); i += 32)
        f += RigaS1(0xC000 + i, dati.mid(i, 32)) + "\r\n";
    f += RigaS1(0xFFFE, QByteArray("\xC0\x00", 2)) + "\r\nS9030000FC\r\n";
    return f;
}

ImmagineEsadecimale mappa(quint32 seme)
{
    ImmagineEsadecimale im(BaseMappa, BlocchiMappa);
    const QByteArray dati = casuali(512, seme);
    for (int n = 1; n <= 8; ++n)
        im.impostoBlocco(n, dati.mid((n - 1) * 64, 64));
    return im;
}

const char *nomeSchermata(Tipo t)
{
    return t == Software ? "ProgSW" : t == Scrittura ? "ProgMappe" : "ReadMappe";
}

// A bench with the waiting screen open and one transfer of the given kind.
struct Prova {
    explicit Prova(Tipo tipo, double scalaTempi = 1.0) : b(false, scalaTempi), tipo(tipo)
    {
        s = b.apro(QLatin1String(nomeSchermata(tipo)));
        Collegamento &c = *b.link;
        switch (tipo) {
        case Software: t = std::make_unique<ScaricoSoftware>(c); break;
        case Scrittura: t = std::make_unique<ScritturaMappa>(c); break;
        case Lettura: t = std::make_unique<LetturaMappa>(c); break;
        }
        QObject::connect(t.get(), &TrasferimentoBlocchi::terminato, [this](const EsitoTrasferimento &e) {
            esito = e;
            ++fini;
        });
        QObject::connect(t.get(), &TrasferimentoBlocchi::avanzamento, [this](int v, int, const QString &testo) {
            valori << v;
            if (!testo.isEmpty())
                ultimoTesto = testo;
        });
        b.app.ecu.IdentificazioneCentralina.Campo3 = "HW REV C 2024 ";
        b.app.ecu.IdentificazioneCentralina.Campo4 = "SN 0004711";
        b.app.ecu.IdentificazioneCentralina.Campo5 = "IT01";
        b.cartella.scrivi("ECU1.S19", fileSoftware(casuali(0x3700, 7)));
        b.cartella.scrivi("M.LVT", mappa(11).testo());
    }

    bool avvio()
    {
        switch (tipo) {
        case Software: return static_cast<ScaricoSoftware &>(*t).avvio(b.cartella.file("ECU1.S19"), s);
        case Scrittura: return static_cast<ScritturaMappa &>(*t).avvio(b.cartella.file("M.LVT"), s);
        case Lettura: return static_cast<LetturaMappa &>(*t).avvio(s);
        }
        return false;
    }

    bool attendoFine(int entroMs = 30000)
    {
        QElapsedTimer tempo;
        tempo.start();
        while (!esito && tempo.elapsed() < entroMs)
            QTest::qWait(5);
        return esito.has_value();
    }

    // Nothing pending, nothing waiting to time out, the screen usable.
    bool aRiposo() const
    {
        return b.app.link.RichiestaInCorso == -1 && !b.app.TimeOutReq.isActive() && s->isEnabled()
               && !QApplication::overrideCursor() && !t->inCorso();
    }

    BancoCollegamento b;
    Tipo tipo;
    SchermataProva *s = nullptr;
    std::unique_ptr<TrasferimentoBlocchi> t;
    std::optional<EsitoTrasferimento> esito;
    int fini = 0;
    QList<int> valori;
    QString ultimoTesto;
};

QByteArray bloccoScritto(const QByteArray &frame)
{
    return SimulatedEcu::payloadOf(frame);
}

} // namespace

class TstTrasferimenti : public QObject {
    Q_OBJECT
private slots:
    void scaricoCompleto();
    void mappaScrittaERiletta();
    void mappaNonValida();
    void softwareNonValido();
    void fileDiLavoroNonScrivibile_data();
    void fileDiLavoroNonScrivibile();
    void guasti_data();
    void guasti();
    void rispostaCorta();
    void tmpCollegatoDuranteLaLettura();
    void portaChiusaPrima_data();
    void portaChiusaPrima();
    void portaPersaDurante_data();
    void portaPersaDurante();
};

void TstTrasferimenti::scaricoCompleto()
{
    Prova p(Software);
    p.b.ecu.setBytes(0xF700, "\x11\x22");
    QSignalSpy fineBlocchi(p.t.get(), SIGNAL(fineBlocchi()));
    QVERIFY(p.avvio());
    QVERIFY(!p.s->isEnabled());
    QVERIFY(p.attendoFine());

    QCOMPARE(p.esito->fine, FineTrasferimento::Completato);
    QCOMPARE(p.esito->testo, p.b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_12"));
    QVERIFY(p.aRiposo());
    QCOMPARE(fineBlocchi.count(), 1);

    // The ECU holds the image, identification included; nothing else changed.
    const LetturaS19 l = LeggoS19(p.b.cartella.leggi("ECU1.S19"), 0xC000, 0xF6FF);
    const ImmagineEsadecimale atteso = ImmagineSoftware(l.record, p.b.app.ecu.IdentificazioneCentralina);
    QCOMPARE(p.b.ecu.bytes(0xC000, 0x3700), atteso.memoria());
    QCOMPARE(p.b.ecu.bytes(0xC040, 28), QByteArray("HW REV C 2024 SN 0004711IT01"));
    QCOMPARE(p.b.ecu.bytes(0xF700, 2), QByteArray("\x11\x22"));
    QCOMPARE(p.b.cartella.leggi("FILESW.TXT"), atteso.testo());

    // 'I', 220 writes of 64 bytes from 0xC000, 'F'.
    const QList<QByteArray> frame = p.b.ecu.receivedFrames();
    QCOMPARE(frame.size(), 222);
    QCOMPARE(frame.first(), Esa("02 87 3A F1 49 FB 03"));
    QCOMPARE(frame.last(), Esa("02 87 3A F1 46 F8 03"));
    for (int n = 1; n <= 220; ++n) {
        const QByteArray w = bloccoScritto(frame[n]);
        QCOMPARE(frame[n].size(), 74);
        QCOMPARE(w.left(4), QByteArray("W") + CreoIndirizzo(0xC000 + 64 * (n - 1)) + char(64));
    }
    QCOMPARE(p.b.ecu.programmingWrites(), 220);
    QVERIFY(!p.b.ecu.programming());
    // The progress ran from 0 to 220 and named the last block.
    QCOMPARE(p.valori.first(), 0);
    QCOMPARE(p.valori.last(), 220);
    QCOMPARE(p.ultimoTesto, p.b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_11").trimmed() + " 220");
    QVERIFY(p.b.app.chiaviMancanti.isEmpty());
}

void TstTrasferimenti::mappaScrittaERiletta()
{
    Prova w(Scrittura);
    w.b.ecu.setBytes(0xC0FF, "\x5A");
    w.b.ecu.setBytes(0xC300, "\xA5");
    QVERIFY(w.avvio());
    QVERIFY(w.attendoFine());
    QCOMPARE(w.esito->fine, FineTrasferimento::Completato);
    QCOMPARE(w.esito->testo, w.b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_15"));
    QVERIFY(w.aRiposo());
    QCOMPARE(w.b.ecu.bytes(0xC100, 512), mappa(11).memoria());
    QCOMPARE(w.b.ecu.bytes(0xC0FF, 1), QByteArray("\x5A"));
    QCOMPARE(w.b.ecu.bytes(0xC300, 1), QByteArray("\xA5"));
    const QList<QByteArray> frame = w.b.ecu.receivedFrames();
    QCOMPARE(frame.size(), 8);
    QCOMPARE(frame.first().left(8), Esa("02 CA 3A F1 57 C1 00 40"));
    QCOMPARE(frame.last().left(8), Esa("02 CA 3A F1 57 C2 C0 40"));
    QCOMPARE(w.valori, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // The same ECU memory read back by a map read in a second program.
    Prova r(Lettura);
    r.b.ecu.setBytes(0xC100, w.b.ecu.bytes(0xC100, 512));
    r.b.cartella.scrivi("VTMAPPA.TMP", "left over from an earlier read");
    QVERIFY(r.avvio());
    QVERIFY(r.attendoFine());
    QCOMPARE(r.esito->fine, FineTrasferimento::Completato);
    QVERIFY(r.aRiposo());
    auto &lettura = static_cast<LetturaMappa &>(*r.t);
    QVERIFY(lettura.completa());
    QCOMPARE(lettura.immagine(), mappa(11));
    QCOMPARE(r.b.cartella.leggi("VTMAPPA.TMP"), mappa(11).testo());
    QCOMPARE(r.valori, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    const QList<QByteArray> letture = r.b.ecu.receivedFrames();
    QCOMPARE(letture.size(), 8);
    for (int n = 0; n < 8; ++n)
        QCOMPARE(SimulatedEcu::payloadOf(letture[n]), QByteArray("R") + CreoIndirizzo(0xC100 + 64 * n) + char(64));

    // Stored as a map-set file identical to the one written; a second store
    // replaces it whole.
    const QString destinazione = r.b.cartella.file("MAPPATURE/LPG/Brand/Model/X.LVT");
    QVERIFY(lettura.salvo(destinazione));
    QCOMPARE(r.b.cartella.leggi("MAPPATURE/LPG/Brand/Model/X.LVT"), w.b.cartella.leggi("M.LVT"));
    QVERIFY(!QFile::exists(r.b.cartella.file("VTMAPPA.TMP")));
    r.b.ecu.setBytes(0xC100, mappa(12).memoria());
    r.esito.reset();
    QVERIFY(lettura.avvio(r.s));
    QVERIFY(r.attendoFine());
    QVERIFY(lettura.salvo(destinazione));
    QCOMPARE(r.b.cartella.leggi("MAPPATURE/LPG/Brand/Model/X.LVT"), mappa(12).testo());
    QCOMPARE(QDir(r.b.cartella.file("MAPPATURE/LPG/Brand/Model")).entryList(QDir::Files), QStringList{"X.LVT"});
}

void TstTrasferimenti::mappaNonValida()
{
    Prova p(Scrittura);
    // Nine records would write past the map area: refused before anything goes out.
    p.b.cartella.scrivi("M.LVT", mappa(1).testo() + mappa(1).testo().left(130));
    QVERIFY(!p.avvio());
    QCOMPARE(p.esito->fine, FineTrasferimento::FileNonValido);
    QCOMPARE(p.esito->testo, p.b.app.LeggoTestoLingua("PROGRAMMAZIONE", "MAPPA_NON_VALIDA"));
    QVERIFY(p.aRiposo());
    QTest::qWait(50);
    QVERIFY(p.b.ecu.receivedBytes().isEmpty());
}

void TstTrasferimenti::softwareNonValido()
{
    Prova p(Software);
    QList<QByteArray> righe = fileSoftware(casuali(0x400, 3)).split('\n');
    righe[6][10] = 'x'; // a data digit of line 7
    p.b.cartella.scrivi("ECU1.S19", righe.join('\n'));
    QVERIFY(!p.avvio());
    QCOMPARE(p.esito->fine, FineTrasferimento::FileNonValido);
    QCOMPARE(p.esito->testo, p.b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_9") + " "
                                 + p.b.app.LeggoTestoLingua("PROGRAMMAZIONE", "S19_SINTASSI").arg(7));
    QVERIFY(p.esito->testo.contains("7"));
    QVERIFY(p.aRiposo());
    QVERIFY(!QFile::exists(p.b.cartella.file("FILESW.TXT")));
    QTest::qWait(50);
    QVERIFY(p.b.ecu.receivedBytes().isEmpty());
}

// The program folder's work file of a transfer (the software image
// "FILESW.TXT", the blocks read "VTMAPPA.TMP") read-only, whoever runs the
// program, or a link (to a file elsewhere, or to nothing): nothing is sent,
// the file stays as it is, nothing is written where a link leads, and the
// refusal names the file (for the download: not as a fault of the software
// file).
void TstTrasferimenti::fileDiLavoroNonScrivibile_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("cosa"); // "read-only", "link", "dangling link"
    for (const Tipo tipo : {Software, Lettura})
        for (const char *cosa : {"read-only", "link", "dangling link"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(tipo == Software ? "FILESW.TXT" : "VTMAPPA.TMP",
                                                                  cosa)))
                << int(tipo) << cosa;
}

void TstTrasferimenti::fileDiLavoroNonScrivibile()
{
    QFETCH(int, tipo);
    QFETCH(QString, cosa);
    Prova p{Tipo(tipo)};
    const QString nome = tipo == Software ? "FILESW.TXT" : "VTMAPPA.TMP", file = p.b.cartella.file(nome);
    QTemporaryDir altrove;
    const QString meta = altrove.filePath("ALTRO.TXT");
    {
        QFile f(meta);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("elsewhere") == 9);
    }
    if (cosa == "read-only") {
        p.b.cartella.scrivi(nome, "old");
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else {
        QVERIFY(QFile::link(cosa == "link" ? meta : altrove.filePath("NUOVO.TXT"), file));
    }

    QVERIFY(!p.avvio());
    QCOMPARE(p.esito->fine, FineTrasferimento::ErroreFile);
    const QString motivo = file + (cosa == "read-only" ? " is read-only" : " is a link");
    const QString testa = tipo == Software ? p.b.app.LeggoTestoLingua("SEGNALAZIONI", "IMMAGINE_NON_SCRITTA")
                                           : p.b.app.LeggoTestoLingua("ReadMappe", "SEGNALAZIONE1.2");
    QVERIFY2(p.esito->testo.startsWith(testa + u'\n') && p.esito->testo.contains(motivo), qPrintable(p.esito->testo));
    QVERIFY(!p.esito->testo.contains(p.b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_9")));
    QVERIFY(p.aRiposo());
    QCOMPARE(QFileInfo(file).isSymLink(), cosa != "read-only");
    QFile f(cosa == "read-only" ? file : meta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray(cosa == "read-only" ? "old" : "elsewhere"));
    QCOMPARE(QDir(altrove.path()).entryList(QDir::Files), QStringList{"ALTRO.TXT"});
    QTest::qWait(50);
    QVERIFY(p.b.ecu.receivedBytes().isEmpty());
}

// A refusal or a missing reply at a block in the middle: the transfer stops
// there, the waiting screen shows why and is usable again.
void TstTrasferimenti::guasti_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("rifiuto");
    QTest::addColumn<QByteArray>("lettera");
    QTest::addColumn<int>("dopo");        // frames of that letter answered first
    QTest::addColumn<int>("inviati");     // frames the ECU received in all
    QTest::addColumn<int>("blocchi");     // blocks written into the ECU, or read
    QTest::addColumn<QString>("chiave");  // SEGNALAZIONI key of a time-out

    QTest::newRow("download, 'I' refused") << int(Software) << true << QByteArray("I") << 0 << 1 << 0 << "";
    QTest::newRow("download, block 5 refused") << int(Software) << true << QByteArray("W") << 4 << 6 << 4 << "";
    QTest::newRow("download, block 100 unanswered") << int(Software) << false << QByteArray("W") << 99 << 101 << 99
                                                    << "SEGNALAZIONE_10";
    QTest::newRow("download, 'F' unanswered") << int(Software) << false << QByteArray("F") << 0 << 222 << 220
                                              << "SEGNALAZIONE_10";
    QTest::newRow("map write, block 5 refused") << int(Scrittura) << true << QByteArray("W") << 4 << 5 << 4 << "";
    QTest::newRow("map write, block 3 unanswered") << int(Scrittura) << false << QByteArray("W") << 2 << 3 << 2
                                                   << "SEGNALAZIONE_14";
    QTest::newRow("map read, block 4 refused") << int(Lettura) << true << QByteArray("R") << 3 << 4 << 3 << "";
    QTest::newRow("map read, block 6 unanswered") << int(Lettura) << false << QByteArray("R") << 5 << 6 << 5
                                                  << "SEGNALAZIONE_14";
}

void TstTrasferimenti::guasti()
{
    QFETCH(int, tipo);
    QFETCH(bool, rifiuto);
    QFETCH(QByteArray, lettera);
    QFETCH(int, dopo);
    QFETCH(int, inviati);
    QFETCH(int, blocchi);
    QFETCH(QString, chiave);

    Prova p(Tipo(tipo), 0.05);
    if (rifiuto)
        p.b.ecu.setRefusal(0x04, 1, lettera, dopo);
    else
        p.b.ecu.setNoAnswer(1, lettera, dopo);
    QVERIFY(p.avvio());
    QVERIFY(p.attendoFine());

    const QString testo = rifiuto ? "04H " + p.b.app.LeggoTestoLingua("ERRORI", "ERR_04")
                                  : p.b.app.LeggoTestoLingua("SEGNALAZIONI", chiave);
    QCOMPARE(p.esito->fine, rifiuto ? FineTrasferimento::Rifiutato : FineTrasferimento::TimeOut);
    QCOMPARE(p.esito->testo, testo);
    QCOMPARE(p.s->testo("Segnalazione1"), testo);
    QVERIFY(p.aRiposo());
    QTest::qWait(100); // nothing more goes out
    QCOMPARE(p.b.ecu.receivedFrames().size(), inviati);
    QCOMPARE(p.fini, 1);

    switch (Tipo(tipo)) {
    case Software: {
        const QByteArray immagine = static_cast<ScaricoSoftware &>(*p.t).immagine().memoria();
        QCOMPARE(p.b.ecu.bytes(0xC000, 64 * blocchi), immagine.left(64 * blocchi));
        QCOMPARE(p.b.ecu.bytes(0xC000 + 64 * blocchi, 64), QByteArray(64, '\0'));
        break;
    }
    case Scrittura:
        QCOMPARE(p.b.ecu.bytes(0xC100, 64 * blocchi), mappa(11).memoria().left(64 * blocchi));
        QCOMPARE(p.b.ecu.bytes(0xC100 + 64 * blocchi, 64), QByteArray(64, '\0'));
        break;
    case Lettura:
        // The blocks received so far are in the temporary file.
        QCOMPARE(p.b.cartella.leggi("VTMAPPA.TMP").size(), 130 * blocchi);
        QVERIFY(!static_cast<LetturaMappa &>(*p.t).completa());
        break;
    }
}

// A map block shorter than 64 bytes is not stored: the read ends as a
// time-out shortly after, and neither the temporary file nor a later store
// takes anything from it.
void TstTrasferimenti::rispostaCorta()
{
    Prova p(Lettura, 0.05);
    p.b.ecu.setNoAnswer(1, "R", 2);
    QObject::connect(&p.b.ecu, &SimulatedEcu::frameReceived, [&p] {
        if (p.b.ecu.receivedFrames().size() == 3)
            p.b.ecu.sendFrame(QByteArray("r") + QByteArray(63, '\x11'));
    });
    QVERIFY(p.avvio());
    QVERIFY(p.attendoFine());
    QCOMPARE(p.esito->fine, FineTrasferimento::TimeOut);
    QCOMPARE(p.s->testo("Segnalazione1"), p.b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_14"));
    QVERIFY(p.aRiposo());
    QCOMPARE(p.b.cartella.leggi("VTMAPPA.TMP").size(), 2 * 130);
    auto &lettura = static_cast<LetturaMappa &>(*p.t);
    QVERIFY(!lettura.salvo(p.b.cartella.file("X.LVT")));
    QVERIFY(!QFile::exists(p.b.cartella.file("X.LVT")));
}

// The temporary file of a map read exchanged for a link to a file elsewhere
// while the ECU answers: the read ends at once with a message that names the
// file (the ECU did answer: no time-out is reported), and nothing reaches
// the file elsewhere.
void TstTrasferimenti::tmpCollegatoDuranteLaLettura()
{
    Prova p(Lettura, 0.05);
    QTemporaryDir altrove;
    const QString meta = altrove.filePath("ALTRO.TXT");
    {
        QFile f(meta);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("elsewhere") == 9);
    }
    const QString tmp = p.b.cartella.file("VTMAPPA.TMP");
    QObject::connect(&p.b.ecu, &SimulatedEcu::frameReceived, [&] {
        if (p.b.ecu.receivedFrames().size() == 3) {
            QVERIFY(QFile::remove(tmp));
            QVERIFY(QFile::link(meta, tmp));
        }
    });
    QVERIFY(p.avvio());
    QVERIFY(p.attendoFine());
    QCOMPARE(p.esito->fine, FineTrasferimento::ErroreFile);
    QVERIFY2(p.esito->testo.contains(tmp + " is a link"), qPrintable(p.esito->testo));
    QVERIFY(!p.esito->testo.contains(p.b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_14")));
    QVERIFY(p.aRiposo());
    QFile f(meta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("elsewhere"));
}

void TstTrasferimenti::portaChiusaPrima_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("sezione");
    QTest::addColumn<QString>("chiave");
    QTest::newRow("download") << int(Software) << "SEGNALAZIONI" << "SEGNALAZIONE_3";
    QTest::newRow("map write") << int(Scrittura) << "ProgMappe" << "SEGNALAZIONE1.2";
    QTest::newRow("map read") << int(Lettura) << "ReadMappe" << "SEGNALAZIONE1.2";
}

void TstTrasferimenti::portaChiusaPrima()
{
    QFETCH(int, tipo);
    QFETCH(QString, sezione);
    QFETCH(QString, chiave);
    Prova p{Tipo(tipo)};
    p.b.app.Comunic().close();
    QVERIFY(!p.avvio());
    QCOMPARE(p.esito->fine, FineTrasferimento::PortaChiusa);
    QCOMPARE(p.esito->testo, p.b.app.LeggoTestoLingua(sezione, chiave));
    QVERIFY(!p.esito->testo.isEmpty());
    QVERIFY(p.aRiposo());
    QTest::qWait(50);
    QVERIFY(p.b.ecu.receivedBytes().isEmpty());
}

// The device vanishes while a transfer runs: the end is told at once, not by
// the time-out, and nothing stays pending.
void TstTrasferimenti::portaPersaDurante_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("dopo"); // frames received before the device vanishes
    QTest::newRow("download") << int(Software) << 10;
    QTest::newRow("map write") << int(Scrittura) << 3;
    QTest::newRow("map read") << int(Lettura) << 3;
}

void TstTrasferimenti::portaPersaDurante()
{
    QFETCH(int, tipo);
    QFETCH(int, dopo);
    Prova p{Tipo(tipo)};
    QObject::connect(&p.b.ecu, &SimulatedEcu::frameReceived, [&p, dopo] {
        if (p.b.ecu.receivedFrames().size() == dopo)
            p.b.ecu.vanish();
    });
    QVERIFY(p.avvio());
    QVERIFY(p.attendoFine(20000));
    QCOMPARE(p.esito->fine, FineTrasferimento::PortaChiusa);
    QVERIFY(p.aRiposo());
    QVERIFY(!p.b.app.Comunic().isOpen());
    QCOMPARE(p.fini, 1);
}

QTEST_MAIN(TstTrasferimenti)
#include "tst_trasferimenti.moc"
