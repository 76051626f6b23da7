// Repair and compaction of an archive file, done so that the file is never
// lost: the compacted copy is checked before it takes the file's place in one
// atomic rename, and every failure leaves the file as it was.

#include "archives/Archivio.h"
#include "archives/ConnessioneArchivio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Accesso = ConnessioneArchivio::Accesso;

// The number of records of every table.
bool conteggi(const ConnessioneArchivio &c, QMap<QString, qint64> *risultato, QString *errore)
{
    QSqlQuery q;
    if (!c.esegui(q, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"),
                  {}, errore))
        return false;
    QStringList tabelle;
    while (q.next())
        tabelle << q.value(0).toString();
    for (const QString &t : tabelle) {
        QSqlQuery n;
        if (!c.esegui(n, QStringLiteral("SELECT count(*) FROM %1").arg(NomeSql(t)), {}, errore) || !n.next())
            return false;
        risultato->insert(t, n.value(0).toLongLong());
    }
    return true;
}

bool sincronizza(const QString &percorso, bool cartella)
{
    const int fd = ::open(QFile::encodeName(percorso).constData(), (cartella ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool fallisce(QString *errore, const QString &perche)
{
    if (errore)
        *errore = perche;
    return false;
}

} // namespace

bool CompattoDataBase(const QString &percorsoSenzaEstensione, QString *errore)
{
    return CompattoFile(percorsoSenzaEstensione + QStringLiteral(".MDB"), errore);
}

bool CompattoFile(const QString &percorsoDato, QString *errore, const ProvaCopia &provaCopia)
{
    // A file reached through a link (one the technician set up, maybe through
    // several) is repaired where it lies: its copies are made beside it and
    // the last one is renamed over it, so that the link stays a link to it.
    // A file that is read-only there is not replaced.
    const QFileInfo dato(percorsoDato);
    const QString percorsoFile = dato.isSymLink() ? dato.canonicalFilePath() : percorsoDato;
    const QFileInfo info(percorsoFile);
    if (percorsoFile.isEmpty() || !info.isFile() || info.size() == 0)
        return fallisce(errore, QStringLiteral("%1 is not a database file").arg(percorsoDato));
    if (dato.isSymLink() && !(info.permissions() & QFileDevice::WriteOwner))
        return fallisce(errore, QStringLiteral("%1 is read-only").arg(percorsoFile));
    const QString cartella = info.absolutePath();
    QString perche;

    // The file stays locked from the check to its replacement.
    auto originale = ConnessioneArchivio::apri(percorsoFile, Accesso::Scrittura, &perche);
    if (!originale)
        return fallisce(errore, QStringLiteral("%1 cannot be opened: %2").arg(percorsoFile, perche));

    // A damaged file gets its indexes rebuilt on a copy; the records are read
    // as they are, so the copy holds every record the file holds.
    // The working copy goes after the connection to it has closed, and so do
    // the files SQLite keeps beside it (a copy of a file in WAL mode gets a
    // "-wal" that a failed close leaves): all of them bear the copy's own name.
    QString nomeCopia;
    const auto togliResti = qScopeGuard([&nomeCopia] {
        if (!nomeCopia.isEmpty())
            for (const char *resto : {"-wal", "-shm", "-journal"})
                QFile::remove(nomeCopia + QLatin1String(resto));
    });
    QTemporaryFile copia(QDir(cartella).filePath(info.completeBaseName() + QStringLiteral(".XXXXXX.RIP")));
    std::shared_ptr<ConnessioneArchivio> fonte = originale;
    QString danno;
    if (!originale->integra(&danno)) {
        QFile in(percorsoFile);
        if (!copia.open() || !in.open(QIODevice::ReadOnly))
            return fallisce(errore, QStringLiteral("no working copy of %1 can be made").arg(percorsoFile));
        const QByteArray dati = in.readAll();
        if (dati.size() != info.size() || copia.write(dati) != dati.size() || !copia.flush())
            return fallisce(errore, QStringLiteral("no working copy of %1 can be made").arg(percorsoFile));
        copia.close();
        nomeCopia = copia.fileName();
        fonte = ConnessioneArchivio::apri(nomeCopia, Accesso::Scrittura, &perche);
        if (!fonte || !fonte->esegui(QStringLiteral("REINDEX"), &perche) || !fonte->integra(&perche))
            return fallisce(errore, QStringLiteral("%1 is damaged (%2): %3").arg(percorsoFile, danno, perche));
    }
    QMap<QString, qint64> prima, dopo;
    if (!conteggi(*fonte, &prima, &perche))
        return fallisce(errore, QStringLiteral("%1 cannot be read: %2").arg(percorsoFile, perche));

    // The compacted copy beside the file, named like the file with ".REP".
    const QString rep = QDir(cartella).filePath(info.completeBaseName() + QStringLiteral(".REP"));
    if (QFileInfo(rep).absoluteFilePath() == info.absoluteFilePath())
        return fallisce(errore, QStringLiteral("%1 cannot be compacted into itself").arg(percorsoFile));
    if (QFileInfo::exists(rep) && !QFile::remove(rep))
        return fallisce(errore, QStringLiteral("%1 is in the way and cannot be removed").arg(rep));
    auto togliRep = [&rep, errore](const QString &p) {
        QFile::remove(rep);
        return fallisce(errore, p);
    };
    QSqlQuery q;
    if (!fonte->esegui(q, QStringLiteral("VACUUM INTO ?"), {rep}, &perche))
        return togliRep(QStringLiteral("%1 cannot be compacted: %2").arg(percorsoFile, perche));
    {
        auto verifica = ConnessioneArchivio::apri(rep, Accesso::Lettura, &perche);
        if (!verifica || !verifica->integra(&perche) || !conteggi(*verifica, &dopo, &perche))
            return togliRep(QStringLiteral("the compacted copy of %1 is not sound: %2").arg(percorsoFile, perche));
        if (dopo != prima)
            return togliRep(QStringLiteral("the compacted copy of %1 does not hold every record").arg(percorsoFile));
    }
    if (provaCopia && !provaCopia(rep, &perche))
        return togliRep(perche);
    struct stat st {};
    if (::stat(QFile::encodeName(percorsoFile).constData(), &st) == 0)
        ::chmod(QFile::encodeName(rep).constData(), st.st_mode & 07777);
    if (!sincronizza(rep, false))
        return togliRep(QStringLiteral("the compacted copy of %1 cannot be written out").arg(percorsoFile));
    if (::rename(QFile::encodeName(rep).constData(), QFile::encodeName(percorsoFile).constData()) != 0)
        return togliRep(QStringLiteral("%1 cannot be replaced by its compacted copy").arg(percorsoFile));
    sincronizza(cartella, true);
    return true;
}
