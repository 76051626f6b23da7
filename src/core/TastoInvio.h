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
// One press of the key presses one button, however long the key is held and
// whatever window opens meanwhile: the repeats press nothing, neither the
// same button again nor the button of a box the press opened, nor that of
// the screen under a box it closed. Enter with Shift, Ctrl or Alt presses
// nothing. The entry fields of the editors ask the filter too: a held key
// moves them on one field only.

#include <QObject>

class QKeyEvent;

class TastoInvio : public QObject {
public:
    // Watches the whole application while it lives.
    explicit TastoInvio(QObject *parent = nullptr);
    ~TastoInvio() override;

    // Whether this press of Enter only repeats the key held down, as the
    // filter watching the application judges it (the toolkit's own flag
    // when no filter watches).
    static bool Ripetuto(const QKeyEvent *k);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // A press that only repeats the key held down.
    bool ripetizione(const QKeyEvent *k) const;

    // The last release of an Enter key, whichever window it went to.
    int m_tastoRilasciato = 0;
    quint64 m_oraRilascio = 0;
};
