/*
 * Draws each toolbar picture by hand on a 56x56 transparent pixmap with antialiasing, choosing the
 * shape by the upper-case key. An unknown key gets the untouched pixmap, which gives a blank,
 * fully transparent icon. Coordinates are plain pixels of that square.
 */
#include "livedata/IconeLive.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon IconaTasto(const QString &k)
{
    constexpr int lato = 56;
    QPixmap pm(lato, lato);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // r is the square inset 8 px on each side (8..48). The record circle and the stop square
    // shrink it to 12..44.
    const QRectF r(8, 8, lato - 16, lato - 16);
    if (k == QLatin1String("START_MEM")) {
        // A data sheet with lines.
        p.setPen(QPen(QColor(60, 60, 60), 2.5));
        p.setBrush(QColor(255, 255, 240));
        p.drawRect(QRectF(12, 6, 32, 44));
        for (int y = 16; y <= 40; y += 8)
            p.drawLine(QPointF(18, y), QPointF(38, y));
    } else if (k == QLatin1String("INIZIO")) {
        p.setPen(QPen(QColor(120, 0, 0), 2));
        p.setBrush(QColor(220, 20, 20));
        p.drawEllipse(r.adjusted(4, 4, -4, -4));
    } else if (k == QLatin1String("PAUSA")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 160));
        p.drawRect(QRectF(14, 10, 10, 36));
        p.drawRect(QRectF(32, 10, 10, 36));
    } else if (k == QLatin1String("FINE")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(r.adjusted(4, 4, -4, -4));
    } else if (k == QLatin1String("BLOCCA") || k == QLatin1String("SBLOCCA")) {
        // A padlock, closed or open.
        const bool chiuso = k == QLatin1String("BLOCCA");
        p.setPen(QPen(QColor(90, 90, 90), 5));
        p.setBrush(Qt::NoBrush);
        // The shackle is a half circle, with angles in sixteenths of a degree. When closed, the
        // arc box runs from 8 to 34, so its ends sit at y 21, where both legs start. When open,
        // the arc is raised 6 px and only the left leg is drawn, from 15 to the body at 26.
        p.drawArc(QRectF(17, chiuso ? 8 : 2, 22, 26), 0, 180 * 16);
        p.drawLine(QPointF(17, chiuso ? 21 : 15), QPointF(17, 26));
        if (chiuso)
            p.drawLine(QPointF(39, 21), QPointF(39, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(chiuso ? QColor(200, 150, 20) : QColor(80, 160, 60));
        p.drawRoundedRect(QRectF(11, 26, 34, 24), 4, 4);
    } else if (k == QLatin1String("IMPOSTAZIONI")) {
        p.setPen(QPen(QColor(80, 80, 80), 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(8, 8, -8, -8));
        // Eight teeth, one every 45 degrees, run from radius 14 to 22 around the centre (28, 28).
        // save/restore makes each rotation start from the unrotated painter.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(lato / 2.0, lato / 2.0);
            p.rotate(i * 45);
            p.drawLine(QPointF(0, -14), QPointF(0, -22));
            p.restore();
        }
    } else if (k == QLatin1String("ESCI")) {
        // A door with an arrow leaving it.
        p.setPen(QPen(QColor(90, 60, 30), 3));
        p.setBrush(QColor(200, 160, 110));
        p.drawRect(QRectF(8, 6, 24, 44));
        QPainterPath freccia;
        freccia.moveTo(24, 28);
        freccia.lineTo(44, 28);
        p.setPen(QPen(QColor(0, 130, 0), 5));
        p.drawPath(freccia);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 130, 0));
        p.drawPolygon(QPolygonF({QPointF(40, 18), QPointF(52, 28), QPointF(40, 38)}));
    }
    // The painter must be finished before the pixmap is turned into the icon.
    p.end();
    return QIcon(pm);
}
