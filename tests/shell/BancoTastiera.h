#pragma once
// Fixture of the keyboard tests: the whole program on the simulated ECU (the
// calibration bench, which has every screen registered and the channel table
// read), the recording wired as at start-up, every message box answered, and
// keys typed as the technician types them: to the control that holds the
// focus, or to the active window when no control does.

#include "../calibration/BancoTaratura.h"
#include "livedata/Registrazione.h"

class BancoTastiera : public BancoTaratura {
public:
    // indiceRisposta: the button that answers each box (see RisponditoreBox).
    explicit BancoTastiera(int indiceRisposta = 0) : risposte(indiceRisposta)
    {
        Applicazione *a = &app();
        b.link->ganci.SalvoRegistrazione = [a](bool dalPiuVecchio) { SalvoRegistrazione(*a, dalPiuVecchio); };
    }

    // A key as typed: it goes wherever the keyboard is; false when it is nowhere.
    static bool tasto(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *bersaglio = QApplication::focusWidget();
        if (!bersaglio)
            bersaglio = QApplication::activeWindow();
        if (!bersaglio)
            return false;
        QTest::keyClick(bersaglio, Qt::Key(k), m);
        return true;
    }

    // Whether the keys typed now reach the screen.
    static bool tastiA(const QWidget *s)
    {
        QWidget *f = QApplication::focusWidget();
        return s && f && (f == s || s->isAncestorOf(f));
    }

    // Waits until the screen of that name is loaded, shown and enabled, with
    // nothing pending, and answers it (null when that never happens).
    Schermata *attendoPronta(const QString &nome, int entroMs = 8000)
    {
        auto pronta = [&] {
            Schermata *s = b.app.schermate.trova(nome);
            return s && s->isVisible() && s->isEnabled() && b.app.link.RichiestaInCorso == -1;
        };
        return attendoChe(pronta, entroMs) ? b.app.schermate.trova(nome) : nullptr;
    }

    // The main menu is back, usable, and has the keys.
    bool menuConITasti(int entroMs = 8000)
    {
        return attendoChe([&] { return menuUsabile() && tastiA(menu()); }, entroMs);
    }

    // The menu's group and entry by their keys (F1 to F5, then Shift+F1 to
    // Shift+F12), once the menu has the keys.
    bool voceDaTastiera(int gruppo, int voce)
    {
        return menuConITasti() && tasto(Qt::Key_F1 + gruppo) && tasto(Qt::Key_F1 + voce, Qt::ShiftModifier);
    }

    RisponditoreBox risposte;
};
