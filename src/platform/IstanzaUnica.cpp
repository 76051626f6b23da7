#include "IstanzaUnica.h"

#include <QDir>
#include <QLockFile>

IstanzaUnica::IstanzaUnica(const QString &cartella)
    : m_lock(std::make_unique<QLockFile>(QDir(cartella).filePath(QStringLiteral("vorntellan.lock"))))
{
    // A lock is stale only when the copy that took it is gone (a crash);
    // never because it is old, since a running copy holds it for hours.
    m_lock->setStaleLockTime(0);
}

IstanzaUnica::~IstanzaUnica() = default;

bool IstanzaUnica::acquisisci()
{
    if (m_lock->isLocked())
        return true;
    if (m_lock->tryLock(0))
        return true;
    // Only a lock held by another running copy stops this one; a folder where
    // no lock file can be made must not keep the program from starting.
    return m_lock->error() != QLockFile::LockFailedError;
}

void IstanzaUnica::rilascio()
{
    if (m_lock->isLocked())
        m_lock->unlock();
}
