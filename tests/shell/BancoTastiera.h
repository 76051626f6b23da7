#pragma once
// Fixture of the keyboard tests: the whole program on the simulated ECU (the
// calibration bench, which has every screen registered and the channel table
// read), the recording wired as at start-up, every message box answered, and
// keys typed as the technician types them: to the control that holds the
// focus, or to the active window when no control does.

#include "../calibration/BancoTaratura.h"
#include "livedata/Registrazione.h"

// An entry of the menus: the screen it opens and how.
struct VoceMenu {
    enum class Esc {
        Menu,   // the screen closes and the main menu is back, with the keys
        Niente, // nothing happens: the screen stays and keeps the keys
    };
    const char *nome;
    int gruppo; // function group of the menu; -1 for the logo
    int voce;
    bool esperto;
    Esc esc;
    const char *uscita; // the exit button; null where no button takes the focus
};

// Every entry of the menus, in their order.
inline constexpr VoceMenu kVociMenu[] = {
    {"ProgSW", 0, 0, true, VoceMenu::Esc::Menu, "Esci"},
    {"ProgMappe", 0, 1, true, VoceMenu::Esc::Menu, "Esci"},
    {"Strumenti", 1, 0, true, VoceMenu::Esc::Menu, nullptr},
    {"Grafici", 1, 1, true, VoceMenu::Esc::Niente, nullptr}, // the charts screen has no keys
    {"MP_Minimo", 2, 0, true, VoceMenu::Esc::Menu, "Esci"},
    {"MP_Normale", 2, 1, true, VoceMenu::Esc::Menu, "Esci"},
    {"MP_PienoCarico", 2, 2, true, VoceMenu::Esc::Menu, "Esci"},
    {"MP_CutOff", 2, 3, true, VoceMenu::Esc::Menu, "Esci"},
    {"MP_Pompata", 2, 4, true, VoceMenu::Esc::Menu, "Esci"},
    {"MP_Stechio", 2, 5, true, VoceMenu::Esc::Menu, "Esci"},
    {"MP_InibizPC", 2, 6, true, VoceMenu::Esc::Menu, "Esci"},
    {"MP_RientroCO", 2, 7, true, VoceMenu::Esc::Menu, "Esci"},
    {"MP_TPS", 2, 8, true, VoceMenu::Esc::Menu, "Esci"},
    {"MP_Lavoro", 2, 0, false, VoceMenu::Esc::Menu, "Esci"},
    {"T_Giri_Single", 3, 0, true, VoceMenu::Esc::Menu, "EsciTar"},
    {"T_TPS_Single", 3, 1, true, VoceMenu::Esc::Menu, "EsciTar"},
    {"T_Lambda_Single", 3, 2, true, VoceMenu::Esc::Menu, "EsciTar"},
    {"T_Parametri", 3, 3, true, VoceMenu::Esc::Menu, "Esci"},
    {"IniTaratura", 3, 4, true, VoceMenu::Esc::Menu, "TastoAnnulla"},
    {"VisInf", 4, 0, true, VoceMenu::Esc::Menu, "TastoOK"},
    {"CreaDiscoSW", 4, 1, true, VoceMenu::Esc::Menu, "Esci"},
    {"RipriDiscoSW", 4, 2, true, VoceMenu::Esc::Menu, "Esci"},
    {"CancelSW", 4, 3, true, VoceMenu::Esc::Menu, "Esci"},
    {"CreaDiscoMappe", 4, 4, true, VoceMenu::Esc::Menu, "Esci"},
    {"RipriMappe", 4, 5, true, VoceMenu::Esc::Menu, "Esci"},
    {"CancelMappe", 4, 6, true, VoceMenu::Esc::Menu, "Esci"},
    {"ReadMappe", 4, 7, true, VoceMenu::Esc::Menu, "Esci"},
    {"Comunicazione", 4, 8, true, VoceMenu::Esc::Menu, "Esci"},
    {"SceltaLingua", 4, 9, true, VoceMenu::Esc::Menu, "Esci"},
    {"Password", 4, 10, true, VoceMenu::Esc::Menu, "Esci"},
    {"Infor", -1, 0, true, VoceMenu::Esc::Menu, "cmdOK"},
};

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
    // nothing pending, its focus pass run, and answers it (null when that
    // never happens).
    Schermata *attendoPronta(const QString &nome, int entroMs = 8000)
    {
        auto pronta = [&] {
            Schermata *s = b.app.schermate.trova(nome);
            return s && s->isVisible() && s->isEnabled() && b.app.link.RichiestaInCorso == -1;
        };
        const bool ok = attendoChe(pronta, entroMs);
        b.passoFuoco();
        return ok ? b.app.schermate.trova(nome) : nullptr;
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

    // The entry as the technician picks it (the logo by a click), with the
    // expert flag it needs.
    bool voceDaTastiera(const VoceMenu &v)
    {
        app().link.ModoEsperto = v.esperto;
        if (v.gruppo >= 0)
            return voceDaTastiera(v.gruppo, v.voce);
        if (!menuConITasti())
            return false;
        QTest::mouseClick(menu()->findChild<QWidget *>(QStringLiteral("Logo")), Qt::LeftButton);
        return true;
    }

    RisponditoreBox risposte;
};
