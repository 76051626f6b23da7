// Repair and compaction of an archive file, done so that the file is never
// lost: the compacted copy is checked before it takes the file's place in one
// atomic rename, and every failure leaves the file as it was.

#include "archives/Archivio.h"
#include "archives/ConnessioneArchivio.h"
#include "platform/Cammino.h"
#include "platform/Motivi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QRandomGenerator>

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

// The file flushed to the disk with the mode `modo` (reached by the walk, never through a link).
bool sincronizza(const QString &percorso, mode_t modo)
{
    Cammino::Esito e;
    const int fd = Cammino::AproFile(percorso, O_RDWR, &e);
    if (fd < 0)
        return false;
    ::fchmod(fd, modo);
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A new working copy of `dati` beside the file, under a name of its own
// ("<name>.<six letters>.RIP"): its path, or an empty text.
QString copiaDiLavoro(const QString &cartella, const QString &base, const QByteArray &dati)
{
    Cammino::Esito e;
    const Cammino::Cartella c = Cammino::AproCartella(cartella, &e);
    for (int prova = 0; c.valida() && prova < 100; ++prova) {
        static const char cifre[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QString coda;
        for (int i = 0; i < 6; ++i)
            coda += QLatin1Char(cifre[QRandomGenerator::global()->bounded(int(sizeof cifre) - 1)]);
        const QString nome = base + u'.' + coda + QStringLiteral(".RIP");
        const int fd = c.apro(nome, O_WRONLY | O_CREAT | O_EXCL, &e, 0600);
        if (fd < 0) {
            if (e.rifiuto == Cammino::Rifiuto::Sistema && e.codice == EEXIST)
                continue;
            return {};
        }
        QFile f;
        const bool scritto = f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
                             && f.write(dati) == dati.size() && f.flush() && ::fsync(fd) == 0;
        if (!f.isOpen())
            ::close(fd);
        f.close();
        if (scritto)
            return c.voce(nome);
        c.tolgo(nome);
        return {};
    }
    return {};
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
        return fallisce(errore, Motivi::Testo("NON_DATABASE", "%1 is not a database file").arg(percorsoDato));
    if (dato.isSymLink() && !(info.permissions() & QFileDevice::WriteOwner))
        return fallisce(errore, Motivi::Testo("SOLA_LETTURA", "%1 is read-only").arg(percorsoFile));
    const QString cartella = info.absolutePath();
    QString perche;

    // The file stays locked from the check to its replacement.
    auto originale = ConnessioneArchivio::apri(percorsoFile, Accesso::Scrittura, &perche);
    if (!originale)
        return fallisce(errore, Motivi::Testo("NON_APERTO", "%1 cannot be opened: %2").arg(percorsoFile, perche));

    // A damaged file gets its indexes rebuilt on a copy; the records are read
    // as they are, so the copy holds every record the file holds.
    // The working copy goes after the connection to it has closed, and so do
    // the files SQLite keeps beside it (a copy of a file in WAL mode gets a
    // "-wal" that a failed close leaves): all of them bear the copy's own name.
    QString nomeCopia;
    std::shared_ptr<ConnessioneArchivio> fonte = originale;
    const auto togliResti = qScopeGuard([&nomeCopia, &fonte, &originale] {
        if (nomeCopia.isEmpty())
            return;
        if (fonte != originale)
            fonte.reset();
        for (const char *resto : {"", "-wal", "-shm", "-journal"})
            Cammino::Tolgo(nomeCopia + QLatin1String(resto));
    });
    QString danno;
    if (!originale->integra(&danno)) {
        Cammino::Esito letto;
        const QByteArray dati = Cammino::Leggo(percorsoFile, &letto);
        if (!letto.ok() || dati.size() != info.size()
            || (nomeCopia = copiaDiLavoro(cartella, info.completeBaseName(), dati)).isEmpty())
            return fallisce(errore, Motivi::Testo("COPIA_DI_LAVORO", "no working copy of %1 can be made").arg(percorsoFile));
        fonte = ConnessioneArchivio::apri(nomeCopia, Accesso::Scrittura, &perche);
        if (!fonte || !fonte->esegui(QStringLiteral("REINDEX"), &perche) || !fonte->integra(&perche))
            return fallisce(errore, Motivi::Testo("DANNEGGIATO", "%1 is damaged (%2): %3").arg(percorsoFile, danno, perche));
    }
    QMap<QString, qint64> prima, dopo;
    if (!conteggi(*fonte, &prima, &perche))
        return fallisce(errore, Motivi::Testo("NON_LETTO", "%1 cannot be read: %2").arg(percorsoFile, perche));

    // The compacted copy beside the file, named like the file with ".REP".
    const QString rep = QDir(cartella).filePath(info.completeBaseName() + QStringLiteral(".REP"));
    if (QFileInfo(rep).absoluteFilePath() == info.absoluteFilePath())
        return fallisce(errore, Motivi::Testo("COMPATTATO_IN_SE", "%1 cannot be compacted into itself").arg(percorsoFile));
    if (!Cammino::Tolgo(rep).ok())
        return fallisce(errore, Motivi::Testo("INGOMBRO", "%1 is in the way and cannot be removed").arg(rep));
    auto togliRep = [&rep, errore](const QString &p) {
        Cammino::Tolgo(rep);
        return fallisce(errore, p);
    };
    QSqlQuery q;
    if (!fonte->esegui(q, QStringLiteral("VACUUM INTO ?"), {rep}, &perche))
        return togliRep(Motivi::Testo("NON_COMPATTATO", "%1 cannot be compacted: %2").arg(percorsoFile, perche));
    {
        auto verifica = ConnessioneArchivio::apri(rep, Accesso::Lettura, &perche);
        if (!verifica || !verifica->integra(&perche) || !conteggi(*verifica, &dopo, &perche))
            return togliRep(Motivi::Testo("COMPATTATO_NON_INTEGRO", "the compacted copy of %1 is not sound: %2").arg(percorsoFile, perche));
        if (dopo != prima)
            return togliRep(Motivi::Testo("COMPATTATO_INCOMPLETO", "the compacted copy of %1 does not hold every record").arg(percorsoFile));
    }
    if (provaCopia && !provaCopia(rep, &perche))
        return togliRep(perche);
    struct stat st {};
    if (!Cammino::Stato(percorsoFile, &st) || !sincronizza(rep, st.st_mode & 07777))
        return togliRep(Motivi::Testo("COMPATTATO_NON_SCRITTO", "the compacted copy of %1 cannot be written out").arg(percorsoFile));
    if (!Cammino::Rinomino(rep, percorsoFile).ok())
        return togliRep(Motivi::Testo("COMPATTATO_NON_SOSTITUITO", "%1 cannot be replaced by its compacted copy").arg(percorsoFile));
    Cammino::Esito e;
    Cammino::AproCartella(cartella, &e).sincronizzo();
    return true;
}
