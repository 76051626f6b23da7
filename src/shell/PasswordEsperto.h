#pragma once
// The expert password: five letters A to Z, kept in the settings file only as
// a salted, slow hash, never in the clear:
//   [IMPOSTAZIONI]
//   PasswordEsperto=PBKDF2-SHA256:<iterations>:<salt, hex>:<hash, hex>
// With no value (or a value that cannot be read) no word matches.

#include <QByteArray>
#include <QString>

class Applicazione;

namespace PasswordEsperto {
constexpr int Iterazioni = 100000;

// True for five letters A to Z (after putting the word in capitals).
bool ParolaValida(const QString &parola);

// PBKDF2 with HMAC-SHA256: a derived key of 'lunghezza' bytes.
QByteArray Pbkdf2Sha256(const QByteArray &parola, const QByteArray &sale, int iterazioni, int lunghezza = 32);

// The settings value for the word (in capitals), with a fresh random salt.
QByteArray CreoValore(const QString &parola, int iterazioni = Iterazioni);
QByteArray CreoValore(const QString &parola, const QByteArray &sale, int iterazioni);

// True when the word matches the stored value; false for any value that
// cannot be read.
bool Verifico(const QByteArray &valore, const QString &parola);

// Writes the value of the word into a settings file (the rest of the file is
// kept); an empty word clears the setting. False when the word is not five
// letters A to Z or the file cannot be written.
bool Imposto(const QString &fileImpostazioni, const QString &parola);
}

// True when the word is the expert password set in the program's settings file.
bool VerificoPasswordEsperto(const Applicazione &app, const QString &parola);
