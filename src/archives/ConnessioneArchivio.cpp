#include "archives/ConnessioneArchivio.h"
#include "archives/Collazione.h"
#include "platform/Motivi.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>

namespace {

// How long an open waits for another connection to let go of the file.
constexpr int AttesaBloccoMs = 2000;

QAtomicInteger<quint64> g_contatore;

sqlite3 *gestoreDi(const QSqlDatabase &db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// SQLite's own words as they are, then the toolkit's (in the program's
// language when it has them) as a sentence of their own.
QString testoErrore(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    const QString toolkit = e.driverText().trimmed();
    if (!toolkit.isEmpty() && toolkit != t) {
        if (!t.isEmpty())
            t += QStringView(u".:;!?").contains(t.back()) ? QStringLiteral(" ") : QStringLiteral(". ");
        t += toolkit;
    }
    return t.isEmpty() ? e.text() : t;
}

} // namespace

QString NomeSql(const QString &nome)
{
    return u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString ChiaveSql(const QString &campo)
{
    return NomeSql(campo) + QStringLiteral(" COLLATE ") + QLatin1String(Collazione::Nome); // never shown
}

std::shared_ptr<ConnessioneArchivio> ConnessioneArchivio::apri(const QString &percorso, Accesso accesso,
                                                                QString *errore)
{
    auto c = std::make_shared<ConnessioneArchivio>();
    c->nome = QStringLiteral("vt-archivio-%1").arg(++g_contatore);
    c->solaLettura = accesso == Accesso::Lettura;
    bool aperta = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->nome);
        // A URI with an explicit mode: reading and writing never create the file.
        const char *modo = accesso == Accesso::Lettura ? "ro" : accesso == Accesso::Scrittura ? "rw" : "rwc"; // never shown
        const QString assoluto = QFileInfo(percorso).absoluteFilePath();
        db.setDatabaseName(QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(assoluto, "/"))
                           + QStringLiteral("?mode=") + QLatin1String(modo)); // never shown
        QString opzioni = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(AttesaBloccoMs);
        if (c->solaLettura)
            opzioni += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(opzioni);
        errno = 0;
        if (!db.open()) {
            // A process that has no descriptor left is said so: SQLite's
            // words only say that the file could not be opened.
            const int sistema = errno;
            if (errore)
                *errore = sistema == EMFILE || sistema == ENFILE
                              ? Motivi::Testo("TROPPI_FILE_APERTI", "too many files are open")
                              : testoErrore(db.lastError());
        } else if (!Collazione::Registra(gestoreDi(db))) {
            if (errore)
                *errore = Motivi::Testo("ORDINE_TESTI", "the text order cannot be set up");
        } else {
            c->gestore = gestoreDi(db);
            aperta = true;
        }
    } // the handle goes before the connection may be removed
    if (!aperta) {
        c->chiudi();
        return nullptr;
    }
    // The lock is taken now and kept until the connection closes. The empty
    // transaction that takes it is rolled back, not committed: a commit
    // rewrites the header of a file whose header is inconsistent, and an
    // open that then fails must leave the file as it was.
    bool ok = c->esegui(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"), errore);
    if (ok && c->solaLettura)
        ok = c->esegui(QStringLiteral("SELECT count(*) FROM sqlite_master"), errore);
    else if (ok)
        ok = c->esegui(QStringLiteral("BEGIN EXCLUSIVE"), errore) && c->esegui(QStringLiteral("ROLLBACK"), errore);
    if (!ok) {
        c->chiudi();
        return nullptr;
    }
    return c;
}

QSqlDatabase ConnessioneArchivio::db() const
{
    return aperta() ? QSqlDatabase::database(nome, false) : QSqlDatabase();
}

void ConnessioneArchivio::chiudi()
{
    if (nome.isEmpty())
        return;
    gestore = nullptr;
    m_preparate.clear(); // before the connection goes
    {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    nome.clear();
}

bool ConnessioneArchivio::esegui(QSqlQuery &q, const QString &sql, const QVariantList &valori, QString *errore) const
{
    if (!aperta()) {
        if (errore)
            *errore = Motivi::Testo("ARCHIVIO_CHIUSO", "the archive is closed");
        return false;
    }
    q = QSqlQuery(db());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant &v : valori)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok && errore)
        *errore = testoErrore(q.lastError());
    return ok;
}

QSqlQuery *ConnessioneArchivio::preparata(const QString &sql, const QVariantList &valori, QString *errore)
{
    if (!aperta()) {
        if (errore)
            *errore = Motivi::Testo("ARCHIVIO_CHIUSO", "the archive is closed");
        return nullptr;
    }
    // A recordset's texts are few (a seek, a walk's steps, an insert, an
    // update); the bound keeps odd uses from holding many.
    constexpr size_t Massimo = 64;
    auto i = m_preparate.find(sql);
    if (i == m_preparate.end()) {
        if (m_preparate.size() >= Massimo)
            m_preparate.clear();
        auto q = std::make_unique<QSqlQuery>(db());
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            if (errore)
                *errore = testoErrore(q->lastError());
            return nullptr;
        }
        i = m_preparate.emplace(sql, std::move(q)).first;
    }
    QSqlQuery *q = i->second.get();
    for (int n = 0; n < valori.size(); ++n)
        q->bindValue(n, valori[n]);
    if (!q->exec()) {
        if (errore)
            *errore = testoErrore(q->lastError());
        q->finish();
        return nullptr;
    }
    return q;
}

bool ConnessioneArchivio::esegui(const QString &sql, QString *errore) const
{
    QSqlQuery q;
    return esegui(q, sql, {}, errore);
}

qint64 ConnessioneArchivio::modifiche() const
{
    return gestore ? sqlite3_total_changes64(gestore) : -1;
}

bool ConnessioneArchivio::integra(QString *errore) const
{
    QSqlQuery q;
    if (!esegui(q, QStringLiteral("PRAGMA integrity_check"), {}, errore))
        return false;
    QStringList righe;
    while (q.next())
        righe << q.value(0).toString();
    if (righe == QStringList{QStringLiteral("ok")})
        return true;
    if (errore)
        *errore = righe.isEmpty() ? Motivi::Testo("INTEGRITA_SENZA_RISPOSTA", "the integrity check gave no answer") : righe.join(u"; ");
    return false;
}
