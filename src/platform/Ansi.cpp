#include "Ansi.h"

#include <QList>

namespace {

// Code points of bytes 0x80..0x9F. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control code of the
// same value, so every byte survives a decode and encode.
constexpr char16_t alti[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char codifica(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (alti[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

namespace Ansi {

QString decode(const QByteArray &bytes)
{
    QString testo(bytes.size(), Qt::Uninitialized);
    QChar *out = testo.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? alti[b - 0x80] : char16_t(b));
    }
    return testo;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // One '?' per character outside the code page, also for a surrogate pair.
    for (const uint c : text.toUcs4())
        bytes.append(codifica(c));
    return bytes;
}

} // namespace Ansi
