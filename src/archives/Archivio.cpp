#include "archives/Archivio.h"
#include "archives/ConnessioneArchivio.h"
#include "archives/Collazione.h"
#include "core/FileCartelle.h"
#include "platform/Cammino.h"
#include "platform/Motivi.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

namespace {

using Accesso = ConnessioneArchivio::Accesso;

QString definizioneCampo(const SchemaTabella &s, const CampoSchema &c, bool conVincoli)
{
    QString d = NomeSql(c.nome) + QStringLiteral(" TEXT"); // never shown
    if (!c.memo())
        d += QStringLiteral(" COLLATE ") + QLatin1String(Collazione::Nome); // never shown
    if (conVincoli && s.obbligatorio(c.nome))
        d += QStringLiteral(" NOT NULL"); // never shown
    return d;
}

// The fields the stored table has, upper-cased; empty when there is no such table.
QSet<QString> campiPresenti(const ConnessioneArchivio &c, const QString &tabella, bool *ok, QString *errore)
{
    QSet<QString> presenti;
    QSqlQuery q;
    *ok = c.esegui(q, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tabella}, errore);
    while (*ok && q.next())
        presenti.insert(q.value(0).toString().toUpper());
    return presenti;
}

// Adds what is missing of one table: the table, its fields, its indexes.
bool preparaTabella(const ConnessioneArchivio &c, const SchemaTabella &s, QString *errore)
{
    bool ok = false;
    QSet<QString> presenti = campiPresenti(c, s.nome, &ok, errore);
    if (!ok)
        return false;
    if (presenti.isEmpty()) {
        QStringList campi;
        for (const CampoSchema &f : s.campi)
            campi << definizioneCampo(s, f, true);
        if (!c.esegui(QStringLiteral("CREATE TABLE %1 (%2)").arg(NomeSql(s.nome), campi.join(u", ")), errore))
            return false;
    } else {
        bool aggiunti = false;
        for (const CampoSchema &f : s.campi) {
            if (presenti.contains(f.nome.toUpper()))
                continue;
            if (!c.esegui(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(NomeSql(s.nome), definizioneCampo(s, f, false)),
                          errore))
                return false;
            aggiunti = true;
        }
        // An index of the file that names a field the table lacked was built
        // on that name as a text; now that the field exists it must be rebuilt.
        if (aggiunti && !c.esegui(QStringLiteral("REINDEX %1").arg(NomeSql(s.nome)), errore))
            return false;
    }
    for (const IndiceSchema &i : s.indici) {
        QStringList chiavi;
        for (const QString &f : i.campi)
            chiavi << ChiaveSql(f);
        const QString sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)") // never shown
                                .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(), // never shown
                                     NomeSql(s.nome + u'_' + i.nome), NomeSql(s.nome), chiavi.join(u", "));
        if (!c.esegui(sql, errore))
            return false;
    }
    return true;
}

// The schema's version: it changes with every table, field or index added.
bool versioneSchema(const ConnessioneArchivio &c, qint64 *versione, QString *errore)
{
    QSqlQuery q;
    if (!c.esegui(q, QStringLiteral("PRAGMA schema_version"), {}, errore))
        return false;
    if (!q.next()) {
        if (errore)
            *errore = Motivi::Testo("SCHEMA_ILLEGGIBILE", "the schema's version cannot be read");
        return false;
    }
    *versione = q.value(0).toLongLong();
    return true;
}

// Adds what the file lacks in one transaction. What it added is checked
// before the commit: a file that the change would leave damaged (a field
// added to a table whose records do not bear it) is rolled back, as it was.
bool preparaSchemi(const ConnessioneArchivio &c, const QList<const SchemaTabella *> &schemi, QString *errore)
{
    if (!c.esegui(QStringLiteral("BEGIN"), errore))
        return false;
    const auto annulla = [&c] {
        c.esegui(QStringLiteral("ROLLBACK"));
        return false;
    };
    qint64 prima = 0, dopo = 0;
    if (!versioneSchema(c, &prima, errore))
        return annulla();
    for (const SchemaTabella *s : schemi)
        if (!preparaTabella(c, *s, errore))
            return annulla();
    if (!versioneSchema(c, &dopo, errore))
        return annulla();
    QString danno;
    if (dopo != prima && !c.integra(&danno)) {
        if (errore)
            *errore = Motivi::Testo("AGGIUNTA_DANNOSA", "adding what it lacks would damage it (%1)").arg(danno);
        return annulla();
    }
    return c.esegui(QStringLiteral("COMMIT"), errore);
}

// For reading only: every table and field of the schemas must be there.
bool controllaSchemi(const ConnessioneArchivio &c, const QList<const SchemaTabella *> &schemi, QString *errore)
{
    for (const SchemaTabella *s : schemi) {
        bool ok = false;
        const QSet<QString> presenti = campiPresenti(c, s->nome, &ok, errore);
        if (!ok)
            return false;
        for (const CampoSchema &f : s->campi)
            if (!presenti.contains(f.nome.toUpper())) {
                if (errore)
                    *errore = presenti.isEmpty() ? Motivi::Testo("TABELLA_MANCANTE", "the table %1 is missing").arg(s->nome)
                                                 : Motivi::Testo("CAMPO_MANCANTE", "the field %1 of table %2 is missing")
                                                       .arg(f.nome, s->nome);
                return false;
            }
    }
    return true;
}

} // namespace

Archivio::Archivio() = default;

Archivio::~Archivio() { chiudi(); }

bool Archivio::aperto() const { return m_conn && m_conn->aperta(); }

void Archivio::chiudi()
{
    if (m_conn)
        m_conn->chiudi();
    m_conn.reset();
    m_schemi.clear();
}

bool Archivio::Inizio() { return aperto() && !solaLettura() && m_conn->esegui(QStringLiteral("BEGIN")); }

bool Archivio::Confermo() { return aperto() && !solaLettura() && m_conn->esegui(QStringLiteral("COMMIT")); }

void Archivio::Annullo()
{
    if (aperto() && !solaLettura())
        m_conn->esegui(QStringLiteral("ROLLBACK"));
}

Tabella Archivio::tabella(const SchemaTabella &schema)
{
    if (!aperto() || !m_schemi.contains(&schema))
        return Tabella();
    return Tabella(m_conn, &schema);
}

bool Archivio::apri(const QString &percorsoFile, const QList<const SchemaTabella *> &schemi, ModoApertura modo)
{
    chiudi();
    m_percorso = percorsoFile;
    m_modo = modo;
    m_errore.clear();
    const QFileInfo info(percorsoFile);
    const bool esiste = info.exists();
    auto fallisce = [this](const QString &perche) {
        m_errore = perche;
        chiudi();
        return false;
    };
    // A link (the technician's) is used as it is: what it leads to is opened,
    // created or repaired never through it, and never in its place. Every
    // message names it.
    const bool collegamento = info.isSymLink();
    const QString nome = collegamento ? Motivi::Testo("COLLEGAMENTO_A", "%1 (a link to %2)")
                                            .arg(percorsoFile, esiste ? info.canonicalFilePath() : info.symLinkTarget())
                                      : percorsoFile;
    if (collegamento && !esiste)
        return fallisce(Motivi::Testo("COLLEGAMENTO_A_NULLA", "%1 leads to no file").arg(nome));
    if (esiste && !info.isFile())
        return fallisce(Motivi::Testo("NON_FILE", "%1 is not a file").arg(nome));
    if (collegamento && modo == ModoApertura::Esclusivo && !(info.permissions() & QFileDevice::WriteOwner))
        return fallisce(Motivi::Testo("COLLEGAMENTO_SOLA_LETTURA", "%1 leads to a read-only file").arg(nome));
    // An empty file (a creation cut short) holds nothing: it is made a new archive.
    const bool vuoto = esiste && info.size() == 0;

    QString perche;
    if (modo == ModoApertura::SolaLettura) {
        if (!esiste || vuoto)
            return fallisce((vuoto ? Motivi::Testo("ARCHIVIO_VUOTO", "%1 is empty")
                                   : Motivi::Testo("ARCHIVIO_ASSENTE", "%1 does not exist"))
                                .arg(nome));
        m_conn = ConnessioneArchivio::apri(percorsoFile, Accesso::Lettura, &perche);
        if (!m_conn || !m_conn->integra(&perche) || !controllaSchemi(*m_conn, schemi, &perche))
            return fallisce(Motivi::Testo("NON_LETTO", "%1 cannot be read: %2").arg(nome, perche));
        m_schemi = schemi;
        return true;
    }

    if (esiste)
        TolgoSolaLettura(percorsoFile);
    if (esiste && !vuoto) {
        m_conn = ConnessioneArchivio::apri(percorsoFile, Accesso::Scrittura, &perche);
        if (!m_conn)
            return fallisce(Motivi::Testo("NON_APERTO", "%1 cannot be opened: %2").arg(nome, perche));
        if (!m_conn->integra(&perche)) {
            // A damaged file is repaired once on a copy, which replaces the
            // file only once it is sound and has taken the schemas.
            m_conn->chiudi();
            m_conn.reset();
            // The copy takes the schemas, then it must open afresh and pass
            // its check with every table and field, as the archive will.
            const auto prepara = [&schemi](const QString &copia, QString *errore) {
                QString p;
                auto c = ConnessioneArchivio::apri(copia, Accesso::Scrittura, &p);
                bool ok = c && c->integra(&p) && preparaSchemi(*c, schemi, &p);
                if (c)
                    c->chiudi();
                if (ok) {
                    c = ConnessioneArchivio::apri(copia, Accesso::Scrittura, &p);
                    ok = c && c->integra(&p) && controllaSchemi(*c, schemi, &p);
                }
                if (!ok)
                    *errore = Motivi::Testo("COPIA_RIPARATA_NON_PRONTA", "its repaired copy cannot be prepared: %1").arg(p);
                return ok;
            };
            QString riparazione;
            if (!CompattoFile(percorsoFile, &riparazione, prepara))
                return fallisce(Motivi::Testo("DANNEGGIATO_NON_RIPARATO", "%1 is damaged (%2) and cannot be repaired: %3")
                                    .arg(nome, perche, riparazione));
            m_conn = ConnessioneArchivio::apri(percorsoFile, Accesso::Scrittura, &perche);
            if (!m_conn || !m_conn->integra(&perche))
                return fallisce(Motivi::Testo("NON_APERTO_DOPO_RIPARAZIONE", "%1 cannot be opened after its repair: %2").arg(nome, perche));
        }
    } else {
        m_conn = ConnessioneArchivio::apri(percorsoFile, vuoto ? Accesso::Scrittura : Accesso::Creazione, &perche);
        if (!m_conn)
            return fallisce(Motivi::Testo("NON_CREATO", "%1 cannot be created: %2").arg(nome, perche));
    }
    if (!preparaSchemi(*m_conn, schemi, &perche)) {
        fallisce(Motivi::Testo("NON_PREPARATO", "%1 cannot be prepared: %2").arg(nome, perche));
        if (!esiste)
            Cammino::Tolgo(percorsoFile); // only the file this open made, which holds nothing
        return false;
    }
    m_schemi = schemi;
    return true;
}
