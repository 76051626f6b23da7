#pragma once
// How the archives compare texts: letter case does not count (ASCII letters
// and the Latin letters of the Windows-1252 code page), and trailing blanks do
// not count either, so "Fiat  " equals "FIAT". Other characters compare by
// their code. Every index of the archives and every seek uses this order.

#include <QByteArrayView>
#include <QString>

struct sqlite3;

namespace Collazione {
// The name the archives' SQL uses for this order.
inline constexpr const char *Nome = "VTNOCASE"; // never shown

// The text with its letters folded to one case and its trailing blanks cut.
QString Piegato(QStringView testo);
// <0, 0, >0 like strcmp, in the archives' order.
int Confronta(QStringView a, QStringView b);
// The same order over UTF-8 bytes as SQLite hands them, valid or not: the sign
// Confronta gives for the texts SQLite makes of those bytes when it turns them
// into UTF-16.
int ConfrontaUtf8(QByteArrayView a, QByteArrayView b);
// True when `testo` begins with `prefisso` in the archives' order (trailing
// blanks of the prefix do not count).
bool IniziaCon(QStringView testo, QStringView prefisso);

// Makes the order known to one database connection; false on failure.
bool Registra(sqlite3 *db);
}
