#pragma once
// The start's recoveries made to fail at each of their file calls in turn.
// A cut state (a program folder as a kill left it, see Arresti) is copied
// afresh for N = 1, 2, ...; the copy's start (its work on the files:
// RiprendoFile and AllineoArchivi) runs with its N-th file call failing, the
// error drawn in turn from EACCES, EIO, EMFILE, ENOENT and ENOSPC; then the
// copy's start runs again with no call failing, until a start reaches no
// N-th call. The
// caller's check looks at the copy after each start: after the failing one
// when it removed the act's note (the act then must be whole already), and
// always after the clean one (the note must be gone, and every scratch file
// of its folder and the three levels below).
//
// With `condivisi` (MAPPATURE, DATI...), each of those folders of the copy is
// moved aside and shared with a second program folder through links (see
// Condivido), and the second program folder is the one started: the start
// of a copy that was not killed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct Spazzata {
    int stati = 0;        // cut states swept
    qint64 avvii = 0;     // starts made with a call failing
    qint64 chiamate = 0;  // file calls of the recoveries swept (each made to fail once)
};

// `controllo(cartella, dove)`: the caller's checks of the program folder
// `cartella` once a start ran (its shared folders reached through its links),
// `dove` saying which start. `note`: the acts' notes, relative to the
// program folder. False when a check failed (QTest's failure recorded).
bool SpazzoRipresa(const QString &stato, const QStringList &note,
                   const std::function<bool(const QString &cartella, const QByteArray &dove)> &controllo,
                   Spazzata *conto, const QStringList &condivisi = {});
