// The map update disk restore screen (RipriMappe) at a busy workshop's scale:
// a disk of N map sets, either spread over 1,000 models (100 brands of 10
// models, the brands shared between LPG and CNG) or all in one model folder.
// - BM_ElencoDisco: the folder of the disk chosen in the folder list, until
//   the list of the disk's valid sets is shown (every set checked against
//   the disk's folders, the tree filled);
// - BM_RipristinoDisco: every set chosen and the restore run (F1) into an
//   empty archive: the disk copied into TEMP, each set's file looked up on
//   the copy and in MAPPATURE, copied, and given its record.
// - BM_ElencoDiscoSW: the same list on the software disk restore screen
//   (RipriDiscoSW): the folder of a disk of N software files chosen, until
//   its software are listed; the files named "<n>.S19" as the program writes
//   them, or "<n>.s19" as another tool may.
// - BM_RipristinoDiscoSW: that disk restored (F2) into an empty software
//   archive: every software new to it.
// All are meant to grow with N, not with N squared: the list of 10,000 sets
// (and of 4,000 in one folder) shown in under a second. The screen is the
// program's own, on a program folder given to the application as the start
// gives it (the walk of every file below it rooted there); the disk lies
// outside it, as a stick would.

#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"
#include "archives/DiscoMappe.h"
#include "archives/RipriDiscoSW.h"
#include "archives/RipriMappe.h"
#include "archives/SceltaCartella.h"
#include "archives/SceltaMappe.h"
#include "core/Applicazione.h"
#include "core/FileCartelle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

namespace {

// A mark in a system-call trace (strace -f): what the program does between
// two marks is the measured step, whatever the setup around it costs.
void Segno(const char *nome) { ::access(nome, F_OK); }

// The names of set n: type, brand, model, file.
QStringList Mappa(int n, bool unaCartella)
{
    if (unaCartella)
        return {QStringLiteral("LPG"), QStringLiteral("Fiat"), QStringLiteral("Punto"), QStringLiteral("M%1").arg(n)};
    const int modello = n % 1000;
    return {modello % 2 ? QStringLiteral("CNG") : QStringLiteral("LPG"), QStringLiteral("Brand %1").arg(modello / 10),
            QStringLiteral("Model %1").arg(modello % 10), QStringLiteral("M%1").arg(n)};
}

// A disk as the creation screen writes it: DBTEMP.MDB made by the program's
// own opener and filled in one transaction through SQLite itself (the
// fixture is built quickly and is not what is measured), and one map-set
// file of 8 blocks per record.
bool FaccioDisco(const QString &disco, int quanti, bool unaCartella)
{
    const QString file = disco + u'/' + QLatin1String(FileDiscoMappe);
    {
        Archivio db;
        if (!QDir().mkpath(disco) || !db.apri(file, {&SchemaMappe()}, ModoApertura::Esclusivo))
            return false;
    }
    sqlite3 *h = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &h) != SQLITE_OK || !Collazione::Registra(h))
        return false;
    const QString sql = QStringLiteral("INSERT INTO \"%1\" (\"%2\", \"%3\", \"%4\", \"%5\", \"%6\") VALUES (?, ?, ?, ?, ?)")
                            .arg(SchemaMappe().nome, QLatin1String(CampiMappe::TipoImpianto),
                                 QLatin1String(CampiMappe::Marca), QLatin1String(CampiMappe::Modello),
                                 QLatin1String(CampiMappe::File), QLatin1String(CampiMappe::Note));
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK;
    const QByteArray blocchi = QByteArray(128, 'F').append("\r\n").repeated(8);
    for (int n = 0; ok && n < quanti; ++n) {
        const QStringList m = Mappa(n, unaCartella);
        QList<QByteArray> valori;
        for (const QString &v : m)
            valori << v.toUtf8();
        valori << QByteArray("note of the set");
        for (int i = 0; i < valori.size(); ++i)
            sqlite3_bind_text(st, i + 1, valori[i].constData(), int(valori[i].size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
        const QString cartella = disco + u'/' + m.mid(0, 3).join(u'/');
        QFile f(cartella + u'/' + m[3] + QStringLiteral(".LVT"));
        ok = ok && QDir().mkpath(cartella) && f.open(QIODevice::WriteOnly) && f.write(blocchi) == blocchi.size();
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

int Foglie(QTreeWidget *albero)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(albero); *it; ++it)
        n += (*it)->childCount() == 0;
    return n;
}

// The records of the program's map archive.
int RecordArchivio(const QString &archivio)
{
    Archivio db;
    if (!db.apri(archivio + QStringLiteral("/ARCHMAPPE.MDB"), {&SchemaMappe()}, ModoApertura::SolaLettura))
        return -1;
    Tabella t = db.tabella(SchemaMappe());
    int n = 0;
    for (bool ok = t.Primo(); ok; ok = t.Successivo())
        ++n;
    return n;
}

// A program folder (given to the application as the start gives it) with
// the restore screen open, and a disk of `quanti` sets beside it.
struct Banco {
    Banco(int quanti, bool unaCartella)
    {
        app.PercorsoProgramma = programma.path();
        disco = fuori.path() + QStringLiteral("/stick");
        vuota = fuori.path() + QStringLiteral("/empty");
        pronto = QDir().mkpath(app.percorso(QStringLiteral("MAPPATURE"))) && QDir().mkpath(vuota)
                 && FaccioDisco(disco, quanti, unaCartella);
        schermata = new RipriMappe(app);
        schermata->resize(1024, 700);
    }
    ~Banco() { delete schermata; }

    QTemporaryDir programma, fuori;
    Applicazione app;
    QString disco, vuota;
    bool pronto = false;
    RipriMappe *schermata = nullptr;
};

void ElencoDisco(benchmark::State &state)
{
    const int quanti = int(state.range(0));
    Banco b(quanti, state.range(1) != 0);
    if (!b.pronto) {
        state.SkipWithError("the disk cannot be made");
        return;
    }
    SceltaCartella *cartelle = b.schermata->Cartelle();
    QTreeWidget *mm = b.schermata->Scelta()->ElencoMM();
    for (auto _ : state) {
        state.PauseTiming();
        cartelle->ImpostoPercorso(b.vuota);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Segno("/vorntellan-bench-inizio");
        cartelle->ImpostoPercorso(b.disco);
        Segno("/vorntellan-bench-fine");
        state.PauseTiming();
        if (Foglie(mm) != quanti) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 sets listed, %2 on the disk").arg(Foglie(mm)).arg(quanti)));
            return;
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * quanti);
}

void RipristinoDisco(benchmark::State &state)
{
    const int quanti = int(state.range(0));
    Banco b(quanti, state.range(1) != 0);
    if (!b.pronto || !b.schermata->Cartelle()->ImpostoPercorso(b.disco)) {
        state.SkipWithError("the disk cannot be made");
        return;
    }
    b.schermata->Scelta()->Aggiungi_Click(0);
    if (Foglie(b.schermata->Scelta()->ElencoAll()) != quanti) {
        state.SkipWithError("not every set was chosen");
        return;
    }
    const QString archivio = b.app.percorso(QStringLiteral("MAPPATURE"));
    for (auto _ : state) {
        state.PauseTiming();
        // An empty archive: every set is new, and no question is asked.
        QDir(archivio).removeRecursively();
        QDir().mkpath(archivio);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Segno("/vorntellan-bench-inizio");
        b.schermata->Ripristina_Click();
        Segno("/vorntellan-bench-fine");
        state.PauseTiming();
        if (const int n = RecordArchivio(archivio); n != quanti) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 sets restored, %2 chosen").arg(n).arg(quanti)));
            return;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * quanti);
}

// A software disk of `quanti` files (an empty SOFTRIPR.MDB made by the
// program's own opener: each software is restored without a version).
bool FaccioDiscoSW(const QString &disco, int quanti, const QString &estensione)
{
    bool ok = QDir().mkpath(disco + QStringLiteral("/FILES19"));
    {
        Archivio db;
        ok = ok && db.apri(disco + QStringLiteral("/SOFTRIPR.MDB"), {&SchemaSoftware()}, ModoApertura::Esclusivo);
    }
    const QByteArray s19 = "S00F000068656C6C6F202020202000003C\r\nS9030000FC\r\n";
    for (int n = 0; ok && n < quanti; ++n) {
        QFile f(disco + QStringLiteral("/FILES19/SW%1").arg(n) + estensione);
        ok = f.open(QIODevice::WriteOnly) && f.write(s19) == s19.size();
    }
    return ok;
}

void ElencoDiscoSW(benchmark::State &state)
{
    const int quanti = int(state.range(0));
    QTemporaryDir programma, fuori;
    Applicazione app;
    app.PercorsoProgramma = programma.path();
    const QString disco = fuori.path() + QStringLiteral("/stick"), vuota = fuori.path() + QStringLiteral("/empty");
    if (!QDir().mkpath(vuota)
        || !FaccioDiscoSW(disco, quanti, state.range(1) ? QStringLiteral(".s19") : QStringLiteral(".S19"))) {
        state.SkipWithError("the disk cannot be made");
        return;
    }
    RipriDiscoSW schermata(app);
    SceltaCartella *cartelle = schermata.Scelta();
    for (auto _ : state) {
        state.PauseTiming();
        cartelle->ImpostoPercorso(vuota);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Segno("/vorntellan-bench-inizio");
        cartelle->ImpostoPercorso(disco);
        Segno("/vorntellan-bench-fine");
        state.PauseTiming();
        if (schermata.LSoftware()->topLevelItemCount() != quanti) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 software listed, %2 on the disk")
                                               .arg(schermata.LSoftware()->topLevelItemCount())
                                               .arg(quanti)));
            return;
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * quanti);
}
BENCHMARK(ElencoDiscoSW)
    ->Name("BM_ElencoDiscoSW")
    ->ArgNames({"files", "small_ext"})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({10000, 0})
    ->Args({500, 1})
    ->Args({2000, 1})
    ->Args({10000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void RipristinoDiscoSW(benchmark::State &state)
{
    const int quanti = int(state.range(0));
    QTemporaryDir programma, fuori;
    Applicazione app;
    app.PercorsoProgramma = programma.path();
    const QString disco = fuori.path() + QStringLiteral("/stick");
    if (!FaccioDiscoSW(disco, quanti, state.range(1) ? QStringLiteral(".s19") : QStringLiteral(".S19"))) {
        state.SkipWithError("the disk cannot be made");
        return;
    }
    RipriDiscoSW schermata(app);
    if (!schermata.Scelta()->ImpostoPercorso(disco) || schermata.LSoftware()->topLevelItemCount() != quanti) {
        state.SkipWithError("the disk is not listed");
        return;
    }
    schermata.LSoftware_NodeClick(schermata.LSoftware()->topLevelItem(0));
    const QString software = app.percorso(QStringLiteral("SOFTWARE"));
    for (auto _ : state) {
        state.PauseTiming();
        // An empty archive: every software is new, and no question is asked.
        QDir(software).removeRecursively();
        QDir().mkpath(software + QStringLiteral("/FILES19"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Segno("/vorntellan-bench-inizio");
        schermata.Azione_Click();
        Segno("/vorntellan-bench-fine");
        state.PauseTiming();
        const qsizetype n = QDir(software + QStringLiteral("/FILES19")).entryList(QDir::Files).size();
        if (n != quanti) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 software restored, %2 on the disk").arg(n).arg(quanti)));
            return;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * quanti);
}
BENCHMARK(RipristinoDiscoSW)
    ->Name("BM_RipristinoDiscoSW")
    ->ArgNames({"files", "small_ext"})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({500, 1})
    ->Args({2000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Arguments: the sets, and 1 when they all lie in one model folder.
void Dimensioni(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"sets", "one_folder"});
    b->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({4000, 1})->Args({10000, 1});
}

BENCHMARK(ElencoDisco)->Name("BM_ElencoDisco")->Apply(Dimensioni)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RipristinoDisco)->Name("BM_RipristinoDisco")->Apply(Dimensioni)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the screen's trees
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
