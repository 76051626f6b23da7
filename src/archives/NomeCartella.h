#pragma once
// Names from outside input (a typed brand, model or file name, a name read from
// an archive or an update disk) that become one component of a path: they must
// stay one name inside their folder.

#include <QString>

enum class NomeRifiutato {
    Nessuno,        // the name is fine
    Separatore,     // holds "/" or "\"
    Controllo,      // holds a control character
    Punti,          // is "." or ".." (trimmed)
    CodePage,       // holds a character the program's 8-bit files cannot hold
    FuoriCartella,  // the path would lead outside its folder (through a link)
    Vietato,        // holds * ? : " < > |, which a FAT-formatted medium cannot hold
};

// Why the trimmed name cannot be one component of a path; Nessuno when it can.
// An empty name is not judged here.
NomeRifiutato ControlloNome(const QString &nome);

// A new name typed by the technician that becomes a file or folder name:
// refused for what ControlloNome refuses and, as Vietato, for a character
// that an update disk (a FAT-formatted medium) cannot hold in a name, since
// it could never go onto one. Names already stored stay usable: they are
// judged by ControlloNome alone.
NomeRifiutato ControlloNomeNuovo(const QString &nome);

// Why <cartella>/<parti...> would not lie inside <cartella>: a part refused
// by ControlloNome, or links that lead outside; Nessuno when it stays inside.
// Parts that do not exist yet are judged by their names.
NomeRifiutato ControlloPercorso(const QString &cartella, const QStringList &parti);

// The name of an entry of the folder that equals `nome` without regard to
// letter case, as it is spelled there (a folder first); `nome` itself when
// there is none. Names that differ only in case name one folder for the
// technician, as they did where the archives come from.
QString NomeInCartella(const QString &cartella, const QString &nome);
