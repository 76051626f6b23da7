/*
 * Rounding helpers and the axis computation of the live charts. The step and its multiple are
 * worked out in double, and the ends are clamped into 32 bits at the end.
 */
#include "livedata/ScalaAsse.h"

#include <cmath>
#include <limits>

namespace {
// Out-of-range values are held at the qint32 limits, and NaN becomes 0, so the cast never sees a
// value it cannot hold.
qint32 Intero32(double x)
{
    constexpr double basso = std::numeric_limits<qint32>::min();
    constexpr double alto = std::numeric_limits<qint32>::max();
    if (std::isnan(x))
        return 0;
    return qint32(x < basso ? basso : (x > alto ? alto : x));
}
}

double ArrotondoPari(double x)
{
    const double r = std::round(x);
    // std::round takes halves away from zero; a half goes to the even neighbour.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

ScalaAsse CalcoloScalaAsse(double minimo, double massimo, int marginePercento, int divisioni)
{
    const int d = divisioni < 1 ? 1 : divisioni;
    const double ampiezza = massimo - minimo;
    const double margine = marginePercento * ampiezza / 100.0;
    // The +1 before rounding makes the step at least 1 even for a zero span, so the axis never
    // collapses to a single value.
    const double passo = ArrotondoPari((ampiezza + 2.0 * margine) / d + 1.0);
    const qint32 intero = Intero32(passo * d);
    // The top sits half the whole span above the data's middle; the bottom is then the top minus
    // the span, so the span stays exactly step × divisions.
    const double cima = std::floor(intero / 2.0 + (minimo + massimo) / 2.0 + 1.0);
    ScalaAsse s;
    s.massimo = Intero32(cima);
    s.minimo = Intero32(cima - intero);
    return s;
}
