#pragma once
// Enter (either Enter key) presses the push button that has the focus, on
// every screen and box of the program, as Space does: whatever button it is
// (a QPushButton, a graphical button of the main menu, a tool button) and
// whether or not the screen made it a default button. Check boxes and option
// buttons are left alone.
//
// The screens' key previews (AnteprimaTasti) are installed after this filter,
// so they see the key first and keep any meaning they give it; a field or a
// list with its own Enter is not a button and is never touched.
//
// Enter held down presses the button once: the repeats are dropped, so that
// a box answered by Enter does not hand the repeats to the button of the
// screen under it. Enter with Shift, Ctrl or Alt presses nothing.

#include <QObject>

class TastoInvio : public QObject {
public:
    // Watches the whole application while it lives.
    explicit TastoInvio(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};
