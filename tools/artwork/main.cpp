// Draws the program's pictures: the three faces of the graphical buttons, the
// symbols of the five function groups and of the exit button, the logo and the
// program icon. Everything is drawn at twice the size it is shown at, so that
// the pictures stay sharp on high-density screens.
//
//   vorntellan-artwork <resources folder>

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>

namespace {

QImage Tela(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the canvas is cleared to transparent; the plate
    // corners and the space around each symbol stay see-through in the saved PNG.
    img.fill(Qt::transparent);
    return img;
}

// Render hints belong to the painter, so each function calls this right after opening its own
// QPainter; it smooths shape edges, text and scaled pixmaps.
void Prepara(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Joins the folder and the relative name, creates any subfolder such as pulsanti first, and writes
// PNG. On success it prints the path to standard output; on failure it prints an error to standard
// error and answers false, so that main can still go on to the other pictures.
bool Salva(const QImage &img, const QString &cartella, const QString &nome)
{
    const QString percorso = cartella + "/" + nome;
    // The result of mkpath is not checked; a folder that cannot be made shows up as a failed save
    // just below.
    QDir().mkpath(QFileInfo(percorso).path());
    if (!img.save(percorso, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(percorso));
        return false;
    }
    std::printf("%s\n", qPrintable(percorso));
    return true;
}

// A face of a graphical button: a rounded plate, raised or sunken. The button
// stretches it by its borders (24 pixels), so the middle must be plain.
struct Colori3 {
    // The border is the pen colour; alto and basso are the top and bottom of the vertical fill
    // gradient.
    QColor bordo, alto, basso;
};

// The plate is 192 by 96 pixels with a corner radius of 18. incassata chooses the sunken shading
// (a shadow on the top and left) over the raised shading (gloss on top, darkening at the bottom).
QImage Piastra(const Colori3 &c, bool incassata)
{
    const int w = 192, h = 96;
    QImage img = Tela(w, h);
    QPainter p(&img);
    Prepara(p);
    // Inset by 3 because the 4-pixel border pen is centred on the path: 2 pixels fall outside it
    // and must still lie inside the image.
    const QRectF r(3, 3, w - 6, h - 6);
    QPainterPath forma;
    forma.addRoundedRect(r, 18, 18);

    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, c.alto);
    g.setColorAt(1, c.basso);
    p.fillPath(forma, g);

    // The shading is clipped to the rounded shape so that its rectangles do not spill into the
    // transparent corners. The painter is restored before the border is drawn, so the outer half
    // of the border pen is not clipped away.
    p.save();
    p.setClipPath(forma);
    if (incassata) {
        // Shadow along the top and the left edge: the face lies below the frame.
        QLinearGradient ombra(0, r.top(), 0, r.top() + 22);
        ombra.setColorAt(0, QColor(0, 0, 0, 110));
        ombra.setColorAt(1, QColor(0, 0, 0, 0));
        // The top band is 22 pixels tall and fades from alpha 110 to 0; the left band is 14 pixels
        // wide and fades from alpha 70.
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 22), ombra);
        QLinearGradient lato(r.left(), 0, r.left() + 14, 0);
        lato.setColorAt(0, QColor(0, 0, 0, 70));
        lato.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRectF(r.left(), r.top(), 14, r.height()), lato);
    } else {
        // Gloss on the upper half and a light top edge: the face stands out.
        QLinearGradient lucido(0, r.top(), 0, r.top() + 40);
        lucido.setColorAt(0, QColor(255, 255, 255, 120));
        lucido.setColorAt(1, QColor(255, 255, 255, 0));
        // The gloss covers the top 40 pixels, fading from white at alpha 120; the bottom 16 pixels
        // darken to alpha 60.
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 40), lucido);
        QLinearGradient fondo(0, r.bottom() - 16, 0, r.bottom());
        fondo.setColorAt(0, QColor(0, 0, 0, 0));
        fondo.setColorAt(1, QColor(0, 0, 0, 60));
        p.fillRect(QRectF(r.left(), r.bottom() - 16, r.width(), 16), fondo);
    }
    p.restore();

    // The border is drawn last, so it sits over both the fill and the shading.
    p.setPen(QPen(c.bordo, 4));
    p.drawPath(forma);
    return img;
}

// Symbols: white shapes with a dark outline, readable on every face.
const QColor kContorno(16, 32, 64);

// Round caps and joins keep the ends and corners of thick outlines soft; the default width is 7.
QPen Tratto(qreal w = 7) { return QPen(kContorno, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Stroke and white fill are done in one drawPath, so the dark outline straddles the shape's edge.
void Figura(QPainter &p, const QPainterPath &path)
{
    p.setPen(Tratto());
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// Programming: a chip with a download arrow.
QImage SimboloProgrammazione()
{
    QImage img = Tela(128, 128);
    QPainter p(&img);
    Prepara(p);
    p.setPen(Tratto(6));
    // There are four pins per side, at t = 36, 54.7, 73.4 and 92.1, all within the chip body (26
    // to 102). Each pin runs 14 to 28 or 100 to 114, and the body drawn next covers the 2 pixels
    // where they overlap.
    for (int i = 0; i < 4; ++i) {
        const qreal t = 36 + i * 18.7;
        p.drawLine(QPointF(t, 14), QPointF(t, 28));
        p.drawLine(QPointF(t, 100), QPointF(t, 114));
        p.drawLine(QPointF(14, t), QPointF(28, t));
        p.drawLine(QPointF(100, t), QPointF(114, t));
    }
    QPainterPath corpo;
    corpo.addRoundedRect(QRectF(26, 26, 76, 76), 10, 10);
    Figura(p, corpo);
    QPainterPath freccia;
    // The arrow's shaft spans x 56 to 72 down to y 62; its head spans x 44 to 84 and comes to a
    // point at (64, 86). It is filled blue with no outline.
    freccia.moveTo(56, 40);
    freccia.lineTo(72, 40);
    freccia.lineTo(72, 62);
    freccia.lineTo(84, 62);
    freccia.lineTo(64, 86);
    freccia.lineTo(44, 62);
    freccia.lineTo(56, 62);
    freccia.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 200));
    p.drawPath(freccia);
    return img;
}

// Live data: a gauge with its needle.
QImage SimboloDatiVivo()
{
    QImage img = Tela(128, 128);
    QPainter p(&img);
    Prepara(p);
    // The centre sits 6 pixels below the middle, so the 52-pixel dial reaches from y 18 to y 122.
    const QPointF c(64, 70);
    QPainterPath quadrante;
    quadrante.addEllipse(c, 52, 52);
    Figura(p, quadrante);
    p.setPen(Tratto(5));
    for (int i = 0; i <= 8; ++i) {
        // The nine ticks run from 225° down to 225 − 8 × 33.75 = −45°, a 270° sweep. The sine is
        // negated because image y grows downward. Each tick spans radius 36 to 46.
        const qreal a = qDegreesToRadians(225.0 - i * 33.75);
        const QPointF dir(qCos(a), -qSin(a));
        p.drawLine(c + dir * 36, c + dir * 46);
    }
    p.setPen(QPen(QColor(220, 40, 30), 8, Qt::SolidLine, Qt::RoundCap));
    // The red needle, 40 long, points 60° counter-clockwise from the right. The hub drawn after it
    // covers the needle's root.
    const qreal a = qDegreesToRadians(60.0);
    p.drawLine(c, c + QPointF(qCos(a), -qSin(a)) * 40);
    p.setPen(Qt::NoPen);
    p.setBrush(kContorno);
    p.drawEllipse(c, 8, 8);
    return img;
}

// Tuning: three sliders.
QImage SimboloMessaPunto()
{
    QImage img = Tela(128, 128);
    QPainter p(&img);
    Prepara(p);
    const qreal x[3] = {30, 64, 98};
    const qreal y[3] = {44, 84, 60};
    for (int i = 0; i < 3; ++i) {
        // A 12-wide dark line under a 5-wide white line gives a white track with dark edges; the
        // knob, drawn after, sits on top of it.
        p.setPen(QPen(kContorno, 12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x[i], 14), QPointF(x[i], 114));
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x[i], 14), QPointF(x[i], 114));
        QPainterPath manopola;
        manopola.addRoundedRect(QRectF(x[i] - 15, y[i] - 10, 30, 20), 6, 6);
        Figura(p, manopola);
    }
    return img;
}

// Calibration: a target with its cross-hair.
QImage SimboloTaratura()
{
    QImage img = Tela(128, 128);
    QPainter p(&img);
    Prepara(p);
    const QPointF c(64, 64);
    QPainterPath anello;
    anello.addEllipse(c, 46, 46);
    Figura(p, anello);
    p.setPen(Tratto(6));
    // The inner ring is only outlined: the brush is cleared after the outer ring's white fill.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 26, 26);
    p.setPen(Tratto(7));
    // Each arm runs from near the image edge to 40 or from 88, leaving the centre around the red
    // dot clear.
    p.drawLine(QPointF(64, 6), QPointF(64, 40));
    p.drawLine(QPointF(64, 88), QPointF(64, 122));
    p.drawLine(QPointF(6, 64), QPointF(40, 64));
    p.drawLine(QPointF(88, 64), QPointF(122, 64));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 30));
    p.drawEllipse(c, 9, 9);
    return img;
}

// Utilities: a gear wheel.
QImage SimboloUtilita()
{
    QImage img = Tela(128, 128);
    QPainter p(&img);
    Prepara(p);
    const QPointF c(64, 64);
    QPainterPath ruota;
    const int denti = 8;
    for (int i = 0; i < denti * 4; ++i) {
        // The outline has 32 points, 11.25° apart and offset by 5.6°. Since i % 4 < 2 puts two
        // points at radius 54 and then two at 42, the result is 8 flat-topped teeth.
        const qreal a = qDegreesToRadians(i * 360.0 / (denti * 4) + 5.6);
        const qreal r = (i % 4 < 2) ? 54 : 42;
        const QPointF pt = c + QPointF(qCos(a), qSin(a)) * r;
        if (i == 0)
            ruota.moveTo(pt);
        else
            ruota.lineTo(pt);
    }
    ruota.closeSubpath();
    ruota.addEllipse(c, 17, 17);
    // With odd-even fill, the 17-pixel circle added to the same path becomes a hole through the
    // wheel.
    ruota.setFillRule(Qt::OddEvenFill);
    Figura(p, ruota);
    return img;
}

// Exit: a door with an arrow leading out.
QImage SimboloUscita()
{
    QImage img = Tela(128, 128);
    QPainter p(&img);
    Prepara(p);
    QPainterPath porta;
    porta.addRoundedRect(QRectF(18, 12, 56, 104), 6, 6);
    Figura(p, porta);
    p.setPen(Qt::NoPen);
    p.setBrush(kContorno);
    // The dark knob sits near the door's right edge; the arrow drawn next starts just left of it
    // at x 58.
    p.drawEllipse(QPointF(62, 66), 5, 5);
    QPainterPath freccia;
    freccia.moveTo(58, 54);
    freccia.lineTo(90, 54);
    freccia.lineTo(90, 38);
    freccia.lineTo(120, 64);
    freccia.lineTo(90, 90);
    freccia.lineTo(90, 74);
    freccia.lineTo(58, 74);
    freccia.closeSubpath();
    p.setPen(Tratto(5));
    p.setBrush(QColor(220, 40, 30));
    p.drawPath(freccia);
    return img;
}

// A flame over a gas drop: the program's emblem, in a box of the given size.
void Fiamma(QPainter &p, const QRectF &r)
{
    // Maps fractions of the box to pixels. For the icon's box (70, 40, 116, 170), pt(0.50, 0.98) =
    // (70 + 58, 40 + 166.6) = (128, 206.6).
    auto pt = [&](qreal x, qreal y) { return QPointF(r.left() + x * r.width(), r.top() + y * r.height()); };
    QPainterPath esterna;
    esterna.moveTo(pt(0.50, 0.98));
    esterna.cubicTo(pt(0.16, 0.98), pt(0.04, 0.70), pt(0.18, 0.48));
    esterna.cubicTo(pt(0.26, 0.36), pt(0.30, 0.30), pt(0.30, 0.16));
    esterna.cubicTo(pt(0.42, 0.26), pt(0.46, 0.34), pt(0.46, 0.42));
    esterna.cubicTo(pt(0.56, 0.30), pt(0.58, 0.14), pt(0.52, 0.02));
    esterna.cubicTo(pt(0.80, 0.18), pt(0.96, 0.48), pt(0.90, 0.70));
    esterna.cubicTo(pt(0.86, 0.88), pt(0.70, 0.98), pt(0.50, 0.98));
    QLinearGradient g(pt(0.5, 1.0), pt(0.5, 0.0));
    g.setColorAt(0, QColor(255, 210, 40));
    g.setColorAt(0.55, QColor(255, 130, 0));
    g.setColorAt(1, QColor(210, 40, 20));
    // The pen width is 2.5% of the box width, so the outline scales with the emblem.
    p.setPen(QPen(QColor(120, 30, 0), r.width() * 0.025, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(esterna);

    // The drop is drawn after the flame with no outline, so it lies inside the flame's lower part.
    QPainterPath goccia;
    goccia.moveTo(pt(0.50, 0.92));
    goccia.cubicTo(pt(0.34, 0.92), pt(0.28, 0.78), pt(0.36, 0.66));
    goccia.cubicTo(pt(0.42, 0.58), pt(0.48, 0.52), pt(0.50, 0.42));
    goccia.cubicTo(pt(0.52, 0.52), pt(0.58, 0.58), pt(0.64, 0.66));
    goccia.cubicTo(pt(0.72, 0.78), pt(0.66, 0.92), pt(0.50, 0.92));
    QLinearGradient b(pt(0.5, 0.92), pt(0.5, 0.42));
    b.setColorAt(0, QColor(40, 90, 200));
    b.setColorAt(1, QColor(120, 190, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(b);
    p.drawPath(goccia);
}

QImage Icona(int lato)
{
    QImage img = Tela(lato, lato);
    QPainter p(&img);
    Prepara(p);
    // The icon is laid out on a 256 grid and scaled by s, so Icona(256) draws at s = 1.
    const qreal s = lato / 256.0;
    QPainterPath fondo;
    fondo.addRoundedRect(QRectF(8 * s, 8 * s, 240 * s, 240 * s), 48 * s, 48 * s);
    QLinearGradient g(0, 8 * s, 0, 248 * s);
    g.setColorAt(0, QColor(70, 130, 220));
    g.setColorAt(1, QColor(20, 55, 120));
    p.fillPath(fondo, g);
    p.setPen(QPen(QColor(255, 255, 255, 200), 10 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(128 * s, 132 * s), 92 * s, 92 * s);
    Fiamma(p, QRectF(70 * s, 40 * s, 116 * s, 170 * s));
    // The frame is stroked last, over the ring and the flame, so its edge stays crisp.
    p.setPen(QPen(QColor(10, 30, 70), 6 * s));
    p.setBrush(Qt::NoBrush);
    p.drawPath(fondo);
    return img;
}

QImage Logo()
{
    const int w = 1600, h = 640;
    QImage img = Tela(w, h);
    QPainter p(&img);
    Prepara(p);

    // Emblem: ring and flame.
    const QPointF c(300, 320);
    // A white halo, fading to transparent at radius 270, lights the area behind the two rings.
    QRadialGradient alone(c, 270);
    alone.setColorAt(0, QColor(255, 255, 255, 230));
    alone.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(alone);
    p.drawEllipse(c, 270, 270);
    p.setPen(QPen(QColor(29, 63, 115), 22));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 220, 220);
    p.setPen(QPen(QColor(90, 150, 230), 8));
    p.drawEllipse(c, 196, 196);
    Fiamma(p, QRectF(170, 110, 260, 380));

    // Word mark.
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(170);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    const QRectF testo(560, 150, 1000, 230);
    // The word mark fills the width beside the emblem, whatever the font's metrics.
    while (f.pixelSize() > 40 && QFontMetricsF(f).horizontalAdvance("VORNTELLAN") > testo.width() - 12)
        f.setPixelSize(f.pixelSize() - 2);
    // The loop above shrinks the font 2 pixels at a time from 170 and stops at 40 even if the text
    // is still too wide; the 12-pixel margin leaves room for the shadow.
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 60));
    // The shadow is the same text in translucent black, shifted 8 pixels right and down, drawn
    // first so the main text covers it.
    p.drawText(testo.translated(8, 8), Qt::AlignLeft | Qt::AlignVCenter, "VORNTELLAN");
    QLinearGradient gt(0, testo.top(), 0, testo.bottom());
    gt.setColorAt(0, QColor(50, 100, 190));
    gt.setColorAt(1, QColor(20, 45, 100));
    // A pen with a gradient brush colours the glyphs, lighter at the top of the box and darker at
    // the bottom.
    p.setPen(QPen(QBrush(gt), 1));
    p.drawText(testo, Qt::AlignLeft | Qt::AlignVCenter, "VORNTELLAN");

    // A red rule and the two fuels under the word mark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(215, 40, 30));
    // The rule sits at y 392, just below the text box, which ends at 380.
    p.drawRoundedRect(QRectF(566, 392, 1000, 14), 7, 7);
    QFont f2("DejaVu Sans");
    f2.setBold(true);
    f2.setPixelSize(84);
    f2.setLetterSpacing(QFont::AbsoluteSpacing, 12);
    p.setFont(f2);
    p.setPen(QColor(70, 75, 90));
    p.drawText(QRectF(566, 420, 1000, 120), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("LPG \u00b7 CNG"));
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the tool run without a display; a platform chosen by the user is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is created before argc is checked, because QGuiApplication removes its own
    // options from argv and fonts need it.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorntellan-artwork <resources folder>\n");
        return 2;
    }
    const QString cartella = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    // With &= every picture is still attempted after a failure, and the exit code is 1 if any one
    // failed. The three plates are a raised blue face, a sunken orange face and a raised grey
    // face.
    ok &= Salva(Piastra({QColor(20, 50, 100), QColor(110, 165, 240), QColor(30, 90, 185)}, false),
                cartella, "pulsanti/piastra_normale.png");
    ok &= Salva(Piastra({QColor(130, 65, 0), QColor(225, 120, 0), QColor(255, 200, 90)}, true),
                cartella, "pulsanti/piastra_premuta.png");
    ok &= Salva(Piastra({QColor(95, 100, 112), QColor(235, 238, 243), QColor(175, 180, 190)}, false),
                cartella, "pulsanti/piastra_rilasciata.png");
    // The group symbols are saved as gruppo0 to gruppo4, in this order.
    ok &= Salva(SimboloProgrammazione(), cartella, "pulsanti/gruppo0.png");
    ok &= Salva(SimboloDatiVivo(), cartella, "pulsanti/gruppo1.png");
    ok &= Salva(SimboloMessaPunto(), cartella, "pulsanti/gruppo2.png");
    ok &= Salva(SimboloTaratura(), cartella, "pulsanti/gruppo3.png");
    ok &= Salva(SimboloUtilita(), cartella, "pulsanti/gruppo4.png");
    ok &= Salva(SimboloUscita(), cartella, "pulsanti/uscita.png");
    ok &= Salva(Logo(), cartella, "immagini/logo.png");
    ok &= Salva(Icona(256), cartella, "icons/vorntellan.png");
    return ok ? 0 : 1;
}
