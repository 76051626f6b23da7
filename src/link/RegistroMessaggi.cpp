#include "link/RegistroMessaggi.h"
#include "platform/ScritturaIntera.h"

RegistroMessaggi::RegistroMessaggi(const QString &percorsoFile)
{
    impostoFile(percorsoFile);
}

RegistroMessaggi::~RegistroMessaggi() = default;

void RegistroMessaggi::impostoFile(const QString &percorsoFile)
{
    chiudo();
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
    // Opened for appending (created when missing) by the first line, and
    // kept open while it stays the file at the log's name.
    if (!m_file)
        m_file = std::make_unique<ScritturaInCoda>(m_percorso);
    ScritturaInCoda &f = *m_file;
    const bool aperto = f.tengo();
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

void RegistroMessaggi::chiudo()
{
    m_file.reset();
}
