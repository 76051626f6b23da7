// The ECU link's speed: frame extraction alone, extraction with logging and
// dispatch, and the round trip through a pseudo-terminal (a read reply
// written on the ECU's side until the program has written its next request).

#include "core/Applicazione.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Estrazione.h"
#include "link/Messaggio.h"
#include "link/ParametriCentralina.h"
#include "link/TabellaLotto.h"
#include "platform/SerialControl.h"

#include "TerminaleBench.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <vector>

namespace {

QByteArray payload(const char *esa)
{
    return QByteArray::fromHex(esa);
}

// The bytes of one receive event: `coppie` live frames, each followed by an acknowledgement.
QByteArray eventoRicezione(int coppie)
{
    const QByteArray dati = CreoMessaggio(payload("64000352020001C278000307000100"), 0);
    const QByteArray esito = CreoMessaggio(payload("65FF"), 0);
    QByteArray r;
    for (int i = 0; i < coppie; ++i)
        r += dati + esito;
    return r;
}

// An application with its link, the ECU identified; the frame log in a
// temporary folder, or none.
struct Ambiente {
    explicit Ambiente(bool registro)
    {
        if (registro)
            app.PercorsoProgramma = cartella.path();
        InizializzoParametri(app.parametri);
        link = new Collegamento(app);
        app.ecu.CentralinaDaIdentificare = false;
    }
    QTemporaryDir cartella;
    Applicazione app;
    Collegamento *link = nullptr;
};

void BM_Estrazione(benchmark::State &state)
{
    const QByteArray evento = eventoRicezione(int(state.range(0)));
    QByteArray buffer;
    int64_t messaggi = 0;
    for (auto _ : state) {
        buffer = evento;
        while (const auto m = EstraggoMessaggio(buffer)) {
            benchmark::DoNotOptimize(m->constData());
            ++messaggi;
        }
    }
    state.SetItemsProcessed(messaggi);
}
BENCHMARK(BM_Estrazione)->Arg(1)->Arg(8);

// Extraction, frame log (one open-append-close per frame, as the log is
// kept), payload dispatch: live data decoded, acknowledgements handled.
void BM_EstrazioneESmistamento(benchmark::State &state)
{
    Ambiente a(state.range(1) != 0);
    const QByteArray evento = eventoRicezione(int(state.range(0)));
    for (auto _ : state) {
        a.app.link.BufferRicezione = evento;
        a.link->ElaboroRicezione();
    }
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
    state.SetLabel(state.range(1) ? "with frame log" : "no frame log");
}
BENCHMARK(BM_EstrazioneESmistamento)->Args({1, 1})->Args({8, 1})->Args({8, 0});

// Runs the event loop until the program has written `byte` bytes to the terminal.
bool attendoUscita(Terminale &t, QByteArray &arrivati, int byte)
{
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (arrivati.size() < byte) {
        QCoreApplication::processEvents();
        t.leggo(arrivati);
        if (std::chrono::steady_clock::now() > limite)
            return false;
    }
    return true;
}

void BM_AndataRitornoPty(benchmark::State &state)
{
    Terminale term;
    Ambiente a(true);
    if (!term.collego(a.app.Comunic())) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    TabellaLotto tabella; // the replies store nothing: only the link's own work is timed
    tabella.etichettaFine = nullptr;
    a.link->RegistroLotto(Codice::CaricoStrumenti, tabella);

    const QByteArray richiesta = CreoMessaggio(payload("52010502"));
    QByteArray coda;
    for (int i = 0; i < 64; ++i)
        coda += richiesta;
    const QByteArray risposta = CreoMessaggio(payload("720102"), 0);
    QByteArray uscita;
    const auto avvio = [&] {
        uscita.clear();
        a.link->AvvioRichiesta(Codice::CaricoStrumenti, coda, nullptr, true);
        return attendoUscita(term, uscita, int(richiesta.size()));
    };
    if (!avvio()) {
        state.SkipWithError("the first request never came");
        return;
    }

    std::vector<double> tempi;
    tempi.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        if (a.app.link.CodaInvio.isEmpty()) {
            // This reply ends the batch: a new one starts, untimed.
            ::write(term.master, risposta.constData(), size_t(risposta.size()));
            while (a.app.link.RichiestaInCorso != -1)
                QCoreApplication::processEvents();
            if (!avvio()) {
                state.SkipWithError("a new batch did not start");
                return;
            }
            state.SetIterationTime(0);
            continue;
        }
        uscita.clear();
        const auto t0 = std::chrono::steady_clock::now();
        ::write(term.master, risposta.constData(), size_t(risposta.size()));
        if (!attendoUscita(term, uscita, int(richiesta.size()))) {
            state.SkipWithError("no next request");
            return;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        tempi.push_back(s);
    }
    if (tempi.empty())
        return;
    std::sort(tempi.begin(), tempi.end());
    state.counters["median_us"] = tempi[tempi.size() / 2] * 1e6;
    state.counters["p90_us"] = tempi[tempi.size() * 9 / 10] * 1e6;
    state.counters["max_us"] = tempi.back() * 1e6;
}
BENCHMARK(BM_AndataRitornoPty)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
