#pragma once
// Finds the controls a screen places badly: a shown control that lies
// (partly) outside the control or window that holds it, and two shown
// controls of one parent that lie over one another, so that one hides the
// other or takes its clicks. Each fault is one line naming the controls.
//
// The parts Qt's own composite controls are made of (a list's scroll bars
// and viewport, a combo box's button, what a tree view scrolls) are Qt's
// business and are not looked into; the content of a scroll area is
// looked into, since the program puts its own controls there.

#include "TestiTagliati.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

// Two controls (by object name) that a screen places one over the other on
// purpose, and why.
struct Sovrapposizione {
    const char *primo;
    const char *secondo;
    const char *perche;
};

namespace sovrapposti {

// Whether the children of `w` are Qt's own parts rather than the program's.
inline bool Composto(const QWidget *w)
{
    if (qobject_cast<const QScrollArea *>(w))
        return false; // its content widget is looked into (below)
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w)
           || qobject_cast<const QToolBar *>(w) || qobject_cast<const QMenuBar *>(w)
           || qobject_cast<const QStatusBar *>(w);
}

inline QString Dove(const QWidget *w)
{
    const QRect g = w->geometry();
    return QStringLiteral("%1 (%2,%3 %4x%5)")
        .arg(testi_tagliati::Nome(w))
        .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

inline bool Eccezione(const QWidget *a, const QWidget *b, const QList<Sovrapposizione> &eccezioni)
{
    for (const Sovrapposizione &e : eccezioni) {
        const QString p = QLatin1String(e.primo), s = QLatin1String(e.secondo);
        if ((a->objectName() == p && b->objectName() == s) || (a->objectName() == s && b->objectName() == p))
            return true;
    }
    return false;
}

// The controls `contenitore` holds that the program placed there and that show.
inline QList<const QWidget *> Figli(const QWidget *contenitore, const QWidget *radice)
{
    QList<const QWidget *> r;
    for (const QObject *o : contenitore->children()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        if (w && !w->isWindow() && w->isVisibleTo(radice))
            r << w;
    }
    return r;
}

inline void Contenitore(const QWidget *c, const QWidget *radice, const QList<Sovrapposizione> &eccezioni,
                        QStringList &guasti)
{
    // A scroll area's content may be larger than its view: only what the
    // content holds is looked into.
    if (auto *a = qobject_cast<const QScrollArea *>(c)) {
        if (const QWidget *contenuto = a->widget(); contenuto && contenuto->isVisibleTo(radice))
            Contenitore(contenuto, radice, eccezioni, guasti);
        return;
    }
    const QList<const QWidget *> figli = Figli(c, radice);
    for (int i = 0; i < figli.size(); ++i) {
        const QWidget *w = figli[i];
        if (!c->rect().contains(w->geometry()))
            guasti << QStringLiteral("%1 lies outside %2 (%3x%4)")
                          .arg(Dove(w), testi_tagliati::Nome(c)).arg(c->width()).arg(c->height());
        for (int j = i + 1; j < figli.size(); ++j)
            if (w->geometry().intersects(figli[j]->geometry()) && !Eccezione(w, figli[j], eccezioni))
                guasti << QStringLiteral("%1 and %2 overlap").arg(Dove(w), Dove(figli[j]));
        if (!Composto(w))
            Contenitore(w, radice, eccezioni, guasti);
    }
}

} // namespace sovrapposti

// Every shown control of `radice` (a screen or a dialog) inside the control
// that holds it, and no two shown controls of one parent over one another,
// but for the pairs listed.
inline QStringList FuoriOSovrapposti(const QWidget *radice, const QList<Sovrapposizione> &eccezioni = {})
{
    QStringList guasti;
    sovrapposti::Contenitore(radice, radice, eccezioni, guasti);
    return guasti;
}
