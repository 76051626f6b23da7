#include "core/TastoInvio.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>

namespace {
// The filter that watches the application: the last one made.
TastoInvio *g_attivo = nullptr;
}

TastoInvio::TastoInvio(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *a = QCoreApplication::instance())
        a->installEventFilter(this);
    g_attivo = this;
}

TastoInvio::~TastoInvio()
{
    if (g_attivo == this)
        g_attivo = nullptr;
}

bool TastoInvio::Ripetuto(const QKeyEvent *k)
{
    return g_attivo ? g_attivo->ripetizione(k) : k->isAutoRepeat();
}

bool TastoInvio::ripetizione(const QKeyEvent *k) const
{
    // A held key repeats as a release and a press that the X server stamps
    // with the same time. The toolkit marks the pair as a repeat only when it
    // finds the press already waiting as it reads the release: on a busy
    // machine the press comes a moment later and looks like a new one, but
    // for its time. A real press never shares its time with the release
    // before it. Keys made by the program itself carry no time (0).
    //
    // A press with no release before it is not taken for a repeat: the
    // release of a key let go while a new box was taking the keyboard is
    // lost on the way, and the next press is a real one.
    //
    // So a press that carries a time is judged by its time alone. The
    // toolkit's flag says no more for it (it flags a press only when the
    // release before it had the same time), and it goes stale: once set, it
    // marks every press of that key until the toolkit sees the key let go;
    // when the key was let go in another program's window, the first real
    // press back here would come flagged and press nothing.
    if (k->timestamp() == 0)
        return k->isAutoRepeat();
    return k->key() == m_tastoRilasciato && k->timestamp() == m_oraRilascio;
}

bool TastoInvio::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return false;
    const auto *k = static_cast<const QKeyEvent *>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    if (e->type() == QEvent::KeyRelease) {
        // Seen by every window and control it travels through: all the same.
        m_tastoRilasciato = k->key();
        m_oraRilascio = k->timestamp();
        return false;
    }
    // Only the button that holds the focus: not a key passed on to it by a
    // control inside it.
    auto *pulsante = qobject_cast<QAbstractButton *>(o);
    if (!pulsante || !pulsante->hasFocus() || qobject_cast<QCheckBox *>(o) || qobject_cast<QRadioButton *>(o))
        return false;
    const bool maiuscole = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // click() does nothing on a disabled button (or one on a disabled screen).
    if (!maiuscole && !ripetizione(k))
        pulsante->click();
    return true;
}
