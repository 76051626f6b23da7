// The live screens' cost with the ECU talking: the charts screen with four
// charts and its data panel open,
// - BM_AggiornamentoGrafici: one 150 ms refresh period at 10 live frames per
//   second (1.5 frames received, decoded and logged, the refresh, the repaint
//   of the screen), as process CPU time; the counter "core_pct" is the share
//   of one core that this costs every 150 ms;
// - BM_DatiAlMassimo: live frames written to the serial line at the wire's
//   maximum (38400 baud: 183 frames of 21 bytes per second) for 3 seconds of
//   real time, with the screen open and refreshing; counters: frames sent,
//   frames logged (frame log lines), frames lost, CPU share of one core.
// The instruments screen is measured the same way (BM_AggiornamentoStrumenti).

#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "link/Collegamento.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "livedata/Canali.h"
#include "livedata/Grafici.h"
#include "livedata/Strumenti.h"
#include "platform/SerialControl.h"

#include "TerminaleBench.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

double TempoCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// A live frame of a sweep: engine speed rising and falling, throttle and
// actuator following, lambda swinging.
QByteArray FrameDati(int n)
{
    const int corsa = (n * 50) % 10400;
    const int giri = 800 + (corsa <= 5200 ? corsa : 10400 - corsa);
    const double f = (giri - 800) / 5200.0;
    const int tps = int(60 + f * 800);
    const int lambda = n % 4 < 2 ? 250 : 780;
    QByteArray p("d");
    p += char(0);
    p += char(giri >> 8);
    p += char(giri & 0xFF);
    p += char(tps >> 8);
    p += char(tps & 0xFF);
    p += char(lambda >> 8);
    p += char(lambda & 0xFF);
    p += char(60 + f * 120);
    p += char(n % 4 < 2 ? 0 : 255);
    p += char(giri < 1200 ? 1 : 2);
    p += char(0);
    p += char(0);
    p += char(1);
    p += char(0);
    return CreoMessaggio(p, 0);
}

// The program with its main window and link, the ECU identified, one live
// screen open; the frame log in a temporary folder.
struct Ambiente {
    explicit Ambiente(bool grafici)
    {
        app.PercorsoProgramma = cartella.path();
        QFile ini(app.fileImpostazioni());
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[GRAFICI]\r\nGrafico_1=2\r\nGrafico_2=3\r\nGrafico_3=4\r\nGrafico_4=5\r\n");
        ini.close();
        InizializzoParametri(app.parametri);
        LeggoParametriCanali(app);
        link = new Collegamento(app);
        app.ecu.CentralinaDaIdentificare = false;
        finestra = new VORNTellan(app);
        app.finestraPrincipale = finestra;
        finestra->resize(1024, 768);
        finestra->show();
        schermata = static_cast<SchermataLive *>(grafici ? SchermataLive::Fabbrica<Grafici>(app) : SchermataLive::Fabbrica<Strumenti>(app));
        if (!grafici)
            schermata->VisDati().start(); // the thresholds are not read here
        QCoreApplication::processEvents();
    }
    ~Ambiente()
    {
        schermata->VisDati().stop();
        delete finestra;
    }
    // Frames arrive, are extracted, logged and decoded.
    void ricevo(const QByteArray &byte)
    {
        app.link.BufferRicezione += byte;
        link->ElaboroRicezione();
    }
    int righeRegistro() const
    {
        QFile f(app.percorso("MESSAGGI.TXT"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().count('\n'));
    }
    QTemporaryDir cartella;
    Applicazione app;
    Collegamento *link = nullptr;
    VORNTellan *finestra = nullptr;
    SchermataLive *schermata = nullptr;
};

void PeriodoAggiornamento(benchmark::State &state, bool grafici)
{
    Ambiente a(grafici);
    a.schermata->VisDati().stop(); // each iteration runs one refresh itself
    int n = 0;
    const auto periodo = [&] {
        // 10 frames per second: 1 or 2 frames per 150 ms period, 1.5 on average.
        const int frame = (n % 2) ? 2 : 1;
        for (int i = 0; i < frame; ++i)
            a.ricevo(FrameDati(n * 2 + i));
        a.schermata->VisDati_Timer();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ++n;
    };
    // Past the first window, so that it moves on during the measurement.
    for (int i = 0; i < 260; ++i)
        periodo();
    double totale = 0;
    for (auto _ : state) {
        const double t0 = TempoCpu();
        periodo();
        const double t = TempoCpu() - t0;
        state.SetIterationTime(t);
        totale += t;
    }
    const double medio = totale / double(state.iterations());
    state.counters["ms_per_refresh"] = medio * 1e3;
    state.counters["core_pct"] = medio / 0.150 * 100;
}

void BM_AggiornamentoGrafici(benchmark::State &state) { PeriodoAggiornamento(state, true); }
BENCHMARK(BM_AggiornamentoGrafici)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

void BM_AggiornamentoStrumenti(benchmark::State &state) { PeriodoAggiornamento(state, false); }
BENCHMARK(BM_AggiornamentoStrumenti)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

void BM_DatiAlMassimo(benchmark::State &state)
{
    Terminale term;
    Ambiente a(true);
    if (!term.collego(a.app.Comunic())) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    using orologio = std::chrono::steady_clock;
    constexpr double alSecondo = 3840.0 / 21.0; // 38400 baud, 10 bits a byte, 21-byte frames
    constexpr double secondi = 3.0;
    for (auto _ : state) {
        const int righePrima = a.righeRegistro();
        const int daInviare = int(alSecondo * secondi);
        int n = 0;
        bool errore = false;
        // The line: every 2 ms the frames that are due go out, as a UART paces them.
        QEventLoop ciclo;
        QTimer linea;
        const auto t0 = orologio::now();
        const double c0 = TempoCpu();
        QObject::connect(&linea, &QTimer::timeout, &ciclo, [&] {
            const double trascorsi = std::chrono::duration<double>(orologio::now() - t0).count();
            while (n < daInviare && n < trascorsi * alSecondo) {
                const QByteArray f = FrameDati(n++);
                errore = errore || ::write(term.master, f.constData(), size_t(f.size())) != f.size();
            }
            // Done when all were sent and logged, or 2 s after the last one went out.
            if (n == daInviare && (a.righeRegistro() - righePrima >= n || trascorsi > secondi + 2))
                ciclo.quit();
        });
        linea.start(2);
        ciclo.exec();
        const double durata = std::chrono::duration<double>(orologio::now() - t0).count();
        const double cpu = (TempoCpu() - c0) / durata;
        if (errore) {
            state.SkipWithError("write to the terminal failed");
            return;
        }
        const int registrati = a.righeRegistro() - righePrima;
        state.SetIterationTime(durata);
        state.counters["frames_sent"] = n;
        state.counters["frames_logged"] = registrati;
        state.counters["frames_lost"] = n - registrati;
        state.counters["charts_samples"] = static_cast<Grafici *>(a.schermata)->motore().ContatoreGrafici + 1;
        state.counters["core_pct"] = cpu * 100;
    }
}
BENCHMARK(BM_DatiAlMassimo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
