/*
 * Builds the calibration graph on top of GraficoCanale, with axes addressed by number (1 for x, 2
 * for the first y, 3 for the right-hand y that exists only with two plots) and two cursors. Each
 * cursor is a scatter series that holds at most one point. Cursors start hidden, and their
 * visibility is also kept in m_cursoreVisibile. The free PassoGrafico helpers advance a sample
 * counter owned by the caller, scroll the x axis when the counter passes its maximum, and then
 * append through AggiungoAlGrafico. AggiungoAlGrafico first drops the points that have scrolled
 * off the left.
 */
#include "calibration/GraficoTaratura.h"

#include <QChart>
#include <QGroupBox>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

namespace {
// Pixels between a group box's frame and the graph inside it.
constexpr int kDistanzaDalBordo = 4;
}

GraficoTaratura::GraficoTaratura(int grafici, QWidget *parent) : GraficoCanale(parent, grafici)
{
    QChart *c = chart();
    // Five ticks on the sample-number axis, whatever its range.
    asseX()->setTickCount(5);
    if (grafici > 1) {
        // The second plot has its own scale, on the right.
        m_asseY2 = new QValueAxis;
        m_asseY2->setLabelFormat(QStringLiteral("%.0f"));
        c->addAxis(m_asseY2, Qt::AlignRight);
        // The second series is moved off the first y axis, so each plot keeps its own scale.
        serie(1)->detachAxis(asseY());
        serie(1)->attachAxis(m_asseY2);
    }
    // Cursor 1 is red and cursor 2 is orange.
    const QColor colori[] = {Qt::red, QColor(255, 128, 0)};
    for (int i = 0; i < 2; ++i) {
        m_cursori[i] = new QScatterSeries;
        m_cursori[i]->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        m_cursori[i]->setMarkerSize(11);
        m_cursori[i]->setColor(colori[i]);
        c->addSeries(m_cursori[i]);
        // Both cursors are tied to the x axis and the first y axis, even when a second plot has
        // its own scale.
        m_cursori[i]->attachAxis(asseX());
        m_cursori[i]->attachAxis(asseY());
        m_cursori[i]->setVisible(false);
    }
}

// With a single plot m_asseY2 stays null, so axis 3 answers nullptr like any unknown number. The
// methods below then do nothing or answer 0 or an empty title.
QValueAxis *GraficoTaratura::asse(int n) const
{
    switch (n) {
    case 1: return asseX();
    case 2: return asseY();
    case 3: return m_asseY2;
    default: return nullptr;
    }
}

void GraficoTaratura::TitoloAsse(int n, const QString &titolo)
{
    if (QValueAxis *a = asse(n))
        a->setTitleText(titolo);
}

QString GraficoTaratura::titoloAsse(int n) const
{
    const QValueAxis *a = asse(n);
    return a ? a->titleText() : QString();
}

void GraficoTaratura::IntervalloAsse(int n, double minimo, double massimo)
{
    if (QValueAxis *a = asse(n))
        a->setRange(minimo, massimo);
}

double GraficoTaratura::Minimo(int n) const
{
    const QValueAxis *a = asse(n);
    return a ? a->min() : 0;
}

double GraficoTaratura::Massimo(int n) const
{
    const QValueAxis *a = asse(n);
    return a ? a->max() : 0;
}

void GraficoTaratura::AggiungoAlGrafico(int grafico, double x, double y)
{
    // Plot numbers are 1-based and bounded by plots(), so plot 2 is refused on a single-plot
    // graph.
    if (grafico < 1 || grafico > plots())
        return;
    // Points left of the x axis minimum are dropped before the new point goes in, so a series does
    // not keep growing while the axis scrolls.
    TolgoPuntiPrimaDi(minimoX());
    AggiungoPunto(x, y, grafico - 1);
}

int GraficoTaratura::punti(int grafico) const
{
    return (grafico >= 1 && grafico <= plots()) ? int(serie(grafico - 1)->count()) : 0;
}

void GraficoTaratura::PiazzoCursore(int cursore, double x, double y)
{
    if (cursore < 1 || cursore > 2)
        return;
    // Clearing first keeps exactly one point in the cursor, which XCursore and YCursore read as
    // at(0).
    m_cursori[cursore - 1]->clear();
    m_cursori[cursore - 1]->append(x, y);
}

void GraficoTaratura::MostroCursore(int cursore, bool visibile)
{
    if (cursore < 1 || cursore > 2)
        return;
    m_cursoreVisibile[cursore - 1] = visibile;
    m_cursori[cursore - 1]->setVisible(visibile);
}

bool GraficoTaratura::CursoreVisibile(int cursore) const
{
    return cursore >= 1 && cursore <= 2 && m_cursoreVisibile[cursore - 1];
}

double GraficoTaratura::XCursore(int cursore) const
{
    // A wrong cursor number, or a cursor never placed, reads as 0.
    if (cursore < 1 || cursore > 2 || m_cursori[cursore - 1]->count() == 0)
        return 0;
    return m_cursori[cursore - 1]->at(0).x();
}

double GraficoTaratura::YCursore(int cursore) const
{
    if (cursore < 1 || cursore > 2 || m_cursori[cursore - 1]->count() == 0)
        return 0;
    return m_cursori[cursore - 1]->at(0).y();
}

namespace {
int avanzo(GraficoTaratura &g, int &contatore)
{
    ++contatore;
    // The x axis shifts by 40 while keeping its width. For example, with a range of 0..200, sample
    // 201 moves it to 40..240.
    if (contatore > g.Massimo(1)) {
        const double ampiezza = g.Massimo(1) - g.Minimo(1);
        const double minimo = g.Minimo(1) + 40;
        g.IntervalloAsse(1, minimo, minimo + ampiezza);
    }
    return contatore;
}
} // namespace

int PassoGrafico(GraficoTaratura &g, int &contatore, double valore1)
{
    const int x = avanzo(g, contatore);
    g.AggiungoAlGrafico(1, x, valore1);
    return x;
}

int PassoGrafico(GraficoTaratura &g, int &contatore, double valore1, double valore2)
{
    const int x = avanzo(g, contatore);
    g.AggiungoAlGrafico(1, x, valore1);
    g.AggiungoAlGrafico(2, x, valore2);
    return x;
}

void PiazzoNellaCornice(GraficoTaratura &g, const QRect &posto)
{
    QRect r = posto;
    // The top is lowered only when the parent is a QGroupBox, to at least 4 px below its contents
    // area. For any other parent the rectangle is used as given.
    if (const auto *box = qobject_cast<const QGroupBox *>(g.parentWidget()))
        r.setTop(qMax(r.top(), box->contentsRect().top() + kDistanzaDalBordo));
    g.setGeometry(r);
}
