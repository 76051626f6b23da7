#include "link/RegistroMessaggi.h"
#include "platform/ScritturaIntera.h"

RegistroMessaggi::RegistroMessaggi(const QString &percorsoFile)
{
    impostoFile(percorsoFile);
}

void RegistroMessaggi::impostoFile(const QString &percorsoFile)
{
    m_percorso = percorsoFile;
    m_avvisato = false;
}

QByteArray RegistroMessaggi::riga(const QByteArray &messaggio)
{
    return messaggio.toHex().toUpper() + "\r\n";
}

bool RegistroMessaggi::scrivo(const QByteArray &messaggio) const
{
    if (m_percorso.isEmpty())
        return false;
    // Opened for appending (created when missing) and closed again for every line.
    ScritturaInCoda f(m_percorso);
    const bool aperto = f.apro();
    const bool scritto = aperto && f.scrivo(riga(messaggio));
    if (aperto && !scritto)
        f.ripristino(); // no half line
    if (scritto) {
        m_avvisato = false;
    } else if (!m_avvisato && m_avviso) {
        m_avvisato = m_avviso(f.testoErrore());
    }
    return scritto;
}
