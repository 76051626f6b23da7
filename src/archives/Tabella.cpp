/*
 * Implements the table recordset with SQL statements built per call: a seek or a walk turns the
 * chosen index's fields and the keys to start from into a WHERE condition, and leggi runs it
 * ordered by those fields and rowid, keeping the first row as current and the rest in a read-ahead
 * queue. Successivo serves from that queue while the connection's change count is unchanged;
 * otherwise it seeks again past the current record with a batch that doubles up to 512. Edits go
 * through a buffer filled by Nuovo or Modifica and Imposta; Aggiorna checks lengths, required
 * fields and unique keys before one INSERT, or one UPDATE by rowid.
 */
#include "archives/Tabella.h"
#include "archives/Collazione.h"
#include "archives/ConnessioneArchivio.h"
#include "platform/Motivi.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// Invalid and null variants both count as Null everywhere in this file.
bool nullo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// A value as the archives store it: Null, or a text (never a null QString,
// which the driver would store as Null).
QVariant normalizzato(const QVariant &v)
{
    // Any non-Null value is kept as its text: an int 5 becomes "5"; a value whose text is a null
    // QString becomes an empty text.
    if (nullo(v))
        return QVariant();
    const QString s = v.toString();
    return QVariant(s.isNull() ? QStringLiteral("") : s);
}

// Records a walk reads ahead at most at once.
constexpr int PassoMassimo = 512;

// Builds the condition "(espr...) compared with (valori...)" in index order,
// Null before every value, appending the bound values in the order they appear.
// `stretto`: strictly greater; otherwise greater or equal.
QString maggiore(const QStringList &espr, const QVariantList &valori, bool stretto, qsizetype i,
                 QVariantList &parametri)
{
    // Past the last field the comparison ends on the tie: "0" (false) for strictly after, "1"
    // (true) for from the given keys on.
    if (i == espr.size())
        return stretto ? QStringLiteral("0") : QStringLiteral("1");
    const QString &e = espr[i];
    QString sopra, pari;
    // For a Null key, greater means any non-Null value and equal means Null, since Null sorts
    // first; no parameter is bound.
    if (nullo(valori[i])) {
        sopra = e + QStringLiteral(" IS NOT NULL"); // never shown
        pari = e + QStringLiteral(" IS NULL"); // never shown
    } else {
        sopra = e + QStringLiteral(" > ?");
        pari = e + QStringLiteral(" = ?");
        parametri << valori[i];
    }
    // The value for "= ?" must follow the one for "> ?" but precede those the deeper levels
    // append. Two fields A, B with values (1, 2), strict: "(A > ? OR (A = ? AND (B > ? OR (B = ?
    // AND 0))))" with parameters 1, 1, 2, 2.
    const qsizetype posPari = parametri.size();
    QString resto = maggiore(espr, valori, stretto, i + 1, parametri);
    if (!nullo(valori[i]))
        parametri.insert(posPari, valori[i]);
    return u'(' + sopra + QStringLiteral(" OR (") + pari + QStringLiteral(" AND ") + resto + QStringLiteral("))"); // never shown
}

// The records whose keys in the fields `campi` (text fields of the index, then
// possibly "rowid") come after `valori` (`stretto`) or from them on. Without a
// Null among the values this is one row-value comparison, which the index
// answers by a seek; a Null (a field added to an older archive) takes the long
// form, which is walked record by record.
QString dopo(const QStringList &campi, const QVariantList &valori, bool stretto, QVariantList &parametri)
{
    const auto rowid = [](const QString &c) { return c == u"rowid"; };
    // A single Null among the keys switches to the nested form, since a row-value comparison
    // involving Null does not come out true.
    if (std::any_of(valori.begin(), valori.end(), nullo)) {
        QStringList espr;
        for (const QString &c : campi)
            espr << (rowid(c) ? c : ChiaveSql(c));
        return maggiore(espr, valori, stretto, 0, parametri);
    }
    QStringList sinistra, destra;
    for (const QString &c : campi) {
        sinistra << (rowid(c) ? c : NomeSql(c));
        // The order on the value's side: the planner then finds the index
        // whatever order the stored field was declared with.
        destra << (rowid(c) ? QStringLiteral("?") : QStringLiteral("? COLLATE ") + QLatin1String(Collazione::Nome)); // never shown
    }
    // Example with fields A, B and rowid, strict: "(A, B, rowid) > (? COLLATE ..., ? COLLATE ...,
    // ?)", the three values bound in that order.
    parametri << valori;
    return QStringLiteral("(%1) %2 (%3)")
        .arg(sinistra.join(u", "), stretto ? QStringLiteral(">") : QStringLiteral(">="), destra.join(u", "));
}

} // namespace

QVariant TestoONull(const QString &testo)
{
    // "  ab " gives "ab"; a text of only blanks gives Null.
    const QString t = testo.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

Tabella::Tabella(std::shared_ptr<ConnessioneArchivio> conn, const SchemaTabella *schema)
    : m_conn(std::move(conn)), m_schema(schema)
{
}

bool Tabella::valida() const { return m_conn && m_conn->aperta() && m_schema; }

// Stores the reason for errore() and returns false, so a failing check can be written as return
// errore(...).
bool Tabella::errore(const QString &testo)
{
    m_errore = testo;
    return false;
}

QStringList Tabella::campiIndice() const { return m_indice ? m_indice->campi : QStringList(); }

// Linear, case-insensitive lookup of the field's place in the schema; -1 when there is no schema
// or no such field, which callers turn into Null or an error.
int Tabella::posizione(const QString &campo) const
{
    if (!m_schema)
        return -1;
    for (int i = 0; i < m_schema->campi.size(); ++i)
        if (m_schema->campi[i].nome.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Tabella::Indice(const QString &nome)
{
    const IndiceSchema *i = m_schema ? m_schema->indice(nome) : nullptr;
    if (!i)
        return errore(Motivi::Testo("TABELLA_SENZA_INDICE", "the table has no index %1").arg(nome));
    m_indice = i;
    // Records read ahead follow the old index's order, so they are dropped.
    dimenticoAvanti();
    return true;
}

void Tabella::dimenticoAvanti()
{
    m_avanti.clear();
    m_avantiFino = false;
    m_modificheAvanti = -1;
}

// Makes the first record (in index order) that meets the condition current,
// and reads up to `quanti` - 1 records after it ahead; false when there is
// none (then there is no current record).
bool Tabella::leggi(const QString &condizione, const QVariantList &parametri, int quanti)
{
    // Every read first drops an unwritten edit buffer, the current record and the deleted mark, so
    // a failed read leaves no current record.
    Annulla();
    m_corrente.reset();
    m_eliminato = false;
    dimenticoAvanti();
    if (!valida())
        return errore(Motivi::Testo("ARCHIVIO_CHIUSO", "the archive is closed"));
    // Column 0 is rowid and field i is column i + 1; ending the order on rowid gives records with
    // equal keys a fixed order that the next seek can continue from.
    QStringList colonne{QStringLiteral("rowid")}, ordine;
    for (const CampoSchema &c : m_schema->campi)
        colonne << NomeSql(c.nome);
    for (const QString &c : campiIndice())
        ordine << ChiaveSql(c);
    ordine << QStringLiteral("rowid");
    // The condition is put in as given: its placeholders are bound from parametri in their order.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5") // never shown
                            .arg(colonne.join(u", "), NomeSql(m_schema->nome), condizione, ordine.join(u", "))
                            .arg(quanti);
    QSqlQuery *q = m_conn->preparata(sql, parametri, &m_errore);
    if (!q)
        return false;
    int letti = 0;
    while (q->next()) {
        Riga r;
        r.rowid = q->value(0).toLongLong();
        r.valori.reserve(m_schema->campi.size());
        for (int i = 0; i < m_schema->campi.size(); ++i)
            r.valori << (q->isNull(i + 1) ? QVariant() : q->value(i + 1));
        if (letti++ == 0)
            m_corrente = std::move(r);
        else
            m_avanti.push_back(std::move(r));
    }
    q->finish();
    // Fewer rows than asked means the table ends within this batch; the change count stamps the
    // batch so Successivo can tell whether anything was written since.
    m_avantiFino = letti < quanti;
    m_modificheAvanti = m_conn->modifiche();
    return m_corrente.has_value();
}

bool Tabella::Cerca(Ricerca confronto, const QVariantList &chiavi)
{
    const QStringList campi = campiIndice();
    m_nessunRisultato = true;
    // No index, no keys, or more keys than index fields: no current record, false returned and
    // m_nessunRisultato left true.
    if (!m_indice || chiavi.isEmpty() || chiavi.size() > campi.size()) {
        Annulla();
        m_corrente.reset();
        return errore(Motivi::Testo("RICERCA_FUORI_INDICE", "the seek does not fit the chosen index"));
    }
    QVariantList valori;
    for (qsizetype i = 0; i < chiavi.size(); ++i)
        valori << normalizzato(chiavi[i]);
    QVariantList parametri;
    QString condizione;
    // MaggioreUguale compares only the first chiavi.size() index fields; Uguale joins one equality
    // per key with AND, using IS NULL for a Null key.
    if (confronto == Ricerca::MaggioreUguale) {
        condizione = dopo(campi.mid(0, chiavi.size()), valori, false, parametri);
    } else {
        QStringList parti;
        for (qsizetype i = 0; i < valori.size(); ++i) {
            if (nullo(valori[i])) {
                parti << ChiaveSql(campi[i]) + QStringLiteral(" IS NULL"); // never shown
            } else {
                parti << ChiaveSql(campi[i]) + QStringLiteral(" = ?");
                parametri << valori[i];
            }
        }
        condizione = parti.join(QStringLiteral(" AND ")); // never shown
    }
    // A seek reads a single record; a walk that follows grows its batches from there.
    m_passo = 1;
    m_nessunRisultato = !leggi(condizione, parametri, m_passo);
    return !m_nessunRisultato;
}

bool Tabella::Primo()
{
    m_passo = 1;
    // "1" matches every record, so the first in index order (rowid order without an index) becomes
    // current.
    return leggi(QStringLiteral("1"), {}, m_passo);
}

bool Tabella::Successivo()
{
    // A deleted record still counts here: its keys are kept, so the walk goes on past it.
    if (!m_corrente)
        return false;
    // The records read ahead serve while nothing was written since.
    if (valida() && m_modificheAvanti >= 0 && m_modificheAvanti == m_conn->modifiche()
        && (!m_avanti.empty() || m_avantiFino)) {
        Annulla();
        m_eliminato = false;
        // An empty queue at this point can only be a batch that reached the end, so the walk is
        // over without another query.
        if (m_avanti.empty()) {
            m_corrente.reset();
            return false;
        }
        m_corrente = std::move(m_avanti.front());
        m_avanti.pop_front();
        return true;
    }
    // Otherwise seek strictly past the current record on the index fields plus rowid; a field
    // missing from the schema gives value(-1), an invalid QVariant, so it counts as Null.
    QStringList campi = campiIndice();
    QVariantList valori;
    for (const QString &c : campi)
        valori << m_corrente->valori.value(posizione(c));
    campi << QStringLiteral("rowid");
    valori << m_corrente->rowid;
    QVariantList parametri;
    const QString condizione = dopo(campi, valori, true, parametri);
    // Batch sizes after a seek run 2, 4, 8 ... up to 512, so a long walk needs fewer queries as it
    // goes.
    m_passo = qMin(m_passo * 2, PassoMassimo);
    return leggi(condizione, parametri, m_passo);
}

bool Tabella::Vuota() const
{
    if (!valida())
        return true;
    QSqlQuery q;
    QString e;
    // A failed query is answered as empty, as is an invalid recordset.
    if (!m_conn->esegui(q, QStringLiteral("SELECT EXISTS(SELECT 1 FROM %1)").arg(NomeSql(m_schema->nome)), {}, &e))
        return true;
    return !q.next() || q.value(0).toInt() == 0;
}

QVariant Tabella::Valore(const QString &campo) const
{
    const int i = posizione(campo);
    if (i < 0)
        return QVariant();
    // While editing, fields read from the buffer, so a value set with Imposta reads back before
    // Aggiorna.
    if (m_stato != Stato::Nessuno)
        return m_buffer.value(i);
    return Fine() ? QVariant() : m_corrente->valori.value(i);
}

bool Tabella::Nuovo()
{
    Annulla();
    if (!valida())
        return errore(Motivi::Testo("ARCHIVIO_CHIUSO", "the archive is closed"));
    // One invalid QVariant per field: every field starts as Null.
    m_buffer = QVariantList(m_schema->campi.size());
    m_stato = Stato::Nuovo;
    return true;
}

bool Tabella::Modifica()
{
    Annulla();
    if (!valida())
        return errore(Motivi::Testo("ARCHIVIO_CHIUSO", "the archive is closed"));
    if (Fine())
        return errore(Motivi::Testo("NESSUN_RECORD_CORRENTE", "there is no current record"));
    m_buffer = m_corrente->valori;
    m_stato = Stato::Modifica;
    return true;
}

bool Tabella::Imposta(const QString &campo, const QVariant &valore)
{
    const int i = posizione(campo);
    if (m_stato == Stato::Nessuno || i < 0)
        return errore(i < 0 ? Motivi::Testo("TABELLA_SENZA_CAMPO", "the table has no field %1").arg(campo)
                            : Motivi::Testo("NESSUN_RECORD_IN_MODIFICA", "no record is being edited"));
    // Kept as the archives store it, so a number becomes its text and the length check in Aggiorna
    // counts its characters.
    m_buffer[i] = normalizzato(valore);
    return true;
}

void Tabella::Annulla()
{
    m_stato = Stato::Nessuno;
    m_buffer.clear();
}

bool Tabella::Aggiorna()
{
    if (m_stato == Stato::Nessuno)
        return errore(Motivi::Testo("NESSUN_RECORD_IN_MODIFICA", "no record is being edited"));
    if (!valida())
        return errore(Motivi::Testo("ARCHIVIO_CHIUSO", "the archive is closed"));
    if (m_conn->solaLettura)
        return errore(Motivi::Testo("ARCHIVIO_SOLA_LETTURA", "the archive is open for reading only"));
    const QList<CampoSchema> &campi = m_schema->campi;
    for (int i = 0; i < campi.size(); ++i) {
        const QVariant &v = m_buffer[i];
        // A required field may not be Null; a memo field skips the length limit, any other holds
        // at most dimensione characters.
        if (nullo(v) && m_schema->obbligatorio(campi[i].nome))
            return errore(Motivi::Testo("CAMPO_VUOTO", "the field %1 cannot be empty").arg(campi[i].nome));
        if (!nullo(v) && !campi[i].memo() && v.toString().size() > campi[i].dimensione)
            return errore(Motivi::Testo("CAMPO_TROPPO_LUNGO", "the field %1 holds at most %2 characters")
                              .arg(campi[i].nome).arg(campi[i].dimensione));
    }
    // The edited record is left out of the duplicate check so it cannot clash with itself; a new
    // record passes -1.
    const qint64 proprio = m_stato == Stato::Modifica ? m_corrente->rowid : -1;
    // A key that a unique index holds already is refused with a clear reason.
    for (const IndiceSchema &ind : m_schema->indici) {
        if (!ind.unico)
            continue;
        QStringList parti;
        QVariantList valori;
        for (const QString &c : ind.campi) {
            const QVariant &v = m_buffer[posizione(c)];
            if (nullo(v)) {
                parti << NomeSql(c) + QStringLiteral(" IS NULL"); // never shown
            } else {
                parti << ChiaveSql(c) + QStringLiteral(" = ?");
                valori << v;
            }
        }
        // The excluded rowid is the last placeholder, after the key values.
        valori << proprio;
        const QString sql = QStringLiteral("SELECT EXISTS(SELECT 1 FROM %1 WHERE %2 AND rowid <> ?)") // never shown
                                .arg(NomeSql(m_schema->nome), parti.join(QStringLiteral(" AND "))); // never shown
        QSqlQuery *q = m_conn->preparata(sql, valori, &m_errore);
        if (!q)
            return false;
        const bool doppio = q->next() && q->value(0).toInt() != 0;
        q->finish();
        if (doppio)
            return errore(Motivi::Testo("RECORD_DOPPIO", "a record with the same %1 exists already").arg(ind.campi.join(u", ")));
    }
    QStringList nomi, segnaposto;
    for (const CampoSchema &c : campi) {
        nomi << NomeSql(c.nome);
        segnaposto << QStringLiteral("?");
    }
    // The statements are prepared once while the archive is open: an act
    // that writes many records binds only their values.
    if (m_stato == Stato::Nuovo) {
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)") // never shown
                                .arg(NomeSql(m_schema->nome), nomi.join(u", "), segnaposto.join(u", "));
        // The current record stays as it was; only the buffer is dropped.
        QSqlQuery *q = m_conn->preparata(sql, m_buffer, &m_errore);
        if (!q)
            return false;
        q->finish();
        Annulla();
        return true;
    }
    QStringList assegnazioni;
    for (const QString &n : nomi)
        assegnazioni << n + QStringLiteral(" = ?");
    // Every field is rewritten, and the rowid is bound last for the WHERE clause.
    QVariantList valori = m_buffer;
    valori << m_corrente->rowid;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?") // never shown
                            .arg(NomeSql(m_schema->nome), assegnazioni.join(u", "));
    QSqlQuery *q = m_conn->preparata(sql, valori, &m_errore);
    if (!q)
        return false;
    q->finish();
    // The current record takes the written values, so Valore and a later Successivo see them
    // without reading again.
    m_corrente->valori = m_buffer;
    Annulla();
    return true;
}

bool Tabella::Elimina()
{
    Annulla();
    if (!valida())
        return errore(Motivi::Testo("ARCHIVIO_CHIUSO", "the archive is closed"));
    if (m_conn->solaLettura)
        return errore(Motivi::Testo("ARCHIVIO_SOLA_LETTURA", "the archive is open for reading only"));
    if (Fine())
        return errore(Motivi::Testo("NESSUN_RECORD_CORRENTE", "there is no current record"));
    QSqlQuery *q = m_conn->preparata(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(NomeSql(m_schema->nome)),
                                     {m_corrente->rowid}, &m_errore);
    if (!q)
        return false;
    q->finish();
    // The record stays in m_corrente, marked deleted: Fine() turns true, but Successivo can still
    // seek past its keys.
    m_eliminato = true;
    return true;
}
