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

// The write lock that a writer holds on its scratch file from its making to
// its rename: a lock of the open file itself (not of the process), so that
// another copy of the program, in this or another program folder sharing
// the folder, and the clean-up of this one, see it. 0 when taken, EAGAIN
// (or EACCES) when someone holds it, another error number when the file
// system takes no locks. The writer takes it for writing; the clean-up,
// which only reads the file, for reading, which a writer's lock keeps it from.
int Blocco(int fd, short tipo = F_WRLCK)
{
    struct flock l {};
    l.l_type = tipo;
    l.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0 ? 0 : errno;
}

bool Tenuto(int errore) { return errore == EAGAIN || errore == EACCES; }

// Writes all the bytes to `fd`: 0, or the system's error number.
int ScrivoTutto(int fd, QByteArrayView dati)
{
    const char *p = dati.data();
    qsizetype resto = dati.size();
    while (resto > 0) {
        const ssize_t n = ::write(fd, p, size_t(resto));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        resto -= n;
    }
    return 0;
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

// Removes the scratch file `nome` of the open folder `cartella` unless a
// writer holds it: it is opened (never through a link), its lock taken, and
// it goes only while still the file at that name. A file whose lock the file
// system cannot take is kept: whether it is being written cannot be told.
bool CancelloSeLibero(int cartella, const QByteArray &nome)
{
    const int fd = ::openat(cartella, nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat aperto {}, ora {};
    const bool libero = ::fstat(fd, &aperto) == 0 && S_ISREG(aperto.st_mode) && Blocco(fd, F_RDLCK) == 0
                        && ::fstatat(cartella, nome.constData(), &ora, AT_SYMLINK_NOFOLLOW) == 0
                        && ora.st_dev == aperto.st_dev && ora.st_ino == aperto.st_ino;
    // Removed while the lock is held, so that no writer takes the file meanwhile.
    const bool tolto = libero && ::unlinkat(cartella, nome.constData(), 0) == 0;
    ::close(fd);
    return tolto;
}

// The scratch files in the open folder `fd` (closed here), and down to
// `livelli` levels in the folders below it whose names are not hidden,
// reached through no link.
int CancelloProvvisori(int fd, int livelli)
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
        else if (livelli > 0 && S_ISDIR(st.st_mode) && !nome.startsWith('.'))
            cartelle << nome;
    }
    int cancellati = 0;
    for (const QByteArray &nome : std::as_const(provvisori))
        if (CancelloSeLibero(fd, nome))
            ++cancellati;
    for (const QByteArray &nome : std::as_const(cartelle)) {
        // O_NOFOLLOW: a folder swapped for a link meanwhile is not entered.
        const int sotto = ::openat(fd, nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sotto >= 0)
            cancellati += CancelloProvvisori(sotto, livelli - 1);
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
        // Held until the rename, so that no clean-up takes the file away
        // meanwhile. Between its making and the lock the clean-up may have
        // taken it (it then holds the lock, or the file is gone): another
        // name is made. A file system without locks gets the file unlocked.
        struct stat mio {};
        if (Tenuto(Blocco(fd)) || (::fstat(fd, &mio) == 0 && mio.st_nlink == 0)) {
            ::close(fd);
            continue;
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
    if (const int e = ScrivoTutto(m_fd, dati)) {
        annullo();
        return fallisco(Errore::Sistema, e);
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
        annullo();
        return fallisco(ostacolo != Errore::Nessuno ? ostacolo : Errore::Sistema, e);
    }
    // The lock goes with the scratch file's name, not before: the content
    // is on the disk (fsync), so the closing has nothing left to report.
    ::close(m_fd);
    m_fd = -1;
    m_provvisorio.clear();
    sincronizzoCartella(cartellaDi(m_file));
    return true;
}

void ScritturaIntera::annullo()
{
    // The scratch file goes while its lock is still held.
    if (!m_provvisorio.isEmpty()) {
        ::unlink(QFile::encodeName(m_provvisorio).constData());
        m_provvisorio.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

QString ScritturaIntera::testoErrore() const { return Testo(m_errore, m_codice, m_file); }

QString ScritturaIntera::Testo(Errore errore, int codice, const QString &file)
{
    const QString nome = QDir::toNativeSeparators(file);
    switch (errore) {
    case Errore::Nessuno:
        return {};
    case Errore::Collegamento:
        return QStringLiteral("%1 is a link: it is not written through").arg(nome);
    case Errore::NonFile:
        return QStringLiteral("%1 is not a file").arg(nome);
    case Errore::SolaLettura:
        return QStringLiteral("%1 is read-only: it is not written").arg(nome);
    case Errore::Sistema:
        break;
    }
    return QStringLiteral("%1 cannot be written: %2").arg(nome, QString::fromLocal8Bit(std::strerror(codice)));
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

int CancelloScrittureInterrotte(const QString &cartella, int livelli)
{
    const int fd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? 0 : CancelloProvvisori(fd, livelli);
}

ScritturaInCoda::ScritturaInCoda(const QString &file) : m_file(file) {}

ScritturaInCoda::~ScritturaInCoda() { chiudo(); }

bool ScritturaInCoda::fallisco(Errore e, int codice)
{
    chiudo();
    m_errore = e;
    m_codice = codice;
    return false;
}

bool ScritturaInCoda::apro(bool creo)
{
    chiudo();
    m_errore = Errore::Nessuno;
    m_codice = 0;
    m_creato = false;
    m_inizio = 0;
    const QByteArray nome = QFile::encodeName(m_file);
    if (nome.isEmpty())
        return fallisco(Errore::NonFile);
    // A name that changes between the look and the opening is looked at again.
    for (int prova = 0; prova < 100; ++prova) {
        struct stat st {};
        int codice = 0;
        if (const Errore e = Ostacolo(m_file, &st, &codice); e != Errore::Nessuno)
            return fallisco(e, codice);
        const bool nuovo = st.st_mode == 0;
        if (nuovo && !creo)
            return fallisco(Errore::Sistema, ENOENT);
        // O_NONBLOCK: something put at the name meanwhile that is not a file
        // (a pipe) does not keep the program waiting; it is refused below.
        const int flag = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (nuovo ? O_CREAT | O_EXCL : 0);
        const int fd = ::open(nome.constData(), flag, 0666);
        if (fd < 0) {
            if (errno == (nuovo ? EEXIST : ENOENT) || errno == ELOOP)
                continue;
            return fallisco(Errore::Sistema, errno);
        }
        m_fd = fd;
        struct stat aperto {};
        if (::fstat(fd, &aperto) != 0)
            return fallisco(Errore::Sistema, errno);
        if (!S_ISREG(aperto.st_mode))
            return fallisco(Errore::NonFile);
        if (!(aperto.st_mode & S_IWUSR))
            return fallisco(Errore::SolaLettura);
        ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
        m_creato = nuovo;
        m_inizio = aperto.st_size;
        return true;
    }
    // Still changing after so many looks: what stands there now decides.
    struct stat st {};
    int codice = 0;
    const Errore e = Ostacolo(m_file, &st, &codice);
    return fallisco(e != Errore::Nessuno ? e : Errore::Sistema, e != Errore::Nessuno ? codice : EAGAIN);
}

QByteArray ScritturaInCoda::coda(int quanti) const
{
    if (m_fd < 0 || quanti <= 0)
        return {};
    // Read through a name of its own, checked to be the very file being written.
    const int fd = ::open(QFile::encodeName(m_file).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray r;
    struct stat letto {}, scritto {};
    if (::fstat(fd, &letto) == 0 && ::fstat(m_fd, &scritto) == 0 && letto.st_dev == scritto.st_dev
        && letto.st_ino == scritto.st_ino) {
        const qint64 da = std::max<qint64>(0, m_inizio - quanti);
        r.resize(qsizetype(m_inizio - da));
        const ssize_t n = ::pread(fd, r.data(), size_t(r.size()), off_t(da));
        r.resize(n < 0 ? 0 : qsizetype(n));
    }
    ::close(fd);
    return r;
}

bool ScritturaInCoda::scrivo(QByteArrayView dati)
{
    if (m_fd < 0)
        return m_errore != Errore::Nessuno ? false : fallisco(Errore::Sistema, EBADF);
    if (const int e = ScrivoTutto(m_fd, dati)) {
        m_errore = Errore::Sistema;
        m_codice = e;
        return false;
    }
    return true;
}

void ScritturaInCoda::ripristino()
{
    if (m_fd < 0)
        return;
    struct stat aperto {}, ora {};
    const bool stesso = ::fstat(m_fd, &aperto) == 0
                        && ::lstat(QFile::encodeName(m_file).constData(), &ora) == 0
                        && ora.st_dev == aperto.st_dev && ora.st_ino == aperto.st_ino;
    if (m_creato && stesso)
        ::unlink(QFile::encodeName(m_file).constData());
    else if (!m_creato && aperto.st_size > m_inizio)
        ::ftruncate(m_fd, off_t(m_inizio));
}

void ScritturaInCoda::chiudo()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool ScritturaInCoda::Tolgo(const QString &file, QString *errore)
{
    struct stat st {};
    int codice = 0;
    Errore e = Ostacolo(file, &st, &codice);
    if (e == Errore::Nessuno && st.st_mode && ::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT) {
        e = Errore::Sistema;
        codice = errno;
    }
    if (e != Errore::Nessuno && errore)
        *errore = ScritturaIntera::Testo(e, codice, file);
    return e == Errore::Nessuno;
}
