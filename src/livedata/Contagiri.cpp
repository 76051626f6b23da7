#include "livedata/Contagiri.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
constexpr double angoloInizio = 225; // the axis minimum, lower left
constexpr double arco = 270;         // clockwise to the lower right
}

Contagiri::Contagiri(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(120, 120);
}

void Contagiri::impostoValore(double valore)
{
    const double v = qBound(m_minimo, valore, m_massimo);
    if (v == m_valore)
        return;
    m_valore = v;
    update();
}

void Contagiri::impostoDidascalia(const QString &testo)
{
    if (testo == m_didascalia)
        return;
    m_didascalia = testo;
    update();
}

double Contagiri::angolo(double valore) const
{
    const double frazione = (qBound(m_minimo, valore, m_massimo) - m_minimo) / (m_massimo - m_minimo);
    return angoloInizio - frazione * arco;
}

void Contagiri::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double lato = qMin(width(), height());
    const QPointF centro(width() / 2.0, height() / 2.0);
    const double r = lato / 2.0 - 2;

    // Face.
    QRadialGradient sfondo(centro, r);
    sfondo.setColorAt(0, QColor(70, 70, 78));
    sfondo.setColorAt(1, QColor(24, 24, 28));
    p.setPen(QPen(QColor(150, 150, 160), 2));
    p.setBrush(sfondo);
    p.drawEllipse(centro, r, r);

    const auto punto = [&](double gradi, double raggio) {
        const double a = qDegreesToRadians(gradi);
        return QPointF(centro.x() + raggio * std::cos(a), centro.y() - raggio * std::sin(a));
    };

    // Ticks: a major one for every thousand, four minor ones between.
    QFont carattere = font();
    carattere.setPixelSize(qMax(8, int(r * 0.16)));
    carattere.setBold(true);
    p.setFont(carattere);
    const int passi = int((m_massimo - m_minimo) * 5);
    for (int i = 0; i <= passi; ++i) {
        const double v = m_minimo + i / 5.0;
        const double a = angolo(v);
        const bool principale = i % 5 == 0;
        p.setPen(QPen(Qt::white, principale ? 2.5 : 1.2));
        p.drawLine(punto(a, r * (principale ? 0.80 : 0.87)), punto(a, r * 0.94));
        if (principale) {
            const QPointF c = punto(a, r * 0.64);
            const QRectF box(c.x() - r * 0.15, c.y() - r * 0.12, r * 0.3, r * 0.24);
            p.drawText(box, Qt::AlignCenter, QString::number(int(v)));
        }
    }

    // Caption below the centre.
    if (!m_didascalia.isEmpty()) {
        QFont piccolo = font();
        piccolo.setPixelSize(qMax(8, int(r * 0.11)));
        p.setFont(piccolo);
        p.setPen(QColor(220, 220, 220));
        p.drawText(QRectF(centro.x() - r * 0.7, centro.y() + r * 0.3, r * 1.4, r * 0.25), Qt::AlignCenter,
                   m_didascalia);
    }

    // Needle, drawn at the exact value so that it moves smoothly.
    p.save();
    p.translate(centro);
    p.rotate(-angolo(m_valore));
    QPainterPath ago;
    ago.moveTo(-r * 0.12, -r * 0.03);
    ago.lineTo(r * 0.86, 0);
    ago.lineTo(-r * 0.12, r * 0.03);
    ago.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 40, 30));
    p.drawPath(ago);
    p.restore();
    p.setBrush(QColor(200, 200, 205));
    p.setPen(QPen(QColor(90, 90, 95), 1));
    p.drawEllipse(centro, r * 0.07, r * 0.07);
}
