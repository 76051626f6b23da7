/*
 * Shared key handling for screens with an action button and an exit button, to be called from a
 * key preview.
 */
#include "shell/TastiF2Esc.h"
#include "shell/AnteprimaTasti.h"

#include <QKeyEvent>
#include <QPushButton>

bool TastoF2OEsc(QKeyEvent *e, const QWidget *schermata, const QPushButton *azione,
                 const std::function<void()> &clicAzione, const QPushButton *esci,
                 const std::function<void()> &clicEsci, int tastoAzione)
{
    if (AnteprimaTasti::Maiuscole(e) != Qt::NoModifier)
        return false;
    // The action key is checked before Esc, so a screen passing Qt::Key_Escape as its action key
    // gets the action.
    const QPushButton *tasto = e->key() == tastoAzione ? azione : e->key() == Qt::Key_Escape ? esci : nullptr;
    if (!tasto)
        return false;
    if (tasto->isEnabled() && schermata->isEnabled())
        (tasto == azione ? clicAzione : clicEsci)();
    // The key is taken either way, so a disabled button still swallows it.
    return true;
}
