#pragma once
// Small helpers that the screens share: placing a work screen in the main
// window, reading numbers typed with a decimal comma, caption and list helpers,
// unloading a screen by its name, and the pause between calibration steps.

#include "platform/Vb.h" // LeggoNumero

#include <QString>
#include <QStringList>

class Applicazione;
class Schermata;
class QColor;
class QComboBox;
class QListWidget;
class QPushButton;
class QWidget;

// Places a work screen at the top left corner of the main window's client area,
// as wide as the status strip less 80 twips and as high as the space above the
// strip less 100 twips and less the extra height (twips; negative = taller).
// Does nothing without a main window.
void DimensionoFinestra(Schermata &schermata, int altezzaExtra);
// Places a work screen at the top left corner of the main window's client
// area with the size it has (the work area would place a new screen where it
// finds room, partly out of sight).
void PiazzoInAlto(Schermata &schermata);

// The text without any "&".
QString TolgoAmpersand(const QString &testo);

// A question or message of the language file naming an item: its first "XXX"
// (any letter case) replaced by the name, the parts around it trimmed and
// joined with blanks; the text as it is without the placeholder.
QString TestoConNome(const QString &testo, const QString &nome);

// Index of the first entry from 'da' on that equals the text (both trimmed,
// letter case ignored); 'predefinito' when there is none.
int CercoInLista(const QString &testo, const QStringList &voci, int da, int predefinito);
int CercoInLista(const QString &testo, const QComboBox &lista, int da, int predefinito);
int CercoInLista(const QString &testo, const QListWidget &lista, int da, int predefinito);

// Unloads the first loaded screen whose name, trimmed and in capitals, equals
// the given name exactly (so the name must be given in capitals).
void ScaricoFormPerNome(Applicazione &app, const QString &nome);

// Waits the given seconds without handling any event: screens, timers and the
// serial link stand still meanwhile.
void Attendo(double secondi);

// Colours of a control: its background (filled), its text.
void ColoreSfondo(QWidget *w, const QColor &colore);
void ColoreTesto(QWidget *w, const QColor &colore);

// The buttons at the foot of a settings screen: the exit button centred with
// its top at the screen's height less 1.2 times its height, the other button
// at the same top, its left 1.2 exit-button widths right of the exit button's
// left; both visible and enabled.
void DisponoTastiInBasso(QWidget *schermata, QPushButton *esci, QPushButton *secondo);
