#include "platform/ScritturaIntera.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kMarca = QStringLiteral(".vorntellan-nuovo-");
constexpr int kCoda = 8;

bool alfanumerico(QChar c)
{
    return c.unicode() < 128 && (c.isDigit() || c.isLetter());
}

QString coda()
{
    static const char cifre[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString r;
    for (int i = 0; i < kCoda; ++i)
        r += QLatin1Char(cifre[QRandomGenerator::global()->bounded(int(sizeof cifre) - 1)]);
    return r;
}

QString cartellaDi(const QString &file)
{
    const qsizetype barra = file.lastIndexOf(u'/');
    return barra < 0 ? QStringLiteral(".") : barra == 0 ? QStringLiteral("/") : file.left(barra);
}

QString nomeDi(const QString &file) { return file.mid(file.lastIndexOf(u'/') + 1); }

// The scratch name of a file up to its random part: "." + name + marca, the
// name shortened from its end (whole characters) so that the scratch name
// stays within the longest name a folder entry can have.
QString testaProvvisorio(const QString &nome)
{
    constexpr qsizetype massimo = 255; // NAME_MAX, in the bytes of the file system's encoding
    QString testa = nome;
    while (!testa.isEmpty() && QFile::encodeName(u'.' + testa + kMarca).size() + kCoda > massimo)
        testa.chop(testa.size() >= 2 && testa.back().isLowSurrogate() ? 2 : 1);
    return u'.' + testa + kMarca;
}

// The folder's own entry flushed, so that a rename in it outlives a power cut.
void sincronizzoCartella(const QString &cartella)
{
    const int fd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// What stands at `file` and keeps it from being replaced: a link, something
// that is not a plain file, a read-only file, or a system error (its number
// in *codice). Nessuno when nothing does; *st then holds the file's status,
// all zero when there is no file.
ScritturaIntera::Errore Ostacolo(const QString &file, struct stat *st, int *codice)
{
    using E = ScritturaIntera::Errore;
    *st = {};
    *codice = 0;
    if (::lstat(QFile::encodeName(file).constData(), st) != 0) {
        const int e = errno;
        *st = {};
        if (e == ENOENT)
            return E::Nessuno;
        *codice = e;
        return E::Sistema;
    }
    if (S_ISLNK(st->st_mode))
        return E::Collegamento;
    if (!S_ISREG(st->st_mode))
        return E::NonFile;
    // The owner's write bit, not access(): it holds for root too.
    if (!(st->st_mode & S_IWUSR))
        return E::SolaLettura;
    return E::Nessuno;
}

// The scratch files in the open folder `fd` (closed here), and with
// `sottocartelle` in the folders below it, reached through no link.
int CancelloProvvisori(int fd, bool sottocartelle)
{
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return 0;
    }
    QList<QByteArray> provvisori, cartelle;
    while (const dirent *v = ::readdir(d)) {
        const QByteArray nome(v->d_name);
        struct stat st {};
        if (nome == "." || nome == ".." || ::fstatat(fd, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode) && ScritturaIntera::Provvisorio(QFile::decodeName(nome)))
            provvisori << nome;
        else if (sottocartelle && S_ISDIR(st.st_mode))
            cartelle << nome;
    }
    int cancellati = 0;
    for (const QByteArray &nome : std::as_const(provvisori))
        if (::unlinkat(fd, nome.constData(), 0) == 0)
            ++cancellati;
    for (const QByteArray &nome : std::as_const(cartelle)) {
        // O_NOFOLLOW: a folder swapped for a link meanwhile is not entered.
        const int sotto = ::openat(fd, nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sotto >= 0)
            cancellati += CancelloProvvisori(sotto, true);
    }
    ::closedir(d);
    return cancellati;
}

} // namespace

ScritturaIntera::ScritturaIntera(const QString &file) : m_file(file) {}

ScritturaIntera::~ScritturaIntera() { annullo(); }

bool ScritturaIntera::fallisco(Errore e, int codice)
{
    m_errore = e;
    m_codice = codice;
    return false;
}

bool ScritturaIntera::apro()
{
    annullo();
    m_errore = Errore::Nessuno;
    m_codice = 0;
    const QString nome = nomeDi(m_file);
    if (nome.isEmpty() || nome == u'.' || nome == QLatin1String(".."))
        return fallisco(Errore::NonFile);
    struct stat st {};
    int codice = 0;
    if (const Errore e = Ostacolo(m_file, &st, &codice); e != Errore::Nessuno)
        return fallisco(e, codice);
    const mode_t modo = st.st_mode ? st.st_mode & 07777 : 0666;
    const QString cartella = cartellaDi(m_file);
    for (int prova = 0; prova < 100; ++prova) {
        const QString provvisorio = cartella + u'/' + testaProvvisorio(nome) + coda();
        const int fd = ::open(QFile::encodeName(provvisorio).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fallisco(Errore::Sistema, errno);
        }
        // The old file's permissions whatever the umask (a new file's follow it).
        if (st.st_mode)
            ::fchmod(fd, modo);
        m_fd = fd;
        m_provvisorio = provvisorio;
        return true;
    }
    return fallisco(Errore::Sistema, EEXIST);
}

bool ScritturaIntera::scrivo(QByteArrayView dati)
{
    if (m_fd < 0)
        return m_errore != Errore::Nessuno ? false : fallisco(Errore::Sistema, EBADF);
    const char *p = dati.data();
    qsizetype resto = dati.size();
    while (resto > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(resto));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : EIO;
            annullo();
            return fallisco(Errore::Sistema, e);
        }
        p += n;
        resto -= n;
    }
    return true;
}

bool ScritturaIntera::confermo()
{
    if (m_fd < 0)
        return m_errore != Errore::Nessuno ? false : fallisco(Errore::Sistema, EBADF);
    int e = 0;
    if (::fsync(m_fd) != 0)
        e = errno;
    if (::close(m_fd) != 0 && !e)
        e = errno;
    m_fd = -1;
    // What stands at the name again, just before it is replaced.
    Errore ostacolo = Errore::Nessuno;
    if (!e) {
        struct stat st {};
        ostacolo = Ostacolo(m_file, &st, &e);
    }
    if (!e && ostacolo == Errore::Nessuno
        && ::rename(QFile::encodeName(m_provvisorio).constData(), QFile::encodeName(m_file).constData()) != 0)
        e = errno;
    if (e || ostacolo != Errore::Nessuno) {
        ::unlink(QFile::encodeName(m_provvisorio).constData());
        m_provvisorio.clear();
        return fallisco(ostacolo != Errore::Nessuno ? ostacolo : Errore::Sistema, e);
    }
    m_provvisorio.clear();
    sincronizzoCartella(cartellaDi(m_file));
    return true;
}

void ScritturaIntera::annullo()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_provvisorio.isEmpty()) {
        ::unlink(QFile::encodeName(m_provvisorio).constData());
        m_provvisorio.clear();
    }
}

QString ScritturaIntera::testoErrore() const
{
    switch (m_errore) {
    case Errore::Nessuno:
        return {};
    case Errore::Collegamento:
        return QStringLiteral("%1 is a link: it is not written through").arg(QDir::toNativeSeparators(m_file));
    case Errore::NonFile:
        return QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(m_file));
    case Errore::SolaLettura:
        return QStringLiteral("%1 is read-only: it is not replaced").arg(QDir::toNativeSeparators(m_file));
    case Errore::Sistema:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(m_codice));
}

bool ScritturaIntera::Provvisorio(const QString &voce)
{
    // "." and at least one character of the name before the mark.
    const qsizetype marca = voce.size() - kCoda - kMarca.size();
    if (marca < 2 || voce.front() != u'.' || QStringView(voce).sliced(marca, kMarca.size()) != kMarca)
        return false;
    const QStringView c = QStringView(voce).sliced(voce.size() - kCoda);
    return std::all_of(c.begin(), c.end(), alfanumerico);
}

bool ScritturaIntera::Provvisorio(const QString &voce, const QString &nomeFile)
{
    const QString testa = testaProvvisorio(nomeFile);
    return !nomeFile.isEmpty() && voce.size() == testa.size() + kCoda && voce.startsWith(testa) && Provvisorio(voce);
}

bool ScritturaIntera::SolaLettura(const QString &file)
{
    struct stat st {};
    int codice = 0;
    return Ostacolo(file, &st, &codice) == Errore::SolaLettura;
}

bool ScrivoIntero(const QString &file, QByteArrayView dati, QString *errore)
{
    ScritturaIntera s(file);
    if (s.apro() && s.scrivo(dati) && s.confermo())
        return true;
    if (errore)
        *errore = s.testoErrore();
    return false;
}

int CancelloScrittureInterrotte(const QString &cartella, bool sottocartelle)
{
    const int fd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? 0 : CancelloProvvisori(fd, sottocartelle);
}
