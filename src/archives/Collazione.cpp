#include "archives/Collazione.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>

namespace {

char16_t piegaOltreAscii(char16_t c)
{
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

// Kept small enough to be inlined where texts are mostly ASCII.
inline char16_t piega(char16_t c)
{
    if (c < 0xC0)
        return c >= u'A' && c <= u'Z' ? c + 0x20 : c;
    return piegaOltreAscii(c);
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

// The UTF-16 code units SQLite makes of UTF-8 bytes when it hands them to a
// UTF-16 comparison, one at a time, whatever the bytes: a lead byte from 0xC0
// up takes the bits its kind leaves and every continuation byte (0x80..0xBF)
// that follows, however many; a value below 0x80, a surrogate, 0xFFFE or
// 0xFFFF so made becomes U+FFFD; a continuation byte with no lead stands for
// itself; a value past 0xFFFF becomes two units, of the low 20 bits of its
// distance from 0x10000 (so a value past U+10FFFF wraps). The tests hold this
// to the translation of the SQLite the program is linked with.
class UnitaUtf16 {
public:
    UnitaUtf16(const unsigned char *p, const unsigned char *fine) : m_p(p), m_fine(fine) {}

    // False at the end.
    bool prossima(char16_t &u)
    {
        if (m_seconda) {
            u = m_seconda;
            m_seconda = 0;
            return true;
        }
        if (m_p == m_fine)
            return false;
        std::uint32_t c = *m_p++;
        if (c >= 0xC0) {
            c = Bits[c - 0xC0];
            while (m_p != m_fine && (*m_p & 0xC0) == 0x80)
                c = (c << 6) + (*m_p++ & 0x3F);
            if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
                c = 0xFFFD;
        }
        if (c <= 0xFFFF) {
            u = char16_t(c);
        } else {
            u = char16_t(0xD800 + (((c - 0x10000) >> 10) & 0x3FF));
            m_seconda = char16_t(0xDC00 + (c & 0x3FF));
        }
        return true;
    }

private:
    // What a lead byte 0xC0 + i keeps of itself.
    static constexpr unsigned char Bits[64] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
    };
    const unsigned char *m_p, *m_fine;
    char16_t m_seconda = 0; // the low half of a pair still to give; never 0 when due
};

int confrontaUtf8(const unsigned char *a, qsizetype na, const unsigned char *b, qsizetype nb)
{
    // A blank byte is always a blank unit, and no other byte or unit is one.
    while (na > 0 && a[na - 1] == ' ')
        --na;
    while (nb > 0 && b[nb - 1] == ' ')
        --nb;
    // Bytes below 0x80 are their own units.
    qsizetype i = 0;
    for (const qsizetype n = std::min(na, nb); i < n && a[i] < 0x80 && b[i] < 0x80; ++i) {
        if (a[i] == b[i])
            continue;
        const char16_t x = piega(a[i]), y = piega(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    UnitaUtf16 ua(a + i, a + na), ub(b + i, b + nb);
    for (;;) {
        char16_t x = 0, y = 0;
        const bool hx = ua.prossima(x), hy = ub.prossima(y);
        if (!hx || !hy)
            return hx == hy ? 0 : (hx ? 1 : -1);
        x = piega(x);
        y = piega(y);
        if (x != y)
            return x < y ? -1 : 1;
    }
}

int collazioneSqlite16(void *, int na, const void *a, int nb, const void *b)
{
    return confronta(static_cast<const char16_t *>(a), na / 2, static_cast<const char16_t *>(b), nb / 2);
}

int collazioneSqlite8(void *, int na, const void *a, int nb, const void *b)
{
    return confrontaUtf8(static_cast<const unsigned char *>(a), na, static_cast<const unsigned char *>(b), nb);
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

int ConfrontaUtf8(QByteArrayView a, QByteArrayView b)
{
    return confrontaUtf8(reinterpret_cast<const unsigned char *>(a.data()), a.size(),
                         reinterpret_cast<const unsigned char *>(b.data()), b.size());
}

bool IniziaCon(QStringView testo, QStringView prefisso)
{
    return Piegato(testo).startsWith(Piegato(prefisso));
}

bool Registra(sqlite3 *db)
{
    // SQLite calls the one in the database's own encoding, sparing the
    // translation of both texts at every comparison.
    return db && sqlite3_create_collation(db, Nome, SQLITE_UTF8, nullptr, collazioneSqlite8) == SQLITE_OK
           && sqlite3_create_collation(db, Nome, SQLITE_UTF16_ALIGNED, nullptr, collazioneSqlite16) == SQLITE_OK;
}

} // namespace Collazione
