#include "core/TastoInvio.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>

TastoInvio::TastoInvio(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *a = QCoreApplication::instance())
        a->installEventFilter(this);
}

bool TastoInvio::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto *k = static_cast<const QKeyEvent *>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    // Only the button that holds the focus: not a key passed on to it by a
    // control inside it.
    auto *pulsante = qobject_cast<QAbstractButton *>(o);
    if (!pulsante || !pulsante->hasFocus() || qobject_cast<QCheckBox *>(o) || qobject_cast<QRadioButton *>(o))
        return false;
    const bool maiuscole = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // click() does nothing on a disabled button (or one on a disabled screen).
    if (!maiuscole && !k->isAutoRepeat())
        pulsante->click();
    return true;
}
