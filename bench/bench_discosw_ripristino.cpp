// A software update disk restored as the technician does it, on the real
// screen: the disk's folder chosen, one software of it clicked and RIPRISTINA
// pressed, into an archive that holds none of them (no question). N software
// files of about 32 KiB each (S19 text), with their records on the disk.
//
// Each run is measured right beside its yardstick: the same files (and the
// disk's database) copied with `cp -a` and one `sync`, just before the
// restore, in the same iteration. The benchmark's time is the restore's; the
// counters give the yardstick's (cp_sync_s) and the ratio of the two. The
// folders are made anew before each run, which is not measured; the screen
// is opened (and the disk's list built) before the clock starts too.
//
// The program folder is given to the application as the start gives it, so
// that every file below it is reached by the program's own way to its files.
// Marks in a system-call trace (strace -f -e trace=access,fsync,fdatasync,syncfs)
// bracket the measured act.
//
// BM_AvvioConNota: the start after such a restore of many software was
// killed near its end, with its time and its peak of resident memory.

#include "BancoDischi.h"
#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"
#include "archives/RipriDiscoSW.h"
#include "archives/SceltaCartella.h"
#include "core/Applicazione.h"
#include "platform/Cammino.h"
#include "shell/MsgBox1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace {

QString Nome(int i) { return QStringLiteral("ECU%1").arg(i, 5, 10, QLatin1Char('0')); }

// A software file's bytes: S2 records of 32 data bytes, about 32 KiB of text.
QByteArray Byte(int i)
{
    QByteArray r;
    for (int riga = 0; riga < 420; ++riga) {
        const QByteArray dati = QByteArray::number(i * 1000 + riga, 16).rightJustified(64, '0');
        r += "S224" + QByteArray::number(0x10000 + riga * 32, 16).rightJustified(6, '0').toUpper() + dati.toUpper()
             + "00\r\n";
    }
    return r + "S804000000FB\r\n";
}

// A software archive in `cartella`: `mdb` made by the program's own opener,
// then filled with `quanti` records in one transaction through SQLite itself
// (each note padded to `nota` characters), and, with `file`, FILES19 with
// each software's file.
bool RiempioArchivio(const QString &cartella, const QString &mdb, int quanti, qsizetype nota, bool file)
{
    {
        Archivio db;
        if (!QDir().mkpath(cartella + QStringLiteral("/FILES19")) || !AproArchivioSoftware(cartella, mdb, db))
            return false;
    }
    sqlite3 *h = nullptr;
    if (sqlite3_open((cartella + u'/' + mdb).toUtf8().constData(), &h) != SQLITE_OK || !Collazione::Registra(h))
        return false;
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(h, "INSERT INTO \"SOFTWARE\" (\"NomeSW\", \"Versione\", \"NOTE\") VALUES (?, ?, ?)",
                                    -1, &st, nullptr)
                     == SQLITE_OK;
    for (int n = 0; ok && n < quanti; ++n) {
        const QByteArray nome = Nome(n).toUtf8(), versione = "2." + QByteArray::number(n % 100);
        const QByteArray testo = ("note " + QByteArray::number(n)).leftJustified(nota, '.');
        sqlite3_bind_text(st, 1, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, versione.constData(), int(versione.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, testo.constData(), int(testo.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
        if (file) {
            QFile f(cartella + QStringLiteral("/FILES19/") + Nome(n) + QStringLiteral(".S19"));
            const QByteArray b = Byte(n);
            ok = ok && f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
        }
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

// A disk: SOFTRIPR.MDB and FILES19 with each software's file.
bool Disco(const QString &disco, int quanti)
{
    return RiempioArchivio(disco, QStringLiteral("SOFTRIPR.MDB"), quanti, 0, true);
}

// The software files in the archive's FILES19.
int Software(const QString &files19)
{
    return int(QDir(files19).entryList({QStringLiteral("*.S19")}, QDir::Files).size());
}

double Secondi(std::chrono::steady_clock::time_point da)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - da).count();
}

void BM_RipristinoSW(benchmark::State &state)
{
    Programma("bench_discosw_ripristino");
    const int quanti = int(state.range(0));
    double cp = 0, atto = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString programma = dir.path() + QStringLiteral("/program"), disco = dir.path() + QStringLiteral("/disk");
        const QString copia = dir.path() + QStringLiteral("/copy");
        if (!Disco(disco, quanti) || !QDir().mkpath(programma + QStringLiteral("/SOFTWARE/FILES19"))) {
            state.SkipWithError("the folders cannot be made");
            return;
        }
        // The yardstick, right before the act.
        const QByteArray comando = "cp -a '" + QFile::encodeName(disco) + "' '" + QFile::encodeName(copia) + "' && sync";
        ::sync();
        auto inizio = std::chrono::steady_clock::now();
        if (std::system(comando.constData()) != 0) {
            state.SkipWithError("cp -a failed");
            return;
        }
        const double yardstick = Secondi(inizio);

        Applicazione app;
        app.PercorsoProgramma = programma;
        double tempo = 0;
        int scritti = 0;
        {
            RipriDiscoSW s(app);
            s.Scelta()->ImpostoPercorso(disco);
            QTreeWidget *albero = s.LSoftware();
            if (albero->topLevelItemCount() != quanti) {
                state.SkipWithError("the disk's list is not whole");
                return;
            }
            s.LSoftware_NodeClick(albero->topLevelItem(0));
            SempreSi si;
            ::sync();
            inizio = std::chrono::steady_clock::now();
            Segno("/vorntellan-bench-inizio");
            s.Azione_Click();
            Segno("/vorntellan-bench-fine");
            tempo = Secondi(inizio);
            scritti = Software(programma + QStringLiteral("/SOFTWARE/FILES19"));
        }
        if (scritti != quanti) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 software written, %2 expected").arg(scritti).arg(quanti)));
            return;
        }
        state.SetIterationTime(tempo);
        cp += yardstick;
        atto += tempo;
    }
    state.counters["cp_sync_s"] = cp / double(state.iterations());
    state.counters["ratio"] = cp > 0 ? atto / cp : 0;
    state.SetItemsProcessed(state.iterations() * quanti);
}

BENCHMARK(BM_RipristinoSW)
    ->Arg(500)
    ->Arg(2000)
    ->ArgName("software")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The archive's database with `quanti` records, each as a restore wrote it
// (its version and a note of some hundred characters); no file.
bool ArchivioConRecord(const QString &software, int quanti)
{
    return RiempioArchivio(software, QStringLiteral("SOFTWARE.MDB"), quanti, 100, false);
}

// The note of a restore of `quanti` software over older ones, killed once
// every new file had taken its place (the records hold their new state, no
// scratch file is left), with its mark beside the archive.
bool NotaUccisa(const QString &software, int quanti)
{
    const QByteArray marca = "Bench0123456789x";
    QFile m(software + QStringLiteral("/.RIPRISTINO-") + QString::fromLatin1(marca));
    if (!m.open(QIODevice::WriteOnly))
        return false;
    QByteArray r = "{\"atto\":\"ripristino\",\"marca\":\"" + marca + "\",\"software\":[";
    for (int n = 0; n < quanti; ++n) {
        const QByteArray nome = Nome(n).toUtf8();
        const auto record = [&](const QByteArray &versione, const QByteArray &nota) {
            return "{\"nome\":\"" + nome + "\",\"versione\":\"" + versione + "\",\"note\":\"" + nota.leftJustified(100, '.')
                   + "\"}";
        };
        r += (n > 0 ? ",{\"nome\":\"" : "{\"nome\":\"") + nome + "\",\"file\":\"" + nome + ".S19\",\"prima\":"
             + record("1." + QByteArray::number(n % 100), "old " + QByteArray::number(n)) + ",\"dopo\":"
             + record("2." + QByteArray::number(n % 100), "note " + QByteArray::number(n)) + '}';
    }
    r += "]}";
    QFile f(software + QStringLiteral("/FILES19/.RIPRISTINO"));
    return f.open(QIODevice::WriteOnly) && f.write(r) == r.size();
}

// The process's peak of resident memory since ResetPicco(), in MiB.
void ResetPicco()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
// A line of the process's status in MiB: its resident memory (VmRSS), its peak (VmHWM).
double Memoria(const QByteArray &voce)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith(voce + ':'))
            return riga.mid(voce.size() + 1).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// The start that finishes such a restore: it reads the note, looks up each
// software's record and its scratch name, and removes the note. Its peak of
// resident memory (peak_MiB) is measured from just before it, when the
// process held before_MiB; the note's size is note_MiB.
void BM_AvvioConNota(benchmark::State &state)
{
    Programma("bench_discosw_ripristino");
    const int quanti = int(state.range(0));
    double picco = 0, base = 0, nota = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString programma = dir.path() + QStringLiteral("/program");
        const QString software = programma + QStringLiteral("/SOFTWARE");
        if (!ArchivioConRecord(software, quanti) || !NotaUccisa(software, quanti)) {
            state.SkipWithError("the program folder cannot be made");
            return;
        }
        nota = double(QFileInfo(software + QStringLiteral("/FILES19/.RIPRISTINO")).size()) / (1 << 20);
        Cammino::ImpostoRadice(programma);
        ResetPicco();
        base = Memoria("VmRSS");
        const auto inizio = std::chrono::steady_clock::now();
        const bool finito = AllineoArchivioSoftware(programma);
        state.SetIterationTime(Secondi(inizio));
        picco = Memoria("VmHWM");
        if (!finito || QFileInfo::exists(software + QStringLiteral("/FILES19/.RIPRISTINO"))) {
            state.SkipWithError("the note was not finished");
            return;
        }
    }
    state.counters["peak_MiB"] = picco;
    state.counters["before_MiB"] = base;
    state.counters["note_MiB"] = nota;
}

BENCHMARK(BM_AvvioConNota)
    ->Arg(150000)
    ->ArgName("software")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
