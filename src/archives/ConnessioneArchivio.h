#pragma once
// One connection to a database file, shared by an archive and its recordsets
// (internal to the database layer). Each has its own Qt connection name and
// removes it when it closes; a closed connection makes every recordset taken
// from it fail instead of touching a database that is gone.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <unordered_map>

struct sqlite3;

struct ConnessioneArchivio {
    enum class Accesso { Lettura, Scrittura, Creazione };

    ~ConnessioneArchivio() { chiudi(); }

    // Opens the file and takes its lock: shared for reading (no writer can
    // come in), exclusive otherwise (nobody else can come in). Null, with the
    // reason in *errore, when the file cannot be opened or locked.
    static std::shared_ptr<ConnessioneArchivio> apri(const QString &percorso, Accesso accesso, QString *errore);

    QSqlDatabase db() const;
    bool aperta() const { return !nome.isEmpty(); }
    void chiudi();

    // Runs one statement with bound values; false (reason in *errore) on failure.
    bool esegui(QSqlQuery &q, const QString &sql, const QVariantList &valori = {}, QString *errore = nullptr) const;
    bool esegui(const QString &sql, QString *errore = nullptr) const;
    // The same for a statement that a recordset runs again and again (a seek,
    // an insert, an update): it is prepared once while the connection is
    // open and only its values are bound again. The answer (null on failure,
    // reason in *errore) is good until the next call; the caller reads what
    // it needs and then calls finish() on it.
    QSqlQuery *preparata(const QString &sql, const QVariantList &valori, QString *errore = nullptr);
    // True when the whole-database integrity check answers "ok".
    bool integra(QString *errore) const;
    // How many records this connection has added, changed or deleted since it
    // opened: a recordset's read-ahead stays valid while this stays the same
    // (no other connection can write meanwhile).
    qint64 modifiche() const;

    QString nome; // Qt connection name; empty once closed
    bool solaLettura = false;
    sqlite3 *gestore = nullptr; // the database handle while open

private:
    // The statements prepared by preparata(), by their text.
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_preparate;
};

// A name from the program's schemas, quoted for SQL text.
QString NomeSql(const QString &nome);
// A text key in the archives' order, for SQL text.
QString ChiaveSql(const QString &campo);
