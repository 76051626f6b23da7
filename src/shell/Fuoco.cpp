/*
 * Focus helpers for screens that disable themselves while they work. FuocoIn notes the focused
 * control inside the screen before it is disabled; RestituiscoFuoco gives the focus back to that
 * control, or to the screen, after enabling.
 */
#include "shell/Fuoco.h"

#include <QApplication>

QPointer<QWidget> FuocoIn(QWidget *schermata)
{
    QWidget *f = QApplication::focusWidget();
    return schermata && f && (f == schermata || schermata->isAncestorOf(f)) ? f : nullptr;
}

void RestituiscoFuoco(QWidget *schermata, QWidget *fuoco)
{
    if (!schermata || !schermata->isEnabled() || !schermata->isVisible() || FuocoIn(schermata))
        return;
    if (fuoco && schermata->isAncestorOf(fuoco) && fuoco->isVisible() && fuoco->isEnabled()
        && fuoco->focusPolicy() != Qt::NoFocus)
        fuoco->setFocus(Qt::OtherFocusReason);
    else
        schermata->setFocus(Qt::OtherFocusReason);
}
