#pragma once
// The few number helpers of the original toolkit, exactly as the program uses them.

#include <QString>

namespace Vb {
// Format(value, pattern) for the patterns the program uses ("#0", "0", "0.0",
// "0.00", "#0.0", ...): halves round away from zero.
QString format(double value, const QString &pattern);
// The white space that number reading skips: blank, tab and line feed. Any
// other character (CR, a no-break space) is not a blank, for reading and for
// the numeric test alike.
bool blank(QChar c);
// Val(text): the number at the start of the text (blanks skipped, '.' as the
// decimal point, "&H" hex), 0 when none. A number too large for a double
// gives an infinity of its sign.
double val(const QString &text);
// IsNumeric(text): the whole text (blanks allowed around) is a number.
bool isNumeric(const QString &text);
// Int(x): the largest integer not greater than x.
double intFloor(double x);
}

// A number typed or shown with a decimal comma: the first "," is the decimal
// point, blanks, tabs and line feeds are ignored, reading stops at the first
// character that does not fit; no leading number gives 0.
double LeggoNumero(const QString &testo);
