#include "CartellaProgramma.h"
#include "platform/Cammino.h"
#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// Writable for this program: the owner's write bit is set (checked from the
// bits, so that a folder marked read-only counts as such even for root), the
// system grants write access, and a file can really be made and removed.
bool scrivibile(const QString &cartella)
{
    const QFileInfo info(cartella);
    if (!info.isDir() || !info.isWritable() || !info.permission(QFileDevice::WriteOwner))
        return false;
    QTemporaryFile prova(QDir(cartella).filePath(QStringLiteral(".vorntellan-prova-XXXXXX")));
    return prova.open();
}

// The shipped language files go into the user's folder once; a file the user
// already has (by any case of its name) is never replaced.
void copiaLingue(const QDir &da, const QDir &a)
{
    const QStringList presenti = a.entryList(QDir::Files | QDir::Hidden);
    // Name filters match regardless of case.
    for (const QString &nome : da.entryList({QStringLiteral("*.LNG")}, QDir::Files)) {
        if (presenti.contains(nome, Qt::CaseInsensitive))
            continue;
        // Read without blocking, written whole, never through a link.
        Cammino::Esito e;
        const QByteArray dati = Cammino::Leggo(da.filePath(nome), &e, -1, true);
        if (e.ok())
            ScrivoIntero(a.filePath(nome), dati);
    }
}

bool haLingue(const QString &cartella)
{
    return !cartella.isEmpty() && !QDir(cartella).entryList({QStringLiteral("*.LNG")}, QDir::Files).isEmpty();
}

} // namespace

namespace CartellaProgramma {

QString scegli(const QString &eseguibile, const QString &utente, const QString &installati)
{
    const bool installato = !haLingue(eseguibile) && haLingue(installati);
    if (!installato && scrivibile(eseguibile))
        return QDir::cleanPath(eseguibile);
    const QString cartella = QDir::cleanPath(utente);
    if (QDir().mkpath(cartella))
        copiaLingue(QDir(installato ? installati : eseguibile), QDir(cartella));
    return cartella;
}

} // namespace CartellaProgramma
