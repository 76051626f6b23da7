/*
 * Carries out the moves between the main menu and the screens it opens, all through the
 * application's screen registry (trova, apri, carica, rendiAttiva). TornoAlMenu and AproSopraMenu
 * open first and only then act on the old or new screen, holding it in a QPointer so that a screen
 * deleted in between is not touched. AproSopraMenu and RiabilitoMenu work as a pair: the first
 * marks the menu as covered by the new screen, the second uncovers it and gives it back the focus.
 * CentroSullaFinestra only moves a widget and keeps no state.
 */
#include "shell/Navigazione.h"
#include "core/Applicazione.h"
#include "core/Schermata.h"
#include "core/VORNTellan.h"
#include "shell/MainLambda.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {
// The main menu from the registry, or null when the lookup answers nothing or an object that is
// not a MainLambda (qobject_cast).
MainLambda *Menu(Applicazione &app)
{
    return qobject_cast<MainLambda *>(app.schermate.trova(QStringLiteral("MainLambda")));
}
}

void TornoAlMenu(Applicazione &app, Schermata *schermata)
{
    QPointer<Schermata> s(schermata);
    // The menu is opened before the screen is unloaded, so the old screen stays up until the menu
    // is there; if opening the menu removed the screen, the guard is null and scarica is skipped.
    app.schermate.apri(QStringLiteral("MainLambda"));
    if (s)
        s->scarica();
}

Schermata *AproSopraMenu(Applicazione &app, const QString &nome)
{
    Schermata *s = app.schermate.carica(nome);
    if (!s)
        return nullptr;
    QPointer<Schermata> guardia(s);
    // A dialog-type screen is shown as a top-level window of its own and made active in the
    // registry by hand; any other goes through mostra.
    if (s->windowType() == Qt::Dialog) {
        s->show();
        s->raise();
        s->activateWindow();
        app.schermate.rendiAttiva(s);
    } else {
        s->mostra();
    }
    // If the screen was deleted while it was being shown, null is answered and the menu is not
    // marked as covered.
    if (!guardia)
        return nullptr;
    if (MainLambda *m = Menu(app))
        m->copertaDa(s);
    return s;
}

void RiabilitoMenu(Applicazione &app)
{
    MainLambda *m = Menu(app);
    if (!m)
        return;
    m->scoperta();
    m->mostra();
    // The menu's window is activated only when it is not active already; the focus goes back to
    // the control that last had it if that can still take it, otherwise to the menu itself.
    if (QWidget *finestra = m->window(); finestra && !finestra->isActiveWindow())
        finestra->activateWindow();
    if (QWidget *w = m->focusWidget(); w && w->isVisible() && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
    else
        m->setFocus(Qt::OtherFocusReason);
}

// The area is the main window's frame when it is visible and sulloSchermo is false; otherwise the
// available geometry of the main window's screen, or of the primary screen when there is no main
// window. With no screen the area stays empty and the dialog is not moved.
void CentroSullaFinestra(Applicazione &app, QWidget *dialogo, bool sulloSchermo)
{
    QRect area;
    VORNTellan *f = app.finestraPrincipale;
    if (f && f->isVisible() && !sulloSchermo)
        area = f->frameGeometry();
    else if (QScreen *schermo = f ? f->screen() : QGuiApplication::primaryScreen())
        area = schermo->availableGeometry();
    if (area.isEmpty())
        return;
    QRect r = dialogo->frameGeometry();
    // Example: an area at 0,0 of 1000x800 has its centre at (499,399) in QRect terms; a 300x200
    // dialog then gets its top-left at (350,300).
    r.moveCenter(area.center());
    dialogo->move(r.topLeft());
}
