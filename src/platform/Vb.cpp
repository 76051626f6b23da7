#include "Vb.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool cifra(QChar c) { return c >= u'0' && c <= u'9'; }

// The value of a hexadecimal digit, 99 for anything else.
int valoreCifra(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return 99;
}

// The digits of a >= 0 with 'decimali' digits after the point, rounded half
// away from zero. The value is first taken to 15 significant digits, as the
// toolkit does, so 2.675 (stored as 2.67499999...) rounds to 2.68.
void cifreArrotondate(double a, int decimali, std::string &intero, std::string &frazione)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.14e", a);
    std::string cifre;
    cifre += buf[0];
    cifre.append(buf + 2, 14);
    int punto = std::atoi(std::strchr(buf, 'e') + 1) + 1;
    if (punto <= 0) {
        cifre.insert(0, std::size_t(1 - punto), '0');
        punto = 1;
    }
    const std::size_t tieni = std::size_t(punto + decimali);
    if (tieni < cifre.size()) {
        const bool su = cifre[tieni] >= '5';
        cifre.resize(tieni);
        if (su) {
            std::size_t i = tieni;
            while (i > 0 && cifre[i - 1] == '9')
                cifre[--i] = '0';
            if (i == 0) {
                cifre.insert(cifre.begin(), '1');
                ++punto;
            } else {
                ++cifre[i - 1];
            }
        }
    } else {
        cifre.append(tieni - cifre.size(), '0');
    }
    intero = cifre.substr(0, std::size_t(punto));
    frazione = cifre.substr(std::size_t(punto));
}

// A number too large or too small for a double ("-ddd.ddde+dd"): the
// infinity of its sign when its size is 1 or more, else a zero of its sign.
// A too large number must never read as 0, which would pass for a small one.
double fuoriScala(const std::string &numero)
{
    const bool negativo = !numero.empty() && numero.front() == '-';
    const std::size_t e = numero.find('e');
    const std::string mantissa = numero.substr(0, e);
    long long esponente = 0;
    if (e != std::string::npos) {
        std::size_t j = e + 1;
        const bool meno = j < numero.size() && numero[j] == '-';
        if (j < numero.size() && (numero[j] == '-' || numero[j] == '+'))
            ++j;
        for (; j < numero.size() && esponente < 1000000000; ++j)
            esponente = esponente * 10 + (numero[j] - '0');
        if (meno)
            esponente = -esponente;
    }
    // The power of ten of the first significant digit, plus one.
    const std::size_t punto = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t prima = mantissa.find_first_of("123456789");
    if (prima == std::string::npos)
        return negativo ? -0.0 : 0.0;
    const long long grandezza
        = prima < punto ? (long long)(punto - prima) : -(long long)(prima - punto - 1);
    const bool grande = grandezza + esponente > 0;
    const double v = grande ? HUGE_VAL : 0.0;
    return negativo ? -v : v;
}

} // namespace

namespace Vb {

QString format(double value, const QString &pattern)
{
    if (!std::isfinite(value) || pattern.isEmpty())
        return QString::number(value, 'g', 15);

    // "#" is an optional digit, "0" a digit always shown; the point is shown
    // whenever the pattern has one.
    const qsizetype posPunto = pattern.indexOf(u'.');
    const QString parteIntera = posPunto < 0 ? pattern : pattern.left(posPunto);
    const QString parteFrazione = posPunto < 0 ? QString() : pattern.mid(posPunto + 1);
    const int minimoIntere = int(parteIntera.count(u'0'));
    const int minimoDecimali = int(parteFrazione.count(u'0'));
    const int decimali = minimoDecimali + int(parteFrazione.count(u'#'));

    std::string intero, frazione;
    cifreArrotondate(std::fabs(value), decimali, intero, frazione);

    const std::size_t primaCifra = intero.find_first_not_of('0');
    intero.erase(0, primaCifra == std::string::npos ? intero.size() : primaCifra);
    if (int(intero.size()) < minimoIntere)
        intero.insert(0, std::size_t(minimoIntere) - intero.size(), '0');
    const bool zero = intero.find_first_not_of('0') == std::string::npos
                      && frazione.find_first_not_of('0') == std::string::npos;
    while (int(frazione.size()) > minimoDecimali && frazione.back() == '0')
        frazione.pop_back();

    std::string testo;
    if (value < 0 && !zero)
        testo += '-';
    testo += intero;
    if (posPunto >= 0)
        testo += '.' + frazione;
    return QString::fromLatin1(testo.c_str());
}

double val(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && blank(text[i]))
        ++i;

    if (i + 1 < n && text[i] == u'&') {
        const QChar tipo = text[i + 1].toUpper();
        const int base = tipo == u'H' ? 16 : tipo == u'O' ? 8 : 0;
        if (base == 0)
            return 0;
        quint64 v = 0;
        int quante = 0;
        for (i += 2; i < n && quante < 16; ++i, ++quante) {
            const int d = valoreCifra(text[i]);
            if (d >= base)
                break;
            v = v * quint64(base) + quint64(d);
        }
        // Up to 16 bits the value is a signed 16-bit integer, up to 32 bits a
        // signed 32-bit integer: "&HFFFF" is -1.
        if (v <= 0xFFFF)
            return qint16(quint16(v));
        if (v <= 0xFFFFFFFFull)
            return qint32(quint32(v));
        return double(v);
    }

    std::string numero;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            numero += '-';
        ++i;
    }
    bool cifre = false;
    for (; i < n && cifra(text[i]); ++i, cifre = true)
        numero += char(text[i].unicode());
    if (i < n && text[i] == u'.') {
        numero += '.';
        for (++i; i < n && cifra(text[i]); ++i, cifre = true)
            numero += char(text[i].unicode());
    }
    if (!cifre)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < n && QStringView(u"EeDd").contains(text[i])) {
        qsizetype j = i + 1;
        std::string esponente = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            esponente += char(text[j++].unicode());
        if (j < n && cifra(text[j])) {
            for (; j < n && cifra(text[j]); ++j)
                esponente += char(text[j].unicode());
            numero += esponente;
        }
    }
    double v = 0;
    const auto r = std::from_chars(numero.data(), numero.data() + numero.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        return fuoriScala(numero);
    if (r.ec != std::errc())
        return 0;
    return v;
}

bool blank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isNumeric(const QString &text)
{
    qsizetype i = 0, fine = text.size();
    while (i < fine && blank(text[i]))
        ++i;
    while (fine > i && blank(text[fine - 1]))
        --fine;
    const QStringView t = QStringView(text).sliced(i, fine - i);
    i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    bool cifre = false, punto = false;
    for (; i < t.size(); ++i) {
        if (cifra(t[i]))
            cifre = true;
        else if (t[i] == u'.' && !punto)
            punto = true;
        else
            return false;
    }
    return cifre;
}

double intFloor(double x)
{
    return std::floor(x);
}

} // namespace Vb

double LeggoNumero(const QString &testo)
{
    QString t = testo;
    const qsizetype virgola = t.indexOf(u',');
    if (virgola >= 0)
        t[virgola] = u'.';
    t.removeIf(Vb::blank);
    return Vb::val(t);
}
