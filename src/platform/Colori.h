#pragma once
// Colours written as &HBBGGRR& constants, and twips.

#include <QColor>
#include <QtGlobal>

namespace Colori {
// A BGR constant (0x00BBGGRR) as a colour.
QColor bgr(quint32 bbggrr);
}

namespace Twips {
constexpr int perPixel = 15;
// Twips to pixels at 15 twips per pixel (rounded to nearest).
constexpr int px(int twips) { return (twips >= 0 ? twips + perPixel / 2 : twips - perPixel / 2) / perPixel; }
}
