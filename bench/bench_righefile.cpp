// The program's files that grow while the ECU talks, set up as the program
// sets them up (the program folder given to the application, the serial port
// open on a pseudo-terminal):
// - BM_RigaRegistroMessaggi: one line of the frame log "MESSAGGI.TXT", as
//   the link writes it for every frame sent or accepted;
// - BM_BloccoRegistrazione: one batch of a recording (the 41 samples of the
//   ring written out oldest first) into DATI/<brand>/<model>/R1.ACQ, as a
//   live screen writes it while it records.
// Both run against files that grow, as they do while the program runs.

#include "core/Applicazione.h"
#include "link/Collegamento.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "livedata/Canali.h"
#include "livedata/Registrazione.h"
#include "platform/SerialControl.h"

#include "TerminaleBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <unistd.h>

namespace {

// A mark in a system-call trace (strace -f): what the program does between
// two marks is the measured loop, whatever the setup around it costs; the
// second mark names the loop's iterations.
void Segno(const char *nome) { ::access(nome, F_OK); }
void Segno(const benchmark::State &state)
{
    Segno(("/vorntellan-bench-fine-" + std::to_string(state.iterations())).c_str());
}

QCoreApplication &Applicazione_()
{
    static int argc = 1;
    static char nome[] = "bench_righefile";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The program in a temporary program folder, its port open on a terminal.
struct Programma {
    Programma()
    {
        Applicazione_();
        app.PercorsoProgramma = cartella.path();
        InizializzoParametri(app.parametri);
        LeggoParametriCanali(app);
        link = std::make_unique<Collegamento>(app);
        aperto = term.collego(app.Comunic());
    }
    QTemporaryDir cartella;
    Applicazione app;
    std::unique_ptr<Collegamento> link;
    Terminale term;
    bool aperto = false;
};

void BM_RigaRegistroMessaggi(benchmark::State &state)
{
    Programma p;
    if (!p.aperto) {
        state.SkipWithError("the terminal cannot be opened");
        return;
    }
    const QByteArray frame = CreoMessaggio(QByteArray::fromHex("64000352020001C278000307000100"), 0);
    Segno("/vorntellan-bench-inizio");
    for (auto _ : state)
        p.link->ScrivoMessaggi(frame);
    Segno(state);
    const qint64 atteso = state.iterations() * RegistroMessaggi::riga(frame).size();
    if (QFileInfo(p.app.percorso(QStringLiteral("MESSAGGI.TXT"))).size() != atteso)
        state.SkipWithError("the frame log does not hold every line");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RigaRegistroMessaggi);

void BM_BloccoRegistrazione(benchmark::State &state)
{
    Programma p;
    if (!p.aperto || !QDir().mkpath(p.app.percorso(QStringLiteral("DATI/FIAT/PUNTO")))) {
        state.SkipWithError("the program cannot be set up");
        return;
    }
    auto &r = p.app.registrazione;
    r.FileRegistrazione = p.app.percorso(QStringLiteral("DATI/FIAT/PUNTO/R1.ACQ"));
    r.StatoRegistrazione = 1;
    int contatore = 0;
    // The ring full of samples, as every live frame leaves it.
    const auto riempio = [&] {
        for (int i = 0; i < int(r.Registrazione.size()); ++i) {
            Campione &c = r.Registrazione[i];
            c.Contatore = contatore++;
            for (int k = 0; k < int(c.Valori.size()); ++k)
                c.Valori[k] = (contatore * 7 + k * 13) % 1000;
        }
        r.IndiceRegistrazione = int(r.Registrazione.size()) - 1;
    };
    Segno("/vorntellan-bench-inizio");
    for (auto _ : state) {
        riempio();
        SalvoRegistrazione(p.app, true);
    }
    Segno(state);
    if (r.StatoRegistrazione != 1)
        state.SkipWithError("the recording stopped");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BloccoRegistrazione);

} // namespace

BENCHMARK_MAIN();
