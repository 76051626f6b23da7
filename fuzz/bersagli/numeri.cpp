// The number helpers: reading typed and shown numbers, the numeric test, Format.
// A text that passes the numeric test is read as the number it shows; a number
// formatted by a pattern passes the test and reads back within the pattern's
// rounding, with a comma as well as with a point.
//
// Input: a mode byte; mode 0 and 1 - the rest is a text (Windows-1252 or
// UTF-8); mode 2 - a double, a pattern index and a 16-bit word.

#include "../Proprieta.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "shell/AiutiSchermate.h"

#include <charconv>
#include <iterator>
#include <cmath>
#include <string>

namespace {

void testo(const QString &t)
{
    const double letto = LeggoNumero(t);
    const double val = Vb::val(t);
    VT_VERIFICA(!std::isnan(letto) && !std::isnan(val), t);
    if (!t.contains(u','))
        VT_VERIFICA(letto == val || (t.contains(u' ') || t.contains(u'\t') || t.contains(u'\n')), t);
    if (!Vb::isNumeric(t))
        return;
    // The numeric text without its blanks and sign, read by the library.
    qsizetype i = 0, fine = t.size();
    while (i < fine && Vb::blank(t[i]))
        ++i;
    while (fine > i && Vb::blank(t[fine - 1]))
        --fine;
    std::string numero = t.sliced(i, fine - i).toStdString();
    bool negativo = false;
    if (numero[0] == '+' || numero[0] == '-') {
        negativo = numero[0] == '-';
        numero.erase(0, 1);
    }
    double atteso = 0;
    const auto r = std::from_chars(numero.data(), numero.data() + numero.size(), atteso);
    VT_VERIFICA(r.ptr == numero.data() + numero.size() || r.ec == std::errc::result_out_of_range, t);
    if (negativo)
        atteso = -atteso;
    if (r.ec == std::errc()) {
        VT_VERIFICA(letto == atteso, t + " read as " + QString::number(letto, 'g', 17));
        VT_VERIFICA(val == atteso, t + " read as " + QString::number(val, 'g', 17));
    } else {
        // Beyond a double: a long double holds any numeric text of an input,
        // and says whether it is too large (an infinity) or too small (0).
        long double grande = 0;
        std::from_chars(numero.data(), numero.data() + numero.size(), grande);
        if (grande > 1)
            VT_VERIFICA(std::isinf(letto) && (letto < 0) == negativo, t + " read as " + QString::number(letto));
        else
            VT_VERIFICA(std::fabs(letto) < 1e-300, t + " read as " + QString::number(letto));
    }
}

const char *const modelli[] = {"#0", "0", "00", "0.0", "#0.0", "0.00", "0.000", "#.00", "0.0#", "#0.00"};

void formato(double x, const char *modello, quint16 parola)
{
    if (std::isfinite(x) && std::fabs(x) < 1e15) {
        const QString testo = Vb::format(x, QLatin1String(modello));
        VT_VERIFICA(Vb::isNumeric(testo), testo);
        const QString frazione = QString::fromLatin1(modello).section(u'.', 1);
        const double passo = std::pow(10.0, -double(frazione.size()));
        const double letto = LeggoNumero(testo);
        VT_VERIFICA(std::fabs(letto - x) <= passo / 2 + std::fabs(x) * 1e-14,
                    QString::number(x, 'g', 17) + " as " + testo);
        VT_VERIFICA(LeggoNumero(QString(testo).replace(u'.', u',')) == letto, testo);
        VT_VERIFICA(LeggoNumero(QStringLiteral("   ") + testo) == letto, testo);
        const QString opposto = Vb::format(-x, QLatin1String(modello));
        VT_VERIFICA(opposto == testo || opposto == QStringLiteral("-") + testo || testo == QStringLiteral("-") + opposto,
                    testo + " / " + opposto);
    }
    if (std::isfinite(x)) {
        const double f = Vb::intFloor(x);
        VT_VERIFICA(f <= x && (f == x || f + 1 > x) && f == std::trunc(f), QString::number(x, 'g', 17));
    }
    // "&H" hexadecimal: up to 16 bits a signed 16-bit number.
    VT_VERIFICA(Vb::val(QStringLiteral("&H") + QString::number(parola, 16)) == qint16(parola),
                QString::number(parola, 16));
}

void prova(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::Lettore in(dati, quanti);
    switch (in.byte() % 3) {
    case 0: testo(Ansi::decode(in.resto())); break;
    case 1: testo(QString::fromUtf8(in.resto())); break;
    default: {
        const double x = in.reale();
        const char *modello = modelli[in.byte() % std::size(modelli)];
        formato(x, modello, in.parola());
        break;
    }
    }
}

} // namespace

VT_BERSAGLIO(numeri, nullptr, prova);
