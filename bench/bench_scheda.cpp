// The recording data sheet's save, set up as the program sets it up (the
// program folder given to the application, its language file read, the main
// window shown and the data sheet opened over it by the screens' registry,
// DATI holding the recordings catalogue and the brand and model folders):
// - BM_SalvoScheda: one new sheet saved by F2's action (the name checks, the
//   look at the recording file, the lock, the note, the folders, the record
//   stored, the old recording's removal, the settings told the recording
//   file, the note and the lock removed, the screen closed). Each iteration
//   saves a sheet of a new file name, so that no question is asked.
//
// The opening of the sheet and the typing stand outside the measured save,
// between the marks (strace -f): the system calls of one save are those
// between "/vorntellan-bench-salvo" and "/vorntellan-bench-salvato" of the
// same thread, e.g.
//   strace -f -o traccia ./bench/bench_scheda --benchmark_min_time=20x
//   awk '/vorntellan-bench-salvo"/{p=$1;n=0;next} /vorntellan-bench-salvato"/&&$1==p{print n;p=""} $1==p{n++}' traccia

#include "core/Applicazione.h"
#include "core/Lingua.h"
#include "core/VORNTellan.h"
#include "archives/ArchiviProgramma.h"
#include "livedata/Memorf.h"
#include "livedata/RegistroLive.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

void Segno(const char *nome) { ::access(nome, F_OK); }

QApplication &Applicazione_()
{
    static int argc = 1;
    static char nome[] = "bench_scheda";
    static char *argv[] = {nome, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: it outlives every screen, to the process's end.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// The program in a temporary program folder with its language file, the
// main window shown, the live screens' registry (the data sheet's) in place
// and DATI as the start leaves it: the catalogue, a brand and model folder.
struct Programma {
    Programma()
    {
        Applicazione_();
        app.PercorsoProgramma = cartella.path();
        QFile::copy(QStringLiteral(VT_SOURCE_DIR "/lang/ENGLISH.LNG"), app.percorso(QStringLiteral("ENGLISH.LNG")));
        QFile ini(app.fileImpostazioni());
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[IMPOSTAZIONI]\r\nLingua=ENGLISH\r\n");
        ini.close();
        LeggoLingua(app);
        RegistroSchermateLive(app);
        finestra = new VORNTellan(app);
        app.finestraPrincipale = finestra;
        finestra->resize(1024, 768);
        finestra->show();
        QCoreApplication::processEvents();
        pronto = QDir().mkpath(app.percorso(QStringLiteral("DATI/FIAT/PUNTO")));
        Archivio db;
        pronto = pronto && AproArchivioDati(app.percorso(QStringLiteral("DATI")), QStringLiteral("ARCHDATI.MDB"), db);
    }
    ~Programma() { delete finestra; }

    QTemporaryDir cartella;
    Applicazione app;
    VORNTellan *finestra = nullptr;
    bool pronto = false;
};

void BM_SalvoScheda(benchmark::State &state)
{
    Programma p;
    if (!p.pronto) {
        state.SkipWithError("the program cannot be set up");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *m = qobject_cast<Memorf *>(p.app.schermate.apri(QStringLiteral("Memorf")));
        if (!m) {
            state.SkipWithError("the data sheet does not open");
            return;
        }
        const QStringList testi{QStringLiteral("FIAT"), QStringLiteral("PUNTO"), QStringLiteral("R%1").arg(n++),
                                QStringLiteral("Rolling road, summer fuel")};
        for (int i = 0; i < 4; ++i)
            m->Inf_Scheda(i)->setText(testi[i]);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Segno("/vorntellan-bench-salvo");
        m->Memorizza_Click();
        Segno("/vorntellan-bench-salvato");
        state.PauseTiming();
        const bool chiusa = !p.app.schermate.caricata(QStringLiteral("Memorf"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!chiusa || p.app.registrazione.FileRegistrazione
                           != p.app.percorso(QStringLiteral("DATI/FIAT/PUNTO/%1.ACQ").arg(testi[2]))) {
            state.SkipWithError("the sheet was not saved");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SalvoScheda)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
