#include "Proprieta.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Proprieta {

namespace {
Gestore &gestore()
{
    static Gestore g;
    return g;
}
}

std::vector<Bersaglio> &bersagli()
{
    static std::vector<Bersaglio> tutti;
    return tutti;
}

const Bersaglio *bersaglio(const QString &nome)
{
    for (const Bersaglio &b : bersagli())
        if (nome == QLatin1String(b.nome))
            return &b;
    return nullptr;
}

void impostaGestore(Gestore g)
{
    gestore() = std::move(g);
}

void fallito(const char *file, int riga, const char *condizione, const QString &dettaglio)
{
    const QString messaggio = QStringLiteral("%1:%2: %3 does not hold: %4")
                                  .arg(QString::fromLocal8Bit(file))
                                  .arg(riga)
                                  .arg(QLatin1String(condizione), dettaglio);
    if (gestore())
        gestore()(messaggio);
    std::fprintf(stderr, "%s\n", messaggio.toLocal8Bit().constData());
    std::abort();
}

double Lettore::reale()
{
    const QByteArray b = bytes(8);
    double v = 0;
    std::memcpy(&v, b.constData(), sizeof v);
    return v;
}

QByteArray Lettore::bytes(std::size_t quanti)
{
    QByteArray b(qsizetype(quanti), '\0');
    for (std::size_t i = 0; i < quanti && !fine(); ++i)
        b[qsizetype(i)] = char(m_d[m_pos++]);
    return b;
}

QString esa(const QByteArray &b)
{
    return QString::fromLatin1(b.left(200).toHex(' ')) + (b.size() > 200 ? QStringLiteral(" ...") : QString());
}

QByteArray leggoFile(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace Proprieta
