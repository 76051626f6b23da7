#pragma once
// The language file: choosing it at start-up and reading its texts.

#include <QString>
#include <QStringList>

class Applicazione;

// Chooses the language (NomeLingua) from the settings file, with fallbacks to
// ENGLISH, to any language file, and finally to ITALIANO (no texts at all);
// the toolkit's own texts follow it (TraduzioniSistema). Only a plain file (a
// link to one too) is a language file: an entry of the chosen language's
// name that is none (a pipe, a folder, a link to such a thing or to nothing)
// is passed over like a missing file, and named in *rifiutati.
void LeggoLingua(Applicazione &app, QStringList *rifiutati = nullptr);

// Makes the language of that language file's name the program's from now on:
// NomeLingua, the toolkit's texts, and the texts the program holds
// (Applicazione::linguaCambiata). The settings file is the caller's.
void CambioLingua(Applicazione &app, const QString &nomeLingua);

// The texts of the toolkit itself (the buttons of the system's message boxes,
// the standard dialogs) in the language of that language file's name, where
// the toolkit has them; its built-in English otherwise. Answers whether a
// translation was loaded.
bool TraduzioniSistema(const QString &nomeLingua);

// The text of a key in a section of the current language file; empty when the
// file, section or key is missing. Never fails.
QString LeggoTestoLingua(const Applicazione &app, const QString &sezione, const QString &chiave,
                         const QString &estensione = QStringLiteral(".LNG"));

// The actual path of a plain file (or a link to one) of the program folder
// whose name matches case-insensitively; empty when there is none.
QString FileNellaCartella(const QString &cartella, const QString &nome);

// True when the name may name a language file of the program folder
// (no folder separators, no "..", not empty).
bool NomeLinguaValido(const QString &nome);
