#include "calibration/GraficoTaratura.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

GraficoTaratura::GraficoTaratura(int grafici, QWidget *parent) : QWidget(parent)
{
    m_grafico = new QChart;
    m_grafico->legend()->hide();
    m_grafico->setMargins(QMargins(4, 4, 4, 4));
    m_grafico->setBackgroundRoundness(0);
    for (int i = 0; i < 3; ++i) {
        m_assi[i] = new QValueAxis(m_grafico);
        m_assi[i]->setLabelFormat(QStringLiteral("%.0f"));
    }
    m_assi[0]->setTickCount(5);
    m_grafico->addAxis(m_assi[0], Qt::AlignBottom);
    m_grafico->addAxis(m_assi[1], Qt::AlignLeft);
    if (grafici > 1)
        m_grafico->addAxis(m_assi[2], Qt::AlignRight);

    const QColor colori[] = {QColor(0, 0, 192), QColor(0, 128, 0)};
    for (int i = 0; i < 2; ++i) {
        m_tracce[i] = new QLineSeries(m_grafico);
        m_tracce[i]->setColor(colori[i]);
        m_grafico->addSeries(m_tracce[i]);
        m_tracce[i]->attachAxis(m_assi[0]);
        m_tracce[i]->attachAxis(m_assi[grafici > 1 ? 1 + i : 1]);
        m_tracce[i]->setVisible(i < grafici);

        m_cursori[i] = new QScatterSeries(m_grafico);
        m_cursori[i]->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        m_cursori[i]->setMarkerSize(11);
        m_cursori[i]->setColor(i == 0 ? Qt::red : QColor(255, 128, 0));
        m_grafico->addSeries(m_cursori[i]);
        m_cursori[i]->attachAxis(m_assi[0]);
        m_cursori[i]->attachAxis(m_assi[1]);
        m_cursori[i]->setVisible(false);
    }

    m_vista = new QChartView(m_grafico, this);
    m_vista->setRenderHint(QPainter::Antialiasing);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_vista);
}

QValueAxis *GraficoTaratura::asse(int n) const
{
    return (n >= 1 && n <= 3) ? m_assi[n - 1] : nullptr;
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

void GraficoTaratura::AggiungoPunto(int grafico, double x, double y)
{
    if (grafico < 1 || grafico > 2)
        return;
    QLineSeries *s = m_tracce[grafico - 1];
    // Points that scrolled out of sight are not kept.
    const double minimo = m_assi[0]->min();
    while (s->count() > 0 && s->at(0).x() < minimo - 1)
        s->remove(0);
    s->append(x, y);
}

int GraficoTaratura::punti(int grafico) const
{
    return (grafico >= 1 && grafico <= 2) ? int(m_tracce[grafico - 1]->count()) : 0;
}

void GraficoTaratura::PiazzoCursore(int cursore, double x, double y)
{
    if (cursore < 1 || cursore > 2)
        return;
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

double GraficoTaratura::YCursore(int cursore) const
{
    if (cursore < 1 || cursore > 2 || m_cursori[cursore - 1]->count() == 0)
        return 0;
    return m_cursori[cursore - 1]->at(0).y();
}

double GraficoTaratura::XCursore(int cursore) const
{
    if (cursore < 1 || cursore > 2 || m_cursori[cursore - 1]->count() == 0)
        return 0;
    return m_cursori[cursore - 1]->at(0).x();
}

namespace {
int avanzo(GraficoTaratura &g, int &contatore)
{
    ++contatore;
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
    g.AggiungoPunto(1, x, valore1);
    return x;
}

int PassoGrafico(GraficoTaratura &g, int &contatore, double valore1, double valore2)
{
    const int x = avanzo(g, contatore);
    g.AggiungoPunto(1, x, valore1);
    g.AggiungoPunto(2, x, valore2);
    return x;
}
