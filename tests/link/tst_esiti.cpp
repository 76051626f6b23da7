// Acknowledgements, refusals and request time-outs, each reported on the
// waiting screen that the pending code's range names.

#include "BancoCollegamento.h"
#include "FrameGuasti.h"
#include "Trattenuta.h"
#include "core/VORNTellan.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Controlli.h"
#include "link/Conversioni.h"
#include "link/Messaggio.h"
#include "link/RicevoEsito.h"
#include "platform/SerialControl.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A reply payload: the letter Risposta::RispostaEsito and one status byte. The tests treat 0xFF as
// accepted and 0x02, 0x03 or 0x05 as a refusal.
QByteArray esito(quint8 stato)
{
    return QByteArray(1, Risposta::RispostaEsito) + char(stato);
}

// One complete write frame through CreoMessaggio: the write command, the address from
// CreoIndirizzo, a length of 2 and the value in two bytes. Each frame is 12 bytes long, which
// scritturaDiTreMessaggi's coda.left(12) relies on.
QByteArray scrittura(int indirizzo, int valore)
{
    return CreoMessaggio(QByteArray(1, Comando::RichiestaScrittura) + CreoIndirizzo(indirizzo) + char(2)
                         + ConvertoNumeroInBytes(valore, 2));
}

// Where a report may appear, and the state it leaves.
struct Stato {
    // These hold the text of the waiting screen's two labels and of the main window's
    // Segnalazione1.
    QString segnalazione, segnalazione1, principale1;
    bool abilitata = false, principaleAbilitata = false;
    // The button defaults are what a row with no screen expects: true for Esci, EsciTar, the apply
    // buttons and the bar, and false for Esci_Out.
    bool esci = true, esciOut = false, applica = true, esciTar = true, barra = true;
};

// Fills Stato from the main window and, when one is given, from the screen. A button counts as
// offered only when it is visible to the screen and enabled. The apply flag needs Applica,
// Memorizza and Ripristina all enabled, while EsciTar and the bar count on visibility alone.
Stato leggo(BancoCollegamento &b, SchermataProva *s)
{
    Stato r;
    r.principale1 = b.finestra->Segnalazione1()->text();
    r.principaleAbilitata = b.finestra->isEnabled();
    if (s) {
        r.segnalazione = s->testo("Segnalazione");
        r.segnalazione1 = s->testo("Segnalazione1");
        r.abilitata = s->isEnabled();
        r.esci = s->pulsante("Esci")->isVisibleTo(s) && s->pulsante("Esci")->isEnabled();
        r.esciOut = s->pulsante("Esci_Out")->isVisibleTo(s) && s->pulsante("Esci_Out")->isEnabled();
        r.applica = s->pulsante("Applica")->isEnabled() && s->pulsante("Memorizza")->isEnabled()
                    && s->pulsante("Ripristina")->isEnabled();
        r.esciTar = s->pulsante("EsciTar")->isVisibleTo(s);
        r.barra = s->findChild<QProgressBar *>("BarraPercentuale")->isVisibleTo(s);
    }
    return r;
}

// A screen waiting under a code: disabled, its main window disabled too when
// the code's range is the main window's.
SchermataProva *inAttesa(BancoCollegamento &b, qint16 codice)
{
    // The code's range picks the screen. With no range, or a range without a screen, the main
    // window is disabled instead, as rows -1 and 65 use.
    const IntervalloCodici *r = CodiciRichiesta::intervallo(codice);
    SchermataProva *s = nullptr;
    if (r && r->schermata) {
        s = b.apro(QLatin1String(r->schermata));
        s->etichetta("Segnalazione")->setText("waiting");
        s->setEnabled(false);
    } else {
        b.finestra->setEnabled(false);
    }
    // The marks "old" and "waiting" let a test tell which label a report overwrote.
    b.finestra->Segnalazione1()->setText("old");
    b.app.link.RichiestaInCorso = codice;
    // A 60 s time-out stays quiet through a test unless the test shortens it.
    b.app.TimeOutReq.setInterval(60000);
    b.app.TimeOutReq.start();
    return s;
}

} // namespace

class TstEsiti : public QObject {
    Q_OBJECT
private slots:
    void testoRifiuto_data();
    void testoRifiuto();
    void rifiuto_data();
    void rifiuto();
    void timeOut_data();
    void timeOut();
    void schermataChiusa_data();
    void schermataChiusa();
    void scritturaDiTreMessaggi();
    void scritturaDiUscita();
    void rifiutoDalSimulatore();
    void accettatoSenzaRichiesta();
    void esitoSenzaStato();
    void continuazioneRegistrata();
    void modoTaratura();
    void avvioConPortaChiusa();
    void rispostaGiaArrivata_data();
    void rispostaGiaArrivata();
};

// Statuses 0x01, 0x03 and 0x07 have texts of their own; 0x00, 0x08 and 0xA5 all fall back to
// ERR_99.
void TstEsiti::testoRifiuto_data()
{
    QTest::addColumn<int>("stato");
    QTest::addColumn<QString>("cifre");
    QTest::addColumn<QString>("chiave");
    QTest::newRow("0x00") << 0x00 << "00" << "ERR_99";
    QTest::newRow("0x01") << 0x01 << "01" << "ERR_01";
    QTest::newRow("0x03") << 0x03 << "03" << "ERR_03";
    QTest::newRow("0x07") << 0x07 << "07" << "ERR_07";
    QTest::newRow("0x08") << 0x08 << "08" << "ERR_99";
    QTest::newRow("0xA5") << 0xA5 << "A5" << "ERR_99";
}

void TstEsiti::testoRifiuto()
{
    QFETCH(int, stato);
    QFETCH(QString, cifre);
    QFETCH(QString, chiave);
    BancoCollegamento b(false);
    const QString testo = b.app.LeggoTestoLingua("ERRORI", chiave);
    QVERIFY(!testo.isEmpty());
    // The text is the status as two upper-case hex digits, then "H ", then the language text. For
    // example, 0xA5 gives "A5H " followed by ERR_99's text.
    QCOMPARE(TestoRifiuto(*b.link, quint8(stato)), cifre + "H " + testo);
}

// A refusal (status 3) under each range. The columns say where the text
// appears and what the screen offers afterwards.
void TstEsiti::rifiuto_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("dove");     // Segnalazione, Segnalazione1, principale, -
    QTest::addColumn<bool>("abilitata");   // the waiting screen (or main window) enabled
    QTest::addColumn<bool>("scambio");     // Esci_Out in place of Esci, no apply buttons
    QTest::addColumn<bool>("solaEsci");    // Esci in place of EsciTar
    QTest::addColumn<bool>("barra");       // progress bar still visible

    // Only the loads of codes 1, 11 and 51 swap Esci_Out in and hide the apply buttons; the
    // MP_Stechio and MP_TPS loads keep them.
    QTest::newRow("MP_Minimo load") << 1 << "Segnalazione" << true << true << false << true;
    QTest::newRow("MP_Normale load") << 11 << "Segnalazione" << true << true << false << true;
    QTest::newRow("MP_Normale apply") << 12 << "Segnalazione" << true << false << false << true;
    QTest::newRow("MP_Normale exit") << 13 << "Segnalazione" << true << false << false << true;
    QTest::newRow("MP_Lavoro load") << 51 << "Segnalazione" << true << true << false << true;
    QTest::newRow("MP_Stechio load") << 181 << "Segnalazione" << true << false << false << true;
    QTest::newRow("T_Parametri apply") << 212 << "Segnalazione" << true << false << false << true;
    QTest::newRow("MP_TPS load") << 221 << "Segnalazione" << true << false << false << true;
    QTest::newRow("MP_TPS exit") << 223 << "Segnalazione" << true << false << false << true;
    // These ranges report a refusal on the main window's Segnalazione1.
    QTest::newRow("Strumenti load") << 101 << "principale" << true << false << false << true;
    QTest::newRow("identification") << 112 << "principale" << true << false << false << true;
    QTest::newRow("calibration set-up") << 121 << "principale" << true << false << false << true;
    QTest::newRow("T_Giri write") << 133 << "principale" << true << false << false << true;
    // ProgSW is the only row whose progress bar is hidden after a refusal.
    QTest::newRow("ProgSW block") << 152 << "Segnalazione1" << true << false << false << false;
    QTest::newRow("ReadMappe block") << 161 << "Segnalazione1" << true << false << false << true;
    QTest::newRow("ProgMappe block") << 171 << "Segnalazione1" << true << false << false << true;
    // A single step's buttons stay as they were: EsciTar still ends the ECU's procedure.
    QTest::newRow("T_TPS_Single start") << 341 << "Segnalazione1" << true << false << false << true;
    // With no screen to report on, nothing is written and the main window stays disabled, yet the
    // pending code is still cleared.
    QTest::newRow("nothing pending") << -1 << "-" << false << false << false << true;
    QTest::newRow("code without a screen") << 65 << "-" << false << false << false << true;
}

void TstEsiti::rifiuto()
{
    QFETCH(int, codice);
    QFETCH(QString, dove);
    QFETCH(bool, abilitata);
    QFETCH(bool, scambio);
    QFETCH(bool, solaEsci);
    QFETCH(bool, barra);

    BancoCollegamento b;
    // MainLambda starts disabled; only the calibration set-up code 121 enables it again.
    auto *menu = b.apro("MainLambda");
    menu->setEnabled(false);
    SchermataProva *s = inAttesa(b, qint16(codice));
    // The wait cursor set here must be gone once the refusal is handled.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    b.link->Smisto(esito(0x03));

    const QString testo = "03H " + b.app.LeggoTestoLingua("ERRORI", "ERR_03");
    const Stato st = leggo(b, s);
    // A label the refusal does not use keeps its mark: "waiting" on the screen, "old" on the main
    // window.
    QCOMPARE(st.segnalazione, dove == "Segnalazione" ? testo : (s ? QString("waiting") : QString()));
    QCOMPARE(st.segnalazione1, dove == "Segnalazione1" ? testo : QString());
    QCOMPARE(st.principale1, dove == "principale" ? testo : QString("old"));
    QCOMPARE(s ? st.abilitata : st.principaleAbilitata, abilitata);
    QCOMPARE(st.esciOut, scambio);
    QCOMPARE(st.esci, !scambio);
    QCOMPARE(st.applica, !scambio);
    QCOMPARE(st.esciTar, !solaEsci);
    QCOMPARE(st.barra, barra);
    QCOMPARE(menu->isEnabled(), codice == 121);
    // Every refusal clears the pending code and stops the time-out.
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QCOMPARE(b.app.TimeOutReq.isActive(), false);
    QVERIFY(!QApplication::overrideCursor());
}

void TstEsiti::timeOut_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("dove");     // label: Segnalazione, Segnalazione1, -
    QTest::addColumn<QString>("chiave");   // SEGNALAZIONI key shown
    QTest::addColumn<bool>("scambio");
    QTest::addColumn<bool>("solaEsci");
    QTest::addColumn<bool>("barra");

    // Loads and read-backs show SEGNALAZIONE_2, while applies, exits and writes show
    // SEGNALAZIONE_5. Only the loads of MP_Normale and MP_Pompata and the exit of MP_Normale swap
    // Esci_Out in.
    QTest::newRow("MP_Normale load") << 11 << "Segnalazione" << "SEGNALAZIONE_2" << true << false << true;
    QTest::newRow("MP_Normale apply") << 12 << "Segnalazione" << "SEGNALAZIONE_5" << false << false << true;
    QTest::newRow("MP_Normale exit") << 13 << "Segnalazione" << "SEGNALAZIONE_5" << true << false << true;
    QTest::newRow("MP_Pompata load") << 41 << "Segnalazione" << "SEGNALAZIONE_2" << true << false << true;
    // Unit 4 of MP_Minimo, like the Strumenti, identification and calibration codes, reports a
    // time-out on no label at all.
    QTest::newRow("MP_Minimo unit 4") << 4 << "-" << "" << false << false << true;
    // Each time-out names what got no answer: a read, a write or a command.
    QTest::newRow("MP_Stechio exit") << 183 << "Segnalazione" << "SEGNALAZIONE_5" << false << false << true;
    QTest::newRow("MP_TPS apply") << 222 << "Segnalazione" << "SEGNALAZIONE_5" << false << false << true;
    QTest::newRow("T_Parametri load") << 211 << "Segnalazione" << "SEGNALAZIONE_2" << false << false << true;
    QTest::newRow("T_Parametri FINE") << 212 << "Segnalazione" << "SEGNALAZIONE_5" << false << false << true;
    QTest::newRow("Strumenti") << 101 << "-" << "" << false << false << true;
    QTest::newRow("identification") << 111 << "-" << "" << false << false << true;
    QTest::newRow("calibration set-up") << 121 << "-" << "" << false << false << true;
    QTest::newRow("T_Giri start") << 131 << "Segnalazione1" << "SEGNALAZIONE_61" << false << false << true;
    QTest::newRow("T_Giri writes") << 133 << "Segnalazione1" << "SEGNALAZIONE_5" << false << false << true;
    QTest::newRow("T_Giri read-back") << 135 << "Segnalazione1" << "SEGNALAZIONE_2" << false << false << true;
    // The transfer codes hide their progress bar on a time-out.
    QTest::newRow("ProgSW") << 152 << "Segnalazione1" << "SEGNALAZIONE_10" << false << false << false;
    QTest::newRow("ReadMappe") << 161 << "Segnalazione1" << "SEGNALAZIONE_14" << false << false << false;
    QTest::newRow("ProgMappe") << 171 << "Segnalazione1" << "SEGNALAZIONE_14" << false << false << false;
    // On a time-out the single-step codes keep Esci but hide EsciTar. A refusal of code 341 keeps
    // EsciTar instead.
    QTest::newRow("T_Giri_Single read-back") << 332 << "Segnalazione1" << "SEGNALAZIONE_2" << false << true << true;
    QTest::newRow("T_Giri_Single end") << 334 << "Segnalazione1" << "SEGNALAZIONE_61" << false << true << true;
    QTest::newRow("T_TPS_Single start") << 341 << "Segnalazione1" << "SEGNALAZIONE_61" << false << true << true;
    QTest::newRow("T_Lambda_Single end") << 352 << "Segnalazione1" << "SEGNALAZIONE_61" << false << true << true;
}

void TstEsiti::timeOut()
{
    QFETCH(int, codice);
    QFETCH(QString, dove);
    QFETCH(QString, chiave);
    QFETCH(bool, scambio);
    QFETCH(bool, solaEsci);
    QFETCH(bool, barra);

    BancoCollegamento b(true, 0.01);
    auto *menu = b.apro("MainLambda");
    menu->setEnabled(false);
    SchermataProva *s = inAttesa(b, qint16(codice));
    // Replaces the 60 s interval inAttesa started, so that the time-out fires promptly.
    b.app.TimeOutReq.setInterval(20);
    b.app.TimeOutReq.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));

    const QString testo = chiave.isEmpty() ? QString() : b.app.LeggoTestoLingua("SEGNALAZIONI", chiave);
    QVERIFY(chiave.isEmpty() || !testo.isEmpty());
    const Stato st = leggo(b, s);
    QCOMPARE(st.segnalazione, dove == "Segnalazione" ? testo : (s ? QString("waiting") : QString()));
    QCOMPARE(st.segnalazione1, dove == "Segnalazione1" ? testo : QString());
    // Unlike a refusal, a time-out never writes the main window's Segnalazione1.
    QCOMPARE(st.principale1, QString("old"));
    // After every time-out, the waiting screen, or the main window when there is none, is enabled
    // again.
    if (s)
        QVERIFY(st.abilitata);
    else
        QVERIFY(st.principaleAbilitata);
    QCOMPARE(st.esciOut, scambio);
    QCOMPARE(st.esci, !scambio);
    QCOMPARE(st.applica, !scambio);
    QCOMPARE(st.esciTar, !solaEsci);
    QCOMPARE(st.barra, barra);
    QCOMPARE(menu->isEnabled(), codice == 121);
    QVERIFY(!b.app.TimeOutReq.isActive());
    QVERIFY(!QApplication::overrideCursor());
}

// A reply or a time-out for a screen closed meanwhile: the screen is not
// re-opened, the link returns to idle.
void TstEsiti::schermataChiusa_data()
{
    // Each row's code must have a range that names a screen, because the test looks it up without
    // checking.
    QTest::addColumn<int>("codice");
    QTest::addColumn<QByteArray>("payload"); // empty: the time-out fires
    QTest::newRow("refusal of a load") << 11 << esito(0x02);
    QTest::newRow("apply acknowledged") << 12 << esito(0xFF);
    QTest::newRow("exit acknowledged") << 183 << esito(0xFF);
    QTest::newRow("read reply with zone label") << 11 << QByteArray("r\x01\x02", 3);
    QTest::newRow("read reply") << 181 << QByteArray("r\x01\x02", 3);
    QTest::newRow("time-out of a load") << 11 << QByteArray();
    QTest::newRow("time-out of a transfer") << 152 << QByteArray();
}

void TstEsiti::schermataChiusa()
{
    QFETCH(int, codice);
    QFETCH(QByteArray, payload);
    BancoCollegamento b;
    int creati = 0;
    const QString nome = QLatin1String(CodiciRichiesta::intervallo(qint16(codice))->schermata);
    // creati counts each time the factory builds the screen. It must stay at 1, so that no late
    // reply or time-out reopens the screen.
    b.app.schermate.registra(nome, [&](Applicazione &a) { ++creati; return new SchermataProva(a, nome); });
    // The batch table maps items 0 and 1 to GiriEntrataMinimo and GiriUscitaMinimo. A read reply
    // stored as usual would therefore change the value checked below.
    TabellaLotto t(CodiciRichiesta::intervallo(qint16(codice))->schermata);
    t << RigaLotto(0, "GiriEntrataMinimo") << RigaLotto(1, "GiriUscitaMinimo");
    b.link->RegistroLotto(qint16(codice), t);

    QPointer<Schermata> s = b.app.schermate.apri(nome);
    // The simulated ECU never answers, so the request stays pending until the screen is gone.
    b.ecu.setNoAnswer(SimulatedEcu::Sempre);
    QVERIFY(b.link->AvvioRichiesta(qint16(codice), scrittura(0x00A0, 1) + scrittura(0x00A2, 7), s, true));
    // The screen is unloaded only after the first frame is out; the QPointer then shows its object
    // deleted.
    QTRY_COMPARE(b.ecu.receivedFrames().size(), 1);
    s->scarica();
    QTRY_VERIFY(s.isNull());

    // This snapshot shows that the late reply stored nothing.
    const double letto = b.app.parametri.ValoriParametri.GiriEntrataMinimo.Letto;
    if (payload.isEmpty()) {
        b.app.TimeOutReq.setInterval(10);
        QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    } else {
        // At once, not through a failure reported by the time-out.
        b.link->Smisto(payload);
        QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    }
    QVERIFY(!b.app.TimeOutReq.isActive());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(creati, 1);
    QVERIFY(!b.app.schermate.caricata(nome));
    QCOMPARE(b.app.parametri.ValoriParametri.GiriEntrataMinimo.Letto, letto);
    QTest::qWait(30);
    QCOMPARE(b.ecu.receivedFrames().size(), 1); // the rest of the batch is not sent
}

// Three writes run under ApplicoMinimo; while they run, the screen is disabled and the time-out is
// 5000 ms.
void TstEsiti::scritturaDiTreMessaggi()
{
    BancoCollegamento b;
    SchermataProva *s = b.apro("MP_Minimo");
    s->etichetta("Segnalazione")->setText("Writing...");
    const QByteArray coda = scrittura(0x00A0, 1100) + scrittura(0x00A2, 1200) + scrittura(0x00A4, 77);
    QVERIFY(b.link->AvvioRichiesta(Codice::ApplicoMinimo, coda, s, false));
    QVERIFY(!s->isEnabled());
    QCOMPARE(b.app.TimeOutReq.interval(), 5000);

    // The first two acknowledgements each send the next frame with the time-out running.
    QTRY_COMPARE(b.ecu.receivedFrames().size(), 3);
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    // The simulator holds each value at the address its frame carried.
    QCOMPARE(b.ecu.value(0x00A0, 2), 1100u);
    QCOMPARE(b.ecu.value(0x00A2, 2), 1200u);
    QCOMPARE(b.ecu.value(0x00A4, 2), 77u);
    QVERIFY(s->isEnabled());
    // On success the screen is enabled again and its label cleared.
    QCOMPARE(s->testo("Segnalazione"), QString());
    QVERIFY(!b.app.TimeOutReq.isActive());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(b.app.schermate.caricata("MP_Minimo"));
    // Three frames, three acknowledgements, and the empty line of the end.
    const QByteArrayList r = b.righeRegistroSenzaDati();
    QCOMPARE(r.size(), 7);
    // r[0] is the first frame, the batch's first 12 bytes, and r[1] is the ECU's acknowledgement
    // as logged.
    QCOMPARE(r[0], coda.left(12).toHex().toUpper());
    QCOMPARE(r[1], QByteArray("0288F13A65FF1703"));
    QCOMPARE(r[6], QByteArray());
}

// An acknowledged exit write of MP_CutOff unloads the editor and makes MainLambda active; the test
// registers MainLambda for that.
void TstEsiti::scritturaDiUscita()
{
    BancoCollegamento b;
    b.app.schermate.registra("MainLambda", [](Applicazione &a) { return new SchermataProva(a, "MainLambda"); });
    QPointer<SchermataProva> s = b.apro("MP_CutOff");
    QVERIFY(b.link->AvvioRichiesta(Codice::EscoCutOff, scrittura(0x0098, 3000), s, false));
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QVERIFY(!b.app.schermate.caricata("MP_CutOff"));
    QCOMPARE(b.app.schermate.nomeAttiva(), QString("MainLambda"));
}

void TstEsiti::rifiutoDalSimulatore()
{
    // An apply batch refused at its first frame: the second is never sent.
    BancoCollegamento b;
    SchermataProva *s = b.apro("MP_Pompata");
    // Status 0x05 shows as "05H " and ERR_05's text, and the screen and its Applica come back
    // enabled. CodaInvio still holds the second frame that was never sent.
    b.ecu.setRefusal(0x05, SimulatedEcu::Sempre);
    QVERIFY(b.link->AvvioRichiesta(Codice::ApplicoPompata, scrittura(0x0150, 1) + scrittura(0x0152, 2), s, false));
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QCOMPARE(s->testo("Segnalazione"), "05H " + b.app.LeggoTestoLingua("ERRORI", "ERR_05"));
    QVERIFY(s->isEnabled());
    QVERIFY(s->pulsante("Applica")->isEnabled());
    QTest::qWait(30);
    QCOMPARE(b.ecu.receivedFrames().size(), 1);
    QVERIFY(!b.app.link.CodaInvio.isEmpty());
}

// An acknowledgement with nothing pending clears the main window's Segnalazione1. It leaves the
// running time-out and its 60 s interval as they were.
void TstEsiti::accettatoSenzaRichiesta()
{
    BancoCollegamento b;
    b.finestra->Segnalazione1()->setText("something");
    b.app.TimeOutReq.setInterval(60000);
    b.app.TimeOutReq.start();
    b.link->Smisto(esito(0xFF));
    QCOMPARE(b.finestra->Segnalazione1()->text(), QString());
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QVERIFY(b.app.TimeOutReq.isActive());
    QCOMPARE(b.app.TimeOutReq.interval(), 60000);

    // A load code has nothing to continue either: the code and the time-out stay.
    SchermataProva *s = inAttesa(b, Codice::CaricoStechio);
    b.link->Smisto(esito(0xFF));
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(Codice::CaricoStechio));
    QVERIFY(b.app.TimeOutReq.isActive());
    QVERIFY(!s->isEnabled());
}

void TstEsiti::esitoSenzaStato()
{
    // No status byte: the code stays, and 200 ms later the time-out reports.
    BancoCollegamento b(true, 0.1);
    SchermataProva *s = inAttesa(b, Codice::ApplicoNormale);
    b.link->Smisto(QByteArray(1, Risposta::RispostaEsito));
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(Codice::ApplicoNormale));
    // The 20 ms interval is the 200 ms time-out scaled by 0.1. Once it fires, the apply code's
    // SEGNALAZIONE_5 appears and the screen is enabled.
    QCOMPARE(b.app.TimeOutReq.interval(), 20);
    QVERIFY(b.app.TimeOutReq.isActive());
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QCOMPARE(s->testo("Segnalazione"), b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_5"));
    QVERIFY(s->isEnabled());
}

void TstEsiti::continuazioneRegistrata()
{
    // A continuation registered for a code runs when that code is accepted, with the link and the
    // code as arguments.
    BancoCollegamento b(true, 0.1);
    QList<qint16> chiamate;
    // AvvioGiri's continuation receives its own code and closes the request itself.
    b.link->RegistroContinuazione(Codice::AvvioGiri, [&](Collegamento &c, qint16 codice) {
        chiamate << codice;
        c.ChiudoRichiesta(false);
    });
    // ScritturaMappa's continuation changes the code and then throws. The link then puts the code
    // back and shortens the time-out to 20 ms, so the failure is reported as a time-out, with
    // SEGNALAZIONE_14 on Segnalazione1.
    b.link->RegistroContinuazione(Codice::ScritturaMappa, [](Collegamento &c, qint16 codice) {
        c.app().link.RichiestaInCorso = Codice::Nessuna; // changed, then the failure
        Q_UNUSED(codice);
        throw ErroreGestore("block file missing");
    });

    inAttesa(b, Codice::AvvioGiri);
    b.link->Smisto(esito(0xFF));
    QCOMPARE(chiamate, QList<qint16>{Codice::AvvioGiri});
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));

    SchermataProva *s = inAttesa(b, Codice::ScritturaMappa);
    b.link->Smisto(esito(0xFF));
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(Codice::ScritturaMappa)); // restored
    QCOMPARE(b.app.TimeOutReq.interval(), 20);
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QCOMPARE(s->testo("Segnalazione1"), b.app.LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_14"));
    QVERIFY(s->isEnabled());
}

void TstEsiti::modoTaratura()
{
    BancoCollegamento b;
    auto *menu = b.apro("MainLambda");
    menu->setEnabled(false);
    // Starting calibration mode sends one fixed frame and leaves ModoTaratura pending under a 2000
    // ms time-out, with the main window disabled.
    QVERIFY(b.link->AvvioModoTaratura());
    QTRY_COMPARE(b.ecu.receivedFrames().size(), 1);
    QCOMPARE(b.ecu.receivedFrames().first(), Esa("02 88 3A F1 41 02 F6 03"));
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(Codice::ModoTaratura));
    QCOMPARE(b.app.TimeOutReq.interval(), 2000);
    QVERIFY(b.app.TimeOutReq.isActive());
    QVERIFY(!b.finestra->isEnabled());

    // With the port closed nothing may stay pending: a later identification
    // must be able to start.
    b.app.link.RichiestaInCorso = -1;
    b.app.TimeOutReq.stop();
    b.app.Comunic().close();
    b.ecu.clearReceived();
    // With the port closed the start fails and leaves nothing behind. No code is pending, no
    // time-out runs, the main window and the menu are enabled, the wait cursor is gone, and
    // nothing reaches the ECU within 20 ms.
    QVERIFY(!b.link->AvvioModoTaratura());
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QVERIFY(!b.app.TimeOutReq.isActive());
    QVERIFY(b.finestra->isEnabled());
    QVERIFY(menu->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QTest::qWait(20);
    QVERIFY(b.ecu.receivedFrames().isEmpty());
}

// A request started on a closed port returns false and leaves nothing behind: no code pending, the
// screen enabled and no time-out running.
void TstEsiti::avvioConPortaChiusa()
{
    BancoCollegamento b;
    SchermataProva *s = b.apro("MP_Stechio");
    b.app.Comunic().close();
    QVERIFY(!b.link->AvvioRichiesta(Codice::CaricoStechio, scrittura(0x0101, 1), s, true));
    QCOMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QVERIFY(s->isEnabled());
    QVERIFY(!b.app.TimeOutReq.isActive());
}

// The program held up past the request time-out while the ECU's answer to
// the second frame of a batch already waited on the line, a damaged frame
// maybe ahead of it: the answer is handled as it would have been in time.
// Only a real silence times out. Each frame acknowledged is reported, and
// only those.
void TstEsiti::rispostaGiaArrivata_data()
{
    QTest::addColumn<QByteArray>("risposta"); // to the second frame; empty: none
    QTest::addColumn<QByteArray>("davanti");  // written ahead of it
    QTest::newRow("acknowledgement waiting") << esito(0xFF) << QByteArray();
    QTest::newRow("refusal waiting") << esito(0x03) << QByteArray();
    QTest::newRow("nothing waiting") << QByteArray() << QByteArray();
    for (const auto &[nome, guasto] : FrameGuasti::Tutti()) {
        QTest::newRow((nome + ", then the acknowledgement").constData()) << esito(0xFF) << guasto;
        QTest::newRow((nome + ", then the refusal").constData()) << esito(0x03) << guasto;
    }
}

void TstEsiti::rispostaGiaArrivata()
{
    QFETCH(QByteArray, risposta);
    QFETCH(QByteArray, davanti);
    // Times are scaled by 0.2. The spies record richiestaAbbandonata and frameAccettato, so the
    // test can check exactly which failures and frames were reported.
    BancoCollegamento b(true, 0.2);
    SchermataProva *s = b.apro("MP_Minimo");
    QSignalSpy abbandoni(b.link, &Collegamento::richiestaAbbandonata);
    QSignalSpy accettati(b.link, &Collegamento::frameAccettato);
    // The ECU's own answer to the second frame is replaced by the one written
    // here, before the hold.
    b.ecu.setNoAnswer(1, "W", 1);
    bool trattenuto = false;
    // Runs on each frame the simulator receives, with s as the context object. On the second frame
    // it writes the damaged bytes and then the answer, and only then holds past the time-out.
    QObject::connect(&b.ecu, &SimulatedEcu::frameReceived, s, [&] {
        if (b.ecu.receivedFrames().size() != 2)
            return;
        b.ecu.sendRaw(davanti);
        if (!risposta.isEmpty())
            b.ecu.sendFrame(risposta);
        trattenuto = TrattengoOltre(b.app.TimeOutReq);
    });
    const QByteArrayList frame{scrittura(0x00A0, 1100), scrittura(0x00A2, 1200), scrittura(0x00A4, 77)};
    // The three frames, joined, form one batch under ApplicoMinimo.
    QVERIFY(b.link->AvvioRichiesta(Codice::ApplicoMinimo, frame.join(), s, false));
    QTRY_COMPARE(b.app.link.RichiestaInCorso, qint16(-1));
    QVERIFY(trattenuto);
    QVERIFY(s->isEnabled());
    QVERIFY(!b.app.TimeOutReq.isActive());
    QVERIFY(!QApplication::overrideCursor());

    const auto riga = [](const QByteArray &m) { return m.toHex().toUpper(); };
    // Each log line is a frame or reply in upper-case hex; an acknowledgement logs as the framed
    // esito(0xFF).
    const QByteArray accettato = riga(CreoMessaggio(esito(0xFF), 0));
    QByteArrayList attese{riga(frame[0]), accettato, riga(frame[1])};
    QString testo;
    QList<QList<QVariant>> abbandonate;
    // When the second frame is acknowledged, the third goes out, is acknowledged too, and the end
    // line follows. A refusal logs the framed refusal and abandons with status 3. Silence abandons
    // with -1 and shows the code's time-out text.
    if (risposta == esito(0xFF)) {
        attese << accettato << riga(frame[2]) << accettato << QByteArray(); // the batch's end
    } else if (!risposta.isEmpty()) {
        attese << riga(CreoMessaggio(risposta, 0));
        testo = TestoRifiuto(*b.link, 0x03);
        abbandonate << QList<QVariant>{QVariant::fromValue(qint16(Codice::ApplicoMinimo)), 3};
    } else {
        testo = b.app.LeggoTestoLingua("SEGNALAZIONI", CodiciRichiesta::testoTimeOut(Codice::ApplicoMinimo));
        QVERIFY(!testo.isEmpty());
        abbandonate << QList<QVariant>{QVariant::fromValue(qint16(Codice::ApplicoMinimo)), -1};
    }
    QCOMPARE(s->testo("Segnalazione"), testo);
    QCOMPARE(QList<QList<QVariant>>(abbandoni), abbandonate);
    // Three frames reach the ECU only when the second is acknowledged; otherwise the batch stops
    // at two.
    QCOMPARE(b.ecu.receivedFrames().size(), risposta == esito(0xFF) ? 3 : 2);
    QCOMPARE(b.righeRegistroSenzaDati(), attese);
    QList<QList<QVariant>> segnalati;
    // frameAccettato fires once per acknowledged frame, carrying the code and the frame itself:
    // for all three frames, or for the first only.
    for (int i = 0; i < (risposta == esito(0xFF) ? 3 : 1); ++i)
        segnalati << QList<QVariant>{QVariant::fromValue(qint16(Codice::ApplicoMinimo)), frame[i]};
    QCOMPARE(QList<QList<QVariant>>(accettati), segnalati);
}

QTEST_MAIN(TstEsiti)
#include "tst_esiti.moc"
