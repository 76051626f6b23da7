// Walking an archive table in index order, as the map and software trees and
// the recordings data sheet's list do: Primo() then Successivo() to the end,
// the key fields of every record read.
// - BM_CamminoMappe: a map archive of N records (2 types, brands of 10 models
//   of 10 map sets each) on PER_NOME, its unique four-field index;
// - BM_CamminoDati: a recordings catalogue of N sheets on PER_MARCAMOD, its
//   index that is not unique (500 sheets share each brand and model).
// The walk of 10,000 records is meant to stay below 50 ms. The archive lies
// where the program keeps it, below a program folder given to the
// application as the start gives it.

#include "archives/ArchiviProgramma.h"
#include "archives/Collazione.h"
#include "core/Applicazione.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Makes the archive with the program's own opener (tables and indexes), then
// fills it in one transaction through SQLite itself: the fixture is built
// quickly and is not what is measured.
bool Riempio(const QString &file, const SchemaTabella &schema, int quanti,
             const std::function<QStringList(int)> &chiavi)
{
    {
        Archivio db;
        if (!db.apri(file, {&schema}, ModoApertura::Esclusivo))
            return false;
    }
    sqlite3 *h = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &h) != SQLITE_OK || !Collazione::Registra(h))
        return false;
    QStringList campi, segnaposto;
    for (int i = 0; i < chiavi(0).size(); ++i) {
        campi << "\"" + schema.campi[i].nome + "\"";
        segnaposto << "?";
    }
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(schema.nome, campi.join(", "), segnaposto.join(", "))
                               .toUtf8();
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK;
    for (int n = 0; ok && n < quanti; ++n) {
        const QStringList valori = chiavi(n);
        for (int i = 0; i < valori.size(); ++i) {
            const QByteArray v = valori[i].toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

void Cammino(benchmark::State &state, const SchemaTabella &schema, const char *indice, const QString &archivio,
             const std::function<QStringList(int)> &chiavi)
{
    // The database drivers are plugins, which need an application object.
    static int argc = 1;
    static char nome[] = "bench_archivi";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    const int quanti = int(state.range(0));
    QTemporaryDir cartella;
    Applicazione programma;
    programma.PercorsoProgramma = cartella.path();
    const QString file = programma.percorso(archivio);
    if (!QDir().mkpath(QFileInfo(file).path()) || !Riempio(file, schema, quanti, chiavi)) {
        state.SkipWithError("the archive cannot be filled");
        return;
    }
    Archivio db;
    if (!db.apri(file, {&schema}, ModoApertura::SolaLettura)) {
        state.SkipWithError(qPrintable(db.errore()));
        return;
    }
    const int nCampi = int(chiavi(0).size());
    qint64 letti = 0;
    for (auto _ : state) {
        Tabella t = db.tabella(schema);
        t.Indice(QLatin1String(indice));
        int n = 0;
        for (bool ok = t.Primo(); ok; ok = t.Successivo()) {
            for (int i = 0; i < nCampi; ++i)
                benchmark::DoNotOptimize(t.Valore(schema.campi[i].nome));
            ++n;
        }
        if (n != quanti) {
            state.SkipWithError("the walk did not meet every record");
            return;
        }
        letti += n;
    }
    state.SetItemsProcessed(letti);
}

void BM_CamminoMappe(benchmark::State &state)
{
    Cammino(state, SchemaMappe(), CampiMappe::PerNome, QStringLiteral("MAPPATURE/ARCHMAPPE.MDB"), [](int n) {
        return QStringList{n % 2 ? QStringLiteral("CNG") : QStringLiteral("LPG"),
                           QStringLiteral("Brand %1").arg(n / 200), QStringLiteral("Model %1").arg(n / 20 % 10),
                           QStringLiteral("M%1").arg(n)};
    });
}
BENCHMARK(BM_CamminoMappe)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CamminoDati(benchmark::State &state)
{
    Cammino(state, SchemaDati(), CampiDati::PerMarcaMod, QStringLiteral("DATI/ARCHDATI.MDB"), [](int n) {
        return QStringList{QStringLiteral("Brand %1").arg(n % 4), QStringLiteral("Model %1").arg(n % 5),
                           QStringLiteral("F%1").arg(n)};
    });
}
BENCHMARK(BM_CamminoDati)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
