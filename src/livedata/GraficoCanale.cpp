/*
 * Wraps a Qt Charts view as one chart: a chart with two value axes and one line series per plot,
 * with pens cycling through four colours. Callers append points to a plot, trim the points
 * scrolled off the left, and set range, caption, label format and vertical divisions through thin
 * setters on the two axes. A range is applied only when a limit really changes.
 */
#include "livedata/GraficoCanale.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

namespace {
const QColor coloriPlot[] = {QColor(0, 110, 0), QColor(200, 0, 0), QColor(0, 0, 200), QColor(160, 0, 160)};

void Limiti(QValueAxis *asse, double minimo, double massimo)
{
    // Callers may set limits on every refresh, and this compare leaves the axis untouched when
    // nothing moved.
    if (asse->min() != minimo || asse->max() != massimo)
        asse->setRange(minimo, massimo);
}
}

QString FormatoEtichetteAsse(const QString &formato)
{
    // The decimals are the characters after the first '.'. For example, "0.00" gives 4 - 1 - 1 = 2
    // and so "%.2f", while "#0" has no point and gives "%.0f".
    const int punto = formato.indexOf(QLatin1Char('.'));
    const int decimali = punto < 0 ? 0 : int(formato.size() - punto - 1);
    return QStringLiteral("%.%1f").arg(decimali);
}

GraficoCanale::GraficoCanale(QWidget *parent, int plots) : QChartView(parent)
{
    auto *grafico = new QChart;
    grafico->legend()->hide();
    grafico->setMargins(QMargins(4, 4, 4, 4));
    grafico->setBackgroundRoundness(0);
    m_asseX = new QValueAxis;
    m_asseY = new QValueAxis;
    m_asseX->setLabelFormat(QStringLiteral("%.0f"));
    m_asseY->setLabelFormat(QStringLiteral("%.0f"));
    grafico->addAxis(m_asseX, Qt::AlignBottom);
    grafico->addAxis(m_asseY, Qt::AlignLeft);
    // At least one series is made even when plots is 0 or less. Colour i % 4 means a fifth plot
    // repeats the first colour.
    for (int i = 0; i < qMax(1, plots); ++i) {
        auto *s = new QLineSeries;
        QPen penna(coloriPlot[i % 4]);
        penna.setWidthF(1.5);
        s->setPen(penna);
        grafico->addSeries(s);
        s->attachAxis(m_asseX);
        s->attachAxis(m_asseY);
        m_serie << s;
    }
    // The view was born with a chart of its own, which setChart() only
    // releases: it goes with the swap.
    QChart *propria = chart();
    setChart(grafico);
    delete propria;
    // Plain lines draw fast enough for four charts refreshed several times a second.
    setRenderHint(QPainter::Antialiasing, false);
}

void GraficoCanale::ClearData(int plot)
{
    if (QLineSeries *s = serie(plot))
        s->clear();
}

void GraficoCanale::AggiungoPunto(double x, double y, int plot)
{
    if (QLineSeries *s = serie(plot))
        s->append(x, y);
}

void GraficoCanale::TolgoPuntiPrimaDi(double x)
{
    for (QLineSeries *s : m_serie) {
        int n = 0;
        const int tutti = s->count();
        // The scan stops at the first point at or past x, so it relies on points being stored in
        // ascending x. With points at x 0..9 and x = 5, n is 5 and points 0..3 are removed,
        // keeping the point at 4. An n of 0 or 1 removes nothing.
        while (n < tutti && s->at(n).x() < x)
            ++n;
        // Keep the last point left of the axis, so that the line still enters from the edge.
        if (n > 1)
            s->removePoints(0, n - 1);
    }
}

void GraficoCanale::ImpostoAsseX(double minimo, double massimo) { Limiti(m_asseX, minimo, massimo); }
void GraficoCanale::ImpostoAsseY(double minimo, double massimo) { Limiti(m_asseY, minimo, massimo); }
double GraficoCanale::minimoX() const { return m_asseX->min(); }
double GraficoCanale::massimoX() const { return m_asseX->max(); }
double GraficoCanale::minimoY() const { return m_asseY->min(); }
double GraficoCanale::massimoY() const { return m_asseY->max(); }
void GraficoCanale::ImpostoTitoloX(const QString &testo) { m_asseX->setTitleText(testo); }
void GraficoCanale::ImpostoTitoloY(const QString &testo) { m_asseY->setTitleText(testo); }
QString GraficoCanale::titoloX() const { return m_asseX->titleText(); }
QString GraficoCanale::titoloY() const { return m_asseY->titleText(); }
void GraficoCanale::ImpostoFormatoX(const QString &formato) { m_asseX->setLabelFormat(FormatoEtichetteAsse(formato)); }
void GraficoCanale::ImpostoFormatoY(const QString &formato) { m_asseY->setLabelFormat(FormatoEtichetteAsse(formato)); }

void GraficoCanale::ImpostoDivisioniY(int principali, int secondarie)
{
    // Treating p as at least 1 avoids a division by zero. p major divisions need p + 1 ticks. With
    // 4 major and 20 minor divisions, the axis gets 5 ticks and 20/4 - 1 = 4 minor lines per gap,
    // cutting each gap into 5.
    const int p = qMax(1, principali);
    m_asseY->setTickCount(p + 1);
    // Minor divisions count over the whole axis: those that fall between two major ticks.
    m_asseY->setMinorTickCount(qMax(0, secondarie / p - 1));
}
