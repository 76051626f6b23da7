/*
 * Unpacks a 0x00BBGGRR constant into a colour, red from the lowest byte, ignoring the top byte.
 */
#include "Colori.h"

namespace Colori {

QColor bgr(quint32 bbggrr)
{
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

} // namespace Colori
