// The start-up step that brings the map folders and the map archive in step
// (AllineoArchivioMappe), over a map folder copied in from elsewhere as
// "lpg" beside "LPG": N map-set files in all, half of them in
// LPG/Fiat/Punto, half in lpg/Fiat/Punto. Of the latter a third bear a
// name of LPG's with the same bytes (they go), a third a name of LPG's with
// other bytes (they come in under a free name, with a note), a third a
// name of their own (they come in as they are). Every file then gets its
// record. The folders are made anew before each run, which is not measured.
// Its time should grow with N, not with N squared. The program folder is
// given to the application, as the start does, so that every file below it
// is reached by the program's own way to its files.
//
// Also the start's reading of a map disk restore's note (RiprendoMappeInterrotte)
// of N maps with the longest names: its time, the note's size and the
// process's peak memory (run it alone, with --benchmark_filter=Nota, for the
// peak to be the reading's): the peak should stay within a few times the
// note's size.
//
// Also the start's reading of a merge journal of 20 MiB (BM_AvvioDiarioUnione).

#include "../tests/support/NotaRipristino.h"
#include "archives/ArchiviProgramma.h"
#include "archives/DiarioArchivi.h"
#include "core/Applicazione.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// A mark in a system-call trace (strace -f): what the program does between
// two marks is the measured step, whatever the setup around it costs.
void Segno(const char *nome) { ::access(nome, F_OK); }

bool Scrivo(const QString &percorso, const QByteArray &byte)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(byte) == byte.size();
}

// The folders of one run; false when they cannot be made.
bool Preparo(const QString &programma, int quanti)
{
    const QString lpg = programma + QStringLiteral("/MAPPATURE/LPG/Fiat/Punto");
    const QString copiata = programma + QStringLiteral("/MAPPATURE/lpg/Fiat/Punto");
    if (!QDir().mkpath(lpg) || !QDir().mkpath(copiata))
        return false;
    const int meta = quanti / 2;
    for (int i = 0; i < meta; ++i) {
        const QString nome = QStringLiteral("/M%1.LVT").arg(i);
        const QByteArray byte = QByteArray("map ") + QByteArray::number(i);
        if (!Scrivo(lpg + nome, byte))
            return false;
        const bool proprio = i % 3 == 2;
        if (!Scrivo(copiata + (proprio ? QStringLiteral("/N%1.LVT").arg(i) : nome.toLower()),
                    i % 3 == 0 ? byte : byte + " copied"))
            return false;
    }
    return true;
}

void BM_AvvioUnioneMappe(benchmark::State &state)
{
    // The database drivers are plugins, which need an application object.
    static int argc = 1;
    static char nome[] = "bench_avvio_mappe";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    const int quanti = int(state.range(0));
    // Every file gets its record: those that stayed, less the third that went.
    const int attesi = quanti / 2 * 2 - (quanti / 2 + 2) / 3;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir programma;
        if (!programma.isValid() || !Preparo(programma.path(), quanti)) {
            state.SkipWithError("the map folders cannot be made");
            return;
        }
        Applicazione programmaAvviato;
        programmaAvviato.PercorsoProgramma = programma.path();
        state.ResumeTiming();
        Segno("/vorntellan-bench-inizio");
        const int aggiunti = AllineoArchivioMappe(programmaAvviato.PercorsoProgramma, QStringLiteral("Kept from XXX"));
        Segno("/vorntellan-bench-fine");
        state.PauseTiming();
        if (aggiunti != attesi || QFileInfo::exists(programma.path() + QStringLiteral("/MAPPATURE/lpg"))) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 records added, %2 expected").arg(aggiunti).arg(attesi)));
            return;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * quanti);
}
BENCHMARK(BM_AvvioUnioneMappe)->Arg(1000)->Arg(3000)->Arg(6000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AvvioNotaRipristino(benchmark::State &state)
{
    static int argc = 1;
    static char nome[] = "bench_avvio_mappe";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    const int quanti = int(state.range(0));
    const QByteArray nota = NotaRipristinoDiProva(quanti);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir programma;
        const QString file = programma.path() + QStringLiteral("/MAPPATURE/.VORNTELLAN-MAPPE");
        if (!programma.isValid() || !QDir().mkpath(programma.path() + QStringLiteral("/MAPPATURE")) || !Scrivo(file, nota)) {
            state.SkipWithError("the note cannot be written");
            return;
        }
        state.ResumeTiming();
        QStringList rifiutati;
        const bool ok = RiprendoMappeInterrotte(programma.path(), &rifiutati);
        state.PauseTiming();
        // Undone (no mark in the archive): the note gone, nothing named.
        if (!ok || QFileInfo::exists(file) || !rifiutati.isEmpty()) {
            state.SkipWithError(qPrintable(rifiutati.join(u'\n')));
            return;
        }
        state.ResumeTiming();
    }
    rusage uso {};
    ::getrusage(RUSAGE_SELF, &uso);
    state.counters["nota_MiB"] = double(nota.size()) / (1 << 20);
    state.counters["picco_MiB"] = double(uso.ru_maxrss) / 1024;
    state.SetItemsProcessed(state.iterations() * quanti);
}
BENCHMARK(BM_AvvioNotaRipristino)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The start's reading of a merge journal of 20 MiB (MAPPATURE/.VORNTELLAN-UNIONE)
// beside one map set without its record: line ends alone (none a line the
// merge writes: the journal stays, named) or lines as the merge writes them
// (read twice, a line at a time: the map set gets its record, the journal
// goes). Its time and the process's peak memory (run it alone, with
// --benchmark_filter=Diario, for the peak to be the reading's): the peak
// should not grow with the journal's size.
void BM_AvvioDiarioUnione(benchmark::State &state)
{
    static int argc = 1;
    static char nome[] = "bench_avvio_mappe";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    const bool righe = state.range(0) != 0;
    QByteArray blocco;
    for (int i = 0; blocco.size() < (1 << 20); ++i)
        blocco += righe ? "lpg%2FFiat%2FPunto%2FM" + QByteArray::number(i) + ".LVT\tLPG%2FFiat%2FPunto%2FM"
                              + QByteArray::number(i) + "-2.LVT\n"
                        : QByteArray("\n");
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir programma;
        const QString file = programma.path() + QStringLiteral("/MAPPATURE/.VORNTELLAN-UNIONE");
        QFile f(file);
        bool ok = programma.isValid() && QDir().mkpath(programma.path() + QStringLiteral("/MAPPATURE/LPG/Fiat/Punto"))
                  && Scrivo(programma.path() + QStringLiteral("/MAPPATURE/LPG/Fiat/Punto/M1-2.LVT"), "map")
                  && f.open(QIODevice::WriteOnly);
        for (int i = 0; ok && i < 20; ++i)
            ok = f.write(blocco) == blocco.size();
        f.close();
        if (!ok) {
            state.SkipWithError("the journal cannot be written");
            return;
        }
        state.ResumeTiming();
        QStringList rifiutati;
        const int aggiunti = AllineoArchivioMappe(programma.path(), QStringLiteral("from XXX"), &rifiutati);
        state.PauseTiming();
        if (righe ? aggiunti != 1 || QFileInfo::exists(file) : aggiunti != 0 || rifiutati.size() != 1) {
            state.SkipWithError(qPrintable(QString::number(aggiunti) + u' ' + rifiutati.join(u'\n')));
            return;
        }
        state.ResumeTiming();
    }
    rusage uso {};
    ::getrusage(RUSAGE_SELF, &uso);
    state.counters["diario_MiB"] = 20;
    state.counters["picco_MiB"] = double(uso.ru_maxrss) / 1024;
}
BENCHMARK(BM_AvvioDiarioUnione)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
