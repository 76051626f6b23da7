// End to end through the pseudo-terminal and the simulated ECU: the
// identification batch, the decoding of the live frames that follow,
// restricted mode and the loss of the link.

#include "BancoCollegamento.h"
#include "core/VORNTellan.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Conversioni.h"
#include "link/DatiCentralina.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

namespace {
// The identification batch as the ECU must see it.
const QByteArrayList SequenzaAttesa = {
    Esa("02 87 3A F1 56 08 03"),
    Esa("02 8A 3A F1 52 C1 12 02 DC 03"),
    Esa("02 8A 3A F1 52 C1 10 02 DA 03"),
    Esa("02 8A 3A F1 52 01 08 01 11 03"),
    Esa("02 8A 3A F1 52 01 09 01 12 03"),
};
}

class TstIdentificazione : public QObject {
    Q_OBJECT
private slots:
    void sequenzaDallaTabella();
    void identificazioneCompleta();
    void datiDopoIdentificazione_data();
    void datiDopoIdentificazione();
    void presenzaTps_data();
    void presenzaTps();
    void versioneFuoriTurno();
    void versioneSenzaLetture();
    void rispostaMancante();
    void modoLimitato();
    void silenzio();
};

void TstIdentificazione::sequenzaDallaTabella()
{
    TabellaParametri t;
    InizializzoParametri(t);
    QByteArray attesa;
    for (const QByteArray &m : SequenzaAttesa)
        attesa += m;
    QCOMPARE(SequenzaIdentificazione(t).toHex(' '), attesa.toHex(' '));
    QVERIFY(VerificoTabella(TabellaIdentificazione(), t).isEmpty());
}

void TstIdentificazione::identificazioneCompleta()
{
    BancoCollegamento b;
    b.ecu.setIdentificationFields("CENTR-01", "SW 2.10", "HARDWARE B", "SN 123456", "IT");
    b.ecu.setValue(0x0108, 1, 0x00); // TipoSensoreTps
    b.ecu.setValue(0x0109, 1, 0xFF); // AutoadattamentoTps
    b.ecu.setValue(0xC112, 2, 0x0300);
    b.ecu.setValue(0xC110, 2, 0x0010);
    b.ecu.setNoAnswer(SimulatedEcu::Sempre); // hold the replies back for a look at the request

    b.ecu.sendLiveFrame();
    QTRY_COMPARE(b.ecu.receivedFrames().size(), 1);
    QCOMPARE(b.ecu.receivedFrames().first(), SequenzaAttesa.first());
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(Codice::Identificazione));
    QCOMPARE(b.app.link.IndiceRisposta, qint16(0));
    QVERIFY(!b.finestra->isEnabled());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(b.app.TimeOutReq.interval(), 5000);
    QVERIFY(b.app.TimeOutReq.isActive());
    // While identifying, live frames are ignored.
    b.ecu.sendLiveFrame();
    QTest::qWait(50);
    QCOMPARE(b.ecu.receivedFrames().size(), 1);

    b.ecu.setNoAnswer(0);
    b.ecu.sendFrame(QByteArray(1, Risposta::RispostaVersione) + b.ecu.identification());
    QTRY_VERIFY(!b.app.ecu.CentralinaDaIdentificare);
    QCOMPARE(b.ecu.receivedFrames(), SequenzaAttesa);

    const Identificazione &id = b.app.ecu.IdentificazioneCentralina;
    QCOMPARE(id.Campo1, QByteArray("CENTR-01  "));
    QCOMPARE(id.Campo2, QByteArray("SW 2.10   "));
    QCOMPARE(id.Campo3, QByteArray("HARDWARE B    "));
    QCOMPARE(id.Campo4, QByteArray("SN 123456 "));
    QCOMPARE(id.Campo5, QByteArray("IT  "));
    const auto &d = b.app.parametri.DescrParametri;
    const auto &v = b.app.parametri.ValoriParametri;
    QCOMPARE(d.LimiteTpsSuperiore.Massimo, 191.0);
    QCOMPARE(d.LimiteTpsInferiore.Minimo, 4.0);
    QCOMPARE(v.TipoSensoreTps.Letto, 0.0);
    QCOMPARE(v.AutoadattamentoTps.Letto, 1.0);
    QCOMPARE(v.AutoadattamentoTps.Modificato, 0.0); // the value read only
    QVERIFY(b.app.ecu.TpsPresente);
    QVERIFY(b.finestra->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QCOMPARE(b.app.link.IndiceRisposta, qint16(-1));
    QVERIFY(!b.app.TimeOutReq.isActive());
    QVERIFY(!b.app.TimeOutDati.isActive()); // started by the first decoded frame
    QVERIFY(!b.app.ecu.DatiValidi);
    // The log: the five requests and their replies in turn, then the batch's empty line.
    const QByteArrayList registro = b.righeRegistroSenzaDati();
    QCOMPARE(registro.size(), 11);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(registro[2 * i], SequenzaAttesa[i].toHex().toUpper());
    QCOMPARE(registro.last(), QByteArray());
}

void TstIdentificazione::datiDopoIdentificazione_data()
{
    QTest::addColumn<QByteArray>("dati");     // the 14 bytes after 'd'
    QTest::addColumn<QList<double>>("attesi"); // channels 1 .. 11

    QTest::newRow("idle")
        << Esa("00 0320 0066 01C2 78 00 01 00 00 00 00")
        << QList<double>{0, 800, Converto1023In255(0x66), Converto1023In255(0x1C2), 120, 0, 1, 0, 0, 0, 0};
    QTest::newRow("0-5 V probe")
        << Esa("00 0BB8 03FF 0123 40 01 02 03 01 01 01")
        << QList<double>{0, 3000, 255, 0x123, 0x40, 1, 2, 3, 1, 1, 1};
    QTest::newRow("calibration status")
        << Esa("DE 0000 0000 0000 00 00 05 00 00 00 00")
        << QList<double>{222, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0};
}

void TstIdentificazione::datiDopoIdentificazione()
{
    QFETCH(QByteArray, dati);
    QFETCH(QList<double>, attesi);
    BancoCollegamento b;
    QVERIFY(b.identifico());
    b.ecu.setRawLiveData(dati);
    b.ecu.sendLiveFrame();
    QTRY_VERIFY(b.app.ecu.DatiValidi);
    for (int k = 1; k <= 11; ++k)
        QVERIFY2(qFuzzyCompare(1 + b.app.ecu.DatiCentralina[0].Valori[k], 1 + attesi[k - 1]),
                 qPrintable(QString::number(k)));
    QCOMPARE(b.app.ecu.CentralinaInNormale, attesi[0] == 0);
    QVERIFY(b.app.TimeOutDati.isActive());
    QCOMPARE(b.finestra->Segnalazione()->text(), "64" + QString(dati.toHex().toUpper()));
}

void TstIdentificazione::presenzaTps_data()
{
    QTest::addColumn<int>("superiore");
    QTest::addColumn<int>("inferiore");
    QTest::addColumn<bool>("presente");
    QTest::newRow("both 0x03FF") << 0x3FF << 0x3FF << false;
    QTest::newRow("0x03FE still 255") << 0x3FE << 0x3FF << false;
    QTest::newRow("upper 0x0300") << 0x300 << 0x3FF << true;
    QTest::newRow("lower 0x0300") << 0x3FF << 0x300 << true;
}

void TstIdentificazione::presenzaTps()
{
    QFETCH(int, superiore);
    QFETCH(int, inferiore);
    QFETCH(bool, presente);
    BancoCollegamento b(false);
    b.app.ecu.TpsPresente = !presente;
    b.ecu.setValue(0xC112, 2, quint32(superiore));
    b.ecu.setValue(0xC110, 2, quint32(inferiore));
    QVERIFY(b.identifico());
    QCOMPARE(b.app.ecu.TpsPresente, presente);
}

void TstIdentificazione::versioneFuoriTurno()
{
    BancoCollegamento b(false);
    const Identificazione prima = b.app.ecu.IdentificazioneCentralina;
    b.app.link.RichiestaInCorso = Codice::IdentificazioneLetture;
    b.link->Smisto(QByteArray(1, Risposta::RispostaVersione) + QByteArray(48, 'X'));
    QCOMPARE(b.app.ecu.IdentificazioneCentralina.Campo1, prima.Campo1);
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(Codice::IdentificazioneLetture));
}

void TstIdentificazione::versioneSenzaLetture()
{
    // A 'v' with nothing left in the queue identifies the ECU at once; a short
    // text is padded with blanks.
    BancoCollegamento b;
    b.app.link.RichiestaInCorso = Codice::Identificazione;
    b.finestra->setEnabled(false);
    b.link->Smisto(QByteArray(1, Risposta::RispostaVersione) + "ABC");
    QVERIFY(!b.app.ecu.CentralinaDaIdentificare);
    QCOMPARE(b.app.ecu.IdentificazioneCentralina.Campo1, QByteArray("ABC       "));
    QCOMPARE(b.app.ecu.IdentificazioneCentralina.Campo5, QByteArray("    "));
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QVERIFY(b.finestra->isEnabled());
}

void TstIdentificazione::rispostaMancante()
{
    // A read that is never answered: the time-out ends the batch without a
    // message; the next live frame starts it again.
    BancoCollegamento b(true, 0.02);
    b.ecu.setNoAnswer(1, "R");
    b.ecu.sendLiveFrame();
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(Codice::IdentificazioneLetture));
    QCOMPARE(b.app.TimeOutReq.interval(), 100);
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QVERIFY(b.finestra->isEnabled());
    QVERIFY(b.finestra->Segnalazione1()->text().isEmpty());
    QVERIFY(b.app.ecu.CentralinaDaIdentificare);
    QVERIFY(b.identifico());
}

void TstIdentificazione::modoLimitato()
{
    BancoCollegamento b;
    QVERIFY(b.identifico());
    b.ecu.sendLiveFrame();
    QTRY_VERIFY(b.app.TimeOutDati.isActive());
    b.ecu.sendFrame(QByteArray(1, Risposta::RispostaModoLimitato));
    QTRY_VERIFY(b.app.ecu.ModoLimitato);
    QVERIFY(!b.app.TimeOutDati.isActive());
    QVERIFY(!b.app.ecu.CentralinaDaIdentificare);
}

void TstIdentificazione::silenzio()
{
    // 2000 ms without live data: the ECU counts as not identified again.
    BancoCollegamento b;
    QVERIFY(b.identifico());
    // Timed from before the frame goes out: the watchdog starts when the
    // frame arrives, which the polling below may notice much later on a busy
    // machine. A coarse timer may fire up to 5 % early.
    QElapsedTimer t;
    t.start();
    b.ecu.sendLiveFrame();
    QTRY_VERIFY(b.app.ecu.DatiValidi);
    QTRY_VERIFY_WITH_TIMEOUT(b.app.ecu.CentralinaDaIdentificare, 60000);
    QVERIFY2(t.elapsed() >= 1900, qPrintable(QString::number(t.elapsed())));
    // The next frame starts a new identification.
    b.ecu.clearReceived();
    b.ecu.sendLiveFrame();
    QTRY_VERIFY(!b.ecu.receivedFrames().isEmpty());
    QCOMPARE(b.ecu.receivedFrames().first(), SequenzaAttesa.first());
}

QTEST_MAIN(TstIdentificazione)
#include "tst_identificazione.moc"
