#pragma once
// The 8-bit code page of language files, identification texts and recording
// files: Windows-1252. One decoder and one encoder for the whole program.

#include <QByteArray>
#include <QString>

namespace Ansi {
QString decode(const QByteArray &bytes);
// Characters outside the code page become '?'.
QByteArray encode(const QString &text);
}
