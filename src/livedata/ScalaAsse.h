#pragma once
// Axis scaling of the live charts: a range with a margin, cut into a fixed
// number of divisions of a whole-numbered step, lying about the middle of the
// data.

#include <QtGlobal>

struct ScalaAsse {
    qint32 minimo = 0;
    qint32 massimo = 0;
    bool operator==(const ScalaAsse &) const = default;
};

// The axis for values from `minimo` to `massimo` with `marginePercento` of the
// span added on each side and `divisioni` divisions: step = (span + 2 margins)
// / divisions + 1 rounded half to even, the axis spans step x divisions and its
// top is the largest whole number not above half that span + the data's
// middle + 1. A constant 850 gives 846..856; 0..255 with margin 2 and ten
// divisions gives -12..268. Divisions below 1 count as 1; results beyond the
// 32-bit range are held at its ends.
ScalaAsse CalcoloScalaAsse(double minimo, double massimo, int marginePercento, int divisioni);

// A number rounded to the nearest whole number, halves to the even neighbour.
double ArrotondoPari(double x);
