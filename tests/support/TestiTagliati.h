#pragma once
// Finds the texts a screen shows only in part: a label, button, group-box
// title or list item whose text needs more room than the control gives it,
// or that lies (partly) outside the controls that hold it, so that the
// technician reads "Passi contro" where the file says "Passi controllo
// minimo". Each fault is one line naming the control and its text.

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QtMath>

namespace testi_tagliati {

inline QString Nome(const QWidget *w)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()),
                                       w->objectName().isEmpty() ? QStringLiteral("(no name)") : w->objectName());
}

// The part of `r` (in w's coordinates) that w and its ancestors up to `cima`
// (included) leave to be seen.
inline QRect Visibile(const QWidget *w, QRect r, const QWidget *cima)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        r &= p->rect().translated(-w->mapTo(p, QPoint(0, 0)));
        if (p == cima || p->isWindow())
            break;
    }
    return r;
}

// Where an aligned block of the given size lies in `area`.
inline QRect Allineato(const QRect &area, QSize dim, Qt::Alignment a)
{
    return QStyle::alignedRect(Qt::LeftToRight, a, dim, area);
}

// The room a label gives its text, as QLabel computes it.
inline QRect AreaEtichetta(const QLabel *l)
{
    QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int rientro = l->indent();
    if (rientro < 0 && l->frameWidth() > 0)
        rientro = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (rientro > 0) {
        const Qt::Alignment a = l->alignment();
        if (a & Qt::AlignLeft)
            area.setLeft(area.left() + rientro);
        if (a & Qt::AlignRight)
            area.setRight(area.right() - rientro);
        if (a & Qt::AlignTop)
            area.setTop(area.top() + rientro);
        if (a & Qt::AlignBottom)
            area.setBottom(area.bottom() - rientro);
    }
    return area;
}

inline void Etichetta(const QLabel *l, const QWidget *cima, QStringList &guasti)
{
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return;
    const QRect area = AreaEtichetta(l);
    QSize serve;
    if (Qt::mightBeRichText(l->text()) && l->textFormat() != Qt::PlainText) {
        QTextDocument d;
        d.setDefaultFont(l->font());
        d.setDocumentMargin(0);
        d.setHtml(l->text());
        d.setTextWidth(l->wordWrap() ? area.width() : -1);
        serve = QSize(qCeil(d.idealWidth()), qCeil(d.size().height()));
    } else {
        const int flag = l->wordWrap() ? Qt::TextWordWrap : 0;
        serve = l->fontMetrics().boundingRect(QRect(0, 0, l->wordWrap() ? area.width() : 100000, 100000),
                                               flag, l->text()).size();
    }
    const QRect testo = Allineato(area, serve, l->alignment());
    if (serve.width() > area.width() || serve.height() > area.height() + 1)
        guasti << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                      .arg(Nome(l), l->text())
                      .arg(serve.width()).arg(serve.height()).arg(area.width()).arg(area.height());
    else if (Visibile(l, testo, cima) != testo)
        guasti << QStringLiteral("%1 \"%2\": partly hidden by the controls around it").arg(Nome(l), l->text());
}

inline void Pulsante(const QAbstractButton *b, const QWidget *cima, QStringList &guasti)
{
    if (b->text().isEmpty())
        return;
    QString testo = b->text();
    testo.remove(QLatin1Char('&'));
    int serve = b->fontMetrics().horizontalAdvance(testo);
    int ha = 0;
    if (auto *p = qobject_cast<const QPushButton *>(b)) {
        QStyleOptionButton o;
        o.initFrom(p);
        o.features = p->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        if (!p->icon().isNull())
            serve += p->iconSize().width() + 4;
        ha = p->style()->subElementRect(QStyle::SE_PushButtonContents, &o, p).width();
    } else {
        serve = b->sizeHint().width();
        ha = b->width();
    }
    if (serve > ha)
        guasti << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(Nome(b), b->text()).arg(serve).arg(ha);
    else if (Visibile(b, b->rect(), cima) != b->rect())
        guasti << QStringLiteral("%1 \"%2\": partly hidden by the controls around it").arg(Nome(b), b->text());
}

inline void Riquadro(const QGroupBox *g, const QWidget *cima, QStringList &guasti)
{
    if (g->title().isEmpty())
        return;
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.lineWidth = 1;
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    o.textAlignment = g->alignment();
    const QRect etichetta = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    // Blanks after the title are no text to read (the style leaves them out).
    QString titolo = QString(g->title()).remove(QLatin1Char('&'));
    while (titolo.endsWith(QLatin1Char(' ')))
        titolo.chop(1);
    const int serve = g->fontMetrics().horizontalAdvance(titolo);
    if (serve > etichetta.width() || !g->rect().contains(etichetta))
        guasti << QStringLiteral("%1 title \"%2\": needs %3, has %4")
                      .arg(Nome(g), g->title()).arg(serve).arg(qMin(etichetta.width(), g->width()));
    else if (Visibile(g, etichetta, cima) != etichetta)
        guasti << QStringLiteral("%1 title \"%2\": partly hidden").arg(Nome(g), g->title());
}

inline void Lista(const QComboBox *c, QStringList &guasti)
{
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = c->isEditable();
    o.frame = c->hasFrame();
    const int ha = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).width();
    for (int i = 0; i < c->count(); ++i) {
        const int serve = c->fontMetrics().horizontalAdvance(c->itemText(i));
        if (serve > ha)
            guasti << QStringLiteral("%1 item \"%2\": needs %3, has %4").arg(Nome(c), c->itemText(i)).arg(serve).arg(ha);
    }
}

} // namespace testi_tagliati

// Every text of `radice` and of the controls in it that are shown, checked
// as above; clipping counts up to `radice`'s own rectangle.
inline QStringList TestiTagliati(const QWidget *radice)
{
    using namespace testi_tagliati;
    QStringList guasti;
    QList<const QWidget *> tutti{radice};
    for (const QWidget *w : radice->findChildren<QWidget *>())
        if (w->isVisibleTo(radice) && w->window() == radice->window())
            tutti << w;
    for (const QWidget *w : tutti) {
        if (auto *l = qobject_cast<const QLabel *>(w))
            Etichetta(l, radice, guasti);
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            Pulsante(b, radice, guasti);
        else if (auto *g = qobject_cast<const QGroupBox *>(w))
            Riquadro(g, radice, guasti);
        else if (auto *c = qobject_cast<const QComboBox *>(w))
            Lista(c, guasti);
    }
    // A toolbar too narrow for its buttons hides the last ones behind its
    // extension arrow.
    for (const QToolBar *t : radice->findChildren<QToolBar *>())
        for (const QToolButton *b : t->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            if (b->isVisibleTo(radice))
                guasti << QStringLiteral("%1: buttons hidden behind the extension arrow").arg(Nome(t));
    return guasti;
}

// Whether a screen shown in the main window's work area fits in it: no
// scrolling, the whole screen inside the area (answers what is wrong).
inline QStringList FuoriArea(const QWidget *schermata, const QMdiArea *area)
{
    using testi_tagliati::Nome;
    QStringList guasti;
    const QWidget *cornice = schermata->parentWidget();
    if (!qobject_cast<const QMdiSubWindow *>(cornice))
        return guasti;
    const QRect vista = area->viewport()->rect();
    const QRect posto = cornice->geometry();
    if (!vista.contains(posto))
        guasti << QStringLiteral("%1 at %2,%3 %4x%5 does not fit the work area %6x%7")
                      .arg(Nome(schermata)).arg(posto.x()).arg(posto.y()).arg(posto.width()).arg(posto.height())
                      .arg(vista.width()).arg(vista.height());
    if (area->horizontalScrollBar()->isVisible() || area->horizontalScrollBar()->value() != 0)
        guasti << QStringLiteral("the work area scrolls sideways (by %1 of %2)")
                      .arg(area->horizontalScrollBar()->value()).arg(area->horizontalScrollBar()->maximum());
    if (area->verticalScrollBar()->isVisible())
        guasti << QStringLiteral("the work area scrolls up and down");
    return guasti;
}

// Fails the test, naming them, when faults were found.
#define VERIFICO_SENZA_GUASTI(elenco)                                                                         \
    do {                                                                                                      \
        const QStringList guasti_ = (elenco);                                                                 \
        QVERIFY2(guasti_.isEmpty(), qPrintable(QStringLiteral("\n") + guasti_.join(QLatin1Char('\n'))));     \
    } while (false)

// The rows of a test run in each shipped language (column "lingua").
inline void RigheLingue()
{
    QTest::addColumn<QString>("lingua");
    QTest::newRow("italian") << QStringLiteral("ITALIANO");
    QTest::newRow("english") << QStringLiteral("ENGLISH");
}

// The rows of a test run in each shipped language (column "lingua") at both
// main-window sizes the screens are made for (column "dimensione").
inline void RigheLingueEDimensioni()
{
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<QSize>("dimensione");
    for (const char *lingua : {"ITALIANO", "ENGLISH"})
        for (const QSize d : {QSize(1024, 768), QSize(1280, 900)})
            QTest::addRow("%s-%dx%d", lingua, d.width(), d.height()) << QString::fromLatin1(lingua) << d;
}
