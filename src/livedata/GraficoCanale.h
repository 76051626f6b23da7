#pragma once
// One live chart: a value plotted against the sample number, with a horizontal
// axis (sample number) and a vertical axis (the channel's value), each with
// its caption, limits, number format and divisions, and one or more plots to
// which points are appended. The live screens and the calibration screens
// draw on it.

#include <QChartView>
#include <QList>
#include <QString>

class QLineSeries;
class QValueAxis;

class GraficoCanale : public QChartView {
    Q_OBJECT
public:
    explicit GraficoCanale(QWidget *parent = nullptr, int plots = 1);

    // Empties a plot (0 = the first).
    void ClearData(int plot = 0);
    // Appends the point (x, y) to a plot.
    void AggiungoPunto(double x, double y, int plot = 0);
    // Drops the points of the plots left of x (they can no longer come into view
    // while the horizontal axis only moves forward).
    void TolgoPuntiPrimaDi(double x);

    // Horizontal (sample number) and vertical (value) axis.
    void ImpostoAsseX(double minimo, double massimo);
    void ImpostoAsseY(double minimo, double massimo);
    double minimoX() const;
    double massimoX() const;
    double minimoY() const;
    double massimoY() const;
    void ImpostoTitoloX(const QString &testo);
    void ImpostoTitoloY(const QString &testo);
    QString titoloX() const;
    QString titoloY() const;
    // A number format of the program ("#0", "0.0", ...) for the axis labels.
    void ImpostoFormatoX(const QString &formato);
    void ImpostoFormatoY(const QString &formato);
    // Major and minor divisions of the vertical axis (minor: over the whole axis).
    void ImpostoDivisioniY(int principali, int secondarie);

    int plots() const { return m_serie.size(); }
    QLineSeries *serie(int plot = 0) const { return m_serie.value(plot); }
    QValueAxis *asseX() const { return m_asseX; }
    QValueAxis *asseY() const { return m_asseY; }

private:
    QList<QLineSeries *> m_serie;
    QValueAxis *m_asseX = nullptr;
    QValueAxis *m_asseY = nullptr;
};

// The axis label format (printf style) of a number format of the program.
QString FormatoEtichetteAsse(const QString &formato);
