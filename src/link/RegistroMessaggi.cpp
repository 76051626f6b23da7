#include "link/RegistroMessaggi.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

RegistroMessaggi::RegistroMessaggi(const QString &percorsoFile)
{
    impostoFile(percorsoFile);
}

void RegistroMessaggi::impostoFile(const QString &percorsoFile)
{
    m_percorso = percorsoFile;
    m_percorsoLocale = percorsoFile.isEmpty() ? QByteArray() : QFile::encodeName(percorsoFile);
}

QByteArray RegistroMessaggi::riga(const QByteArray &messaggio)
{
    return messaggio.toHex().toUpper() + "\r\n";
}

bool RegistroMessaggi::scrivo(const QByteArray &messaggio) const
{
    if (m_percorsoLocale.isEmpty())
        return false;
    const QByteArray testo = riga(messaggio);
    // Opened for appending (created when missing) and closed again for every line.
    const int fd = ::open(m_percorsoLocale.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qsizetype scritti = 0;
    while (scritti < testo.size()) {
        const ssize_t n = ::write(fd, testo.constData() + scritti, size_t(testo.size() - scritti));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        scritti += n;
    }
    ::close(fd);
    return scritti == testo.size();
}
