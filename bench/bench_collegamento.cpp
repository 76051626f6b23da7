// The ECU link's speed: frame extraction alone, extraction with logging and
// dispatch, and the round trip through a pseudo-terminal (a read reply
// written on the ECU's side until the program has written its next request;
// an acknowledgement during a software download on the download screen until
// the next block is out).

#include "archives/ProgSW.h"
#include "archives/ScaricoSoftware.h"
#include "core/Applicazione.h"
#include "link/CodiciRichiesta.h"
#include "link/Collegamento.h"
#include "link/Estrazione.h"
#include "link/Messaggio.h"
#include "core/ParametriCentralina.h"
#include "link/TabellaLotto.h"
#include "platform/SerialControl.h"

#include "TerminaleBench.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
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
        QApplication::processEvents();
        t.leggo(arrivati);
        if (std::chrono::steady_clock::now() > limite)
            return false;
    }
    return true;
}

// The program with its serial port open on the terminal.
struct SuTerminale {
    SuTerminale()
    {
        const QString dispositivo = term.percorso;
        a.app.Comunic().setResolver([dispositivo](int) { return dispositivo; });
    }
    bool aperto() { return term.slave >= 0 && a.app.Comunic().open(); }
    Terminale term;
    Ambiente a{true};
};

// The program's event loop waits (as it does for the ECU) for that long:
// the ECU at work before it answers.
void Lavoro(std::chrono::microseconds durata)
{
    if (durata.count() <= 0)
        return;
    QEventLoop attesa;
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(durata), Qt::PreciseTimer, &attesa,
                       &QEventLoop::quit);
    attesa.exec();
}

// After `attesa` (the ECU's own time, untimed), writes the ECU's reply on the
// terminal and times it until the program has written `byte` bytes back;
// false when they never come.
bool Cronometro(Terminale &t, const QByteArray &risposta, QByteArray &uscita, int byte, double &secondi,
                std::chrono::microseconds attesa = {})
{
    uscita.clear();
    Lavoro(attesa);
    const auto t0 = std::chrono::steady_clock::now();
    ::write(t.master, risposta.constData(), size_t(risposta.size()));
    if (!attendoUscita(t, uscita, byte))
        return false;
    secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return true;
}

// The timed loop: each iteration times one reply and the program's next
// frame (`byte` bytes), except when `fine` says that the exchange is over:
// then `ricomincio` starts a new one, untimed. Answers the times measured.
template <class Fine, class Ricomincio>
std::vector<double> CicloCronometrato(benchmark::State &state, Terminale &term, const QByteArray &risposta,
                                      QByteArray &uscita, int byte, Fine fine, Ricomincio ricomincio,
                                      std::chrono::microseconds attesa = {})
{
    std::vector<double> tempi;
    tempi.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        if (fine()) {
            if (!ricomincio()) {
                state.SkipWithError("a new exchange did not start");
                return {};
            }
            state.SetIterationTime(0);
            continue;
        }
        double secondi = 0;
        if (!Cronometro(term, risposta, uscita, byte, secondi, attesa)) {
            state.SkipWithError("no next frame");
            return {};
        }
        state.SetIterationTime(secondi);
        tempi.push_back(secondi);
    }
    return tempi;
}

// Median, 90th percentile and maximum of the timed round trips; the median.
double ContatoriTempi(benchmark::State &state, std::vector<double> &tempi)
{
    if (tempi.empty())
        return 0;
    std::sort(tempi.begin(), tempi.end());
    state.counters["median_us"] = tempi[tempi.size() / 2] * 1e6;
    state.counters["p90_us"] = tempi[tempi.size() * 9 / 10] * 1e6;
    state.counters["max_us"] = tempi.back() * 1e6;
    return tempi[tempi.size() / 2];
}

void BM_AndataRitornoPty(benchmark::State &state)
{
    SuTerminale banco;
    Terminale &term = banco.term;
    Ambiente &a = banco.a;
    if (!banco.aperto()) {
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

    std::vector<double> tempi = CicloCronometrato(
        state, term, risposta, uscita, int(richiesta.size()), [&] { return a.app.link.CodaInvio.isEmpty(); },
        [&] {
            // This reply ends the batch: a new one starts.
            ::write(term.master, risposta.constData(), size_t(risposta.size()));
            while (a.app.link.RichiestaInCorso != -1)
                QApplication::processEvents();
            return avvio();
        });
    ContatoriTempi(state, tempi);
}
BENCHMARK(BM_AndataRitornoPty)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

// A software download as the technician runs it: the download screen, shown,
// with the program's language files, PROGRAMMA pressed on the chosen
// software. The ECU's acknowledgement is written on the terminal, timed until
// the program's next 74-byte block has come out of it; the argument is the
// ECU's own time (ms) between a block and its acknowledgement, during which
// the program's event loop runs. The wire time of one block at 38400 baud
// (its 74 bytes and the 7-byte acknowledgement, 10 bits a byte) is the
// yardstick.
void BM_ScaricoSoftwarePty(benchmark::State &state)
{
    SuTerminale banco;
    Terminale &term = banco.term;
    Ambiente &a = banco.a;
    if (!banco.aperto()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const QDir lingue(QStringLiteral(VT_SOURCE_DIR "/lang"));
    for (const QString &f : lingue.entryList({QStringLiteral("*.LNG")}, QDir::Files))
        QFile::copy(lingue.filePath(f), a.cartella.filePath(f));
    a.app.NomeLingua = QStringLiteral("ENGLISH");
    QDir().mkpath(a.cartella.filePath(QStringLiteral("SOFTWARE/FILES19")));
    {
        QFile f(a.cartella.filePath(QStringLiteral("SOFTWARE/FILES19/ECU1.S19")));
        f.open(QIODevice::WriteOnly);
        f.write("S1130000000102030405060708090A0B0C0D0E0F74\r\n"); // below the area: dropped
        f.write("S107C000112233448E\r\n");
    }
    ProgSW schermata(a.app);
    schermata.resize(800, 600);
    schermata.show();
    if (schermata.LSoftware()->topLevelItemCount() != 1) {
        state.SkipWithError("the software is not listed");
        return;
    }
    schermata.LSoftware_NodeClick(schermata.LSoftware()->topLevelItem(0));
    ScaricoSoftware &scarico = *schermata.scarico();
    const QByteArray esito = CreoMessaggio(payload("65FF"), 0);
    const int blocco = 74;
    const std::chrono::microseconds attesa(state.range(0) * 1000);
    QByteArray uscita;
    const auto avvio = [&] {
        uscita.clear();
        // 'I' goes out first (7 bytes) and is acknowledged untimed.
        schermata.Azione_Click();
        if (!scarico.inCorso() || !attendoUscita(term, uscita, 7))
            return false;
        uscita.clear();
        ::write(term.master, esito.constData(), size_t(esito.size()));
        return attendoUscita(term, uscita, blocco);
    };
    if (!avvio()) {
        state.SkipWithError("the download did not start");
        return;
    }

    std::vector<double> tempi = CicloCronometrato(
        state, term, esito, uscita, blocco, [&] { return scarico.blocco() == scarico.immagine().blocchi(); },
        [&] {
            // The last block: 'F' and its acknowledgement end this download,
            // a new one starts.
            uscita.clear();
            ::write(term.master, esito.constData(), size_t(esito.size()));
            attendoUscita(term, uscita, 7);
            ::write(term.master, esito.constData(), size_t(esito.size()));
            while (scarico.inCorso() || !schermata.isEnabled())
                QApplication::processEvents();
            return avvio();
        },
        attesa);
    if (tempi.empty())
        return;
    const double mediana = ContatoriTempi(state, tempi);
    const double filo = (blocco + esito.size()) * 10.0 / 38400.0;
    state.counters["wire_us"] = filo * 1e6;
    state.counters["median_pct_of_wire"] = 100.0 * mediana / filo;
    if (!a.app.chiaviMancanti.isEmpty())
        state.SkipWithError("a language text is missing");
}
BENCHMARK(BM_ScaricoSoftwarePty)->Arg(0)->Arg(5)->ArgName("ecu_ms")->UseManualTime()->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the download waits on a screen
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
