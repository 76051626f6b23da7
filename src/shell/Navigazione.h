#pragma once
// Moving between the main menu and the screens it opens. A work screen replaces
// the menu: the menu is unloaded when the screen is shown and loaded again when
// the screen closes (TornoAlMenu). A few screens open over the menu instead,
// which stays loaded but disabled until they close (AproSopraMenu, RiabilitoMenu).

#include <QString>

class Applicazione;
class Schermata;
class QWidget;

// Closes a work screen: loads and shows the main menu, then unloads the screen.
// The menu comes back with the function group that was selected.
void TornoAlMenu(Applicazione &app, Schermata *schermata);

// Loads and shows a screen over the main menu and disables the menu. A screen
// whose window type is a dialog shows as a window of its own over the main
// window; any other shows as a child of the main window. Answers the screen,
// or null when no screen of that name is registered.
Schermata *AproSopraMenu(Applicazione &app, const QString &nome);

// A screen opened over the menu is closing: the menu is enabled again, becomes
// the active child and gets the focus.
void RiabilitoMenu(Applicazione &app);

// Places a dialog in the middle of the main window, or of the screen the main
// window is on (of the primary screen when there is no main window).
void CentroSullaFinestra(Applicazione &app, QWidget *dialogo, bool sulloSchermo = false);
