// The program ended from outside while it records: by SIGTERM, SIGHUP or
// SIGINT, and by the display going away; each end is a clean one (status 0,
// the running-copy lock gone). The same ends while the start-up's box of a
// port that cannot be opened waits. Also a write past a file-size limit, which
// fails rather than killing the program. This test starts itself again as the
// program (the start-up, the end handling and the event loop, as main() runs
// them) in a fresh program folder, wired to a simulated ECU in this process.
// The child opens the instruments and starts recording; this process sends
// the live frames one by one, so that it knows every sample the child holds,
// and then ends the child. The recording file must hold every sample, and
// nothing may reach the ECU after the end was asked for.

#include "CartellaProva.h"
#include "SimulatedEcu.h"
#include "app/Avvio.h"
#include "app/FineProgramma.h"
#include "archives/DiscoMappe.h"
#include "archives/ArchiviProgramma.h"
#include "archives/RipriMappe.h"
#include "archives/SceltaCartella.h"
#include "archives/SceltaMappe.h"
#include "core/Applicazione.h"
#include "core/Tempi.h"
#include "livedata/Strumenti.h"
#include "platform/SegnaliTermine.h"
#include "shell/MainLambda.h"
#include "shell/MsgBox1.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <cstdio>
#include <unistd.h>

namespace {

const char *const VariabileFiglio = "VT_PROVA_PROGRAMMA";
constexpr int Campioni = 66; // a full ring of 41 written, 25 held

void Dico(const QByteArray &riga)
{
    std::fputs((riga + '\n').constData(), stdout);
    std::fflush(stdout);
}

// The child's side: after the program's start-up it says "AVVIATO"; once the
// ECU is identified it opens the instruments from the main menu and says
// "PRONTO"; it says "CAMPIONI n" whenever the recording's sample number
// changes. Commands on its standard input: "INIZIO" presses the instruments'
// start button, "SCATOLA" opens the program's message box over them (said
// "SCATOLA" once the box waits), "RIPRISTINO" opens the map disk restore
// from the main menu, chooses every map of the disk in the folder "disco"
// and starts the restore (said "DOMANDA" once its first question waits).
class Figlio : public QObject {
public:
    explicit Figlio(Applicazione &app) : m_app(app), m_ingresso(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_ingresso, &QSocketNotifier::activated, this, [this] { leggo(); });
        connect(&m_giro, &QTimer::timeout, this, [this] { guardo(); });
        m_giro.start(5);
        Dico("AVVIATO");
    }

private:
    void guardo()
    {
        const auto &r = m_app.registrazione;
        if (r.ContatoreCampioni != m_contatore) {
            m_contatore = r.ContatoreCampioni;
            Dico("CAMPIONI " + QByteArray::number(qint64(m_contatore)));
        }
        const bool inattivo = !m_app.ecu.CentralinaDaIdentificare && m_app.link.RichiestaInCorso == -1;
        if (m_fase == 0 && inattivo) {
            auto *menu = qobject_cast<MainLambda *>(m_app.schermate.trova("MainLambda"));
            if (!menu)
                return;
            menu->SelezionoFunzione(1);
            menu->Opzioni_Click(0);
            m_fase = 1;
        } else if (m_fase == 1 && inattivo && strumenti() && strumenti()->isEnabled()) {
            m_fase = 2;
            Dico("PRONTO");
        }
    }

    Strumenti *strumenti() const { return qobject_cast<Strumenti *>(m_app.schermate.trova("Strumenti")); }

    void ripristino()
    {
        auto *menu = qobject_cast<MainLambda *>(m_app.schermate.trova("MainLambda"));
        if (!menu)
            return Dico("NESSUN MENU");
        menu->SelezionoFunzione(4);
        menu->Opzioni_Click(5);
        auto *s = qobject_cast<RipriMappe *>(m_app.schermate.trova("RipriMappe"));
        if (!s || !s->Cartelle()->ImpostoPercorso(m_app.percorso(QStringLiteral("disco"))))
            return Dico("NESSUN RIPRISTINO");
        // Once the disk's maps are listed: all chosen, and the restore asks.
        auto *attesa = new QTimer(this);
        connect(attesa, &QTimer::timeout, this, [this, s, attesa] {
            if (s->Scelta()->ElencoMM()->topLevelItemCount() == 0)
                return;
            attesa->stop();
            s->Scelta()->Aggiungi(0)->click();
            QTimer::singleShot(0, this, [this] {
                auto *domanda = new QTimer(this);
                connect(domanda, &QTimer::timeout, this, [this, domanda] {
                    if (!qobject_cast<MsgBox1 *>(QApplication::activeModalWidget())
                        && !m_app.schermate.trova("MsgBox1"))
                        return;
                    domanda->stop();
                    Dico("DOMANDA");
                });
                domanda->start(5);
            });
            s->Ripristina_Click();
            Dico("RIPRISTINO FINITO");
        });
        attesa->start(5);
    }

    void leggo()
    {
        char blocco[256];
        const ssize_t n = ::read(STDIN_FILENO, blocco, sizeof blocco);
        if (n <= 0) {
            m_ingresso.setEnabled(false);
            return;
        }
        m_riga.append(blocco, n);
        for (int fine; (fine = m_riga.indexOf('\n')) >= 0;) {
            const QByteArray comando = m_riga.left(fine).trimmed();
            m_riga.remove(0, fine + 1);
            if (comando == "INIZIO" && strumenti()) {
                strumenti()->Tasto(QStringLiteral("Inizio"))->trigger();
                Dico("STATO " + QByteArray::number(m_app.registrazione.StatoRegistrazione));
            } else if (comando == "RIPRISTINO") {
                QTimer::singleShot(0, this, [this] { ripristino(); });
            } else if (comando == "SCATOLA") {
                QTimer::singleShot(0, this, [this] {
                    QTimer::singleShot(0, [] { Dico("SCATOLA"); });
                    MostroMessaggio(m_app, QStringLiteral("Waiting"), 64, QStringLiteral("Test"), 0);
                });
            }
        }
    }

    Applicazione &m_app;
    QSocketNotifier m_ingresso;
    QTimer m_giro;
    QByteArray m_riga;
    double m_contatore = -2;
    int m_fase = 0;
};

// The program as main() runs it, in the folder given, with the child's
// driver. A message box of the start-up is said ("SCATOLA AVVIO" and its
// text) once it waits.
int Programma(int argc, char **argv, const QString &cartella)
{
    SegnaliTermine segnali;
    QApplication qapp(argc, argv);
    // The live frames come when the test sends them: the watchdog waits long.
    Tempi::scalaSorveglianza = 100;
    Applicazione app;
    FineProgramma fine(app, segnali);
    QTimer scatole;
    QObject::connect(&scatole, &QTimer::timeout, [&scatole] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            scatole.stop();
            Dico("SCATOLA AVVIO " + box->text().toUtf8());
        }
    });
    scatole.start(5);
    if (!Main(app, cartella))
        return 0;
    scatole.stop();
    fine.avviato();
    Figlio figlio(app);
    return qapp.exec();
}

enum class Fine { Segnale, SegnaleSuScatola, DisplayPerso };

// A process that a failed test leaves running is ended with it.
class ProcessoProva : public QProcess {
public:
    ~ProcessoProva() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(10000);
        }
    }
};

// The program's start-up as main() runs it, with SIGXFSZ as a shell leaves it
// (not ignored), then a map disk copied into TEMP past a file-size limit of
// 1 KiB ("ulimit -f"): the child says what the copy answered, or dies.
const char *const VariabileLimite = "VT_PROVA_LIMITE";

int ProgrammaSottoLimite(int argc, char **argv, const QString &cartella)
{
    std::signal(SIGXFSZ, SIG_DFL);
    QApplication qapp(argc, argv);
    Applicazione app;
    if (!Main(app, cartella))
        return 3;
    rlimit limite {};
    if (getrlimit(RLIMIT_FSIZE, &limite) != 0)
        return 4;
    limite.rlim_cur = 1024;
    if (setrlimit(RLIMIT_FSIZE, &limite) != 0)
        return 4;
    const bool copiato = CopioDiscoMappe(cartella + QStringLiteral("/disco"), app.percorso(QStringLiteral("TEMP")));
    Dico(copiato ? "COPIATO" : "NON COPIATO");
    return 0;
}

} // namespace

class TstFineProgramma : public QObject {
    Q_OBJECT
private slots:
    void fine_data();
    void fine();
    void fineDuranteAvvio_data();
    void fineDuranteAvvio();
    void fineDuranteDomandaRipristino();
    void limiteDeiFile();

private:
    // An X server of its own; `display` gets its name.
    void avvioXvfb(QProcess &xvfb, QByteArray &display);
    // The child started as the program in `cartella`, on `display` when one is given.
    void avvioFiglio(QProcess &figlio, const QString &cartella, const QByteArray &display);
    // The child ended by the signal, or by its display going away (0): a
    // clean end, the running-copy lock gone.
    void finisco(QProcess &figlio, int segnale, QProcess &xvfb, const CartellaProva &cartella);

    // Lines the child said so far.
    QByteArrayList m_righe;
    bool detto(const QByteArray &riga) const { return m_righe.contains(riga); }
    bool dettoInizio(const QByteArray &inizio) const
    {
        return std::any_of(m_righe.cbegin(), m_righe.cend(), [&](const QByteArray &r) { return r.startsWith(inizio); });
    }
};

void TstFineProgramma::avvioXvfb(QProcess &xvfb, QByteArray &display)
{
    const QString programma = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (programma.isEmpty())
        QSKIP("no Xvfb here: the display's loss is not tried");
    // The server writes its display number to its standard output.
    xvfb.start(programma, {"-displayfd", "1", "-screen", "0", "1280x900x24", "-nolisten", "tcp"});
    QVERIFY(xvfb.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine() || xvfb.state() != QProcess::Running, 60000);
    display = ":" + xvfb.readLine().trimmed();
    QVERIFY2(display.size() > 1, "Xvfb gave no display");
}

void TstFineProgramma::avvioFiglio(QProcess &figlio, const QString &cartella, const QByteArray &display)
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(VariabileFiglio, cartella);
    if (!display.isEmpty()) {
        ambiente.insert("QT_QPA_PLATFORM", "xcb");
        ambiente.insert("DISPLAY", QString::fromLatin1(display));
    }
    figlio.setProcessEnvironment(ambiente);
    figlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&figlio, &QProcess::readyReadStandardOutput, this, [this, &figlio] {
        while (figlio.canReadLine())
            m_righe << figlio.readLine().trimmed();
    });
    m_righe.clear();
    figlio.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(figlio.waitForStarted(10000));
}

void TstFineProgramma::finisco(QProcess &figlio, int segnale, QProcess &xvfb, const CartellaProva &cartella)
{
    if (segnale == 0)
        xvfb.terminate();
    else
        QCOMPARE(::kill(pid_t(figlio.processId()), segnale), 0);
    QTRY_VERIFY_WITH_TIMEOUT(figlio.state() == QProcess::NotRunning, 60000);
    // main() returned, or, for the display lost, the end that the window
    // system's plugin forced.
    QCOMPARE(figlio.exitStatus(), QProcess::NormalExit);
    QCOMPARE(figlio.exitCode(), 0);
    QVERIFY(!QFile::exists(cartella.file("vorntellan.lock")));
}

void TstFineProgramma::fine_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("segnale");
    QTest::newRow("SIGTERM") << int(Fine::Segnale) << SIGTERM;
    QTest::newRow("SIGHUP") << int(Fine::Segnale) << SIGHUP;
    QTest::newRow("SIGINT") << int(Fine::Segnale) << SIGINT;
    QTest::newRow("SIGTERM over a message box") << int(Fine::SegnaleSuScatola) << SIGTERM;
    QTest::newRow("display lost") << int(Fine::DisplayPerso) << 0;
}

void TstFineProgramma::fine()
{
    QFETCH(int, modo);
    QFETCH(int, segnale);
    const Fine come = Fine(modo);

    ProcessoProva xvfb;
    QByteArray display;
    if (come == Fine::DisplayPerso) {
        avvioXvfb(xvfb, display);
        if (QTest::currentTestFailed() || display.isEmpty())
            return;
    }

    SimulatedEcu ecu;
    QVERIFY(ecu.isRunning());
    ecu.setLivePeriod(0); // only the frames sent below
    CartellaProva cartella;
    cartella.scrivi("VORNTELLAN.INI", "[PORTE]\r\nCOM1=" + ecu.slavePath().toLocal8Bit()
                                          + "\r\n[MEMORIZZAZIONE]\r\nFileMemor=DATI/PROVA.ACQ\r\n");

    ProcessoProva figlio;
    avvioFiglio(figlio, cartella.percorso(), display);
    if (QTest::currentTestFailed())
        return;

    // Started: one live frame has the ECU identified, then the instruments open.
    QTRY_VERIFY_WITH_TIMEOUT(detto("AVVIATO"), 60000);
    ecu.sendLiveFrame();
    QTRY_VERIFY_WITH_TIMEOUT(detto("PRONTO"), 60000);
    figlio.write("INIZIO\n");
    QTRY_VERIFY_WITH_TIMEOUT(detto("STATO 1"), 60000);
    for (int i = 1; i <= Campioni; ++i) {
        ecu.setEngineSpeed(1000 + i);
        ecu.sendLiveFrame();
    }
    QTRY_VERIFY_WITH_TIMEOUT(detto("CAMPIONI " + QByteArray::number(Campioni)), 60000);
    // The full ring is in the file; the rest is held in memory.
    const QByteArray prima = cartella.leggi("DATI/PROVA.ACQ");
    QCOMPARE(prima.count('\n'), 2 + 41);

    if (come == Fine::SegnaleSuScatola) {
        figlio.write("SCATOLA\n");
        QTRY_VERIFY_WITH_TIMEOUT(detto("SCATOLA"), 60000);
    }
    const qsizetype frameRicevuti = ecu.receivedFrames().size();
    finisco(figlio, segnale, xvfb, cartella);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ecu.receivedFrames().size(), frameRicevuti);

    // Every sample, in order: number k with engine speed 1000 + k.
    const QList<QByteArray> righe = cartella.leggi("DATI/PROVA.ACQ").split('\n');
    QCOMPARE(righe.size(), 2 + Campioni + 1); // the last line ends the file
    QVERIFY(righe.last().isEmpty());
    for (int k = 1; k <= Campioni; ++k) {
        const QList<QByteArray> campi = righe[1 + k].trimmed().split(';');
        QCOMPARE(campi.value(0).trimmed().toInt(), k);
        QCOMPARE(campi.value(1).trimmed().toInt(), 1000 + k);
    }
}

void TstFineProgramma::fineDuranteAvvio_data()
{
    QTest::addColumn<int>("segnale"); // 0: the display goes away
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("display lost") << 0;
}

// The port of the settings cannot be opened: the start-up's box says so and
// waits. An end from outside then closes the box and ends the program as at
// the main menu: status 0, the lock gone, no main window shown.
void TstFineProgramma::fineDuranteAvvio()
{
    QFETCH(int, segnale);
    ProcessoProva xvfb;
    QByteArray display;
    if (segnale == 0) {
        avvioXvfb(xvfb, display);
        if (QTest::currentTestFailed() || display.isEmpty())
            return;
    }
    CartellaProva cartella;
    cartella.scrivi("VORNTELLAN.INI", "[PORTE]\r\nCOM1=/nonexistent/vorntellan-tty\r\n");

    ProcessoProva figlio;
    avvioFiglio(figlio, cartella.percorso(), display);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(dettoInizio("SCATOLA AVVIO "), 60000);
    QVERIFY(QFile::exists(cartella.file("vorntellan.lock")));
    finisco(figlio, segnale, xvfb, cartella);
    if (QTest::currentTestFailed())
        return;
    // The start-up went no further than the box.
    QVERIFY(!detto("AVVIATO"));
}

// SIGTERM while the map disk restore asks whether a map the archive holds
// is to be replaced: the program ends cleanly, and the restore, whose
// questions were not all answered, restores nothing: neither the map
// asked about nor the one the archive lacked (which needs no question).
void TstFineProgramma::fineDuranteDomandaRipristino()
{
    SimulatedEcu ecu;
    QVERIFY(ecu.isRunning());
    ecu.setLivePeriod(0); // no live frame: the main menu stays
    CartellaProva cartella;
    cartella.scrivi("VORNTELLAN.INI", "[PORTE]\r\nCOM1=" + ecu.slavePath().toLocal8Bit() + "\r\n");
    const auto mappa = [&](const QString &cartellaArchivio, const QString &db, const QStringList &chiave,
                           const QVariant &nota, const QByteArray &byte) {
        Archivio a;
        QVERIFY(AproArchivioMappe(cartella.file(cartellaArchivio), db, a));
        Tabella t = a.tabella(SchemaMappe());
        QVERIFY(t.Nuovo() && t.Imposta("TipoImpianto", chiave[0]) && t.Imposta("Marca", chiave[1])
                && t.Imposta("Modello", chiave[2]) && t.Imposta("File", chiave[3]) && t.Imposta("NOTE", nota)
                && t.Aggiorna());
        a.chiudi();
        const QString file = cartellaArchivio + '/' + chiave.join('/') + ".LVT";
        QVERIFY(QDir().mkpath(QFileInfo(cartella.file(file)).path()));
        cartella.scrivi(file, byte);
    };
    mappa("MAPPATURE", "ARCHMAPPE.MDB", {"LPG", "Fiat", "Punto", "M1"}, "archive", "m1 old");
    mappa("disco", "DBTEMP.MDB", {"LPG", "Fiat", "Punto", "M1"}, "archive", "m1 new");
    mappa("disco", "DBTEMP.MDB", {"CNG", "Opel", "Astra", "A1"}, "disk", "a1 new");
    if (QTest::currentTestFailed())
        return;

    ProcessoProva xvfb;
    ProcessoProva figlio;
    avvioFiglio(figlio, cartella.percorso(), {});
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(detto("AVVIATO"), 60000);
    figlio.write("RIPRISTINO\n");
    QTRY_VERIFY_WITH_TIMEOUT(detto("DOMANDA") || dettoInizio("NESSUN"), 60000);
    QVERIFY2(detto("DOMANDA"), m_righe.join(", ").constData());
    finisco(figlio, SIGTERM, xvfb, cartella);
    if (QTest::currentTestFailed())
        return;
    Archivio db;
    QVERIFY(db.apri(cartella.file("MAPPATURE/ARCHMAPPE.MDB"), {&SchemaMappe()}, ModoApertura::SolaLettura));
    Tabella t = db.tabella(SchemaMappe());
    QStringList record;
    for (bool ok = t.Primo(); ok; ok = t.Successivo())
        record << t.Testo("File") + '/' + t.Testo("NOTE");
    QCOMPARE(record, QStringList{"M1/archive"});
    QCOMPARE(cartella.leggi("MAPPATURE/LPG/Fiat/Punto/M1.LVT"), QByteArray("m1 old"));
    QVERIFY(!QFileInfo::exists(cartella.file("MAPPATURE/CNG/Opel/Astra/A1.LVT")));
    QVERIFY(!QFileInfo::exists(cartella.file("MAPPATURE/.VORNTELLAN-MAPPE")));
}

// Under a file-size limit a copy into TEMP fails (the screen then says TEMP
// could not be written): the program is not killed by SIGXFSZ in the middle
// of it, and ends cleanly, its lock gone.
void TstFineProgramma::limiteDeiFile()
{
    SimulatedEcu ecu;
    QVERIFY(ecu.isRunning());
    CartellaProva cartella;
    cartella.scrivi("VORNTELLAN.INI", "[PORTE]\r\nCOM1=" + ecu.slavePath().toLocal8Bit() + "\r\n");
    QVERIFY(QDir().mkpath(cartella.file("disco/LPG")));
    cartella.scrivi("disco/DBTEMP.MDB", QByteArray(4096, 'x'));

    QProcess figlio;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(VariabileLimite, cartella.percorso());
    figlio.setProcessEnvironment(ambiente);
    figlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    figlio.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(figlio.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(figlio.state() == QProcess::NotRunning, 60000);
    QCOMPARE(figlio.exitStatus(), QProcess::NormalExit);
    QCOMPARE(figlio.exitCode(), 0);
    QCOMPARE(figlio.readAllStandardOutput().trimmed(), QByteArray("NON COPIATO"));
    QVERIFY(!QFile::exists(cartella.file("vorntellan.lock")));
}

int main(int argc, char **argv)
{
    if (const QByteArray limite = qgetenv(VariabileLimite); !limite.isEmpty())
        return ProgrammaSottoLimite(argc, argv, QString::fromLocal8Bit(limite));
    const QByteArray cartella = qgetenv(VariabileFiglio);
    if (!cartella.isEmpty())
        return Programma(argc, argv, QString::fromLocal8Bit(cartella));
    QApplication app(argc, argv);
    TstFineProgramma prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_fineprogramma.moc"
