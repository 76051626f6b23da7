#pragma once
// The language file: choosing it at start-up and reading its texts.

#include <QString>

class Applicazione;

// Chooses the language (NomeLingua) from the settings file, with fallbacks to
// ENGLISH, to any language file, and finally to ITALIANO (no texts at all).
void LeggoLingua(Applicazione &app);

// The text of a key in a section of the current language file; empty when the
// file, section or key is missing. Never fails.
QString LeggoTestoLingua(const Applicazione &app, const QString &sezione, const QString &chiave,
                         const QString &estensione = QStringLiteral(".LNG"));

// The actual path of a file of the program folder whose name matches
// case-insensitively; empty when there is none.
QString FileNellaCartella(const QString &cartella, const QString &nome);

// True when the name may name a language file of the program folder
// (no folder separators, no "..", not empty).
bool NomeLinguaValido(const QString &nome);
