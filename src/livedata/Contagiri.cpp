/*
 * Paints an engine-speed dial. A cached pixmap holds the face, ticks, numbers and caption, and
 * each paint draws that pixmap and then the needle at the current value. The cache is dropped on a
 * resize or a caption change and rebuilt when needed. angolo maps a value onto a 270-degree sweep.
 * testiQuadrante and testoDidascalia compute text boxes that both the painting and the public
 * rectangle queries use, so the two always agree.
 */
#include "livedata/Contagiri.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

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
    // The value is held to the axis before the comparison, so repeated out-of-range values cause
    // no repaint.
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
    // The caption is painted into the cached face, so the face has to be rebuilt.
    m_quadrante = QPixmap();
    update();
}

void Contagiri::resizeEvent(QResizeEvent *)
{
    m_quadrante = QPixmap();
}

double Contagiri::angolo(double valore) const
{
    const double frazione = (qBound(m_minimo, valore, m_massimo) - m_minimo) / (m_massimo - m_minimo);
    // The needle sweeps clockwise from 225 degrees. On 0..8, a value of 4 gives 225 - 0.5 × 270 =
    // 90 (straight up), and 8 gives -45 (lower right).
    return angoloInizio - frazione * arco;
}

QPointF Contagiri::centro() const
{
    return QPointF(width() / 2.0, height() / 2.0);
}

double Contagiri::raggio() const
{
    return qMin(width(), height()) / 2.0 - 2;
}

namespace {
QPointF Punto(QPointF centro, double gradi, double raggio)
{
    const double a = qDegreesToRadians(gradi);
    // The sine is subtracted because screen y grows downward, so angles run counter-clockwise.
    return QPointF(centro.x() + raggio * std::cos(a), centro.y() - raggio * std::sin(a));
}
}

QList<Contagiri::Testo> Contagiri::testiQuadrante() const
{
    const double r = raggio();
    QFont carattere = font();
    carattere.setPixelSize(qMax(8, int(r * 0.16)));
    carattere.setBold(true);
    QList<Testo> numeri;
    // There is one number per whole value on the axis, nine on 0..8, each centred at 0.64 r in a
    // box 0.3 r wide.
    for (int v = int(std::ceil(m_minimo)); v <= int(std::floor(m_massimo)); ++v) {
        const QPointF c = Punto(centro(), angolo(v), r * 0.64);
        numeri.push_back({QRectF(c.x() - r * 0.15, c.y() - r * 0.12, r * 0.3, r * 0.24), carattere,
                          int(Qt::AlignCenter), QString::number(v)});
    }
    return numeri;
}

Contagiri::Testo Contagiri::testoDidascalia() const
{
    // The gap at the foot of the dial, between the axis's two ends: below the
    // numbers there (which reach 0.57 r below the centre) and inside the face.
    const double r = raggio();
    const QPointF c = centro();
    const QRectF box(c.x() - r * 0.5, c.y() + r * 0.6, r * 1.0, r * 0.22);
    QFont carattere = font();
    // As large as a line of 0.11 r allows, smaller when the text is too wide,
    // on two lines when even 7 pixels are too wide for one.
    int dimensione = qMax(7, int(r * 0.11));
    carattere.setPixelSize(dimensione);
    // The font shrinks one pixel at a time. With r = 100 it starts at 11 pixels against a
    // 100-pixel-wide box and stops at 7 at the latest.
    while (dimensione > 7 && QFontMetricsF(carattere).horizontalAdvance(m_didascalia) > box.width()) {
        carattere.setPixelSize(--dimensione);
    }
    const bool unaRiga = QFontMetricsF(carattere).horizontalAdvance(m_didascalia) <= box.width();
    return {box, carattere, int(Qt::AlignCenter) | (unaRiga ? 0 : int(Qt::TextWordWrap)), m_didascalia};
}

QRectF Contagiri::Disegnato(const Testo &t)
{
    // The text is measured with the same box and flags that drawText uses, so a wrapped caption is
    // measured as wrapped.
    return QFontMetricsF(t.carattere).boundingRect(t.box, t.allineamento, t.testo);
}

QList<QRectF> Contagiri::rettangoliNumeri() const
{
    QList<QRectF> r;
    for (const Testo &t : testiQuadrante())
        r << Disegnato(t);
    return r;
}

QRectF Contagiri::rettangoloDidascalia() const
{
    return m_didascalia.isEmpty() ? QRectF() : Disegnato(testoDidascalia());
}

void Contagiri::disegnoQuadrante()
{
    const qreal dpr = devicePixelRatioF();
    // The pixmap is sized in device pixels so the face stays sharp at high pixel ratios. The
    // transparent fill leaves the corners outside the circle unpainted.
    m_quadrante = QPixmap(size() * dpr);
    m_quadrante.setDevicePixelRatio(dpr);
    m_quadrante.fill(Qt::transparent);
    QPainter p(&m_quadrante);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centro = this->centro();
    const double r = raggio();

    // Face.
    QRadialGradient sfondo(centro, r);
    sfondo.setColorAt(0, QColor(70, 70, 78));
    sfondo.setColorAt(1, QColor(24, 24, 28));
    p.setPen(QPen(QColor(150, 150, 160), 2));
    p.setBrush(sfondo);
    p.drawEllipse(centro, r, r);

    // Ticks: a major one for every thousand, four minor ones between.
    const int passi = int((m_massimo - m_minimo) * 5);
    // On the default axis, 8 × 5 = 40 steps give 41 ticks, and every fifth tick is a major one.
    for (int i = 0; i <= passi; ++i) {
        const double a = angolo(m_minimo + i / 5.0);
        const bool principale = i % 5 == 0;
        p.setPen(QPen(Qt::white, principale ? 2.5 : 1.2));
        p.drawLine(Punto(centro, a, r * (principale ? 0.80 : 0.87)), Punto(centro, a, r * 0.94));
    }
    p.setPen(Qt::white);
    for (const Testo &t : testiQuadrante()) {
        p.setFont(t.carattere);
        p.drawText(t.box, t.allineamento, t.testo);
    }

    if (!m_didascalia.isEmpty()) {
        const Testo t = testoDidascalia();
        p.setFont(t.carattere);
        p.setPen(QColor(220, 220, 220));
        p.drawText(t.box, t.allineamento, t.testo);
    }
}

void Contagiri::paintEvent(QPaintEvent *)
{
    // The face is also rebuilt when the pixmap's device-independent size differs from the widget's
    // size.
    if (m_quadrante.isNull() || m_quadrante.deviceIndependentSize() != QSizeF(size()))
        disegnoQuadrante();
    QPainter p(this);
    p.drawPixmap(0, 0, m_quadrante);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centro = this->centro();
    const double r = raggio();

    // Needle, drawn at the exact value so that it moves smoothly.
    p.save();
    p.translate(centro);
    // The angle is negated because QPainter rotates clockwise on screen while angolo counts
    // counter-clockwise. The needle path points along +x.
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
