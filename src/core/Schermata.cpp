#include "core/Schermata.h"
#include "core/Applicazione.h"

#include <QEvent>

Schermata::Schermata(Applicazione &app, const QString &nome, QWidget *parent)
    : QWidget(parent), m_app(app), m_nome(nome)
{
    setObjectName(nome);
    m_app.schermate.aggiungi(this);
}

Schermata::~Schermata()
{
    m_app.schermate.togli(this);
}

void Schermata::mostra()
{
    m_app.schermate.mostra(this);
}

void Schermata::scarica()
{
    m_app.schermate.scarica(this);
}

QWidget *Schermata::controlloIniziale() const
{
    // The focus chain is the tab order; it runs through the whole window and
    // comes back to the screen.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible()
            && w->isEnabled() && !w->focusProxy())
            return w;
    return nullptr;
}

bool Schermata::event(QEvent *e)
{
    // The screen's own handlers run first: one that gives the focus back to
    // a control of its own has the last word.
    const bool fatto = QWidget::event(e);
    switch (e->type()) {
    // Once the event of the moment is over: the batch that enabled the
    // screen again has enabled its controls too, and the window has placed
    // the focus itself (the control that held it before gets it back when
    // it still can).
    case QEvent::EnabledChange:
        if (isEnabled() && m_app.schermate.attiva() == this)
            m_app.schermate.assicuroFuocoDopo();
        break;
    case QEvent::Show:
    case QEvent::WindowActivate:
        m_app.schermate.assicuroFuocoDopo();
        break;
    default:
        break;
    }
    return fatto;
}
