#pragma once
// Lets a screen see the key presses of its controls before they do. The
// handler answers true when it has dealt with the key; the control then never
// sees it.

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

class AnteprimaTasti : public QObject {
public:
    using Gestore = std::function<bool(QKeyEvent *)>;
    // Lives as long as the screen.
    AnteprimaTasti(QWidget *schermata, Gestore gestore);

    // The shift state the screens test: Shift, Ctrl and Alt only.
    static Qt::KeyboardModifiers Maiuscole(const QKeyEvent *e);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *m_schermata;
    Gestore m_gestore;
};
