#pragma once
// The keys of a screen with an action button and an exit button, seen before
// its controls (AnteprimaTasti): F2 (or the screen's own action key) clicks
// the action, Esc the exit, each only
// when its button and the screen are enabled, and only without Shift, Ctrl or
// Alt. Both keys are taken also when their button is disabled.

#include <Qt>

#include <functional>

class QKeyEvent;
class QPushButton;
class QWidget;

bool TastoF2OEsc(QKeyEvent *e, const QWidget *schermata, const QPushButton *azione,
                 const std::function<void()> &clicAzione, const QPushButton *esci,
                 const std::function<void()> &clicEsci, int tastoAzione = Qt::Key_F2);
