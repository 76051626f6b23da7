/*
 * Paints the motor picture in design twips scaled to the widget's pixels. The still artwork for
 * the chosen view is painted once into a cached pixmap, which is rebuilt when the size changes.
 * Each paint copies the cache, draws the pintle at m_topForma and then every visible line over it,
 * and finally a one-pixel grey border. The setters change state and call update(), so the next
 * paint shows the change.
 */
#include "livedata/ImmagineMotorino.h"
#include "platform/Colori.h"

#include <QPainter>

ImmagineMotorino::ImmagineMotorino(Vista vista, int larghezza, int altezza, double topForma,
                                   double altezzaForma, QWidget *parent)
    : QWidget(parent), m_vista(vista), m_larghezza(larghezza), m_altezza(altezza), m_topForma(topForma),
      m_altezzaForma(altezzaForma)
{
    resize(sizeHint());
}

QSize ImmagineMotorino::sizeHint() const
{
    return QSize(Twips::px(int(m_larghezza)), Twips::px(int(m_altezza)));
}

void ImmagineMotorino::impostoTopForma(double twips)
{
    // An unchanged value causes no repaint.
    if (twips == m_topForma)
        return;
    m_topForma = twips;
    update();
}

int ImmagineMotorino::aggiungoLinea(const QColor &colore, bool tratteggiata)
{
    // A new line starts hidden at y 0, and its index is its position in m_linee. Nothing here
    // removes lines, so indexes stay valid.
    m_linee.push_back({colore, tratteggiata, 0, false});
    return int(m_linee.size() - 1);
}

void ImmagineMotorino::posizionoLinea(int indice, double y)
{
    if (indice < 0 || indice >= m_linee.size())
        return;
    Linea &l = m_linee[indice];
    // Passing -1 hides the line but keeps its old y, so yLinea still answers the last position.
    l.visibile = y != -1;
    if (l.visibile)
        l.y = y;
    update();
}

void ImmagineMotorino::resizeEvent(QResizeEvent *)
{
    // Emptying the cache frees the old pixmap. A null pixmap never matches the widget size, so the
    // next paint redraws it.
    m_sfondo = QPixmap();
}

void ImmagineMotorino::disegnoSfondo()
{
    m_sfondo = QPixmap(size());
    m_sfondo.fill(Qt::white);
    QPainter p(&m_sfondo);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The factors are pixels per twip. For example, a design 3000 twips wide in a 200-px widget
    // scales by about 0.067.
    p.scale(width() / m_larghezza, height() / m_altezza);
    if (m_vista == Vista::Intero)
        disegnoIntero(p);
    else
        disegnoIngrandito(p);
}

void ImmagineMotorino::paintEvent(QPaintEvent *)
{
    if (m_sfondo.size() != size())
        disegnoSfondo();
    QPainter p(this);
    p.drawPixmap(0, 0, m_sfondo);
    // From here on the painter speaks twips.
    p.scale(width() / m_larghezza, height() / m_altezza);
    disegnoForma(p);
    for (const Linea &l : m_linee) {
        if (!l.visibile)
            continue;
        // Width 30 is in twips and shrinks or grows with the picture. Lines stop 60 twips in from
        // each side.
        QPen penna(l.colore, 30);
        if (l.tratteggiata)
            penna.setStyle(Qt::DashLine);
        p.setPen(penna);
        p.drawLine(QPointF(60, l.y), QPointF(m_larghezza - 60, l.y));
    }
    // After the reset the border is one pixel wide at any scale.
    p.resetTransform();
    p.setPen(QColor(120, 120, 120));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ImmagineMotorino::disegnoForma(QPainter &p) const
{
    const double cx = m_larghezza / 2;
    if (m_vista == Vista::Intero) {
        // The shaft from the body down to the pintle.
        p.setPen(QPen(QColor(60, 60, 60), 20));
        p.setBrush(QColor(170, 170, 170));
        // The shaft runs from the passage top at 2900 down to the pintle. qMax gives it no height
        // when the pintle is above 2900.
        p.drawRect(QRectF(cx - 90, 2900, 180, qMax(0.0, m_topForma - 2900)));
    }
    // The pintle is 760 twips wide on the whole motor and 1500 on the enlarged seat.
    const double mezza = m_vista == Vista::Intero ? 380 : 750;
    p.setPen(QPen(QColor(120, 0, 0), 20));
    p.setBrush(Colori::bgr(0x000000FF));
    p.drawRect(QRectF(cx - mezza, m_topForma, 2 * mezza, m_altezzaForma));
}

// The whole motor: coil housing, connector, body, the passage and its seat.
void ImmagineMotorino::disegnoIntero(QPainter &p) const
{
    const double cx = m_larghezza / 2;
    const double w = m_larghezza;
    p.setPen(QPen(QColor(60, 60, 60), 20));
    // Gas passage at the bottom.
    p.setBrush(QColor(255, 244, 200));
    p.drawRect(QRectF(150, 2900, w - 300, 850));
    // Valve seat.
    p.setBrush(QColor(150, 150, 150));
    // The two seat bars leave a gap of 840 twips around the centre, wider than the whole-view
    // pintle.
    p.drawRect(QRectF(150, 3650, cx - 150 - 420, 120));
    p.drawRect(QRectF(cx + 420, 3650, w - 150 - cx - 420, 120));
    // Body and coil housing.
    QLinearGradient metallo(0, 0, w, 0);
    metallo.setColorAt(0, QColor(110, 110, 120));
    metallo.setColorAt(0.5, QColor(215, 215, 225));
    metallo.setColorAt(1, QColor(110, 110, 120));
    p.setBrush(metallo);
    p.drawRoundedRect(QRectF(450, 500, w - 900, 1900), 120, 120);
    p.drawRect(QRectF(cx - 450, 2400, 900, 500));
    // Connector.
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(cx - 400, 150, 800, 350));
}

// The seat enlarged: the passage between its walls.
void ImmagineMotorino::disegnoIngrandito(QPainter &p) const
{
    const double w = m_larghezza;
    const double h = m_altezza;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 244, 200));
    p.drawRect(QRectF(0, 0, w, h));
    p.setBrush(QColor(160, 160, 160));
    // The walls are 600 twips wide on each side, and the passage shows between them.
    p.drawRect(QRectF(0, 0, 600, h));
    p.drawRect(QRectF(w - 600, 0, 600, h));
    p.setPen(QPen(QColor(80, 80, 80), 20));
    p.drawLine(QPointF(600, 0), QPointF(600, h));
    p.drawLine(QPointF(w - 600, 0), QPointF(w - 600, h));
}
