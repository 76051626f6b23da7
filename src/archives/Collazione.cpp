#include "archives/Collazione.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

char16_t piega(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // À..Þ, not ×
        return c + 0x20;
    switch (c) {
    case 0x0152: return 0x0153; // Œ
    case 0x0160: return 0x0161; // Š
    case 0x017D: return 0x017E; // Ž
    case 0x0178: return 0x00FF; // Ÿ
    default: return c;
    }
}

qsizetype senzaBlanchiFinali(const char16_t *s, qsizetype n)
{
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return n;
}

int confronta(const char16_t *a, qsizetype na, const char16_t *b, qsizetype nb)
{
    na = senzaBlanchiFinali(a, na);
    nb = senzaBlanchiFinali(b, nb);
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = piega(a[i]), y = piega(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int collazioneSqlite(void *, int na, const void *a, int nb, const void *b)
{
    return confronta(static_cast<const char16_t *>(a), na / 2, static_cast<const char16_t *>(b), nb / 2);
}

} // namespace

namespace Collazione {

QString Piegato(QStringView testo)
{
    QString r = testo.left(senzaBlanchiFinali(reinterpret_cast<const char16_t *>(testo.utf16()), testo.size())).toString();
    for (QChar &c : r)
        c = QChar(piega(c.unicode()));
    return r;
}

int Confronta(QStringView a, QStringView b)
{
    return confronta(reinterpret_cast<const char16_t *>(a.utf16()), a.size(),
                     reinterpret_cast<const char16_t *>(b.utf16()), b.size());
}

bool IniziaCon(QStringView testo, QStringView prefisso)
{
    return Piegato(testo).startsWith(Piegato(prefisso));
}

bool Registra(sqlite3 *db)
{
    return db && sqlite3_create_collation(db, Nome, SQLITE_UTF16_ALIGNED, nullptr, collazioneSqlite) == SQLITE_OK;
}

} // namespace Collazione
