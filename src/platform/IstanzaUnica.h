#pragma once
// The running-copy test: a lock file in the program folder, held for the
// program's life.

#include <QString>
#include <memory>

class QLockFile;

class IstanzaUnica {
public:
    explicit IstanzaUnica(const QString &cartella);
    ~IstanzaUnica();
    // True when this copy holds the lock; false when another copy runs.
    bool acquisisci();
    // Lets the lock go (its file goes), for an end that leaves no time for
    // destructors; harmless when it is not held.
    void rilascio();

private:
    std::unique_ptr<QLockFile> m_lock;
};
