// A map update disk written and restored as the technician does it, on the
// real screens: the creation screen with every map of the archive chosen
// (">>"), the destination typed and the question answered Yes; the restore
// screen with a disk folder chosen, every map of it chosen and F1 pressed,
// into an archive that holds none of them (no question). N map-set files of
// 1,040 bytes (a map set's size) either spread over 1,000 models (arg 1 = 0)
// or all in one model folder (arg 1 = 1). Right beside each act, in the same
// iteration, the same files (the archive the creation reads, the disk the
// restore reads) copied with `cp -a` and one `sync`: the yardstick the two
// acts are held to (within three times its time), reported as the counters
// cp_sync_ms and ratio (the act's time over the yardstick's), so that both
// are measured on the machine as it is at that moment. The folders are made
// anew before each run, which is not measured; the screens are opened (and
// the disk's list built) before the clock starts too.
//
// The program folder is given to the application as the start gives it, so
// that every file below it is reached by the program's own way to its files.
// Marks in a system-call trace (strace -f -e trace=access,fsync,fdatasync,syncfs)
// bracket the measured act.

#include "BancoDischi.h"
#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"
#include "archives/CreaDiscoMappe.h"
#include "archives/RipriMappe.h"
#include "archives/SceltaCartella.h"
#include "archives/SceltaMappe.h"
#include "core/Applicazione.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// The map `i` of `quanti`: type, brand, model, file.
QStringList Mappa(int i, bool unaCartella)
{
    if (unaCartella)
        return {QStringLiteral("LPG"), QStringLiteral("Fiat"), QStringLiteral("Punto"), QStringLiteral("M%1").arg(i)};
    const int modello = i % 1000;
    return {QStringLiteral("LPG"), QStringLiteral("Brand%1").arg(modello / 100), QStringLiteral("Model%1").arg(modello),
            QStringLiteral("M%1").arg(i)};
}

// A map set's bytes: eight lines of 128 hex digits and CR LF.
QByteArray Byte(int i)
{
    QByteArray r;
    for (int riga = 0; riga < 8; ++riga)
        r += QByteArray::number(i * 8 + riga, 16).rightJustified(128, '0') + "\r\n";
    return r;
}

// A map database made by the program's own opener (tables and indexes), then
// filled in one transaction through SQLite itself, with `quanti` maps whose
// files are written below `cartella`.
bool Riempio(const QString &cartella, const QString &nomeDb, int quanti, bool unaCartella)
{
    const QString file = cartella + u'/' + nomeDb;
    {
        Archivio db;
        if (!QDir().mkpath(cartella) || !AproArchivioMappe(cartella, nomeDb, db))
            return false;
    }
    sqlite3 *h = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &h) != SQLITE_OK || !Collazione::Registra(h))
        return false;
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(h,
                                    "INSERT INTO \"MAPPE\" (\"TipoImpianto\", \"Marca\", \"Modello\", \"File\", \"NOTE\") "
                                    "VALUES (?, ?, ?, ?, ?)",
                                    -1, &st, nullptr) == SQLITE_OK;
    for (int n = 0; ok && n < quanti; ++n) {
        const QStringList m = Mappa(n, unaCartella);
        for (int i = 0; i < 4; ++i) {
            const QByteArray v = m[i].toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        const QByteArray nota = "note " + QByteArray::number(n);
        sqlite3_bind_text(st, 5, nota.constData(), int(nota.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
        const QString dove = cartella + u'/' + m.first(3).join(u'/');
        QFile f(dove + u'/' + m[3] + QStringLiteral(".LVT"));
        const QByteArray b = Byte(n);
        ok = ok && QDir().mkpath(dove) && f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

// The .LVT files below a folder.
int Mappe(const QString &cartella)
{
    int n = 0;
    QDirIterator it(cartella, {QStringLiteral("*.LVT")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// The yardstick: `da` copied with cp -a into a new folder beside it, then one
// sync; its time in seconds (the copy removed afterwards, not measured), or
// a negative number when the copy failed.
double CpSync(const QString &da)
{
    const QString a = da + QStringLiteral(".cp");
    const QByteArray comando = "cp -a '" + QFile::encodeName(da) + "' '" + QFile::encodeName(a) + "' && sync";
    ::sync();
    const auto inizio = std::chrono::steady_clock::now();
    const bool ok = std::system(comando.constData()) == 0;
    const std::chrono::duration<double> durata = std::chrono::steady_clock::now() - inizio;
    QDir(a).removeRecursively();
    ::sync();
    return ok ? durata.count() : -1;
}

// One act on its screen: `creo` writes a disk from an archive of N maps;
// otherwise a disk of N maps is restored into an archive that holds none.
// Its yardstick runs first in the same iteration, on the very files the act
// reads.
void Atto(benchmark::State &state, bool creo)
{
    Programma("bench_discomappe_copia");
    const int quanti = int(state.range(0));
    const bool una = state.range(1) != 0;
    double metro = 0, atto = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString programma = dir.path() + QStringLiteral("/program"), disco = dir.path() + QStringLiteral("/disk");
        const QString mappature = programma + QStringLiteral("/MAPPATURE");
        if (!(creo ? Riempio(mappature, QStringLiteral("ARCHMAPPE.MDB"), quanti, una)
                   : Riempio(disco, QStringLiteral("DBTEMP.MDB"), quanti, una) && QDir().mkpath(mappature))) {
            state.SkipWithError("the folders cannot be made");
            return;
        }
        Applicazione app;
        app.PercorsoProgramma = programma;
        std::unique_ptr<SchermataDiscoMappe> s;
        if (creo) {
            s = std::make_unique<CreaDiscoMappe>(app);
            s->Cartelle()->Nome()->setText(disco);
        } else {
            s = std::make_unique<RipriMappe>(app);
            s->Cartelle()->ImpostoPercorso(disco);
        }
        s->Scelta()->Aggiungi(0)->click();
        SempreSi si;
        const double cp = CpSync(creo ? mappature : disco);
        if (cp < 0) {
            state.SkipWithError("cp -a failed");
            return;
        }
        metro += cp;
        ::sync();
        const auto inizio = std::chrono::steady_clock::now();
        state.ResumeTiming();
        Segno("/vorntellan-bench-inizio");
        if (creo)
            static_cast<CreaDiscoMappe *>(s.get())->CreaAgg_Click();
        else
            static_cast<RipriMappe *>(s.get())->Ripristina_Click();
        Segno("/vorntellan-bench-fine");
        state.PauseTiming();
        atto += std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
        const int scritte = Mappe(creo ? disco : mappature);
        s.reset();
        // The folders go while the clock stands.
        dir.remove();
        if (scritte != quanti) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 map sets written, %2 expected").arg(scritte).arg(quanti)));
            return;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * quanti);
    state.counters["cp_sync_ms"] = benchmark::Counter(metro * 1000 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(metro > 0 ? atto / metro : 0);
}

void BM_CreoDisco(benchmark::State &state) { Atto(state, true); }
void BM_RipristinoDisco(benchmark::State &state) { Atto(state, false); }

void Argomenti(benchmark::internal::Benchmark *b)
{
    for (const int una : {0, 1})
        for (const int quanti : {1000, 10000})
            b->Args({quanti, una});
    b->ArgNames({"sets", "one_folder"})->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CreoDisco)->Apply(Argomenti);
BENCHMARK(BM_RipristinoDisco)->Apply(Argomenti);

} // namespace

BENCHMARK_MAIN();
