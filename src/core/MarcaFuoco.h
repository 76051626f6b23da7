#pragma once
// A list that holds the keyboard focus shows it, as a focused entry field
// does: a blue frame round the drop-down list, the list box or the tree,
// drawn over whatever colours the list has (the red mark of a check stays
// visible inside it). The mark follows the control that has the focus in its
// window: a message box or the list's own drop-down opened over it leave the
// mark where it is. The grids are left alone: their cell editor shows the
// focus. A control given the mark by `segno` (a scrolling text that takes the
// focus) shows it too.
//
// One object watches the whole application while it lives (the screens'
// registry makes it, beside the Enter key's filter).

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

class MarcaFuoco : public QObject {
public:
    explicit MarcaFuoco(QObject *parent = nullptr);

    // The mark's colour: that of a focused entry field.
    static QColor colore();
    // The mark's width, in pixels, along the control's edges: a control that
    // keeps that margin free shows all its content inside the mark.
    static constexpr int kSpessore = 2;
    // Whether the control shows the mark now.
    static bool marcato(const QWidget *lista);
    // A control other than a list (a scrolling text that takes the focus)
    // shows the mark too.
    static void segno(QWidget *controllo);

private:
    void aggiorno(QWidget *w);

    QPointer<QWidget> m_marcato;
};
