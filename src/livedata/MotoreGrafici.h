#pragma once
// The chart engine of the charts screen: up to four charts, each plotting one
// live channel against the sample number over a window 200 samples wide that
// moves on by a fifth of its width when the newest sample passes its right
// end; the value axes scale themselves to the values in the window. The engine
// keeps its own window of the 201 newest samples and replays it into a chart
// whenever the charts are laid out again. The charted channels are remembered
// in the settings file (GRAFICI, Grafico_1 .. Grafico_4).
//
// The channel table's chart fields (InGrafico and the scale limits) are the
// engine's working state.

#include "core/StatoProgramma.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <array>

class Applicazione;
class GraficoCanale;

// A slot of the data panel: its channel (-1 = empty) and whether it is shown.
struct CasellaDati {
    qint16 NumeroCanale = -1;
    bool Visibile = false;
};

// A chart slot: the channel drawn on it, -1 while the chart is free.
struct CasellaGrafico {
    qint16 NumeroCanale = -1;
};

// What the data panel shows for a value: the text and, for the supply state, colours.
struct TestoPannello {
    QString testo;
    bool colorato = false;
    QColor sfondo;
};

class MotoreGrafici {
public:
    static constexpr int Grafici = 4;
    static constexpr int Campioni = 201;
    static constexpr int CaselleDati = 16;

    explicit MotoreGrafici(Applicazione &app);

    std::array<CasellaDati, CaselleDati> caselleDati{};
    std::array<CasellaGrafico, Grafici> caselleGrafici{};
    std::array<QRect, Grafici> posizioniGrafici{};   // the layout table, in pixels
    std::array<Campione, Campioni> campioniGrafici{}; // the sample window (a ring)
    qint16 UltimoCampioneGrafici = -1;
    double ContatoreGrafici = -1;
    bool GraficiBloccati = false;
    // The four charts (set by the screen that shows them).
    std::array<QPointer<GraficoCanale>, Grafici> grafici{};

    // The panel's fixed assignment: slots 0..9 channels 2..11, all shown but
    // 7 (TIPTPS) and 9 (TIPOLAMBDA); slots 10..15 empty.
    void ImpostoCaselleDati();
    // Reset: sample number -1, every channel's axis limits and applied limits
    // back to its defaults, the window emptied; no channel charted unless
    // `mantengoGrafici` (unfreezing), which keeps the charted channels marked.
    void AzzeroScaleGrafici(bool mantengoGrafici = false);
    // The smallest and largest value of a channel among the window's samples
    // numbered da..a, then its axis limits.
    void CalcoloMinMaxCanale(int canale, double da, double a);
    // Prepares a chart for a channel: plot emptied, axis limits, formats, divisions.
    void ImpostoGrafico(GraficoCanale &g, double yMin, double yMax, double xMin, double xMax,
                        int canale) const;
    // "Name [unit]" of a channel (without brackets when it has no unit).
    QString CreoEtichettaCanale(int canale) const;
    // The layout table from the screen's width and the panel's top and height.
    void CalcoloPosizioni(int larghezza, int alto, int altezza);

    // Puts a channel on a chart or takes it off (a refused or unknown channel,
    // or no free chart: nothing), stores the choice and lays the charts out.
    // `ripristino`: the channel goes to the chart its settings key names (the
    // screen's load); otherwise to the first free chart (a click). Answers
    // whether anything changed.
    bool CanaleInG(int canale, bool ripristino);
    // Reads the four settings keys and puts every stored channel back.
    void RipristinoGrafici();
    // Replays the window's samples numbered minX..maxX into a chart.
    void RidisegnoGrafici(int grafico, int canale, double minX, double maxX);

    // The refresh after the panel: the previous sample takes the current one,
    // and, unless frozen, the new sample enters the window, the window moves,
    // the ranges follow and each chart gets its point.
    void Aggiorno();
    // Unfreezing: the engine reset keeping the charts, each shown chart prepared again.
    void Sblocco();

    // The panel's text for a channel's value.
    TestoPannello TestoValore(int canale, double valore) const;
    // Index of the first panel slot without a channel (16 when all have one).
    int FinePannello() const;
    int GraficiOccupati() const;

private:
    void DisponoGrafici();
    QString chiave(int n) const;

    Applicazione &m_app;
};
