#pragma once
// How the link's reply handlers reach the controls of a screen: by the name
// the screen gives them (QObject::objectName). An element of a control array
// is named with its index in brackets, e.g. "Dato(0)", "DatoMinimo(3)".
//
// A handler that names a control the screen does not have meets a run-time
// error (ErroreGestore); every handler turns it into its own failure path.

#include <QString>
#include <stdexcept>

class QWidget;

// A run-time error inside a reply handler or the request time-out.
struct ErroreGestore : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace Controlli {

// "Nome" or, for an element of a control array, "Nome(indice)".
QString nome(const QString &controllo, int indice = -1);

// The control of that name inside the screen (at any depth), or null.
QWidget *trova(QWidget *schermata, const QString &controllo, int indice = -1);
// The same; a missing control (or a missing screen) is a run-time error.
QWidget &richiesto(QWidget *schermata, const QString &controllo, int indice = -1);

// Caption or text of a label, entry field, button or group box.
void impostoTesto(QWidget &c, const QString &testo);
QString testo(QWidget &c);

// Text of a grid cell (row and column counted from 0, fixed ones included).
void impostoCella(QWidget &griglia, int riga, int colonna, const QString &testo);
QString testoCella(QWidget &griglia, int riga, int colonna);
int righe(QWidget &griglia);
int colonne(QWidget &griglia);

// Selects an item of a list or drop-down list from code, as the user's choice
// would: the index is set with the control's signals blocked and then the
// screen's click handler "<controllo>_Click" runs, when the screen has one
// (a slot or Q_INVOKABLE method without arguments).
void impostoScelta(QWidget *schermata, const QString &controllo, int indice);
int scelta(QWidget &lista);

// The busy pointer: one idempotent switch, not a stack.
void puntatoreOccupato(bool occupato);

} // namespace Controlli
