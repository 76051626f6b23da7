/*
 * Holds the registry of fuzz targets, the failure handler and the program's private temporary
 * folder. preparoBersagli makes that folder once, points TMPDIR at it, registers its removal at
 * exit, and then runs each target's prepare. fallito builds the message and passes it to the
 * handler if one is set; if the handler returns, it prints the message, removes the folder and
 * aborts. Lettore hands out input bytes and fills with zeros past the end.
 */
#include "Proprieta.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Proprieta {

namespace {
Gestore &gestore()
{
    static Gestore g;
    return g;
}

// The program's own temporary folder; empty until made.
QString &temporanei()
{
    static QString c;
    return c;
}

// Removes it with everything in it (read-only folders too); a link in it is
// removed, never followed.
void tolgoTemporanei()
{
    // Emptying the stored path first makes any later call a no-op, e.g. the atexit run after a
    // failed check has already removed the folder.
    const QString c = std::exchange(temporanei(), QString());
    if (c.isEmpty())
        return;
    QDirIterator it(c, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo d(it.next());
        // The owner's rights are restored on every subfolder so removeRecursively can empty
        // read-only ones; links are skipped so nothing outside the folder is touched.
        if (!d.isSymLink())
            QFile::setPermissions(d.filePath(), d.permissions() | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QDir(c).removeRecursively();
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

void preparoBersagli()
{
    if (temporanei().isEmpty()) {
        QTemporaryDir cartella(QDir::tempPath() + QStringLiteral("/vorntellan-fuzz-XXXXXX"));
        if (cartella.isValid()) {
            // The QTemporaryDir object ends with this block, so removal is left to
            // tolgoTemporanei.
            cartella.setAutoRemove(false);
            temporanei() = cartella.path();
            // Every temporary folder made from now on is made in it.
            qputenv("TMPDIR", QFile::encodeName(cartella.path()));
            std::atexit(tolgoTemporanei);
        }
    }
    for (const Bersaglio &b : bersagli())
        if (b.prepara)
            b.prepara();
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
    // The fuzzer keeps the input; the folders it made go.
    tolgoTemporanei();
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
    // The result is always `quanti` long: with 3 bytes left, bytes(5) gives those 3 and then two
    // zeros.
    for (std::size_t i = 0; i < quanti && !fine(); ++i)
        b[qsizetype(i)] = char(m_d[m_pos++]);
    return b;
}

QString esa(const QByteArray &b)
{
    // Only the first 200 bytes are shown, with " ..." added when there are more.
    return QString::fromLatin1(b.left(200).toHex(' ')) + (b.size() > 200 ? QStringLiteral(" ...") : QString());
}

QByteArray leggoFile(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace Proprieta
