/*
 * Marks the focused list control with a frame widget laid over it as a direct child. The
 * MarcaFuoco object listens to the application's focus changes and updates the control marked
 * last, the one losing focus and the one gaining it. Frames are found by object name, created once
 * per control, and afterwards only shown or hidden, so at most one stays visible.
 */
#include "core/MarcaFuoco.h"
#include "platform/Colori.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QTableView>

namespace {

const char *const kNome = "MarcaFuoco";
// A control other than a list that shows the mark all the same.
const char *const kMarcato = "marcaFuoco";

// The frame: a child over the whole control, that takes no mouse and no focus
// and follows the control's size.
class Cornice : public QWidget {
public:
    explicit Cornice(QWidget *lista) : QWidget(lista)
    {
        setObjectName(QLatin1String(kNome));
        // Mouse input passes through to the list underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(lista->rect());
        // Follows the list's resizes; the filter returns false, so the list still gets every
        // event.
        lista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == parent() && e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(MarcaFuoco::colore(), MarcaFuoco::kSpessore));
        p.setBrush(Qt::NoBrush);
        // The pen is centred on the rectangle's edge, so with a width of 2 the rectangle is inset
        // by 1 to keep the whole line inside the control.
        const int m = MarcaFuoco::kSpessore / 2;
        p.drawRect(rect().adjusted(m, m, -m, -m));
    }
};

Cornice *corniceDi(const QWidget *lista)
{
    return lista ? lista->findChild<Cornice *>(QLatin1String(kNome), Qt::FindDirectChildrenOnly) : nullptr;
}

bool eLista(const QWidget *w)
{
    if (!w || w->window()->windowType() == Qt::Popup)
        return false; // a drop-down's own list
    // A control flagged by segno counts as a list.
    if (qobject_cast<const QComboBox *>(w) || w->property(kMarcato).toBool())
        return true;
    // Table views are excluded; other item views count.
    return qobject_cast<const QAbstractItemView *>(w) && !qobject_cast<const QTableView *>(w);
}

} // namespace

MarcaFuoco::MarcaFuoco(QObject *parent) : QObject(parent)
{
    if (auto *a = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(a, &QApplication::focusChanged, this, [this](QWidget *prima, QWidget *ora) {
            // The previous mark is updated first, because it may be neither the widget losing
            // focus nor the one gaining it.
            aggiorno(m_marcato);
            aggiorno(prima);
            aggiorno(ora);
        });
}

QColor MarcaFuoco::colore()
{
    return Colori::bgr(0xFF0000);
}

bool MarcaFuoco::marcato(const QWidget *lista)
{
    const Cornice *c = corniceDi(lista);
    return c && !c->isHidden();
}

void MarcaFuoco::segno(QWidget *controllo)
{
    if (controllo)
        controllo->setProperty(kMarcato, true);
}

void MarcaFuoco::aggiorno(QWidget *w)
{
    if (!eLista(w))
        return;
    // Uses focus within the control's own window, so a message box opened over it leaves the mark
    // in place; a disabled control is never marked.
    const bool fuoco = w->window()->focusWidget() == w && w->isEnabled();
    Cornice *c = corniceDi(w);
    if (fuoco) {
        if (!c)
            c = new Cornice(w);
        // Raised so the frame stays above children added to the control after it was made.
        c->raise();
        c->show();
        // Hides the previous control's frame, keeping a single mark.
        if (m_marcato && m_marcato != w)
            if (Cornice *altra = corniceDi(m_marcato))
                altra->hide();
        m_marcato = w;
    } else if (c) {
        c->hide();
    }
}
