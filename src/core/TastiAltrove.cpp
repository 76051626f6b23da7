/*
 * Records on the widget itself, as a dynamic property, whether it holds the keys on purpose; a
 * null control or an unset property reads as false.
 */
#include "core/TastiAltrove.h"

#include <QVariant>
#include <QWidget>

namespace {
const char *const kTenuti = "tastiAltrove";
}

void TastiAltrove::tengo(QWidget *controllo, bool tenuti)
{
    if (controllo)
        controllo->setProperty(kTenuti, tenuti);
}

bool TastiAltrove::tenuti(const QWidget *controllo)
{
    return controllo && controllo->property(kTenuti).toBool();
}
