#pragma once
// A table-type recordset over one archive table: choose an index, seek on it,
// walk in its order, add, edit and delete records.
//
//   t.Indice("PER_NOME");
//   if (!t.Cerca(Ricerca::Uguale, {marca, modello, file})) t.Nuovo(); else t.Modifica();
//   t.Imposta("MARCA", marca); ... ; if (!t.Aggiorna()) report t.errore();
//
//   for (bool ok = t.Primo(); ok; ok = t.Successivo()) read t.Testo("MARCA") ...
//
// Keys compare in the archives' order (Collazione.h): without regard to letter
// case or trailing blanks. Null sorts before every text. A seek may give fewer
// keys than the index has fields: the first ones are compared. Without a
// chosen index the records come in the order they were added.
//
// After a seek without a match, or after walking past the last record, there
// is no current record: Fine() is true and the fields read as Null. Deleting
// leaves no current record, but Successivo() goes on with the record after the
// deleted one. Nuovo() and Modifica() fill an edit buffer that Aggiorna()
// writes; a seek or a move drops an unwritten buffer. After Aggiorna() of a
// new record the current record is the one that was current before.
//
// A walk reads ahead in growing batches, each found through the index, so it
// costs the same for every record however far it has gone; the records read
// ahead are dropped as soon as anything is written through the archive, and
// the walk then seeks again from the current record.
//
// Aggiorna() refuses (false, nothing written, errore() says why) a text longer
// than its field, a Null in a field of the primary index, a key that the
// primary or a unique index already holds, and any write on a read-only
// archive. Field names match without regard to case.

#include "archives/Schema.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <deque>
#include <memory>
#include <optional>

struct ConnessioneArchivio;

enum class Ricerca {
    Uguale,         // the first record whose keys equal the given ones
    MaggioreUguale, // the first record whose keys are equal or greater
};

class Tabella {
public:
    Tabella() = default; // invalid: every operation fails
    Tabella(std::shared_ptr<ConnessioneArchivio> conn, const SchemaTabella *schema);

    // False once its archive is closed, or for a default-made recordset.
    bool valida() const;
    const SchemaTabella *schema() const { return m_schema; }

    // Chooses the index by name; false (index unchanged) when the table has none of that name.
    bool Indice(const QString &nome);
    // Seeks on the chosen index; answers true when a record was found (it becomes current).
    bool Cerca(Ricerca confronto, const QVariantList &chiavi);
    // True when the last seek found nothing.
    bool NessunRisultato() const { return m_nessunRisultato; }

    // Moves to the first record in index order; false when the table is empty.
    bool Primo();
    // Moves to the next record; false when there is none (Fine() is then true).
    bool Successivo();
    // True when there is no current record.
    bool Fine() const { return !m_corrente.has_value() || m_eliminato; }
    // True when the table holds no record.
    bool Vuota() const;

    // A field of the current record (or of the edit buffer while editing); Null when none.
    QVariant Valore(const QString &campo) const;
    // The same as a text, a Null giving an empty text.
    QString Testo(const QString &campo) const { return Valore(campo).toString(); }

    // Starts a new record, all fields Null.
    bool Nuovo();
    // Starts editing the current record; false when there is none.
    bool Modifica();
    // Sets a field of the edit buffer; false when not editing or no such field.
    bool Imposta(const QString &campo, const QVariant &valore);
    // Writes the edit buffer; see above for what it refuses.
    bool Aggiorna();
    // Drops the edit buffer.
    void Annulla();
    // Deletes the current record; false when there is none.
    bool Elimina();

    QString errore() const { return m_errore; }

private:
    struct Riga {
        qint64 rowid = 0;
        QVariantList valori; // in the order of the schema's fields
    };
    enum class Stato { Nessuno, Nuovo, Modifica };

    QStringList campiIndice() const;
    int posizione(const QString &campo) const;
    bool leggi(const QString &condizione, const QVariantList &parametri, int quanti);
    void dimenticoAvanti();
    bool errore(const QString &testo);

    std::shared_ptr<ConnessioneArchivio> m_conn;
    const SchemaTabella *m_schema = nullptr;
    const IndiceSchema *m_indice = nullptr;
    std::optional<Riga> m_corrente;
    // The records that follow the current one, read ahead while the archive
    // had made `m_modificheAvanti` changes; `m_avantiFino`: up to the last.
    std::deque<Riga> m_avanti;
    qint64 m_modificheAvanti = -1;
    bool m_avantiFino = false;
    int m_passo = 1;
    bool m_eliminato = false;
    bool m_nessunRisultato = false;
    Stato m_stato = Stato::Nessuno;
    QVariantList m_buffer;
    QString m_errore;
};

// A trimmed text, or Null when nothing is left: how the archives store notes.
QVariant TestoONull(const QString &testo);
