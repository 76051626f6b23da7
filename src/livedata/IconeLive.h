#pragma once
// The pictures of the live screens' toolbar buttons, drawn by the program.

#include <QIcon>
#include <QString>

// The picture of the button with that key (upper case): START_MEM, INIZIO,
// PAUSA, FINE, BLOCCA, SBLOCCA, IMPOSTAZIONI, ESCI; an empty picture otherwise.
QIcon IconaTasto(const QString &chiaveMaiuscola);
