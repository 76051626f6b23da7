/*
 * Maps each entry state to a background and text colour and writes them into the widget's palette.
 * It also reads the shown background back and filters focus events by their reason.
 */
#include "editors/StileEditor.h"
#include "platform/Colori.h"

#include <QFocusEvent>
#include <QPalette>
#include <QWidget>

namespace StileEditor {

QColor bianco() { return Colori::bgr(0xFFFFFF); }
QColor nero() { return Colori::bgr(0x000000); }
QColor blu() { return Colori::bgr(0xFF0000); }
QColor rosso() { return Colori::bgr(0x0000FF); }
QColor verde() { return Colori::bgr(0x00FF00); }
QColor grigio() { return Colori::bgr(0xC0C0C0); }
QColor ciano() { return Colori::bgr(0xFFFF00); }
QColor sfondo() { return Colori::bgr(0xC0FFFF); }

void campo(QWidget *w, Stato stato)
{
    // Normale keeps the white background and black text; each other state replaces both.
    QColor fondo = bianco(), testo = nero();
    switch (stato) {
    case Normale: break;
    case Fuoco: fondo = blu(); testo = bianco(); break;
    case NonValido: fondo = rosso(); testo = bianco(); break;
    case Bloccato: fondo = nero(); testo = verde(); break;
    }
    QPalette p = w->palette();
    // Both groups are set so the colours hold when the window loses activation. The Base, Button
    // and Window roles cover fields and lists alike.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Base, fondo);
        p.setColor(g, QPalette::Button, fondo);
        p.setColor(g, QPalette::Window, fondo);
        p.setColor(g, QPalette::Text, testo);
        p.setColor(g, QPalette::ButtonText, testo);
        p.setColor(g, QPalette::WindowText, testo);
    }
    w->setPalette(p);
}

QColor sfondoDi(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Base);
}

bool fuocoDaIgnorare(QEvent *e)
{
    // The event is cast without a check, so callers pass only focus events.
    const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

} // namespace StileEditor
