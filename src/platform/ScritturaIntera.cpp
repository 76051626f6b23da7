#include "platform/ScritturaIntera.h"
#include "platform/Cammino.h"
#include "platform/ChiamateFile.h"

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

// Each file call through the failure point of the tests.
namespace Sistema = Cammino::Sistema;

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
    return Sistema::blocco(fd, F_OFD_SETLK, &l) == 0 ? 0 : errno;
}

bool Tenuto(int errore) { return errore == EAGAIN || errore == EACCES; }

// What stands at the name `nome` of the folder `c` and keeps it from being
// replaced: a link, something that is not a plain file, a read-only file, or
// a system error. Nessuno when nothing does; *st then holds the file's
// status, all zero when there is no file.
Cammino::Esito Ostacolo(const Cammino::Cartella &c, const QString &nome, struct stat *st)
{
    using R = Cammino::Rifiuto;
    Cammino::Esito e;
    e.voce = c.voce(nome);
    *st = {};
    if (!c.stato(nome, st)) {
        const int errore = errno;
        *st = {};
        if (errore != ENOENT) {
            e.rifiuto = R::Sistema;
            e.codice = errore;
        }
        return e;
    }
    if (S_ISLNK(st->st_mode))
        e.rifiuto = R::Collegamento;
    else if (!S_ISREG(st->st_mode))
        e.rifiuto = R::NonFile;
    // The owner's write bit, not access(): it holds for root too.
    else if (!(st->st_mode & S_IWUSR))
        e.rifiuto = R::SolaLettura;
    return e;
}

// Removes the scratch file `nome` of the open folder `cartella` unless a
// writer holds it: it is opened (never through a link), its lock taken, and
// it goes only while still the file at that name. A file whose lock the file
// system cannot take is kept: whether it is being written cannot be told.
// A folder of the way that is not there: the file cannot be written, and
// that is said of the file itself (the system's own words for it).
Cammino::Esito Mancante(Cammino::Esito e, const QString &file)
{
    if (e.rifiuto == Cammino::Rifiuto::Manca) {
        e.rifiuto = Cammino::Rifiuto::Sistema;
        e.codice = ENOENT;
        e.voce = file;
    }
    return e;
}

bool CancelloSeLibero(int cartella, const QByteArray &nome)
{
    const int fd = Sistema::openat(cartella, nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat aperto {}, ora {};
    const bool libero = Sistema::fstat(fd, &aperto) == 0 && S_ISREG(aperto.st_mode) && Blocco(fd, F_RDLCK) == 0
                        && Sistema::fstatat(cartella, nome.constData(), &ora, AT_SYMLINK_NOFOLLOW) == 0
                        && ora.st_dev == aperto.st_dev && ora.st_ino == aperto.st_ino;
    // Removed while the lock is held, so that no writer takes the file meanwhile.
    const bool tolto = libero && Sistema::unlinkat(cartella, nome.constData(), 0) == 0;
    ::close(fd);
    return tolto;
}

// The scratch files in the open folder `fd` (closed here), and down to
// `livelli` levels in the folders below it whose names are not hidden,
// reached through no link.
// With `elenco`, nothing goes: each scratch file is added to it, as
// `percorso`/<its name>.
int CancelloProvvisori(int fd, int livelli, QStringList *elenco = nullptr, const QString &percorso = {})
{
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return 0;
    }
    QList<QByteArray> provvisori, cartelle;
    while (const dirent *v = Sistema::readdir(d)) {
        const QByteArray nome(v->d_name);
        struct stat st {};
        if (nome == "." || nome == ".." || Sistema::fstatat(fd, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode) && ScritturaIntera::Provvisorio(QFile::decodeName(nome)))
            provvisori << nome;
        else if (livelli > 0 && S_ISDIR(st.st_mode) && !nome.startsWith('.'))
            cartelle << nome;
    }
    int cancellati = 0;
    for (const QByteArray &nome : std::as_const(provvisori)) {
        if (elenco)
            *elenco << percorso + u'/' + QFile::decodeName(nome);
        else if (CancelloSeLibero(fd, nome))
            ++cancellati;
    }
    for (const QByteArray &nome : std::as_const(cartelle)) {
        // O_NOFOLLOW: a folder swapped for a link meanwhile is not entered.
        const int sotto = Sistema::openat(fd, nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sotto >= 0)
            cancellati += CancelloProvvisori(sotto, livelli - 1, elenco, percorso + u'/' + QFile::decodeName(nome));
    }
    ::closedir(d);
    return cancellati;
}

// A writer's refusal, as a write: it names the entry refused, else the file written.
Cammino::Esito ComeScrittura(Cammino::Esito e, const QString &file)
{
    if (e.voce.isEmpty())
        e.voce = file;
    e.atto = Cammino::Atto::Scrittura;
    return e;
}

// A writer's own refusal of `nome` in its folder (of the file, when no folder is open).
Cammino::Esito RifiutoDi(const Cammino::Cartella &cartella, const QString &nome, const QString &file,
                         Cammino::Rifiuto rifiuto, int codice)
{
    Cammino::Esito esito;
    esito.rifiuto = rifiuto;
    esito.codice = codice;
    esito.voce = cartella.valida() ? cartella.voce(nome) : file;
    return esito;
}

} // namespace

mode_t MascheraProcesso()
{
    static const mode_t maschera = [] {
        const QByteArray stato = Cammino::Leggo(QStringLiteral("/proc/self/status"), nullptr, 1 << 16, true);
        for (const QByteArray &riga : stato.split('\n'))
            if (riga.startsWith("Umask:")) {
                bool ok = false;
                const uint m = riga.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(m & 0777);
            }
        return mode_t(022);
    }();
    return maschera;
}

int ScrivoTutto(int fd, QByteArrayView dati)
{
    const char *p = dati.data();
    qsizetype resto = dati.size();
    while (resto > 0) {
        const ssize_t n = Sistema::write(fd, p, size_t(resto));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        resto -= n;
    }
    return 0;
}

bool RilettoUguale(int fd, QByteArrayView attesi, int *errore)
{
    QByteArray letti(attesi.size() + 1, Qt::Uninitialized);
    qsizetype n = 0;
    while (n < letti.size()) {
        const ssize_t r = Sistema::pread(fd, letti.data() + n, size_t(letti.size() - n), off_t(n));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            if (errore)
                *errore = errno;
            return false;
        }
        n += r;
        // A plain file reads short only at its end.
        if (r == 0 || n < letti.size())
            break;
    }
    return n == attesi.size() && QByteArrayView(letti.constData(), n) == attesi;
}

ScritturaIntera::ScritturaIntera(const QString &file) : m_file(file) {}

ScritturaIntera::ScritturaIntera(const Cammino::Cartella &cartella, const QString &nome)
    : m_file(cartella.voce(nome)), m_nome(nome), m_cartella(cartella.copia()), m_cartellaData(true)
{
}

ScritturaIntera::~ScritturaIntera() { annullo(); }

bool ScritturaIntera::fallisco(const Cammino::Esito &e)
{
    m_esito = ComeScrittura(e, m_file);
    return false;
}

bool ScritturaIntera::fallisco(Errore e, int codice)
{
    return fallisco(RifiutoDi(m_cartella, m_nome, m_file, e, codice));
}

bool ScritturaIntera::preparoApertura(mode_t *modo)
{
    annullo();
    m_esito = {};
    Cammino::Esito e;
    // A folder given by the caller stays; otherwise the walk reaches it.
    if (!m_cartellaData)
        m_cartella = Cammino::AproCartellaDi(m_file, &m_nome, &e);
    if (!m_cartella.valida())
        return fallisco(Mancante(e, m_file));
    if (m_nome.isEmpty() || m_nome == u'.' || m_nome == QLatin1String(".."))
        return fallisco(Errore::NonFile);
    struct stat st {};
    if (const Cammino::Esito o = Ostacolo(m_cartella, m_nome, &st); !o.ok())
        return fallisco(o);
    *modo = st.st_mode ? st.st_mode & 07777 : 0666 & ~MascheraProcesso();
    m_modo = *modo;
    m_vecchio = st.st_mode != 0;
    return true;
}

bool ScritturaIntera::aproDa(const Cammino::Cartella &da, const QString &nome)
{
    mode_t modo = 0;
    if (!preparoApertura(&modo))
        return false;
    if (!da.valida())
        return false;
    struct stat suo {};
    // Opened for writing (its write lock needs it): a read-only copy is copied instead.
    Cammino::Esito e;
    const int fd = da.apro(nome, O_RDWR, &e, 0666, false, &suo);
    if (fd < 0)
        return false;
    // Only a file with no other name, and nobody else's writing (one on
    // another file system cannot be moved: the rename says so). Locked
    // before it takes the scratch name, so that no clean-up takes it there.
    if (suo.st_nlink != 1 || Blocco(fd) != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray da8 = QFile::encodeName(nome);
    for (int prova = 0; prova < 100; ++prova) {
        const QString provvisorio = testaProvvisorio(m_nome) + coda();
        const QByteArray a8 = QFile::encodeName(provvisorio);
        Cammino::Passo(m_cartella.voce(provvisorio));
        // Onto a name nothing stands at: the move replaces nothing.
        if (Sistema::renameat2(da.fd(), da8.constData(), m_cartella.fd(), a8.constData(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                continue;
            ::close(fd);
            return false;
        }
        m_fd = fd;
        m_provvisorio = provvisorio;
        // What was moved is the file opened (not another one put at its
        // name meanwhile): otherwise it goes, and nothing is taken.
        struct stat ora {};
        if (Sistema::fstatat(m_cartella.fd(), a8.constData(), &ora, AT_SYMLINK_NOFOLLOW) != 0 || ora.st_dev != suo.st_dev
            || ora.st_ino != suo.st_ino) {
            annullo();
            return fallisco(Errore::Sistema, ESTALE);
        }
        if ((suo.st_mode & 07777) != modo)
            ::fchmod(fd, modo);
        return true;
    }
    ::close(fd);
    return false;
}

bool ScritturaIntera::apro()
{
    mode_t modo = 0;
    if (!preparoApertura(&modo))
        return false;
    Cammino::Esito e;
    for (int prova = 0; prova < 100; ++prova) {
        const QString provvisorio = testaProvvisorio(m_nome) + coda();
        const int fd = m_cartella.apro(provvisorio, O_RDWR | O_CREAT | O_EXCL, &e, modo);
        if (fd < 0) {
            if (e.rifiuto == Errore::Sistema && e.codice == EEXIST)
                continue;
            return fallisco(e);
        }
        // Held until the rename, so that no clean-up takes the file away
        // meanwhile. Between its making and the lock the clean-up may have
        // taken it (it then holds the lock, or the file is gone): another
        // name is made. A file system without locks gets the file unlocked.
        struct stat mio {};
        if (Tenuto(Blocco(fd)) || (Sistema::fstat(fd, &mio) == 0 && mio.st_nlink == 0)) {
            ::close(fd);
            continue;
        }
        // The old file's permissions whatever the umask (a new file's follow it).
        if (m_vecchio)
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
        return m_esito.rifiuto != Errore::Nessuno ? false : fallisco(Errore::Sistema, EBADF);
    if (const int e = ScrivoTutto(m_fd, dati)) {
        annullo();
        return fallisco(Errore::Sistema, e);
    }
    return true;
}

bool ScritturaIntera::rileggo(QByteArrayView attesi)
{
    if (m_fd < 0)
        return false;
    int errore = 0;
    if (RilettoUguale(m_fd, attesi, &errore))
        return true;
    return errore ? fallisco(Errore::Sistema, errore) : false;
}

bool ScritturaIntera::imito(const struct stat &st)
{
    if (m_fd < 0)
        return false;
    const struct timespec tempi[2] = {st.st_atim, st.st_mtim};
    return ::fchmod(m_fd, st.st_mode & 07777) == 0 && ::futimens(m_fd, tempi) == 0;
}

bool ScritturaIntera::scarico()
{
    if (m_fd < 0)
        return m_esito.rifiuto != Errore::Nessuno ? false : fallisco(Errore::Sistema, EBADF);
    // In a batch the content reaches the disk with the batch's flush.
    if (LottoScritture *lotto = LottoScritture::Attivo()) {
        lotto->annoto(m_cartella.fd());
        return true;
    }
    if (Sistema::fsync(m_fd) != 0) {
        const int e = errno;
        annullo();
        return fallisco(Errore::Sistema, e);
    }
    return true;
}

bool ScritturaIntera::preparo()
{
    // The scratch file's name too reaches the disk: a note may name it.
    if (!scarico())
        return false;
    if (!LottoScritture::Attivo())
        m_cartella.sincronizzo();
    return true;
}

bool ScritturaIntera::confermo()
{
    // The content on the disk before the rename; the folder once the rename
    // is made (a kill before it leaves the old file, whatever the scratch
    // file's name became).
    if (!scarico())
        return false;
    // What stands at the name again, just before it is replaced (a link,
    // something not a plain file, a read-only file), in the folder opened at
    // the start (never reached again by name).
    const Cammino::Esito e = m_cartella.rinomino(m_provvisorio, m_cartella, m_nome, false, true);
    if (!e.ok()) {
        annullo();
        return fallisco(e);
    }
    // The lock goes with the scratch file's name, not before: the content
    // is on the disk (fsync), so the closing has nothing left to report.
    ::close(m_fd);
    m_fd = -1;
    m_provvisorio.clear();
    if (!LottoScritture::Attivo())
        m_cartella.sincronizzo();
    return true;
}

QString ScritturaIntera::lascio()
{
    const QString nome = std::exchange(m_provvisorio, QString());
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    return nome;
}

void ScritturaIntera::annullo()
{
    // The scratch file goes while its lock is still held.
    if (!m_provvisorio.isEmpty()) {
        if (m_cartella.valida())
            Sistema::unlinkat(m_cartella.fd(), QFile::encodeName(m_provvisorio).constData(), 0);
        m_provvisorio.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

QString ScritturaIntera::testoErrore() const { return m_esito.testo(); }

QString ScritturaIntera::Testo(Errore errore, int codice, const QString &file)
{
    Cammino::Esito e;
    e.rifiuto = errore;
    e.codice = codice;
    e.voce = file;
    return e.testo();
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
    return Cammino::Stato(file, &st) && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

namespace {
thread_local LottoScritture *g_lotto = nullptr;
} // namespace

LottoScritture::LottoScritture(Modo modo) : m_modo(modo), m_prima(g_lotto) { g_lotto = this; }

LottoScritture::~LottoScritture()
{
    scarico();
    g_lotto = m_prima;
}

LottoScritture *LottoScritture::Attivo() { return g_lotto; }

void LottoScritture::annoto(int cartella)
{
    struct stat st {};
    if (m_modo == Modo::SenzaScarico || cartella < 0 || Sistema::fstat(cartella, &st) != 0)
        return;
    for (const auto &[dispositivo, fd] : std::as_const(m_daScaricare))
        if (dispositivo == st.st_dev)
            return;
    const int copia = ::fcntl(cartella, F_DUPFD_CLOEXEC, 0);
    if (copia >= 0)
        m_daScaricare.append({st.st_dev, copia});
}

bool LottoScritture::scarico()
{
    // One flush of each file system: the files' contents and the folders' entries.
    bool ok = true;
    for (const auto &[dispositivo, fd] : std::as_const(m_daScaricare)) {
        ok = Sistema::syncfs(fd) == 0 && ok;
        ::close(fd);
    }
    m_daScaricare.clear();
    return ok;
}

namespace {
bool ScrivoTutta(ScritturaIntera &s, QByteArrayView dati, QString *errore)
{
    if (s.apro() && s.scrivo(dati) && s.confermo())
        return true;
    if (errore)
        *errore = s.testoErrore();
    return false;
}
} // namespace

bool ScrivoIntero(const QString &file, QByteArrayView dati, QString *errore)
{
    ScritturaIntera s(file);
    return ScrivoTutta(s, dati, errore);
}

bool ScrivoIntero(const Cammino::Cartella &cartella, const QString &nome, QByteArrayView dati, QString *errore)
{
    ScritturaIntera s(cartella, nome);
    return ScrivoTutta(s, dati, errore);
}

namespace {
// The folder `cartella` on a descriptor of its own (not a copy sharing the
// listing place of a folder the walk keeps open), or -1.
int CartellaDaElencare(const QString &cartella)
{
    Cammino::Esito e;
    const Cammino::Cartella c = Cammino::AproCartella(cartella, &e);
    return c.valida() ? Sistema::openat(c.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
}
} // namespace

int CancelloScrittureInterrotte(const QString &cartella, int livelli)
{
    const int fd = CartellaDaElencare(cartella);
    return fd < 0 ? 0 : CancelloProvvisori(fd, livelli);
}

QStringList ScrittureInterrotte(const QString &cartella, int livelli)
{
    const int fd = CartellaDaElencare(cartella);
    QStringList elenco;
    if (fd >= 0)
        CancelloProvvisori(fd, livelli, &elenco, cartella);
    elenco.sort();
    return elenco;
}

ScritturaInCoda::ScritturaInCoda(const QString &file) : m_file(file) {}

ScritturaInCoda::~ScritturaInCoda() { chiudo(); }

bool ScritturaInCoda::fallisco(const Cammino::Esito &e)
{
    chiudo();
    m_esito = ComeScrittura(e, m_file);
    return false;
}

bool ScritturaInCoda::fallisco(Errore e, int codice)
{
    return fallisco(RifiutoDi(m_cartella, m_nome, m_file, e, codice));
}

namespace {
// Whether the walk opens the folder by its path, links and all (a top of
// the program's folders, or a folder outside the program folder).
bool Cima(const QString &cartella)
{
    const QString radice = Cammino::Radice();
    if (radice.isEmpty() || cartella == radice || !cartella.startsWith(radice + u'/'))
        return true;
    const QString sotto = cartella.mid(radice.size() + 1);
    return Cammino::CimeCollegabili().contains(sotto);
}
} // namespace

bool ScritturaInCoda::apro(bool creo)
{
    chiudo();
    m_esito = {};
    m_creato = false;
    m_inizio = 0;
    Cammino::Esito e;
    m_cartella = Cammino::AproCartellaDi(m_file, &m_nome, &e);
    if (!m_cartella.valida())
        return fallisco(Mancante(e, m_file));
    // A folder below a top is looked for at its path before each addition
    // (tengo); a top is the folder its path leads to, links and all.
    struct stat cartella {};
    m_guardoCartella = !Cima(m_cartella.percorso());
    if (m_guardoCartella && Sistema::fstat(m_cartella.fd(), &cartella) != 0)
        return fallisco(Errore::Sistema, errno);
    m_dispositivoCartella = cartella.st_dev;
    m_numeroCartella = cartella.st_ino;
    // A name that changes between the two opens is looked at again. A file
    // with another name elsewhere (a hard link) is refused: what is added
    // would reach that file too.
    for (int prova = 0; prova < 100; ++prova) {
        int fd = m_cartella.apro(m_nome, O_WRONLY | O_APPEND, &e, 0666, true);
        bool nuovo = false;
        if (fd < 0 && e.rifiuto == Errore::Manca) {
            if (!creo)
                return fallisco(Errore::Sistema, ENOENT);
            fd = m_cartella.apro(m_nome, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, &e, 0666, true);
            if (fd < 0 && e.rifiuto == Errore::Sistema && e.codice == EEXIST)
                continue;
            nuovo = true;
        }
        if (fd < 0)
            return fallisco(e);
        struct stat aperto {};
        if (Sistema::fstat(fd, &aperto) != 0) {
            const int errore = errno;
            ::close(fd);
            return fallisco(Errore::Sistema, errore);
        }
        m_fd = fd;
        m_creato = nuovo;
        m_nuovaApertura = true;
        m_inizio = aperto.st_size;
        m_dispositivo = aperto.st_dev;
        m_numero = aperto.st_ino;
        return true;
    }
    return fallisco(Errore::Sistema, EAGAIN);
}

bool ScritturaInCoda::tengo(bool creo)
{
    // One look at the folder's path (below a top): the folder held open
    // since apro() is still the one there (one renamed or moved meanwhile is
    // not followed; the file at the name is written, as the name says:
    // anything else there, a link too, sends the file back to apro()'s
    // walk); and one at the name, relative to the folder: the file is still
    // the one open, and still one the program writes.
    struct stat cartella {}, ora {};
    const auto alSuoPosto = [&] {
        return !m_guardoCartella
               || (Sistema::fstatat(AT_FDCWD, QFile::encodeName(m_cartella.percorso()).constData(), &cartella,
                             AT_SYMLINK_NOFOLLOW) == 0
                   && cartella.st_dev == m_dispositivoCartella && cartella.st_ino == m_numeroCartella);
    };
    if (m_fd >= 0 && m_esito.ok() && alSuoPosto()
        && m_cartella.stato(m_nome, &ora) && S_ISREG(ora.st_mode)
        && ora.st_dev == m_dispositivo && ora.st_ino == m_numero && ora.st_nlink == 1 && (ora.st_mode & S_IWUSR)) {
        m_creato = m_nuovaApertura = false;
        m_inizio = ora.st_size;
        return true;
    }
    return apro(creo);
}

QByteArray ScritturaInCoda::coda(int quanti) const
{
    if (m_fd < 0 || quanti <= 0)
        return {};
    // Read through a descriptor of its own, checked to be the very file being written.
    Cammino::Esito e;
    const int fd = m_cartella.apro(m_nome, O_RDONLY, &e);
    if (fd < 0)
        return {};
    QByteArray r;
    struct stat letto {}, scritto {};
    if (Sistema::fstat(fd, &letto) == 0 && Sistema::fstat(m_fd, &scritto) == 0 && letto.st_dev == scritto.st_dev
        && letto.st_ino == scritto.st_ino) {
        const qint64 da = std::max<qint64>(0, m_inizio - quanti);
        r.resize(qsizetype(m_inizio - da));
        const ssize_t n = Sistema::pread(fd, r.data(), size_t(r.size()), off_t(da));
        r.resize(n < 0 ? 0 : qsizetype(n));
    }
    ::close(fd);
    return r;
}

bool ScritturaInCoda::scrivo(QByteArrayView dati)
{
    if (m_fd < 0)
        return m_esito.rifiuto != Errore::Nessuno ? false : fallisco(Errore::Sistema, EBADF);
    if (const int e = ScrivoTutto(m_fd, dati)) {
        m_esito.rifiuto = Errore::Sistema;
        m_esito.codice = e;
        m_esito.voce = m_cartella.voce(m_nome);
        m_esito.atto = Cammino::Atto::Scrittura;
        return false;
    }
    return true;
}

void ScritturaInCoda::ripristino()
{
    if (m_fd < 0)
        return;
    struct stat aperto {}, ora {};
    const bool stesso = Sistema::fstat(m_fd, &aperto) == 0 && m_cartella.stato(m_nome, &ora)
                        && ora.st_dev == aperto.st_dev && ora.st_ino == aperto.st_ino;
    if (m_creato && stesso)
        Sistema::unlinkat(m_cartella.fd(), QFile::encodeName(m_nome).constData(), 0);
    else if (!m_creato && aperto.st_size > m_inizio)
        Sistema::ftruncate(m_fd, off_t(m_inizio));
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
    const Cammino::Esito e = Cammino::Tolgo(file);
    if (!e.ok() && errore)
        *errore = e.testo();
    return e.ok();
}
