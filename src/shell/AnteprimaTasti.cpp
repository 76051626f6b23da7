/*
 * Installs a key-press filter on the whole application. It hands each key press aimed at the
 * screen, or at any widget inside it, to the screen's handler, and the handler's answer decides
 * whether the event stops there.
 */
#include "shell/AnteprimaTasti.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

AnteprimaTasti::AnteprimaTasti(QWidget *schermata, Gestore gestore)
    : QObject(schermata), m_schermata(schermata), m_gestore(std::move(gestore))
{
    qApp->installEventFilter(this);
}

Qt::KeyboardModifiers AnteprimaTasti::Maiuscole(const QKeyEvent *e)
{
    // Keypad, Meta and other modifiers are masked off, so a keypad key counts as unshifted.
    return e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

bool AnteprimaTasti::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(o);
    if (w != m_schermata && !m_schermata->isAncestorOf(w))
        return false;
    return m_gestore(static_cast<QKeyEvent *>(e));
}
