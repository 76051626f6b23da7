#pragma once
// A control outside the active screen that the technician gave the keys on
// purpose (the main window's status text, by F6) keeps them: the screens'
// registry does not take them back to the active screen while the control
// holds them and says it does (see RegistroSchermate::assicuroFuoco).

class QWidget;

namespace TastiAltrove {
// The control holds the keys on purpose (true) or has given them back (false).
void tengo(QWidget *controllo, bool tenuti);
// Whether the control holds the keys on purpose now.
bool tenuti(const QWidget *controllo);
}
