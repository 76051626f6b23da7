// The archives' order over UTF-8 bytes, whatever the bytes: its sign is the
// sign of the UTF-16 order over the texts SQLite makes of them (asked of
// SQLite itself), it turns with its arguments, and a UTF-8 database that knows
// the order compares the two as texts with that sign.
//
// Input: the length of the first text (one byte), the first text (NULs past
// the end of the input), then the second.

#include "../Proprieta.h"
#include "archives/Collazione.h"

#include <sqlite3.h>

namespace {

using Proprieta::esa;

sqlite3 *db = nullptr;
sqlite3_stmt *testo = nullptr;
sqlite3_stmt *confronto = nullptr;

void prepara()
{
    sqlite3_open(":memory:", &db);
    Collazione::Registra(db);
    sqlite3_prepare_v2(db, "SELECT CAST(?1 AS TEXT)", -1, &testo, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT (CAST(?1 AS TEXT) COLLATE VTNOCASE > CAST(?2 AS TEXT))"
                       " - (CAST(?1 AS TEXT) COLLATE VTNOCASE < CAST(?2 AS TEXT))",
                       -1, &confronto, nullptr);
}

void lego(sqlite3_stmt *s, int i, const QByteArray &b)
{
    sqlite3_bind_blob(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The UTF-16 text SQLite hands a comparison in place of the bytes.
QString testoDiSqlite(const QByteArray &b)
{
    lego(testo, 1, b);
    QString r;
    if (sqlite3_step(testo) == SQLITE_ROW)
        r = QString(static_cast<const QChar *>(sqlite3_column_text16(testo, 0)), sqlite3_column_bytes16(testo, 0) / 2);
    sqlite3_reset(testo);
    return r;
}

int segno(int c)
{
    return (c > 0) - (c < 0);
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    const std::size_t n = in.byte();
    const QByteArray a = in.bytes(n), b = in.resto();
    const QString dettaglio = esa(a) + " vs " + esa(b);

    const int atteso = segno(Collazione::Confronta(testoDiSqlite(a), testoDiSqlite(b)));
    VT_VERIFICA(segno(Collazione::ConfrontaUtf8(a, b)) == atteso, dettaglio);
    VT_VERIFICA(segno(Collazione::ConfrontaUtf8(b, a)) == -atteso, dettaglio);

    lego(confronto, 1, a);
    lego(confronto, 2, b);
    const int sql = sqlite3_step(confronto) == SQLITE_ROW ? sqlite3_column_int(confronto, 0) : 99;
    sqlite3_reset(confronto);
    VT_VERIFICA(sql == atteso, dettaglio);
}

} // namespace

VT_BERSAGLIO(collazione, prepara, prova);
