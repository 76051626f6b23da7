// Recording of live samples: the bytes of the recording file for scripted
// sequences of live frames and recording actions, the recording buttons and
// menus of each state, write failures and the recording file setting.
//
// Live frames go through the link's live-data handler, wired to the recording
// as at start-up.

#include "CartellaProva.h"
#include "RisponditoreBox.h"
#include "core/Applicazione.h"
#include "app/Cablaggio.h"
#include "core/VORNTellan.h"
#include "link/Collegamento.h"
#include "link/DatiCentralina.h"
#include "core/ParametriCentralina.h"
#include "livedata/Canali.h"
#include "livedata/Registrazione.h"
#include "platform/PrivateProfile.h"
#include "platform/SerialControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Texts of the tests, ahead of the shipped sections of the same names.
const QByteArray TestiProva =
    "[Strumenti]\r\nCAPTION=Instruments\r\nLABREGISTRO.0=File:\r\nLABREGISTRO.1=Rec\r\n"
    "SEGNALAZIONE.0=No file here\r\n"
    "[Grafici]\r\nCAPTION=Charts\r\nLABREGISTRO.1=Chart rec\r\nSEGNALAZIONE.0=No file for charts\r\n"
    "[REGISTRAZIONE]\r\nSTATOREG.0=Stopped\r\nSTATOREG.1=Running\r\nSTATOREG.2=Paused\r\n"
    "SCRITTURA_FALLITA=Cannot write:\r\nSCRITTURA_PIU_NOMI=Two names:\r\nSCRITTURA_COLLEGAMENTO=Not a plain file:\r\n"
    "[SEGNALAZIONI]\r\nTITOLO_1=Notice\r\n"
    "[PAR_CANALI]\r\nCAMPIONI.NOME=Campione\r\nCAMPIONI.UM=n\xB0\r\nGIRI.NOME=Giri\r\nGIRI.UM=giri/min\r\n"
    "TPS.NOME=Farfalla\r\nTPS.UM=%\r\nLAMBDA.NOME=Sonda lambda lunga oltre venti\r\nLAMBDA.UM=mV\r\n"
    "ACTPOS.NOME=Motorino\r\nACTPOS.UM=passi\r\nRICMAG.NOME=Miscela\r\nMZONACT.NOME=Zona\r\n"
    "POMPATA.NOME=Pompata\r\nTIPTPS.NOME=Tipo TPS\r\nTIPALIM.NOME=Alimentazione\r\n"
    "TIPOLAMBDA.NOME=Tipo sonda\r\nFLAGPA.NOME=Stato\r\n\r\n";

const QByteArray Intestazione =
    "Campione;Giri;Farfalla;Sonda lambda lunga o;Motorino;Miscela;Zona;Pompata;Tipo TPS;"
    "Alimentazione;Tipo sonda;Stato\r\n"
    "n\xB0;giri/min;%;mV;passi;;;;;;;\r\n";

// A live screen's recording controls as the recording leaves them. Each
// control reads "visible enabled pressed", '-' for a property never set.
class SchermataDoppia : public QWidget, public SchermataRegistrazione {
public:
    SchermataDoppia(const QString &sezione, bool grafici) : m_sezione(sezione), m_grafici(grafici) {}

    QString sezioneRegistrazione() const override { return m_sezione; }
    bool etichettaSegueFile() const override { return m_grafici; }
    QWidget *widgetRegistrazione() override { return this; }
    void impostoVisibile(const QString &k, bool v) override { imposto(k, 0, v); }
    void impostoAbilitato(const QString &k, bool v) override { imposto(k, 1, v); }
    void impostoPremuto(const QString &k, bool v) override { imposto(k, 2, v); }
    void impostoMenuReg(int i, bool abilitato, bool visibile) override
    {
        imposto(QStringLiteral("MENUREG(%1)").arg(i), 0, visibile);
        imposto(QStringLiteral("MENUREG(%1)").arg(i), 1, abilitato);
    }
    void impostoMenuFile(int i, bool abilitato) override { imposto(QStringLiteral("MENUFILE(%1)").arg(i), 1, abilitato); }
    void impostoEtichettaRegistro(const QString &testo) override { etichetta = testo; }

    QString controlli() const
    {
        QStringList out;
        for (auto it = m_controlli.begin(); it != m_controlli.end(); ++it)
            out << it.key() + "=" + it.value();
        return out.join(' ');
    }
    void dimentico() { m_controlli.clear(); }
    // The controls as `attesi` sets them (properties shown '-' there are not compared).
    bool mostro(const QString &attesi) const
    {
        for (const QString &voce : attesi.split(' ', Qt::SkipEmptyParts)) {
            const QString chiave = voce.section('=', 0, 0), valori = voce.section('=', 1);
            const QString attuali = m_controlli.value(chiave, "---");
            for (int i = 0; i < 3; ++i)
                if (valori[i] != '-' && valori[i] != attuali[i])
                    return false;
        }
        return true;
    }
    QString etichetta;

private:
    void imposto(const QString &k, int p, bool v)
    {
        QString &s = m_controlli[k];
        if (s.isEmpty())
            s = "---";
        s[p] = v ? '1' : '0';
    }
    QString m_sezione;
    bool m_grafici;
    QMap<QString, QString> m_controlli;
};

const QString ControlliFermo = "FINE=111 INIZIO=110 MENUFILE(0)=-1- MENUREG(0)=11- MENUREG(1)=00- "
                               "MENUREG(2)=10- PAUSA=00- START_MEM=-1-";
const QString ControlliInCorso = "FINE=110 INIZIO=00- MENUFILE(0)=-0- MENUREG(0)=00- MENUREG(1)=11- "
                                 "MENUREG(2)=11- PAUSA=110 START_MEM=-0-";
const QString ControlliPausa = "FINE=110 INIZIO=110 MENUFILE(0)=-0- MENUREG(0)=11- MENUREG(1)=00- "
                               "MENUREG(2)=11- PAUSA=00- START_MEM=-0-";

// The program as far as recording goes: the language texts above, the channel
// table, the main window and the link with its hooks as at start-up.
struct Banco {
    CartellaProva cartella;
    Applicazione app;
    VORNTellan *finestra = nullptr;
    Collegamento *link = nullptr;
    SchermataDoppia strumenti{"Strumenti", false};
    SchermataDoppia grafici{"Grafici", true};
    int frame = 0; // live frames sent so far

    Banco()
    {
        const QByteArray lingua = cartella.leggi("ENGLISH.LNG");
        cartella.scrivi("ENGLISH.LNG", TestiProva + lingua);
        app.PercorsoProgramma = cartella.percorso();
        app.NomeLingua = QStringLiteral("ENGLISH");
        InizializzoParametri(app.parametri);
        CreoCollegamento(app);
        link = Collegamento::di(app);
        LeggoParametriCanali(app);
        AzzeroRegistrazione(app);
        finestra = new VORNTellan(app);
        app.ecu.CentralinaDaIdentificare = false;
    }
    ~Banco() { delete finestra; }

    QString file() const { return cartella.file("PROVA.ACQ"); }
    void impostoFile(const QString &percorso) const
    {
        PrivateProfile::writeString(app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", percorso.toUtf8());
    }

    // Live frame k: status k % 256, engine speed 1000 + k, motor position k % 100.
    // soloGestore: straight to the live-data handler (no frame log).
    void dati(int quanti, bool soloGestore = false)
    {
        for (int i = 0; i < quanti; ++i) {
            const int k = ++frame;
            QByteArray p(15, '\0');
            p[0] = 'd';
            p[1] = char(k % 256);
            p[2] = char((1000 + k) >> 8);
            p[3] = char((1000 + k) & 0xFF);
            p[8] = char(k % 100);
            if (soloGestore) {
                RicevoDatiCentralina(*link, p);
                continue;
            }
            // The whole frame as the ECU sends it, through the receive path.
            QByteArray frame = QByteArray("\x02", 1) + char((p.size() + 6) | 0x80) + "\xF1\x3A" + p;
            quint8 somma = 0;
            for (int i = 1; i < frame.size(); ++i)
                somma = quint8(somma + quint8(frame[i]));
            frame += char(somma);
            frame += '\x03';
            app.link.BufferRicezione += frame;
            link->ElaboroRicezione();
        }
    }

    // Steps separated by blanks: S / G load the instruments / charts screen,
    // dN sends N live frames, I P F press Inizio, Pausa, Fine on the screen
    // loaded last, U leaves it, D deletes the recording file, E forgets the
    // recording file (as if none had been chosen), L loses the serial port.
    void eseguo(const QString &copione)
    {
        SchermataDoppia *s = &strumenti;
        for (const QString &passo : copione.split(' ', Qt::SkipEmptyParts)) {
            const QChar c = passo[0];
            if (c == 'S' || c == 'G') {
                s = c == 'S' ? &strumenti : &grafici;
                c == 'S' ? CaricoRegistrazioneStrumenti(app, *s) : CaricoRegistrazioneGrafici(app, *s);
            } else if (c == 'd') {
                dati(passo.mid(1).toInt());
            } else if (c == 'I') {
                RegistrazioneInizio(app, *s);
            } else if (c == 'P') {
                RegistrazionePausa(app, *s);
            } else if (c == 'F') {
                RegistrazioneFine(app, *s);
            } else if (c == 'U') {
                RegistrazioneUscita(app);
            } else if (c == 'D') {
                QFile::remove(file());
            } else if (c == 'E') {
                app.registrazione.FileRegistrazione.clear();
            } else if (c == 'L') {
                emit app.Comunic().lostPort(QStringLiteral("/dev/ttyUSB0: Input/output error"));
            }
        }
    }

    QString titolo() const { return finestra->windowTitle(); }
    // The status label that holds the recording's reports (the other one
    // shows each frame received).
    QString segnalazione() const { return VORNTellan::TestoIntero(finestra->Segnalazione1()); }
};

QByteArray Campo(double v) { return QByteArray::number(qint64(v)).rightJustified(8, ' '); }

// The line of live frame k stored with sample number `numero`.
QByteArray RigaAttesa(int numero, int k)
{
    QByteArrayList campi{Campo(numero), Campo(1000 + k), Campo(0), Campo(0), Campo(k % 100)};
    for (int i = 0; i < 6; ++i)
        campi << Campo(0);
    campi << Campo(k % 256);
    return campi.join(';') + "\r\n";
}

// "numero:frame:quanti,..." -> the lines of those runs of frames.
QByteArray RigheAttese(const QString &serie)
{
    QByteArray out;
    for (const QString &tratto : serie.split(',', Qt::SkipEmptyParts)) {
        const QStringList n = tratto.split(':');
        for (int i = 0; i < n[2].toInt(); ++i)
            out += RigaAttesa(n[0].toInt() + i, n[1].toInt() + i);
    }
    return out;
}

} // namespace

class TstRegistrazione : public QObject {
    Q_OBJECT
private slots:
    void fileRegistrazione_data();
    void fileRegistrazione();
    void formatoRighe_data();
    void formatoRighe();
    void pulsantiPerStato_data();
    void pulsantiPerStato();
    void azioniSenzaEffetto_data();
    void azioniSenzaEffetto();
    void etichettaFile_data();
    void etichettaFile();
    void inizioConMessaggio_data();
    void inizioConMessaggio();
    void scritturaFallita_data();
    void scritturaFallita();
    void fileNonScrivibile_data();
    void fileNonScrivibile();
    void cartellaSpostata_data();
    void cartellaSpostata();
    void scritturaTroncata_data();
    void scritturaTroncata();
    void ultimaRigaTroncata_data();
    void ultimaRigaTroncata();
    void leggoFileRegistrazione_data();
    void leggoFileRegistrazione();
    void scrivoFileRegistrazione_data();
    void scrivoFileRegistrazione();
    void segnalazioneFallitaLunga();
    void fineSessione();
    void portaPersa_data();
    void portaPersa();
};

void TstRegistrazione::fileRegistrazione_data()
{
    QTest::addColumn<QString>("copione");
    QTest::addColumn<QByteArray>("prima");   // the file before; null: no file
    QTest::addColumn<bool>("intestazione");
    QTest::addColumn<QString>("righe");      // null: no file after

    QTest::newRow("10 samples, start, stop: the 10 written at start")
        << "S d10 I F" << QByteArray() << true << "1:1:10";
    QTest::newRow("100 samples, start: the 41 newest, then every full ring, stop writes the rest")
        << "S d100 I d41 d5 F" << QByteArray() << true << "60:60:87";
    QTest::newRow("start before any sample: nothing until the ring is full")
        << "S I d40" << QByteArray() << false << QString();
    QTest::newRow("start before any sample, full ring, one more, stop")
        << "S I d41 d1 F" << QByteArray() << true << "1:1:42";
    QTest::newRow("pause drops the samples of the pause")
        << "S I d30 P d60 I d11 F" << QByteArray() << true << "1:1:30,91:91:11";
    QTest::newRow("leaving while recording, back on the instruments: same file goes on")
        << "S I d20 U S d3 U G d50 U" << QByteArray() << true << "1:1:23";
    QTest::newRow("after stop the sample numbers restart at 0")
        << "S I d5 F I d3 F" << QByteArray() << true << "1:1:5,0:6:3";
    QTest::newRow("leaving while paused, back, resume")
        << "S I d5 P d5 U S d4 I d2 F" << QByteArray() << true << "1:1:5,15:15:2";
    QTest::newRow("the charts screen opens stopped, numbers from 0")
        << "S I d5 U G d3 I d2 F" << QByteArray() << true << "1:1:5,0:6:5";
    QTest::newRow("pause and stop while stopped write nothing")
        << "S d50 P F U" << QByteArray() << false << QString();
    QTest::newRow("existing file: appended without header")
        << "S d10 I F" << QByteArray("old;line\r\n") << false << "1:1:10";
    QTest::newRow("file deleted between two writes: created again with header")
        << "S I d41 D d41" << QByteArray() << true << "42:42:41";
}

void TstRegistrazione::fileRegistrazione()
{
    QFETCH(QString, copione);
    QFETCH(QByteArray, prima);
    QFETCH(bool, intestazione);
    QFETCH(QString, righe);
    Banco b;
    b.impostoFile(b.file());
    if (!prima.isNull())
        b.cartella.scrivi("PROVA.ACQ", prima);
    b.eseguo(copione);

    if (righe.isNull()) {
        QVERIFY(!QFile::exists(b.file()));
        return;
    }
    const QByteArray attesi = (prima.isNull() ? QByteArray() : prima)
                              + (intestazione ? Intestazione : QByteArray()) + RigheAttese(righe);
    QCOMPARE(b.cartella.leggi("PROVA.ACQ"), attesi);
    QCOMPARE(b.segnalazione(), QString());
}

void TstRegistrazione::formatoRighe_data()
{
    QTest::addColumn<qint32>("numero");
    QTest::addColumn<QList<double>>("valori"); // channels 1 .. 11
    QTest::addColumn<QByteArray>("riga");

    QTest::newRow("example sample")
        << 1234 << QList<double>{0, 850, 25.4, 128, 95, 85, 2, 0, 1, 1, 0}
        << QByteArray("    1234;     850;      25;     128;      95;      85;       2;       0;       1;       1;"
                      "       0;       0\r\n");
    QTest::newRow("long texts keep their last 8 characters, halves away from zero")
        << 123456789 << QList<double>{255, -1234567.6, -12345678, 2.5, -2.5, 0.49, 99999999.5, 0.4, 7, 8, 1}
        << QByteArray("23456789;-1234568;12345678;       3;      -3;       0;00000000;       0;       7;       8;"
                      "       1;     255\r\n");
}

void TstRegistrazione::formatoRighe()
{
    QFETCH(qint32, numero);
    QFETCH(QList<double>, valori);
    QFETCH(QByteArray, riga);
    Banco b;
    auto &r = b.app.registrazione;
    r.FileRegistrazione = b.file();
    r.StatoRegistrazione = 1;
    r.IndiceRegistrazione = 0;
    r.Registrazione[0].Contatore = numero;
    for (int k = 1; k <= 11; ++k)
        r.Registrazione[0].Valori[k] = valori[k - 1];
    r.Registrazione[0].Valori[0] = 4444;  // never written
    r.Registrazione[0].Valori[12] = 5555; // never written
    SalvoRegistrazione(b.app, false);
    QCOMPARE(b.cartella.leggi("PROVA.ACQ"), Intestazione + riga);
    QCOMPARE(riga.size(), 107 + 2);
    QCOMPARE(r.IndiceRegistrazione, qint16(-1));
}

void TstRegistrazione::pulsantiPerStato_data()
{
    QTest::addColumn<QString>("sezione");
    QTest::addColumn<int>("stato");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("controlli");

    QTest::newRow("stopped") << "Strumenti" << 0 << "Instruments - [Rec Stopped]" << ControlliFermo;
    QTest::newRow("recording") << "Strumenti" << 1 << "Instruments - [Rec Running]" << ControlliInCorso;
    QTest::newRow("paused") << "Grafici" << 2 << "Charts - [Chart rec Paused]" << ControlliPausa;
    QTest::newRow("unknown state: only the title") << "Grafici" << 3 << "Charts - [Chart rec ]" << "";
}

void TstRegistrazione::pulsantiPerStato()
{
    QFETCH(QString, sezione);
    QFETCH(int, stato);
    QFETCH(QString, titolo);
    QFETCH(QString, controlli);
    Banco b;
    SchermataDoppia s(sezione, sezione == "Grafici");
    AggiornoStatoRegistrazione(b.app, qint16(stato), s);
    QCOMPARE(b.titolo(), titolo);
    QCOMPARE(s.controlli(), controlli);
}

void TstRegistrazione::azioniSenzaEffetto_data()
{
    QTest::addColumn<QString>("prima");
    QTest::addColumn<QString>("azione");

    QTest::newRow("Fine while stopped") << "S d3" << "F";
    QTest::newRow("Pausa while stopped") << "S d3" << "P";
    QTest::newRow("Pausa while paused") << "S I d3 P d3" << "P";
}

// Title, buttons, menus, ring and sample numbers stay exactly as they were.
void TstRegistrazione::azioniSenzaEffetto()
{
    QFETCH(QString, prima);
    QFETCH(QString, azione);
    Banco b;
    b.impostoFile(b.file());
    b.eseguo(prima);
    const QString titolo = b.titolo();
    const auto r = b.app.registrazione;
    b.strumenti.dimentico();
    b.eseguo(azione);
    QCOMPARE(b.titolo(), titolo);
    QCOMPARE(b.strumenti.controlli(), QString());
    QCOMPARE(b.app.registrazione.StatoRegistrazione, r.StatoRegistrazione);
    QCOMPARE(b.app.registrazione.IndiceRegistrazione, r.IndiceRegistrazione);
    QCOMPARE(b.app.registrazione.ContatoreCampioni, r.ContatoreCampioni);
}

void TstRegistrazione::etichettaFile_data()
{
    QTest::addColumn<QString>("copione");
    QTest::addColumn<bool>("grafici");
    QTest::addColumn<bool>("conNome");

    QTest::newRow("instruments load") << "S" << false << true;
    QTest::newRow("instruments: stop keeps the name") << "S I F" << false << true;
    QTest::newRow("charts load") << "G" << true << true;
    QTest::newRow("charts: stop drops the name") << "G I F" << true << false;
    QTest::newRow("charts: start shows it again") << "G I F I" << true << true;
}

void TstRegistrazione::etichettaFile()
{
    QFETCH(QString, copione);
    QFETCH(bool, grafici);
    QFETCH(bool, conNome);
    Banco b;
    b.impostoFile(b.file());
    b.eseguo(copione);
    QCOMPARE((grafici ? b.grafici : b.strumenti).etichetta, "File: " + (conNome ? b.file() : QString()));
}

void TstRegistrazione::inizioConMessaggio_data()
{
    QTest::addColumn<QString>("copione");
    QTest::addColumn<bool>("grafici");
    QTest::addColumn<int>("stato");
    QTest::addColumn<QString>("messaggio");

    QTest::newRow("stopped, no file") << "S E d5" << false << 0 << "No file here";
    QTest::newRow("paused, no file") << "G I d5 P E d5" << true << 2 << "No file for charts";
    QTest::newRow("already recording") << "S I d5" << false << 1 << "No file here";
}

// Inizio without a file, or while recording, shows the screen's notice and
// changes nothing; the state is shown again.
void TstRegistrazione::inizioConMessaggio()
{
    QFETCH(QString, copione);
    QFETCH(bool, grafici);
    QFETCH(int, stato);
    QFETCH(QString, messaggio);
    Banco b;
    b.impostoFile(b.file());
    b.eseguo(copione);
    const QByteArray filePrima = b.cartella.leggi("PROVA.ACQ");
    const qint16 indice = b.app.registrazione.IndiceRegistrazione;
    SchermataDoppia &s = grafici ? b.grafici : b.strumenti;
    s.dimentico();
    {
        RisponditoreBox risponditore(0);
        RegistrazioneInizio(b.app, s);
        QCOMPARE(risponditore.testi, QStringList{messaggio});
        QCOMPARE(risponditore.titoli, QStringList{"Notice"});
    }
    QCOMPARE(b.app.registrazione.StatoRegistrazione, qint16(stato));
    QCOMPARE(b.app.registrazione.IndiceRegistrazione, indice);
    QCOMPARE(b.cartella.leggi("PROVA.ACQ"), filePrima);
    QCOMPARE(s.controlli(), stato == 0 ? ControlliFermo : stato == 1 ? ControlliInCorso : ControlliPausa);
}

void TstRegistrazione::scritturaFallita_data()
{
    QTest::addColumn<QString>("file");      // <P>: the program folder
    QTest::addColumn<QString>("copione");   // runs after the instruments' load
    QTest::addColumn<bool>("cartellaVia");  // the folder DATI removed after the load

    QTest::newRow("folder removed, full ring") << "<P>/DATI/PROVA.ACQ" << "I d41" << true;
    QTest::newRow("folder removed, start with samples") << "<P>/DATI/PROVA.ACQ" << "d5 I" << true;
    QTest::newRow("folder removed, stop") << "<P>/DATI/PROVA.ACQ" << "I d3 F" << true;
    QTest::newRow("folder removed, pause") << "<P>/DATI/PROVA.ACQ" << "I d3 P" << true;
    QTest::newRow("folder removed, leaving") << "<P>/DATI/PROVA.ACQ" << "I d3 U" << true;
    // /dev/full is no plain file: refused as such before any byte goes.
    QTest::newRow("a device, start with samples") << "/dev/full" << "d5 I" << false;
    QTest::newRow("a device, full ring") << "/dev/full" << "I d41" << false;
}

// A file that cannot be written stops the recording and says so once.
void TstRegistrazione::scritturaFallita()
{
    QFETCH(QString, file);
    QFETCH(QString, copione);
    QFETCH(bool, cartellaVia);
    if (!QFile::exists("/dev/full") && file == "/dev/full")
        QSKIP("no /dev/full here");
    Banco b;
    QDir(b.cartella.percorso()).mkdir("DATI");
    file.replace("<P>", b.cartella.percorso());
    b.impostoFile(file);
    b.eseguo("S");
    QCOMPARE(b.app.registrazione.FileRegistrazione, file);
    if (cartellaVia)
        QVERIFY(QDir(b.cartella.file("DATI")).removeRecursively());
    b.eseguo(copione);

    const QString testo = (file == "/dev/full" ? "Not a plain file: " : "Cannot write: ") + file;
    QCOMPARE(b.segnalazione(), testo);
    QCOMPARE(b.app.registrazione.StatoRegistrazione, qint16(0));
    QCOMPARE(b.titolo(), QString("Instruments - [Rec Stopped]"));
    QVERIFY2(b.strumenti.mostro(ControlliFermo), qPrintable(b.strumenti.controlli()));
    if (cartellaVia)
        QVERIFY(!QFileInfo::exists(b.cartella.file("DATI")));

    if (copione.endsWith('U'))
        return;
    // The report stays while frames go on arriving; stopped, the samples are
    // not tried again, so nothing more is said.
    b.eseguo("d5");
    QCOMPARE(b.segnalazione(), testo);
    b.finestra->Segnalazione1()->clear();
    b.eseguo("d90 P F");
    QCOMPARE(b.segnalazione(), QString());
}

void TstRegistrazione::fileNonScrivibile_data()
{
    QTest::addColumn<QString>("cosa");    // "read-only", "link", "dangling link", "hard link"
    QTest::addColumn<QString>("copione");
    QTest::addColumn<bool>("primaBlocco"); // the file becomes so after a first batch went in
    QTest::addColumn<QString>("testo");   // the status text in front of the file's name
    QTest::addColumn<QString>("perche");  // what the tool tip says after the file's name
    const struct {
        const char *cosa, *testo, *perche;
    } casi[] = {
        {"read-only", "Cannot write:", " is read-only"},
        {"link", "Not a plain file:", " is a link"},
        {"dangling link", "Not a plain file:", " is a link"},
        {"hard link", "Two names:", " has more than one name"},
    };
    for (const auto &c : casi) {
        for (const char *copione : {"I d41", "d5 I"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(c.cosa, copione)))
                << c.cosa << copione << false << c.testo << c.perche;
        // Kept open from batch to batch, the file is still looked at every time.
        QTest::newRow(qPrintable(QStringLiteral("%1 after a batch").arg(c.cosa)))
            << c.cosa << "I d41" << true << c.testo << c.perche;
    }
}

// A recording file that is read-only (whoever runs the program, root too), a
// link (to a file elsewhere, or to nothing) or a file with a second name
// gets no sample, nor does what the link leads to or the other name, and
// nothing is made there: the recording stops and says why, naming the file,
// with the walk's reason in the tool tip. The same when the file becomes so
// between two batches of one recording.
void TstRegistrazione::fileNonScrivibile()
{
    QFETCH(QString, cosa);
    QFETCH(QString, copione);
    QFETCH(bool, primaBlocco);
    QFETCH(QString, testo);
    QFETCH(QString, perche);
    Banco b;
    QTemporaryDir altrove;
    const QString meta = altrove.filePath("ALTRO.ACQ");
    QByteArray vecchi = Intestazione + RigaAttesa(0, 0);
    const auto rendo = [&] {
        if (cosa == "read-only") {
            if (!primaBlocco)
                b.cartella.scrivi("PROVA.ACQ", vecchi);
            QVERIFY(QFile::setPermissions(b.file(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (cosa == "hard link") {
            if (!primaBlocco)
                b.cartella.scrivi("PROVA.ACQ", vecchi);
            QCOMPARE(::link(QFile::encodeName(b.file()).constData(), QFile::encodeName(meta).constData()), 0);
        } else {
            QFile::remove(b.file());
            QVERIFY(QFile::link(cosa == "link" ? meta : altrove.filePath("NUOVO.ACQ"), b.file()));
        }
    };
    if (cosa != "hard link") {
        QFile f(meta);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(vecchi) == vecchi.size());
    }
    b.impostoFile(b.file());
    if (primaBlocco) {
        b.eseguo("S I d41");
        QCOMPARE(b.segnalazione(), QString());
        if (cosa != "link" && cosa != "dangling link")
            vecchi = b.cartella.leggi("PROVA.ACQ");
        rendo();
        b.eseguo("d41");
    } else {
        rendo();
        b.eseguo("S " + copione);
    }

    QCOMPARE(b.segnalazione(), testo + " " + b.file());
    const QString suggerimento = VORNTellan::Suggerimento(b.finestra->Segnalazione1());
    QVERIFY2(suggerimento.contains(b.file() + perche), qPrintable(suggerimento));
    QCOMPARE(b.app.registrazione.StatoRegistrazione, qint16(0));
    QVERIFY2(b.strumenti.mostro(ControlliFermo), qPrintable(b.strumenti.controlli()));
    QCOMPARE(QFileInfo(b.file()).isSymLink(), cosa.contains("link") && cosa != "hard link");
    QFile f(cosa == "read-only" || cosa == "hard link" ? b.file() : meta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), vecchi);
    QCOMPARE(QDir(altrove.path()).entryList(QDir::Files), QStringList{"ALTRO.ACQ"});
}

void TstRegistrazione::cartellaSpostata_data()
{
    QTest::addColumn<QString>("da");    // below DATI, renamed between two batches
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("poi");   // then at the old name: nothing, "folder" (made), "link" (to the moved one)
    QTest::newRow("model folder renamed") << "FIAT/PUNTO" << "FIAT/PUNTO 2" << "";
    QTest::newRow("brand folder renamed") << "FIAT" << "FIAT 2" << "";
    QTest::newRow("model folder moved out of its brand") << "FIAT/PUNTO" << "PUNTO" << "";
    QTest::newRow("model folder renamed, another made at its name") << "FIAT/PUNTO" << "FIAT/PUNTO 2" << "folder";
    QTest::newRow("model folder renamed, a link to it at its name") << "FIAT/PUNTO" << "FIAT/PUNTO 2" << "link";
}

// A data sheet's recording (DATI/<brand>/<model>/<FILE>.ACQ) whose brand or
// model folder is renamed while it runs: the lines written keep to the
// moved folder's file, and the next batch goes to the file at the
// recording's name, the sheet's in the catalogue (its folder made again,
// the header first). No line is lost or written twice. A link put at the
// old name is not followed: the recording stops, naming it.
void TstRegistrazione::cartellaSpostata()
{
    QFETCH(QString, da);
    QFETCH(QString, a);
    QFETCH(QString, poi);
    Banco b;
    const QString dati = b.cartella.file("DATI");
    QVERIFY(QDir().mkpath(dati + "/FIAT/PUNTO"));
    const QString registro = dati + "/FIAT/PUNTO/R1.ACQ";
    b.impostoFile(registro);
    b.eseguo("S I d41");
    QCOMPARE(b.segnalazione(), QString());
    QVERIFY(QDir().rename(dati + "/" + da, dati + "/" + a));
    if (poi == "folder")
        QVERIFY(QDir().mkpath(dati + "/" + da));
    else if (poi == "link")
        QVERIFY(QFile::link(QFileInfo(a).fileName(), dati + "/" + da));
    b.eseguo("d41 F");

    const QString spostato = dati + "/" + a + registro.mid(dati.size() + 1 + da.size());
    QFile vecchio(spostato);
    QVERIFY2(vecchio.open(QIODevice::ReadOnly), qPrintable(spostato));
    QCOMPARE(vecchio.readAll(), Intestazione + RigheAttese("1:1:41"));
    if (poi == "link") {
        QCOMPARE(b.segnalazione(), "Not a plain file: " + registro);
        const QString suggerimento = VORNTellan::Suggerimento(b.finestra->Segnalazione1());
        QVERIFY2(suggerimento.contains(dati + "/" + da + " is a link"), qPrintable(suggerimento));
        QVERIFY(QFileInfo(dati + "/" + da).isSymLink());
        return;
    }
    QCOMPARE(b.segnalazione(), QString());
    QFile nuovo(registro);
    QVERIFY(nuovo.open(QIODevice::ReadOnly));
    QCOMPARE(nuovo.readAll(), Intestazione + RigheAttese("42:42:41"));
}

void TstRegistrazione::scritturaTroncata_data()
{
    QTest::addColumn<QByteArray>("prima"); // null: no file yet

    QTest::newRow("existing file") << QByteArray("old;line\r\n");
    QTest::newRow("new file") << QByteArray();
}

// A write cut short by the file-size limit leaves no part of the batch behind.
void TstRegistrazione::scritturaTroncata()
{
    QFETCH(QByteArray, prima);
    Banco b;
    b.impostoFile(b.file());
    if (!prima.isNull())
        b.cartella.scrivi("PROVA.ACQ", prima);
    b.eseguo("S I d40");

    // SIGXFSZ as the program leaves it (its state, once made, has the write fail).
    rlimit vecchio{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &vecchio), 0);
    rlimit limite = vecchio;
    limite.rlim_cur = rlim_t(prima.size() + 150); // a line and a half of the batch
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    b.dati(1, true); // the frame log would meet the limit too
    setrlimit(RLIMIT_FSIZE, &vecchio);

    if (prima.isNull())
        QVERIFY(!QFile::exists(b.file()));
    else
        QCOMPARE(b.cartella.leggi("PROVA.ACQ"), prima);
    QCOMPARE(b.segnalazione(), "Cannot write: " + b.file());
    QCOMPARE(b.app.registrazione.StatoRegistrazione, qint16(0));

    // Started again, the file gets whole lines (and its header when new).
    b.eseguo("I d3 F");
    QCOMPARE(b.cartella.leggi("PROVA.ACQ"),
             (prima.isNull() ? Intestazione : prima) + RigheAttese("0:42:3"));
}

void TstRegistrazione::ultimaRigaTroncata_data()
{
    QTest::addColumn<QByteArray>("prima");  // the file as it was left
    QTest::addColumn<QByteArray>("chiusa"); // what the new samples follow

    const QByteArray riga = RigaAttesa(7, 7);
    QTest::newRow("cut inside a sample") << riga + riga.left(20) << riga + riga.left(20) + "\r\n";
    QTest::newRow("cut between CR and LF") << riga + riga.chopped(1) << riga + riga;
    QTest::newRow("cut inside the header") << Intestazione.left(30) << Intestazione.left(30) + "\r\n";
    QTest::newRow("whole lines: nothing added") << riga << riga;
    QTest::newRow("empty file: nothing added") << QByteArray("") << QByteArray("");
}

// Appending to a file whose last line was cut short (a full disk, a copied
// fragment) ends that line first: every new sample is a line of its own.
void TstRegistrazione::ultimaRigaTroncata()
{
    QFETCH(QByteArray, prima);
    QFETCH(QByteArray, chiusa);
    Banco b;
    b.impostoFile(b.file());
    b.cartella.scrivi("PROVA.ACQ", prima);
    b.eseguo("S d3 I d2 F");
    const QByteArray dopo = b.cartella.leggi("PROVA.ACQ");
    QCOMPARE(dopo, chiusa + RigheAttese("1:1:5"));
    for (const QByteArray &r : dopo.mid(chiusa.size()).split('\n').mid(0, 5))
        QCOMPARE(r.size(), 107 + 1);
}

void TstRegistrazione::leggoFileRegistrazione_data()
{
    QTest::addColumn<QByteArray>("valore"); // null: no key; <P> the program folder
    QTest::addColumn<QString>("atteso");

    QTest::newRow("no key") << QByteArray() << "";
    QTest::newRow("blank") << QByteArray("   ") << "";
    QTest::newRow("existing file, blanks around") << QByteArray("  <P>/DATI/OLD.ACQ  ") << "<P>/DATI/OLD.ACQ";
    QTest::newRow("file yet to be written") << QByteArray("<P>/DATI/NEW.ACQ") << "<P>/DATI/NEW.ACQ";
    QTest::newRow("code page 1252 name") << QByteArray("<P>/DATI/Caff\xE8.ACQ") << "<P>/DATI/Caff\u00E8.ACQ";
    QTest::newRow("missing folder") << QByteArray("<P>/DATI/GONE/NEW.ACQ") << "";
    QTest::newRow("a folder") << QByteArray("<P>/DATI") << "";
    QTest::newRow("ends in a separator") << QByteArray("<P>/DATI/") << "";
    QTest::newRow("relative: in the program folder") << QByteArray("DATI/OLD.ACQ") << "<P>/DATI/OLD.ACQ";
    QTest::newRow("relative, yet to be written") << QByteArray(" DATI//NEW.ACQ ") << "<P>/DATI/NEW.ACQ";
    QTest::newRow("relative, missing folder") << QByteArray("DATI/GONE/NEW.ACQ") << "";
    QTest::newRow("relative, climbing out") << QByteArray("DATI/../../NEW.ACQ") << "";
    QTest::newRow("old Windows form") << QByteArray("C:\\VORN\\DATI\\NEW.ACQ") << "";
    QTest::newRow("old Windows form, relative") << QByteArray("DATI\\NEW.ACQ") << "";
}

void TstRegistrazione::leggoFileRegistrazione()
{
    QFETCH(QByteArray, valore);
    QFETCH(QString, atteso);
    Banco b;
    QDir(b.cartella.percorso()).mkdir("DATI");
    b.cartella.scrivi("DATI/OLD.ACQ", "x\r\n");
    QDir::setCurrent(b.cartella.percorso()); // a relative path would land here
    if (!valore.isNull()) {
        valore.replace("<P>", b.cartella.percorso().toLocal8Bit());
        PrivateProfile::writeString(b.app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", valore);
    }
    QCOMPARE(LeggoFileRegistrazione(b.app), atteso.replace("<P>", b.cartella.percorso()));
}

void TstRegistrazione::scrivoFileRegistrazione_data()
{
    QTest::addColumn<QString>("programma"); // the program folder inside the test folder
    QTest::addColumn<QString>("file");      // <P>: the program folder; <T>: the test folder, outside it
    QTest::addColumn<QByteArray>("valore"); // stored; null: nothing stored

    const QString cirillico = QString::fromUtf8("Пётр/vorntellan");
    QTest::newRow("inside: relative") << "vt" << "<P>/DATI/b/m/F.ACQ" << QByteArray("DATI/b/m/F.ACQ");
    QTest::newRow("inside a Cyrillic program folder") << cirillico << "<P>/DATI/b/m/F.ACQ"
                                                       << QByteArray("DATI/b/m/F.ACQ");
    QTest::newRow("code page 1252 name") << "vt" << QString::fromUtf8("<P>/DATI/Caffè/m/F.ACQ")
                                         << QByteArray("DATI/Caff\xE8/m/F.ACQ");
    QTest::newRow("outside: as it is") << "vt" << "<T>/elsewhere/F.ACQ" << QByteArray("<T>/elsewhere/F.ACQ");
    QTest::newRow("outside, Cyrillic: not stored") << "vt" << QString::fromUtf8("<T>/Пётр/F.ACQ") << QByteArray();
    QTest::newRow("too long: not stored") << "vt" << "<P>/DATI/" + QString(250, 'x') + ".ACQ" << QByteArray();
}

// The recording file is stored so that it reads back whole, or not at all.
void TstRegistrazione::scrivoFileRegistrazione()
{
    QFETCH(QString, programma);
    QFETCH(QString, file);
    QFETCH(QByteArray, valore);
    Banco b;
    const QString cartella = b.cartella.file(programma);
    QVERIFY(QDir().mkpath(cartella + "/DATI"));
    b.app.PercorsoProgramma = cartella;
    file.replace("<P>", cartella).replace("<T>", b.cartella.percorso());
    if (!valore.isNull())
        valore.replace("<T>", b.cartella.percorso().toLocal8Bit());
    QDir().mkpath(QFileInfo(file).absolutePath());
    PrivateProfile::writeString(b.app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", "OLD.ACQ");

    QCOMPARE(ScrivoFileRegistrazione(b.app, file), !valore.isNull());
    const QByteArray letto = PrivateProfile::getString(b.app.fileImpostazioni(), "MEMORIZZAZIONE", "FileMemor", "-");
    if (valore.isNull()) {
        QCOMPARE(letto, QByteArray("OLD.ACQ"));
        return;
    }
    QCOMPARE(letto, valore);
    QCOMPARE(LeggoFileRegistrazione(b.app), file);
}

// The report of a failed write fits its field: its start and the file's name
// show (the whole of it in the tool tip), also after the window changes size;
// it goes when a recording next starts well, and only then.
void TstRegistrazione::segnalazioneFallitaLunga()
{
    Banco b;
    b.finestra->resize(800, 600);
    b.finestra->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.finestra));
    const QString cartella = b.cartella.file("DATI/" + QString(60, 'b') + "/" + QString(60, 'm'));
    QVERIFY(QDir().mkpath(cartella));
    const QString file = cartella + "/PROVA.ACQ";
    b.impostoFile(file);
    b.eseguo("S");
    QVERIFY(QDir(b.cartella.file("DATI")).removeRecursively());
    b.eseguo("d5 I");
    QLabel *l = b.finestra->Segnalazione1();
    const QString intero = "Cannot write: " + file;
    QCOMPARE(b.segnalazione(), intero);
    for (int larghezza : {800, 1400, 640}) {
        b.finestra->resize(larghezza, 600);
        const auto adattata = [&] {
            return b.finestra->BoxMessaggi()->width() == larghezza && l->width() < larghezza / 2
                   && l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width()
                   && l->text().startsWith("Cannot") && l->text().endsWith("/PROVA.ACQ");
        };
        QTRY_VERIFY2(adattata(), qPrintable(l->text()));
        QCOMPARE(b.segnalazione(), intero);
    }

    // Failing again keeps the report; a start that goes well takes it away.
    b.eseguo("d5 I");
    QCOMPARE(b.segnalazione(), intero);
    QVERIFY(QDir().mkpath(cartella));
    b.eseguo("d5 I");
    QCOMPARE(b.app.registrazione.StatoRegistrazione, qint16(1));
    QCOMPARE(b.segnalazione(), QString());
    // Another report (an ECU refusal) is not taken away by a start.
    b.eseguo("F");
    l->setText("Refused by the ECU");
    b.eseguo("I");
    QCOMPARE(l->text(), QString("Refused by the ECU"));
}

// The desktop session ending writes the samples a recording still holds in
// memory, as leaving the screen does; a session that goes on keeps recording.
void TstRegistrazione::fineSessione()
{
    Banco b;
    b.impostoFile(b.file());
    b.eseguo("S I d41 d7");
    QCOMPARE(b.cartella.leggi("PROVA.ACQ"), Intestazione + RigheAttese("1:1:41"));
    b.finestra->fineSessione();
    QCOMPARE(b.cartella.leggi("PROVA.ACQ"), Intestazione + RigheAttese("1:1:48"));
    QCOMPARE(b.app.registrazione.StatoRegistrazione, qint16(1));
    b.eseguo("d3 F");
    QCOMPARE(b.cartella.leggi("PROVA.ACQ"), Intestazione + RigheAttese("1:1:51"));
    // The close that follows is let through.
    b.finestra->show();
    QVERIFY(b.finestra->close());
}

void TstRegistrazione::portaPersa_data()
{
    QTest::addColumn<QString>("copione");
    QTest::addColumn<QString>("righe");     // null: no file
    QTest::addColumn<int>("stato");
    QTest::addColumn<QString>("controlli"); // of the screen loaded last
    QTest::addColumn<QString>("titolo");

    QTest::newRow("recording on the instruments: the held samples written, stopped")
        << "S I d50 L" << "1:1:50" << 0 << ControlliFermo << "Instruments - [Rec Stopped]";
    QTest::newRow("recording on the charts")
        << "G I d7 L" << "0:1:7" << 0 << ControlliFermo << "Charts - [Chart rec Stopped]";
    QTest::newRow("started again once samples come: numbers from 0, same file")
        << "S I d50 L d5 I d3 F" << "1:1:50,0:51:8" << 0 << ControlliFermo << "Instruments - [Rec Stopped]";
    QTest::newRow("instruments left while recording: they open stopped")
        << "S I d10 U L S" << "1:1:10" << 0 << ControlliFermo << "Instruments - [Rec Stopped]";
    QTest::newRow("paused: stays paused") << "S I d10 P d5 L" << "1:1:10" << 2 << ControlliPausa
                                          << "Instruments - [Rec Paused]";
    QTest::newRow("stopped: nothing") << "S d10 L" << QString() << 0 << ControlliFermo
                                      << "Instruments - [Rec Stopped]";
}

// The serial port lost while recording: no sample can come any more, so the
// recording writes what it holds and stops, and the caption says so.
void TstRegistrazione::portaPersa()
{
    QFETCH(QString, copione);
    QFETCH(QString, righe);
    QFETCH(int, stato);
    QFETCH(QString, controlli);
    QFETCH(QString, titolo);
    Banco b;
    b.impostoFile(b.file());
    b.eseguo(copione);

    if (righe.isNull())
        QVERIFY(!QFile::exists(b.file()));
    else
        QCOMPARE(b.cartella.leggi("PROVA.ACQ"), Intestazione + RigheAttese(righe));
    QCOMPARE(b.app.registrazione.StatoRegistrazione, qint16(stato));
    const SchermataDoppia &s = copione.lastIndexOf('G') > copione.lastIndexOf('S') ? b.grafici : b.strumenti;
    QVERIFY2(s.mostro(controlli), qPrintable(s.controlli()));
    QCOMPARE(b.titolo(), titolo);
}

QTEST_MAIN(TstRegistrazione)
#include "tst_registrazione.moc"
