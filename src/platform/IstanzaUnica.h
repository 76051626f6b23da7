#pragma once
// The running-copy test: a kernel lock (a lock of the open file, seen by
// every process and by every other opening of the file in this one) on the
// plain file "vorntellan.lock" in the program folder, held for the program's
// life. The lock goes with the copy that holds it, however it ends, so the
// test is true exactly while a copy runs, whatever the file holds (an empty
// file a power cut left, the content of an older run).
//
// The file is reached by the walk (platform/Cammino): never through a link,
// and opened without waiting, so a pipe at its name is never waited on (see
// BloccoFile).

#include "platform/BloccoFile.h"

#include <QString>

class IstanzaUnica {
public:
    enum class Stato {
        Presa,        // this copy holds the lock
        AltraCopia,   // another copy of the program holds it
        NonBloccabile // what stands at the name is no plain file the program can lock: see perche()
    };

    explicit IstanzaUnica(const QString &cartella);
    ~IstanzaUnica();
    IstanzaUnica(const IstanzaUnica &) = delete;
    IstanzaUnica &operator=(const IstanzaUnica &) = delete;

    // Takes the lock (made when missing), without waiting.
    Stato acquisisci();
    // Why the lock cannot be taken (NonBloccabile), naming the entry.
    const QString &perche() const { return m_blocco.perche(); }
    // Lets the lock go (its file goes while still held), for an end that
    // leaves no time for destructors; harmless when it is not held.
    void rilascio();

    static QString NomeFile() { return QStringLiteral("vorntellan.lock"); }

private:
    BloccoFile m_blocco;
};
