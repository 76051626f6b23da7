#pragma once
// A screen disabled while it works loses the keyboard focus to the main
// window, and its keys (Esc, F1, F2) would then go nowhere until the
// technician clicks into it again. These two keep the focus with the screen:
// note who held it before disabling, give it back after enabling.

#include <QPointer>
#include <QWidget>

// The control inside the screen that holds the focus (null when none does).
QPointer<QWidget> FuocoIn(QWidget *schermata);

// After the screen is enabled again: when the focus is not inside it any
// more, the control noted gets it back, or the screen itself when that
// control is gone, hidden, disabled or takes no focus. A screen that is
// disabled or hidden is left alone.
void RestituiscoFuoco(QWidget *schermata, QWidget *fuoco);
