#pragma once
// File and folder helpers: they answer true or false instead of failing.
// Paths use "/"; wildcards * and ? in the last component match like the
// Windows directory search, and names match case-insensitively.

#include <QString>

// Attribute masks of EsisteFile.
enum : int {
    AttrNormale = 0,   // normal files (read-only included), not hidden, not folders
    AttrCartella = 16, // folders and normal files
};

// True when a directory search for the path (which may end in a pattern) with
// the attribute mask finds at least one entry.
bool EsisteFile(const QString &percorso, int attributi);
// Makes sure that every folder of a folder path ending in "/" exists.
bool CreoCartelle(const QString &percorso);
// Copies a folder with everything in it, merging into an existing destination
// and overwriting files of the same name.
bool CopioCartella(const QString &origine, const QString &destinazione);
// Deletes a folder with everything in it; a read-only file makes it fail.
bool CancelloCartella(const QString &percorso);
// Deletes a scratch folder with everything in it, read-only entries included;
// true when it is gone (or was never there).
bool CancelloTemp(const QString &cartella);
// Clears the read-only attribute of a file or folder; a missing path is left alone.
void TolgoSolaLettura(const QString &percorso);
// The real place a path stands for (links resolved), also when its last
// folders do not exist yet.
QString PercorsoReale(const QString &percorso);
// The first entry the directory search finds, or an empty text (used by the
// language choice, which takes the file name as the listing gives it).
QString PrimoFileTrovato(const QString &percorso, int attributi);
