#pragma once
// The graph of a calibration screen, on the program's live chart
// (GraficoCanale): a horizontal axis of sample numbers (axis 1), one or two
// vertical axes (2 and, for a second plot, 3 on the right) and two cursors
// that mark a point. It offers what the calibration reads and sets: the axis
// captions and ranges, one point appended to a plot, and each cursor placed,
// shown or hidden, asked whether it shows and where it stands. PassoGrafico
// carries out the step that every live frame makes.

#include "livedata/GraficoCanale.h"

#include <array>

class QScatterSeries;

class GraficoTaratura : public GraficoCanale {
    Q_OBJECT
public:
    // grafici: 1 (axis 2) or 2 (the second plot on axis 3).
    explicit GraficoTaratura(int grafici, QWidget *parent = nullptr);

    // Axis 1 is the x axis, 2 the first y axis, 3 the second.
    void TitoloAsse(int asse, const QString &titolo);
    QString titoloAsse(int asse) const;
    void IntervalloAsse(int asse, double minimo, double massimo);
    double Minimo(int asse) const;
    double Massimo(int asse) const;

    // Appends (x, y) to plot 1 or 2; points that scrolled out of sight go.
    void AggiungoAlGrafico(int grafico, double x, double y);
    int punti(int grafico) const;

    // Cursor 1 or 2.
    void PiazzoCursore(int cursore, double x, double y);
    void MostroCursore(int cursore, bool visibile);
    bool CursoreVisibile(int cursore) const;
    double XCursore(int cursore) const;
    double YCursore(int cursore) const;

private:
    QValueAxis *asse(int n) const;

    QValueAxis *m_asseY2 = nullptr;
    std::array<QScatterSeries *, 2> m_cursori{};
    std::array<bool, 2> m_cursoreVisibile{};
};

// Places a calibration graph at `posto` in its group box, its top moved down
// below the box's frame and title when they reach into it (the bottom
// stays), so that the graph never covers the frame's top edge.
void PiazzoNellaCornice(GraficoTaratura &g, const QRect &posto);

// The step of one live frame on a calibration graph: the sample number is
// one more; past the x axis maximum the axis moves on by 40 samples (its
// width kept); then each value is appended to its plot (plot 1, then 2).
// Answers the sample number.
int PassoGrafico(GraficoTaratura &g, int &contatore, double valore1);
int PassoGrafico(GraficoTaratura &g, int &contatore, double valore1, double valore2);
