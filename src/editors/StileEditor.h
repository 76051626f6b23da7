#pragma once
// The look of the editors' entries: the colours of a field, list or grid
// cell in each of its states, and which focus changes count as a control
// getting or losing the focus.

#include <QColor>

class QEvent;
class QWidget;

namespace StileEditor {

QColor bianco();   // &HFFFFFF
QColor nero();     // 0
QColor blu();      // &HFF0000: a focused field
QColor rosso();    // 255: an entry found invalid
QColor verde();    // &H00FF00: text of a locked throttle field
QColor grigio();   // &HC0C0C0: header and label cells
QColor ciano();    // &HFFFF00: axis cells
QColor sfondo();   // &HC0FFFF: the screens' background

enum Stato {
    Normale,    // white, black text
    Fuoco,      // blue, white text
    NonValido,  // red, white text
    Bloccato,   // black, green text (throttle threshold locked)
};

// Paints an entry field or a list in a state.
void campo(QWidget *w, Stato stato);
// The background colour an entry shows now (for tests and checks).
QColor sfondoDi(const QWidget *w);

// Window activation and pop-ups move no focus between the controls of a
// screen: their focus events run no GotFocus or LostFocus rule.
bool fuocoDaIgnorare(QEvent *e);

} // namespace StileEditor
