// vorntellan-simecu: runs the simulated ECU on a pseudo-terminal.
//
//   vorntellan-simecu [--link PATH] [--pace SETTINGS] [--loader-deaf]
//                     [--late LETTER N MS [--behind MS2]]
//                     [--refuse LETTER N CODE] [--damage LETTER N] [--cut LETTER N]
//       Starts the ECU with live data on and its calibrations played as the
//       ECU reports them, prints the terminal's device path and, with
//       --link, makes PATH a symbolic link to it. Runs until SIGINT or
//       SIGTERM, then removes the link.
//       --pace, the ECU sends at the byte rate of a line with the serial
//       SETTINGS ("9600,N,8,1", the program's own: about 1 ms a byte), one
//       byte after another, live data and answers alike; without it every
//       frame goes at once.
//       Faults to try by hand: --loader-deaf, the ECU in its loader (after
//       'I', until 'F') answers the identification request 'V' not at all;
//       --late, a busy ECU: its answer to the N-th request of LETTER (W, R,
//       A, I, F or V) goes MS ms late, and every answer after it waits
//       behind it, in order (once); with --behind, the answers held behind
//       it go MS2 ms after it (a slow ECU: the start of a download started
//       again is answered that long after the old answer).
//       --refuse, the N-th request of LETTER is refused with the status
//       CODE (hexadecimal, 01..FE) and not carried out; --damage, the answer
//       to the N-th request of LETTER goes out with a wrong checksum; --cut,
//       it goes out cut short (its last three bytes never sent). Requests
//       are counted from the start of the run; each fault strikes once, and
//       each option is given once at most.
//   vorntellan-simecu --write-ini INI COMn DEVICE
//       Writes [PORTE] COMn=DEVICE and [SERIALE] Porta=COMn into the settings
//       file INI (the rest of the file is kept) and exits.

#include "SimulatedEcu.h"
#include "link/Linea.h"
#include "platform/PrivateProfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int segnaleFd[2] = {-1, -1};

void suSegnale(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(segnaleFd[1], &c, 1);
}

int uso()
{
    std::fprintf(stderr,
                 "usage: vorntellan-simecu [--link PATH] [--pace SETTINGS] [--loader-deaf]\n"
                 "                         [--late LETTER N MS [--behind MS2]]\n"
                 "                         [--refuse LETTER N CODE] [--damage LETTER N] [--cut LETTER N]\n"
                 "       vorntellan-simecu --write-ini INI COMn DEVICE\n");
    return 2;
}

int scrivoIni(const QStringList &argomenti)
{
    const QString ini = argomenti.value(0);
    const QByteArray porta = argomenti.value(1).toUpper().toLatin1();
    const QByteArray dispositivo = QFile::encodeName(argomenti.value(2));
    bool ok = false;
    const int numero = porta.startsWith("COM") ? porta.mid(3).toInt(&ok) : 0;
    if (!ok || numero < 1 || numero > 10 || dispositivo.isEmpty()) {
        std::fprintf(stderr, "vorntellan-simecu: expected a port COM1..COM10 and a device path\n");
        return 2;
    }
    if (!PrivateProfile::writeString(ini, "PORTE", porta, dispositivo)
        || !PrivateProfile::writeString(ini, "SERIALE", "Porta", porta)) {
        std::fprintf(stderr, "vorntellan-simecu: cannot write %s\n", qPrintable(ini));
        return 1;
    }
    return 0;
}

// A request named on the command line: its letter and which of them (from 1).
struct RichiestaNominata {
    QByteArray lettera;
    int numero = 0;
};

// Takes LETTER N off the arguments; nothing when they are not a letter of
// the requests the ECU answers and a number from 1.
std::optional<RichiestaNominata> prendoRichiesta(QStringList &argomenti)
{
    if (argomenti.size() < 2)
        return std::nullopt;
    RichiestaNominata r{argomenti.takeFirst().toLatin1()};
    bool ok = false;
    r.numero = argomenti.takeFirst().toInt(&ok);
    if (r.lettera.size() != 1 || !QByteArray("WRAIFV").contains(r.lettera[0]) || !ok || r.numero < 1)
        return std::nullopt;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList argomenti = app.arguments().mid(1);

    if (argomenti.value(0) == QLatin1String("--write-ini")) {
        if (argomenti.size() != 4)
            return uso();
        return scrivoIni(argomenti.mid(1));
    }

    QString collegamento;
    QString ritmo;
    bool loaderSordo = false;
    QByteArray letteraTardiva;
    int numeroTardiva = 0;
    int ritardoTardiva = 0;
    int ritardoDietro = -1;
    struct Rifiuto {
        RichiestaNominata richiesta;
        quint8 codice;
    };
    std::optional<Rifiuto> rifiuto;
    struct Danno {
        RichiestaNominata richiesta;
        SimulatedEcu::Damage danno;
    };
    std::optional<Danno> danno;
    while (!argomenti.isEmpty()) {
        const QString opzione = argomenti.takeFirst();
        if (opzione == QLatin1String("--link") && !argomenti.isEmpty()) {
            collegamento = argomenti.takeFirst();
        } else if (opzione == QLatin1String("--pace") && !argomenti.isEmpty() && ritmo.isEmpty()) {
            ritmo = argomenti.takeFirst();
            if (!TempoByte(ritmo)) {
                std::fprintf(stderr,
                             "vorntellan-simecu: --pace %s: expected the line's settings as SPEED,PARITY,DATA,STOP, "
                             "e.g. 9600,N,8,1; the speed must be the program's own, its BaudRate setting "
                             "([SERIALE] in VORNTELLAN.INI: 4800, 9600, 19200 or 38400), with N,8,1\n",
                             qPrintable(ritmo));
                return uso();
            }
        } else if (opzione == QLatin1String("--loader-deaf")) {
            loaderSordo = true;
        } else if (opzione == QLatin1String("--late") && argomenti.size() >= 3) {
            const auto r = prendoRichiesta(argomenti);
            bool ok = false;
            ritardoTardiva = argomenti.takeFirst().toInt(&ok);
            if (!r || !ok || ritardoTardiva < 0)
                return uso();
            letteraTardiva = r->lettera;
            numeroTardiva = r->numero;
        } else if (opzione == QLatin1String("--refuse")) {
            const auto r = prendoRichiesta(argomenti);
            bool ok = false;
            const uint codice = argomenti.isEmpty() ? 0 : argomenti.takeFirst().toUInt(&ok, 16);
            if (!r || !ok || codice < 1 || codice > 0xFE || rifiuto)
                return uso();
            rifiuto = Rifiuto{*r, quint8(codice)};
        } else if (opzione == QLatin1String("--damage") || opzione == QLatin1String("--cut")) {
            const auto r = prendoRichiesta(argomenti);
            if (!r || danno)
                return uso();
            danno = Danno{*r, opzione == QLatin1String("--cut") ? SimulatedEcu::Damage::Cut
                                                                 : SimulatedEcu::Damage::Checksum};
        } else if (opzione == QLatin1String("--behind") && !argomenti.isEmpty()) {
            bool d = false;
            ritardoDietro = argomenti.takeFirst().toInt(&d);
            if (!d || ritardoDietro < 0)
                return uso();
        } else {
            return uso();
        }
    }
    if (ritardoDietro >= 0 && letteraTardiva.isEmpty())
        return uso();

    SimulatedEcu ecu;
    if (!ecu.isRunning()) {
        std::fprintf(stderr, "vorntellan-simecu: %s\n", qPrintable(ecu.lastError()));
        return 1;
    }
    if (!ritmo.isEmpty())
        ecu.setLinePace(ritmo);
    ecu.seminaValoriPlausibili();
    ecu.setCalibrationAckStatus(255);
    // The calibrations play as the ECU reports them, so that every
    // calibration screen can be tried.
    ecu.setCalibrationPlay(true);
    ecu.setLoaderAnswersVersion(!loaderSordo);
    if (rifiuto)
        ecu.setRefusal(rifiuto->codice, 1, rifiuto->richiesta.lettera, rifiuto->richiesta.numero - 1);
    if (danno)
        ecu.setDamagedAnswer(danno->danno, 1, danno->richiesta.lettera, danno->richiesta.numero - 1);
    // The late answer: held from the N-th request of its letter, and let go
    // MS ms after it was held, with those held behind it or (--behind) MS2
    // ms before them.
    QTimer sorveglioTrattenute;
    if (!letteraTardiva.isEmpty()) {
        ecu.holdAnswers(letteraTardiva, numeroTardiva - 1);
        QObject::connect(&sorveglioTrattenute, &QTimer::timeout, &app, [&] {
            if (ecu.heldAnswers() == 0)
                return;
            sorveglioTrattenute.stop();
            QTimer::singleShot(ritardoTardiva, &ecu, [&ecu, ritardoDietro] {
                if (ritardoDietro < 0) {
                    ecu.releaseAnswers();
                    return;
                }
                ecu.releaseFirstAnswer();
                QTimer::singleShot(ritardoDietro, &ecu, [&ecu] { ecu.releaseAnswers(); });
            });
        });
        sorveglioTrattenute.start(10);
    }

    if (!collegamento.isEmpty()) {
        const QFileInfo info(collegamento);
        if (info.exists() && !info.isSymLink()) {
            std::fprintf(stderr, "vorntellan-simecu: %s exists and is not a link\n",
                         qPrintable(collegamento));
            return 1;
        }
        QFile::remove(collegamento);
        if (::symlink(QFile::encodeName(ecu.ttyName()).constData(),
                      QFile::encodeName(collegamento).constData()) != 0) {
            std::perror("vorntellan-simecu: symlink");
            return 1;
        }
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, segnaleFd) != 0) {
        std::perror("vorntellan-simecu: socketpair");
        return 1;
    }
    QSocketNotifier notificaSegnale(segnaleFd[0], QSocketNotifier::Read);
    QObject::connect(&notificaSegnale, &QSocketNotifier::activated, &app, [&] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(segnaleFd[0], &c, 1);
        app.quit();
    });
    struct sigaction azione = {};
    azione.sa_handler = suSegnale;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = SA_RESTART;
    sigaction(SIGINT, &azione, nullptr);
    sigaction(SIGTERM, &azione, nullptr);

    // A little life in the live data: the engine idles unevenly (or runs at
    // about 2500 rpm while the lambda probe is checked) and the lambda probe
    // swings between lean and rich.
    QTimer vita;
    int passo = 0;
    QObject::connect(&vita, &QTimer::timeout, &app, [&] {
        ++passo;
        const bool controlloLambda = ecu.status() >= 204 && ecu.status() <= 207;
        ecu.setEngineSpeed((controlloLambda ? 2480 : 850) + (passo % 5) * 10);
        ecu.setLambda(200 + (passo % 12) * 50);
    });
    vita.start(250);

    std::printf("%s\n", qPrintable(ecu.ttyName()));
    std::fflush(stdout);
    const int esito = app.exec();
    if (!collegamento.isEmpty() && QFileInfo(collegamento).isSymLink())
        QFile::remove(collegamento);
    return esito;
}
