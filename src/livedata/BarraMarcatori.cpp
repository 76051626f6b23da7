/*
 * Draws a level bar with marker lines across it. barra() insets the widget's rectangle, and yDi
 * maps a scale value to a pixel row inside it. paintEvent fills the bar from the bottom in
 * proportion to m_valore and draws each visible marker at its stored row. The setters call
 * update() only when something changes.
 */
#include "livedata/BarraMarcatori.h"
#include "link/Conversioni.h"

#include <QPainter>

namespace {
constexpr int margineVerticale = 8;   // room for markers beyond the scale
constexpr int sporgenza = 6;          // markers reach this far beside the bar
}

BarraMarcatori::BarraMarcatori(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(30, 60);
}

void BarraMarcatori::impostoValore(double valore)
{
    if (valore == m_valore)
        return;
    m_valore = valore;
    update();
}

int BarraMarcatori::aggiungoMarcatore(const QColor &colore)
{
    // A new marker starts hidden at row 0, and the index returned is the one posizionoMarcatore
    // takes.
    m_marcatori.push_back({colore, 0, false});
    return int(m_marcatori.size() - 1);
}

QRect BarraMarcatori::barra() const
{
    return rect().adjusted(sporgenza, margineVerticale, -sporgenza, -margineVerticale);
}

double BarraMarcatori::yDi(double valore) const
{
    const QRect b = barra();
    // 0 one pixel above the bottom, 255 one pixel below the top.
    return Interpolo(valore, b.top() + 1, b.top() + b.height() - 1, m_massimo, m_minimo);
}

void BarraMarcatori::posizionoMarcatore(int indice, double valore)
{
    if (indice < 0 || indice >= m_marcatori.size())
        return;
    Marcatore &m = m_marcatori[indice];
    const double y = yDi(valore);
    // A row of -1 from yDi hides the marker and keeps its previous row.
    m.visibile = y != -1;
    if (m.visibile)
        m.y = y;
    update();
}

void BarraMarcatori::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect b = barra();
    p.fillRect(b, QColor(235, 235, 235));
    p.setPen(QColor(120, 120, 120));
    // The outline is drawn one pixel smaller so the 1-pixel pen stays inside the bar.
    p.drawRect(b.adjusted(0, 0, -1, -1));
    const double frazione = m_massimo > m_minimo ? (m_valore - m_minimo) / (m_massimo - m_minimo) : 0;
    // This is the filled height inside the border, rounded. For a 100-pixel bar at 127.5 of 0..255
    // it is int(0.5 × 98 + 0.5) = 49.
    const int alto = int(qBound(0.0, frazione, 1.0) * (b.height() - 2) + 0.5);
    if (alto > 0)
        p.fillRect(QRect(b.left() + 1, b.bottom() - alto, b.width() - 2, alto), QColor(0, 120, 215));
    for (const Marcatore &m : m_marcatori) {
        if (!m.visibile)
            continue;
        const int y = int(qBound(1.0, m.y, double(height() - 2)) + 0.5);
        p.setPen(QPen(m.colore, 2));
        p.drawLine(1, y, width() - 2, y);
    }
}
