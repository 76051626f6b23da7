#pragma once
// A kernel lock on a plain file of the program's own: a lock of the open
// file (an open-file-description lock), seen by every process and by every
// other opening of the file in this one, and gone with the copy that holds
// it, however it ends.
//
// The file is reached by the walk (platform/Cammino): never through a link,
// opened without waiting (a pipe at its name is refused, never waited on),
// made when missing. Whoever holds the lock may remove the file as it lets
// the lock go (`togliAllaFine`): whoever took the lock of a file that was
// removed meanwhile sees it and takes the lock of the file now at the name.
//
// An act of the program that writes a note for the next start to finish
// holds such a lock, on a file beside its note, from before the note is
// written until after it is removed; a start finishes or undoes a note only
// when it can take that lock at once.

#include "platform/Cammino.h"

#include <QString>

class BloccoFile {
public:
    enum class Stato {
        Preso,    // this object holds the lock
        Tenuto,   // another copy of the program (or another opening here) holds it
        Rifiutato // the lock cannot be taken: something that is no plain file the program may write stands at the name, or the file system takes no locks
    };

    explicit BloccoFile(const QString &file, bool togliAllaFine = true);
    // The lock file `nome` of a folder the caller holds open (the folder is
    // not reached again by its path).
    BloccoFile(const Cammino::Cartella &cartella, const QString &nome, bool togliAllaFine = true);
    ~BloccoFile();
    BloccoFile(const BloccoFile &) = delete;
    BloccoFile &operator=(const BloccoFile &) = delete;

    // Takes the lock without waiting.
    Stato provo();
    // Takes the lock, waiting while someone else holds it, at most
    // `attesaMs` milliseconds (another copy's act is short).
    Stato prendo(int attesaMs = 5000);
    bool preso() const { return m_fd >= 0; }
    // Why the lock was not taken (Tenuto after prendo(), Rifiutato), naming the file.
    const QString &perche() const { return m_perche; }
    // Lets the lock go (the file removed first when `togliAllaFine`).
    void lascio();

    const QString &file() const { return m_file; }

private:
    QString m_file, m_nome, m_perche;
    Cammino::Cartella m_cartella;
    int m_fd = -1;
    bool m_togli;
};
