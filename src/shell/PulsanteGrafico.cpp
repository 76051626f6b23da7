/*
 * Paints the two kinds of menu button by hand over QAbstractButton, which keeps the click, press
 * and focus behaviour. PulsanteGrafico draws one of three face pictures, loaded from resources and
 * shared through QPixmapCache and stretched as a nine-piece grid, then its symbol on the left and
 * its caption in the rest. The face drawn comes from figuraMostrata, so disabling or holding the
 * button changes it without touching the stored face. PulsanteImmagine draws a single picture
 * fitted to its size; both draw the style's focus frame while focused.
 */
#include "shell/PulsanteGrafico.h"

#include <QEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {
// Indexed by Figura, so the order must follow the enum: Normale, Premuto, Rilasciato.
const char *kFacce[] = {":/pulsanti/piastra_normale.png", ":/pulsanti/piastra_premuta.png",
                        ":/pulsanti/piastra_rilasciata.png"};

// Draws a face stretched to the rectangle, keeping its rounded borders:
// corners unscaled, edges stretched one way, the middle both ways.
void DisegnoFaccia(QPainter &p, const QRectF &dest, const QPixmap &faccia)
{
    if (faccia.isNull())
        return;
    const qreal bs = 24;                                   // border in the picture's pixels
    // At most 12 pixels and no more than half the smaller side, so the corners of a small button
    // cannot overlap: a face 20 pixels high gets a border of 10.
    const qreal bd = qMin<qreal>(12, qMin(dest.width(), dest.height()) / 2); // border on the screen
    const qreal sw = faccia.width(), sh = faccia.height();
    const qreal xs[4] = {0, bs, sw - bs, sw};
    const qreal ys[4] = {0, bs, sh - bs, sh};
    const qreal xd[4] = {dest.left(), dest.left() + bd, dest.right() - bd, dest.right()};
    const qreal yd[4] = {dest.top(), dest.top() + bd, dest.bottom() - bd, dest.bottom()};
    // Rows and columns 0 and 2 are corners and edges, 1 is the middle; for a 158-pixel-wide face
    // the columns run 0 to 12, 12 to 146 and 146 to 158. A piece with no width or height on the
    // screen is skipped.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const QRectF d(QPointF(xd[c], yd[r]), QPointF(xd[c + 1], yd[r + 1]));
            const QRectF s(QPointF(xs[c], ys[r]), QPointF(xs[c + 1], ys[r + 1]));
            if (d.width() > 0 && d.height() > 0)
                p.drawPixmap(d, faccia, s);
        }
}

QPixmap Faccia(PulsanteGrafico::Figura f)
{
    const QString nome = QString::fromLatin1(kFacce[f]);
    QPixmap faccia;
    // A picture found in the cache is used as it is; otherwise it is loaded and cached under its
    // resource path. A picture that fails to load stays null, and DisegnoFaccia then draws
    // nothing.
    if (!QPixmapCache::find(nome, &faccia) && faccia.load(nome))
        QPixmapCache::insert(nome, faccia);
    return faccia;
}
}

PulsanteGrafico::PulsanteGrafico(const QString &simbolo, QWidget *parent)
    : QAbstractButton(parent), m_simbolo(simbolo)
{
    // StrongFocus lets Tab and a click give the focus; WA_Hover makes the button repaint as the
    // pointer enters and leaves.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void PulsanteGrafico::impostaFigura(Figura f)
{
    // No repaint when the face is unchanged.
    if (m_figura == f)
        return;
    m_figura = f;
    update();
}

PulsanteGrafico::Figura PulsanteGrafico::figuraMostrata() const
{
    // Disabled wins over held down, and held down over the stored face.
    if (!isEnabled())
        return Rilasciato;
    if (isDown())
        return Premuto;
    return m_figura;
}

QSize PulsanteGrafico::sizeHint() const
{
    return QSize(160, 48);
}

void PulsanteGrafico::changeEvent(QEvent *e)
{
    // Enabling or disabling changes the face drawn, so the button is repainted.
    if (e->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(e);
}

void PulsanteGrafico::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Figura f = figuraMostrata();
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    DisegnoFaccia(p, r, Faccia(f));

    // A pressed face lies lower: its content moves with it.
    const QPointF scarto = f == Premuto ? QPointF(1, 1) : QPointF(0, 0);
    // A margin of 14% of the height, at least 4 pixels: a 48-pixel button, 46 after the inset,
    // gets about 6.4.
    const qreal margine = qMax<qreal>(4, r.height() * 0.14);
    QRectF contenuto = r.adjusted(margine, margine, -margine, -margine).translated(scarto);

    // A null symbol leaves the whole content to the caption.
    if (!m_simbolo.isNull()) {
        // A square no taller than the content and no wider than a third of it, at the left and
        // centred vertically; the caption then starts half a margin to its right.
        const qreal lato = qMin(contenuto.height(), contenuto.width() / 3);
        const QRectF simbolo(contenuto.left(), contenuto.center().y() - lato / 2, lato, lato);
        if (!isEnabled())
            p.setOpacity(0.45);
        p.drawPixmap(simbolo, m_simbolo, QRectF(m_simbolo.rect()));
        p.setOpacity(1);
        contenuto.setLeft(simbolo.right() + margine / 2);
    }

    QFont carattere = font();
    carattere.setBold(true);
    p.setFont(carattere);
    QColor colore;
    switch (f) {
    case Normale: colore = Qt::white; break;
    case Premuto: colore = QColor(40, 20, 0); break;
    case Rilasciato: colore = QColor(20, 30, 50); break;
    }
    // The disabled grey replaces the face's colour.
    if (!isEnabled())
        colore = QColor(120, 124, 132);
    // Only the white caption of the normal face gets a dark shadow, one pixel down and right,
    // drawn first so the text lies over it.
    if (f == Normale) {
        p.setPen(QColor(0, 0, 0, 110));
        p.drawText(contenuto.translated(1, 1), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
    }
    p.setPen(colore);
    p.drawText(contenuto, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text());

    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        // The focus frame sits 5 pixels inside the button's edge.
        o.rect = rect().adjusted(5, 5, -5, -5);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

PulsanteImmagine::PulsanteImmagine(const QString &immagine, QWidget *parent)
    : QAbstractButton(parent), m_immagine(immagine)
{
    setFocusPolicy(Qt::StrongFocus);
}

QSize PulsanteImmagine::sizeHint() const
{
    return QSize(400, 160);
}

void PulsanteImmagine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // With a null picture nothing is drawn, not even the focus frame.
    if (m_immagine.isNull())
        return;
    // Scaled to the widget keeping its proportions, then centred: a 400x160 picture in a 200x200
    // button becomes 200x80 with its top at 60.
    QSizeF lato = QSizeF(m_immagine.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF dest(QPointF(0, 0), lato);
    dest.moveCenter(QRectF(rect()).center());
    // While held down the picture moves 2 pixels right and down, and the focus frame follows it.
    if (isDown())
        dest.translate(2, 2);
    p.drawPixmap(dest, m_immagine, QRectF(m_immagine.rect()));
    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = dest.toRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}
