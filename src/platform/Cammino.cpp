#include "platform/Cammino.h"
#include "platform/ChiamateFile.h"
#include "platform/Motivi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <map>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Cammino {

namespace {

QString g_radice;
std::function<void(const QString &, bool)> g_spia;

void spia(const QString &voce, bool cambia)
{
    if (g_spia)
        g_spia(voce, cambia);
}

QByteArray nomeC(const QString &nome) { return QFile::encodeName(nome); }

QString pulito(const QString &percorso)
{
    return percorso.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(percorso).absoluteFilePath());
}

bool sotto(const QString &percorso, const QString &cartella)
{
    return !cartella.isEmpty()
           && (percorso == cartella || percorso.startsWith(cartella == u"/" ? cartella : cartella + u'/'));
}

// A name of one entry of a folder: no path, neither "." nor "..".
bool nomeSemplice(const QString &nome)
{
    return !nome.isEmpty() && nome != u"." && nome != u".." && !nome.contains(u'/');
}

QString padreDi(const QString &p)
{
    const qsizetype barra = p.lastIndexOf(u'/');
    return barra <= 0 ? QStringLiteral("/") : p.left(barra);
}

Esito rifiuto(Rifiuto r, const QString &voce, Atto atto, int codice = 0)
{
    Esito e;
    e.rifiuto = r;
    e.voce = voce;
    e.atto = atto;
    e.codice = codice;
    return e;
}

void imposto(Esito *esito, const Esito &e)
{
    if (esito)
        *esito = e;
}

// Why the entry `nome` of the folder `fd` could not be taken, once a step
// failed with `errore`: a link, something of another kind, or the system's reason.
Esito perche(int fd, const QString &nome, const QString &voce, int errore, Atto atto, bool cartella)
{
    struct stat st {};
    if (Sistema::fstatat(fd, nomeC(nome).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            return rifiuto(Rifiuto::Collegamento, voce, atto);
        if (cartella && !S_ISDIR(st.st_mode))
            return rifiuto(Rifiuto::NonCartella, voce, atto);
        if (!cartella && !S_ISREG(st.st_mode))
            return rifiuto(Rifiuto::NonFile, voce, atto);
    } else if (errno == ENOENT && errore == ENOENT) {
        return rifiuto(Rifiuto::Manca, voce, atto);
    }
    return rifiuto(Rifiuto::Sistema, voce, atto, errore);
}

} // namespace

// The folders a Sessione keeps open (see Sessione), on this thread.
struct Tenute {
    // A folder opened by the walk: its descriptor, its identity, its watch,
    // and where it was reached: its name in the folder above, or a top's path.
    struct Nodo {
        int fd = -1;
        dev_t dispositivo = 0;
        ino_t numero = 0;
        bool osservato = false;     // watched (the watch lasts as long as the folder, or the session)
        bool cimaOsservata = false; // a top whose name is watched in the folder above it
        std::shared_ptr<const Nodo> sopra; // none: a top
        QByteArray nome;
        ~Nodo();
    };
    // The watch of the kept folders (inotify): a folder renamed, removed or
    // given other attributes tells it, and so does any folder above it.
    int guardia = -1;
    // The tops' names in the folders above them, by the watch of that folder.
    QSet<QPair<int, QByteArray>> cime;
    QHash<QString, int> padri; // the folders above tops watched so, by path
    QHash<QString, std::shared_ptr<const Nodo>> cartelle;
    // The kept paths by their last use (the one used longest ago first), and
    // each path's place there, in the order of the paths (a folder's own
    // folders follow it): every step takes the time of a look-up, however
    // many folders are kept.
    std::map<quint64, QString> ordine;
    std::map<QString, quint64> uso;
    quint64 prossimo = 0;

    // The path is used now: it is let go last.
    void usato(const QString &percorso)
    {
        const auto [dove, nuovo] = uso.try_emplace(percorso, prossimo);
        if (!nuovo) {
            ordine.erase(dove->second);
            dove->second = prossimo;
        }
        ordine.emplace(prossimo++, percorso);
    }
    // The folder at the path is no longer kept.
    void lascio(std::map<QString, quint64>::iterator dove)
    {
        ordine.erase(dove->second);
        cartelle.remove(dove->first);
        uso.erase(dove);
    }
    void tuttoLasciato()
    {
        cartelle.clear();
        ordine.clear();
        uso.clear();
    }

    // The folder `c` (reached by the walk, below `sopra` by `nome` or a top
    // when there is none) kept at its path; a hold of it.
    Cartella tengo(Cartella &&c, const std::shared_ptr<const Nodo> &sopra, const QString &nome);
    // The kept folder a hold is of.
    static std::shared_ptr<const Nodo> nodo(const Cartella &c)
    {
        return std::static_pointer_cast<const Nodo>(c.m_tenuta);
    }
    // A hold of a kept folder.
    static Cartella tenuta(const std::shared_ptr<const Nodo> &n, const QString &percorso);
    // The folder is still where it was opened, and so is every one above it.
    bool alSuoPosto(const Nodo &n);
    // The folder at `percorso` and every one below it are no longer kept.
    void dimentico(const QString &percorso);
    ~Tenute()
    {
        if (guardia >= 0)
            ::close(guardia);
    }
};

namespace {
thread_local Tenute *g_tenute = nullptr;

// The program removed or renamed the folder at `percorso`.
void dimentico(const QString &percorso)
{
    if (g_tenute)
        g_tenute->dimentico(percorso);
}
} // namespace

QString Esito::testo() const
{
    const QString nome = QDir::toNativeSeparators(voce);
    switch (rifiuto) {
    case Rifiuto::Nessuno:
        return {};
    case Rifiuto::Collegamento:
        switch (atto) {
        case Atto::Scrittura: return Motivi::Testo("COLLEGAMENTO_NON_SCRITTO", "%1 is a link: it is not written through").arg(nome);
        case Atto::Lettura: return Motivi::Testo("COLLEGAMENTO_NON_LETTO", "%1 is a link: it is not read through").arg(nome);
        case Atto::Cancellazione: return Motivi::Testo("COLLEGAMENTO_NON_CANCELLATO", "%1 is a link: nothing is deleted through it").arg(nome);
        case Atto::Cartella: break;
        }
        return Motivi::Testo("COLLEGAMENTO_NON_SEGUITO", "%1 is a link: it is not followed").arg(nome);
    case Rifiuto::NonFile:
        return Motivi::Testo("NON_FILE", "%1 is not a file").arg(nome);
    case Rifiuto::NonCartella:
        return Motivi::Testo("NON_CARTELLA", "%1 is not a folder").arg(nome);
    case Rifiuto::SolaLettura:
        return atto == Atto::Cancellazione ? Motivi::Testo("SOLA_LETTURA_NON_CANCELLATO", "%1 is read-only: it is not deleted").arg(nome)
                                           : Motivi::Testo("SOLA_LETTURA_NON_SCRITTO", "%1 is read-only: it is not written").arg(nome);
    case Rifiuto::PiuNomi:
        return Motivi::Testo("PIU_NOMI", "%1 has more than one name (a hard link): it is not written").arg(nome);
    case Rifiuto::Manca:
        return Motivi::Testo("ASSENTE", "%1 is not there").arg(nome);
    case Rifiuto::Sistema:
        break;
    }
    // A medium that filled up is said so, whatever the system's words.
    if ((codice == ENOSPC || codice == EDQUOT) && atto != Atto::Lettura && atto != Atto::Cancellazione)
        return Motivi::Testo("SPAZIO_ESAURITO", "%1 cannot be written: there is no space left on its medium").arg(nome);
    const QString motivo = QString::fromLocal8Bit(std::strerror(codice));
    switch (atto) {
    case Atto::Lettura: return Motivi::Testo("NON_LETTO", "%1 cannot be read: %2").arg(nome, motivo);
    case Atto::Cancellazione: return Motivi::Testo("NON_CANCELLATO", "%1 cannot be deleted: %2").arg(nome, motivo);
    case Atto::Cartella: return Motivi::Testo("CARTELLA_NON_CREATA", "The folder %1 cannot be made: %2").arg(nome, motivo);
    case Atto::Scrittura: break;
    }
    return Motivi::Testo("NON_SCRITTO", "%1 cannot be written: %2").arg(nome, motivo);
}

void ImpostoRadice(const QString &cartellaProgramma) { g_radice = pulito(cartellaProgramma); }

QString Radice() { return g_radice; }

const QStringList &CimeCollegabili()
{
    // The longest first: the deepest top a path lies in is its own.
    static const QStringList cime{QStringLiteral("SOFTWARE/FILES19"), QStringLiteral("MAPPATURE"),
                                  QStringLiteral("SOFTWARE"), QStringLiteral("DATI")};
    return cime;
}

void ImpostoSpia(std::function<void(const QString &, bool)> s) { g_spia = std::move(s); }

void ImpostoGuasto(Guasto guasto) { Sistema::g_guasto = guasto; }

void Passo(const QString &voce) { spia(voce, true); }

// --- Cartella

Cartella ApriDescrittore(int fd, const QString &percorso)
{
    Cartella c;
    c.m_fd = fd;
    c.m_percorso = percorso;
    return c;
}

Cartella::~Cartella()
{
    if (m_fd >= 0 && !m_tenuta)
        ::close(m_fd);
}

Cartella::Cartella(Cartella &&altra) noexcept
    : m_fd(altra.m_fd), m_percorso(std::move(altra.m_percorso)), m_tenuta(std::move(altra.m_tenuta))
{
    altra.m_fd = -1;
}

Cartella &Cartella::operator=(Cartella &&altra) noexcept
{
    if (this != &altra) {
        if (m_fd >= 0 && !m_tenuta)
            ::close(m_fd);
        m_fd = altra.m_fd;
        m_percorso = std::move(altra.m_percorso);
        m_tenuta = std::move(altra.m_tenuta);
        altra.m_fd = -1;
    }
    return *this;
}

QString Cartella::voce(const QString &nome) const
{
    return m_percorso.endsWith(u'/') ? m_percorso + nome : m_percorso + u'/' + nome;
}

Cartella Cartella::copia() const
{
    if (m_tenuta) {
        Cartella c = ApriDescrittore(m_fd, m_percorso);
        c.m_tenuta = m_tenuta;
        return c;
    }
    return ApriDescrittore(m_fd >= 0 ? ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0) : -1, m_percorso);
}

Cartella Cartella::sotto(const QString &nome, Esito *esito, bool creo) const
{
    const QString v = voce(nome);
    if (!nomeSemplice(nome)) {
        imposto(esito, rifiuto(Rifiuto::NonCartella, v, Atto::Cartella));
        return {};
    }
    const QByteArray n = nomeC(nome);
    spia(v, false);
    int errore = 0;
    for (int prova = 0; prova < 2; ++prova) {
        const int fd = Sistema::openat(m_fd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            imposto(esito, {});
            return ApriDescrittore(fd, v);
        }
        errore = errno;
        if (errore != ENOENT || !creo || prova > 0)
            break;
        spia(v, true);
        if (Sistema::mkdirat(m_fd, n.constData(), 0777) != 0 && errno != EEXIST) {
            imposto(esito, rifiuto(Rifiuto::Sistema, v, Atto::Cartella, errno));
            return {};
        }
    }
    imposto(esito, perche(m_fd, nome, v, errore, Atto::Cartella, true));
    return {};
}

bool Cartella::stato(const QString &nome, struct stat *st) const
{
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    return Sistema::fstatat(m_fd, nomeC(nome).constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

Esito Cartella::guardo(const QString &nome, struct stat *st) const
{
    const QString v = voce(nome);
    if (m_fd < 0 || !nomeSemplice(nome))
        return rifiuto(Rifiuto::NonFile, v, Atto::Lettura);
    const QByteArray n = nomeC(nome);
    for (int prova = 0; prova < 2; ++prova) {
        if (Sistema::fstatat(m_fd, n.constData(), st, AT_SYMLINK_NOFOLLOW) == 0)
            return {};
        if (errno != ENOENT)
            return rifiuto(Rifiuto::Sistema, v, Atto::Lettura, errno);
    }
    return rifiuto(Rifiuto::Manca, v, Atto::Lettura);
}

int Cartella::apro(const QString &nome, int flag, Esito *esito, mode_t modo, bool unNome, struct stat *aperto) const
{
    const QString v = voce(nome);
    const bool scrive = (flag & O_ACCMODE) != O_RDONLY || (flag & (O_CREAT | O_TRUNC | O_APPEND));
    const Atto atto = scrive ? Atto::Scrittura : Atto::Lettura;
    const auto rifiuta = [&](const Esito &e) {
        imposto(esito, e);
        return -1;
    };
    if (m_fd < 0 || !nomeSemplice(nome))
        return rifiuta(rifiuto(Rifiuto::NonFile, v, atto));
    const QByteArray n = nomeC(nome);
    spia(v, scrive);
    // A new file made here: O_EXCL takes nothing that stands at the name (a
    // link neither, nor what it leads to), so what opens is a plain file of
    // its own, made by this very call.
    if ((flag & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
        const int fd = Sistema::openat(m_fd, n.constData(), (flag & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC, modo);
        if (fd < 0)
            return rifiuta(perche(m_fd, nome, v, errno, atto, false));
        imposto(esito, {});
        return fd;
    }
    // What stands there first: nothing that is not a plain file is opened,
    // since opening a device may act on it.
    struct stat prima {};
    if (Sistema::fstatat(m_fd, n.constData(), &prima, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(prima.st_mode))
            return rifiuta(rifiuto(Rifiuto::Collegamento, v, atto));
        if (!S_ISREG(prima.st_mode))
            return rifiuta(rifiuto(Rifiuto::NonFile, v, atto));
    } else if (errno != ENOENT) {
        return rifiuta(rifiuto(Rifiuto::Sistema, v, atto, errno));
    } else {
        prima = {};
        // Nothing there, when a second look agrees (see guardo).
        if (!(flag & O_CREAT)) {
            Esito e = guardo(nome, &prima);
            if (e.ok())
                e = rifiuto(Rifiuto::Sistema, v, atto, ENOENT);
            e.atto = atto;
            return rifiuta(e);
        }
    }
    // A read-only file is not written, whoever runs the program; nor is it
    // cut before that is known (O_TRUNC is applied once the file is taken).
    const bool tronco = flag & O_TRUNC;
    const int fd = Sistema::openat(m_fd, n.constData(), (flag & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, modo);
    if (fd < 0) {
        const int e = errno;
        if (e == ELOOP)
            return rifiuta(rifiuto(Rifiuto::Collegamento, v, atto));
        if (e == ENXIO)
            return rifiuta(rifiuto(Rifiuto::NonFile, v, atto));
        if (e == EACCES && prima.st_mode && !(prima.st_mode & S_IWUSR) && scrive)
            return rifiuta(rifiuto(Rifiuto::SolaLettura, v, atto));
        return rifiuta(perche(m_fd, nome, v, e, atto, false));
    }
    struct stat st {};
    Esito e;
    if (Sistema::fstat(fd, &st) != 0)
        e = rifiuto(Rifiuto::Sistema, v, atto, errno);
    else if (!S_ISREG(st.st_mode))
        e = rifiuto(Rifiuto::NonFile, v, atto);
    else if (scrive && !(flag & O_EXCL) && !(st.st_mode & S_IWUSR))
        e = rifiuto(Rifiuto::SolaLettura, v, atto);
    else if (unNome && st.st_nlink > 1)
        e = rifiuto(Rifiuto::PiuNomi, v, atto);
    // O_NONBLOCK stays: it changes nothing for a plain file's reads and writes.
    else if (tronco && Sistema::ftruncate(fd, 0) != 0)
        e = rifiuto(Rifiuto::Sistema, v, atto, errno);
    if (!e.ok()) {
        ::close(fd);
        return rifiuta(e);
    }
    if (aperto)
        *aperto = st;
    imposto(esito, {});
    return fd;
}

Esito Cartella::tolgo(const QString &nome, bool ancheSolaLettura, bool ancheCollegamento) const
{
    return tolgoVisto(nome, nullptr, ancheSolaLettura, ancheCollegamento);
}

Esito Cartella::tolgoVisto(const QString &nome, const struct stat *visto, bool ancheSolaLettura,
                           bool ancheCollegamento) const
{
    const QString v = voce(nome);
    if (m_fd < 0 || !nomeSemplice(nome))
        return rifiuto(Rifiuto::NonFile, v, Atto::Cancellazione);
    const QByteArray n = nomeC(nome);
    spia(v, true);
    struct stat st {};
    if (visto)
        st = *visto;
    else if (Sistema::fstatat(m_fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Esito{} : rifiuto(Rifiuto::Sistema, v, Atto::Cancellazione, errno);
    if (S_ISLNK(st.st_mode) && !ancheCollegamento)
        return rifiuto(Rifiuto::Collegamento, v, Atto::Cancellazione);
    if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode))
        return rifiuto(Rifiuto::NonFile, v, Atto::Cancellazione);
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR) && !ancheSolaLettura)
        return rifiuto(Rifiuto::SolaLettura, v, Atto::Cancellazione);
    // unlinkat never follows a link: whatever stands at the name now, only
    // the name goes.
    if (Sistema::unlinkat(m_fd, n.constData(), 0) != 0 && errno != ENOENT)
        return rifiuto(Rifiuto::Sistema, v, Atto::Cancellazione, errno);
    return {};
}

Esito Cartella::rinomino(const QString &da, const Cartella &dove, const QString &a, bool ancheCollegamento,
                         bool soloScrivibile) const
{
    const QString vDa = voce(da), vA = dove.voce(a);
    for (const QString &n : {da, a})
        if (!nomeSemplice(n) || m_fd < 0 || dove.m_fd < 0)
            return rifiuto(Rifiuto::NonFile, n == da ? vDa : vA, Atto::Scrittura);
    const QByteArray nDa = nomeC(da), nA = nomeC(a);
    spia(vDa, true);
    struct stat st {};
    if (Sistema::fstatat(m_fd, nDa.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? rifiuto(Rifiuto::Manca, vDa, Atto::Scrittura)
                               : rifiuto(Rifiuto::Sistema, vDa, Atto::Scrittura, errno);
    if (S_ISLNK(st.st_mode) && !ancheCollegamento)
        return rifiuto(Rifiuto::Collegamento, vDa, Atto::Scrittura);
    struct stat bersaglio {};
    if (Sistema::fstatat(dove.m_fd, nA.constData(), &bersaglio, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(bersaglio.st_mode))
            return rifiuto(Rifiuto::Collegamento, vA, Atto::Scrittura);
        if (S_ISDIR(bersaglio.st_mode) != S_ISDIR(st.st_mode) || (!S_ISDIR(st.st_mode) && !S_ISREG(bersaglio.st_mode)))
            return rifiuto(Rifiuto::NonFile, vA, Atto::Scrittura);
        if (soloScrivibile && S_ISREG(bersaglio.st_mode) && !(bersaglio.st_mode & S_IWUSR))
            return rifiuto(Rifiuto::SolaLettura, vA, Atto::Scrittura);
    } else if (errno != ENOENT) {
        return rifiuto(Rifiuto::Sistema, vA, Atto::Scrittura, errno);
    }
    if (Sistema::renameat(m_fd, nDa.constData(), dove.m_fd, nA.constData()) != 0)
        return rifiuto(Rifiuto::Sistema, vA, Atto::Scrittura, errno);
    if (S_ISDIR(st.st_mode)) {
        dimentico(vDa);
        dimentico(vA);
    }
    return {};
}

Esito Cartella::creo(const QString &nome) const
{
    Esito e;
    sotto(nome, &e, true);
    return e;
}

Esito Cartella::tolgoCartella(const QString &nome) const
{
    const QString v = voce(nome);
    if (m_fd < 0 || !nomeSemplice(nome))
        return rifiuto(Rifiuto::NonCartella, v, Atto::Cancellazione);
    const QByteArray n = nomeC(nome);
    spia(v, true);
    struct stat st {};
    if (Sistema::fstatat(m_fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Esito{} : rifiuto(Rifiuto::Sistema, v, Atto::Cancellazione, errno);
    if (S_ISLNK(st.st_mode))
        return rifiuto(Rifiuto::Collegamento, v, Atto::Cancellazione);
    if (!S_ISDIR(st.st_mode))
        return rifiuto(Rifiuto::NonCartella, v, Atto::Cancellazione);
    if (Sistema::unlinkat(m_fd, n.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        return rifiuto(Rifiuto::Sistema, v, Atto::Cancellazione, errno);
    dimentico(v);
    return {};
}

Esito Cartella::tolgoAlbero(const QString &nome, bool ancheSolaLettura) const
{
    const QString v = voce(nome);
    struct stat st {};
    if (Esito e = guardo(nome, &st); !e.ok()) {
        e.atto = Atto::Cancellazione;
        return e.rifiuto == Rifiuto::Manca ? Esito{} : e;
    }
    // What was just seen there decides; unlinkat takes only the name, whatever stands there now.
    if (!S_ISDIR(st.st_mode))
        return tolgoVisto(nome, &st, ancheSolaLettura, true);
    // An empty folder goes at once (a folder only: rmdir takes no link).
    spia(v, true);
    if (Sistema::unlinkat(m_fd, nomeC(nome).constData(), AT_REMOVEDIR) == 0) {
        dimentico(v);
        return {};
    }
    if (errno == ENOENT)
        return {};
    if (ancheSolaLettura && !(st.st_mode & S_IWUSR))
        rendoScrivibile(nome);
    Esito e;
    const Cartella dentro = sotto(nome, &e);
    if (!dentro.valida())
        return e;
    const QStringList voci = dentro.voci(nullptr, &e);
    if (!e.ok()) {
        e.atto = Atto::Cancellazione;
        return e;
    }
    for (const QString &n : voci) {
        e = dentro.tolgoAlbero(n, ancheSolaLettura);
        if (!e.ok())
            return e;
    }
    return tolgoCartella(nome);
}

void Cartella::rendoScrivibile(const QString &nome, bool albero) const
{
    if (m_fd < 0)
        return;
    const QByteArray n = nomeC(nome);
    struct stat st {};
    if (Sistema::fstatat(m_fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)))
        return;
    spia(voce(nome), true);
    // Already writable, with nothing inside to look at: nothing to do.
    if ((st.st_mode & S_IWUSR) && !(albero && S_ISDIR(st.st_mode)))
        return;
    const int fd = Sistema::openat(m_fd, n.constData(),
                            (S_ISDIR(st.st_mode) ? O_DIRECTORY : 0) | O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat aperto {};
    if (Sistema::fstat(fd, &aperto) == 0 && (S_ISREG(aperto.st_mode) || S_ISDIR(aperto.st_mode))) {
        if (!(aperto.st_mode & S_IWUSR))
            ::fchmod(fd, (aperto.st_mode & 07777) | S_IWUSR);
        if (albero && S_ISDIR(aperto.st_mode)) {
            const Cartella dentro = ApriDescrittore(fd, voce(nome));
            for (const QString &v : dentro.voci())
                dentro.rendoScrivibile(v, true);
            return; // the descriptor went with `dentro`
        }
    }
    ::close(fd);
}

QStringList Cartella::voci(QList<unsigned char> *tipi, Esito *esito) const
{
    QStringList r;
    if (tipi)
        tipi->clear();
    imposto(esito, {});
    if (m_fd < 0) {
        imposto(esito, rifiuto(Rifiuto::NonCartella, m_percorso, Atto::Lettura));
        return r;
    }
    // Read straight from a descriptor of its own (the listing's position is
    // the descriptor's): no directory stream to set up around it.
    const int copia = Sistema::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copia < 0) {
        imposto(esito, rifiuto(Rifiuto::Sistema, m_percorso, Atto::Lettura, errno));
        return r;
    }
    alignas(dirent64) char blocco[32768];
    for (;;) {
        const ssize_t n = Sistema::getdents64(copia, blocco, sizeof blocco);
        if (n < 0)
            imposto(esito, rifiuto(Rifiuto::Sistema, m_percorso, Atto::Lettura, errno));
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n;) {
            const auto *v = reinterpret_cast<const dirent64 *>(blocco + i);
            const QByteArray nome(v->d_name);
            if (nome != "." && nome != "..") {
                r << QFile::decodeName(nome);
                if (tipi)
                    *tipi << v->d_type;
            }
            i += v->d_reclen;
        }
    }
    ::close(copia);
    return r;
}

void Cartella::sincronizzo() const
{
    if (m_fd >= 0)
        Sistema::fsync(m_fd);
}

// --- The folders of an act

namespace {
// At most this many folders kept by their paths (their holds and the folders
// below them keep theirs open): a quarter of the files the process may have
// open, between 128 and 4,096, so that the folders of a large act (a disk of
// a thousand models) are each reached once. The process's own limit is first
// raised as far as the system lets it (up to 16,384): nothing here waits on
// descriptors with select(), which a larger number would not fit.
qsizetype QuanteTenute()
{
    static const qsizetype quante = [] {
        struct rlimit r {};
        if (::getrlimit(RLIMIT_NOFILE, &r) != 0)
            return qsizetype(128);
        const rlim_t voluto = std::min<rlim_t>(r.rlim_max, 16384);
        if (r.rlim_cur < voluto) {
            struct rlimit piu = r;
            piu.rlim_cur = voluto;
            if (::setrlimit(RLIMIT_NOFILE, &piu) == 0)
                r = piu;
        }
        return std::clamp<qsizetype>(qsizetype(r.rlim_cur / 4), 128, 4096);
    }();
    return quante;
}
} // namespace

Tenute::Nodo::~Nodo()
{
    if (fd >= 0)
        ::close(fd);
}

Cartella Tenute::tengo(Cartella &&c, const std::shared_ptr<const Nodo> &sopra, const QString &nome)
{
    if (!c.valida())
        return std::move(c);
    auto n = std::make_shared<Nodo>();
    n->fd = c.m_fd;
    n->sopra = sopra;
    n->nome = nomeC(nome);
    // The very folder opened is watched (reached through its descriptor,
    // not its path); a top, at its name in the folder above it too (a link
    // of the technician's there may be put to lead elsewhere). The masks add
    // up: a folder may be watched for itself and as a top's folder.
    if (guardia >= 0) {
        const QByteArray via = "/proc/self/fd/" + QByteArray::number(n->fd);
        n->osservato = ::inotify_add_watch(guardia, via.constData(),
                                           IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB | IN_ONLYDIR | IN_MASK_ADD)
                       >= 0;
        if (!sopra && nome != u"/") {
            // Each folder above a top watched once for its entries.
            const QString padre = padreDi(nome);
            int w = padri.value(padre, -1);
            if (w < 0) {
                w = ::inotify_add_watch(guardia, nomeC(padre).constData(),
                                        IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_CREATE | IN_ONLYDIR | IN_MASK_ADD);
                if (w >= 0)
                    padri.insert(padre, w);
            }
            n->cimaOsservata = w >= 0;
            if (w >= 0)
                cime.insert({w, nomeC(nome.mid(nome.lastIndexOf(u'/') + 1))});
        }
    }
    // Its identity, for a folder that is looked for at its name at each use.
    if (!n->osservato || (!sopra && !n->cimaOsservata)) {
        struct stat st {};
        if (::fstat(n->fd, &st) != 0) {
            n->fd = -1; // still `c`'s
            return std::move(c);
        }
        n->dispositivo = st.st_dev;
        n->numero = st.st_ino;
    }
    c.m_fd = -1;
    const QString percorso = c.m_percorso;
    cartelle.insert(percorso, n);
    usato(percorso);
    while (qsizetype(uso.size()) > QuanteTenute())
        lascio(uso.find(ordine.begin()->second));
    return tenuta(n, percorso);
}

Cartella Tenute::tenuta(const std::shared_ptr<const Nodo> &n, const QString &percorso)
{
    Cartella c = ApriDescrittore(n->fd, percorso);
    c.m_tenuta = n;
    return c;
}

bool Tenute::alSuoPosto(const Nodo &n)
{
    // What the watch told since the last look: a watched folder (any) moved,
    // went or changed its attributes, or events were lost.
    if (guardia >= 0) {
        alignas(inotify_event) char eventi[4096];
        bool mosso = false;
        for (;;) {
            const ssize_t letti = ::read(guardia, eventi, sizeof eventi);
            if (letti <= 0)
                break;
            for (ssize_t i = 0; i < letti;) {
                const auto *e = reinterpret_cast<const inotify_event *>(eventi + i);
                // An entry of a folder (its name given) changing its own
                // attributes moves nothing; the folder's own do (another
                // folder renamed over it).
                mosso = mosso || (e->mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_Q_OVERFLOW | IN_UNMOUNT))
                        || ((e->mask & IN_ATTRIB) && e->len == 0);
                // A top's name made, removed or renamed in its folder.
                if (e->len > 0 && (e->mask & (IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_CREATE)))
                    mosso = mosso || cime.contains({e->wd, QByteArray(e->name)});
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        if (mosso)
            return false;
    }
    // A folder not watched is looked for at its name; a top whose folder is
    // not watched, at its path.
    for (const Nodo *p = &n; p; p = p->sopra.get()) {
        if (p->osservato && (p->sopra || p->cimaOsservata))
            continue;
        struct stat st {};
        const int r = p->sopra ? ::fstatat(p->sopra->fd, p->nome.constData(), &st, AT_SYMLINK_NOFOLLOW)
                               : ::stat(p->nome.constData(), &st);
        if (r != 0 || !S_ISDIR(st.st_mode) || st.st_dev != p->dispositivo || st.st_ino != p->numero)
            return false;
    }
    return true;
}

void Tenute::dimentico(const QString &percorso)
{
    const QString dentro = percorso.endsWith(u'/') ? percorso : percorso + u'/';
    if (const auto dove = uso.find(percorso); dove != uso.end())
        lascio(dove);
    // The paths below it come together, right from "<percorso>/" on.
    for (auto dove = uso.lower_bound(dentro); dove != uso.end() && dove->first.startsWith(dentro);)
        lascio(dove++);
}

Sessione::Sessione()
{
    if (!g_tenute) {
        g_tenute = new Tenute;
        g_tenute->guardia = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_mia = true;
    }
}

Sessione::~Sessione()
{
    if (m_mia) {
        delete g_tenute;
        g_tenute = nullptr;
    }
}

// --- The walk

namespace {

// The top a path's walk starts from (opened following links) and the names
// below it, each walked without following one.
struct Inizio {
    QString cima;
    QStringList resto;
};

Inizio divido(const QString &assoluto)
{
    if (sotto(assoluto, g_radice)) {
        QString cima = g_radice;
        for (const QString &c : CimeCollegabili()) {
            const QString p = g_radice + u'/' + c;
            if (sotto(assoluto, p)) {
                cima = p;
                break;
            }
        }
        return {cima, assoluto.mid(cima.size() + 1).split(u'/', Qt::SkipEmptyParts)};
    }
    // Outside the program folder: the folder's own place, whatever leads there.
    return {assoluto, {}};
}

// Opens a top, following links; a missing one is made (when `creo`) in the
// folder above it, walked in its turn.
Cartella apriCima(const QString &cima, Esito *esito, bool creo)
{
    const int fd = Sistema::open(nomeC(cima).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        imposto(esito, {});
        return ApriDescrittore(fd, cima);
    }
    const int errore = errno;
    if (errore == ENOENT && creo && cima != u"/") {
        Cartella su = AproCartella(padreDi(cima), esito, true);
        if (!su.valida())
            return {};
        Esito e = su.creo(QFileInfo(cima).fileName());
        if (!e.ok()) {
            imposto(esito, e);
            return {};
        }
        const int nuovo = Sistema::openat(su.fd(), nomeC(QFileInfo(cima).fileName()).constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (nuovo >= 0) {
            imposto(esito, {});
            return ApriDescrittore(nuovo, cima);
        }
        imposto(esito, rifiuto(Rifiuto::Sistema, cima, Atto::Cartella, errno));
        return {};
    }
    // Nothing there, when a second look agrees (see Cartella::guardo).
    struct stat st {};
    const bool manca = errore == ENOENT && Sistema::stat(nomeC(cima).constData(), &st) != 0 && errno == ENOENT;
    imposto(esito, manca               ? rifiuto(Rifiuto::Manca, cima, Atto::Cartella)
                   : errore == ENOENT  ? rifiuto(Rifiuto::Sistema, cima, Atto::Cartella, errore)
                   : errore == ENOTDIR ? rifiuto(Rifiuto::NonCartella, cima, Atto::Cartella)
                                       : rifiuto(Rifiuto::Sistema, cima, Atto::Cartella, errore));
    return {};
}

// The walk of a Sessione: from the deepest folder on the way already kept
// and still in its place, else from the top; each folder opened is kept.
Cartella apriTenendo(Tenute &t, const Inizio &i, Esito *esito, bool creo)
{
    QStringList percorsi{i.cima};
    for (const QString &nome : i.resto)
        percorsi << (percorsi.last().endsWith(u'/') ? percorsi.last() + nome : percorsi.last() + u'/' + nome);
    qsizetype k = percorsi.size() - 1;
    std::shared_ptr<const Tenute::Nodo> n;
    for (; k >= 0 && !n; --k)
        n = t.cartelle.value(percorsi[k]);
    ++k;
    if (n && !t.alSuoPosto(*n)) {
        // Something on the way moved: it is all walked again.
        t.tuttoLasciato();
        t.padri.clear();
        n.reset();
    }
    Cartella c;
    if (n) {
        // The folders used last are let go last, and so are those above them.
        for (qsizetype j = 0; j <= k; ++j)
            if (t.uso.count(percorsi[j]))
                t.usato(percorsi[j]);
        c = Tenute::tenuta(n, percorsi[k]);
    } else {
        k = 0;
        c = t.tengo(apriCima(i.cima, esito, creo), nullptr, i.cima);
        if (!c.valida())
            return {};
    }
    for (qsizetype j = k + 1; j < percorsi.size(); ++j) {
        const std::shared_ptr<const Tenute::Nodo> sopra = Tenute::nodo(c);
        // Below a folder that could not be kept, nothing is.
        c = sopra ? t.tengo(c.sotto(i.resto[j - 1], esito, creo), sopra, i.resto[j - 1])
                  : c.sotto(i.resto[j - 1], esito, creo);
        if (!c.valida())
            return {};
    }
    imposto(esito, {});
    return c;
}

} // namespace

Cartella AproCartella(const QString &cartella, Esito *esito, bool creo)
{
    const QString assoluto = pulito(cartella);
    if (assoluto.isEmpty()) {
        imposto(esito, rifiuto(Rifiuto::Manca, cartella, Atto::Cartella));
        return {};
    }
    const Inizio i = divido(assoluto);
    if (g_tenute)
        return apriTenendo(*g_tenute, i, esito, creo);
    Cartella c = apriCima(i.cima, esito, creo);
    for (const QString &nome : i.resto) {
        if (!c.valida())
            return {};
        c = c.sotto(nome, esito, creo);
    }
    return c;
}

Cartella AproCartellaDi(const QString &file, QString *nome, Esito *esito, bool creo)
{
    const QString assoluto = pulito(file);
    *nome = assoluto.mid(assoluto.lastIndexOf(u'/') + 1);
    if (assoluto.isEmpty() || assoluto == u"/" || nome->isEmpty()) {
        imposto(esito, rifiuto(Rifiuto::NonFile, file, Atto::Scrittura));
        return {};
    }
    return AproCartella(padreDi(assoluto), esito, creo);
}

int AproFile(const QString &file, int flag, Esito *esito, mode_t modo, bool unNome)
{
    QString nome;
    const Cartella c = AproCartellaDi(file, &nome, esito, false);
    return c.valida() ? c.apro(nome, flag, esito, modo, unNome) : -1;
}

namespace {
// A file opened by its name, links followed, without blocking: only a plain file.
int aproSeguendo(const QString &file, Esito *esito)
{
    const int fd = Sistema::open(nomeC(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        imposto(esito, e == ENOENT ? rifiuto(Rifiuto::Manca, file, Atto::Lettura)
                                   : rifiuto(Rifiuto::Sistema, file, Atto::Lettura, e));
        return -1;
    }
    struct stat st {};
    const int fl = ::fcntl(fd, F_GETFL);
    if (Sistema::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fl == -1 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        ::close(fd);
        imposto(esito, rifiuto(Rifiuto::NonFile, file, Atto::Lettura));
        return -1;
    }
    imposto(esito, {});
    return fd;
}
} // namespace

int AproPerLeggere(const QString &file, Esito *esito, bool seguo)
{
    if (seguo)
        return aproSeguendo(file, esito);
    const int fd = AproFile(file, O_RDONLY, esito);
    if (fd < 0 && esito)
        esito->atto = Atto::Lettura;
    return fd;
}

bool AproPerLeggere(QFile &f, const QString &file, Esito *esito, bool seguo)
{
    const int fd = AproPerLeggere(file, esito, seguo);
    if (fd < 0)
        return false;
    if (f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

QByteArray Leggo(const QString &file, Esito *esito, qint64 massimo, bool seguo)
{
    Esito e;
    const int fd = AproPerLeggere(file, &e, seguo);
    QByteArray r;
    if (fd >= 0) {
        char blocco[1 << 16];
        while (massimo < 0 || r.size() < massimo) {
            const ssize_t n = Sistema::read(fd, blocco, sizeof blocco);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                e = rifiuto(Rifiuto::Sistema, file, Atto::Lettura, errno);
                r.clear();
                break;
            }
            if (n == 0)
                break;
            r.append(blocco, qsizetype(n));
        }
        if (massimo >= 0 && r.size() > massimo)
            r.truncate(massimo);
        ::close(fd);
    }
    if (e.rifiuto != Rifiuto::Nessuno)
        e.atto = Atto::Lettura;
    imposto(esito, e);
    return r;
}

Esito Tolgo(const QString &file, bool ancheSolaLettura, bool ancheCollegamento)
{
    QString nome;
    Esito e;
    const Cartella c = AproCartellaDi(file, &nome, &e, false);
    if (!c.valida())
        return e.rifiuto == Rifiuto::Manca ? Esito{} : (e.atto = Atto::Cancellazione, e);
    return c.tolgo(nome, ancheSolaLettura, ancheCollegamento);
}

Esito Rinomino(const QString &da, const QString &a, bool ancheCollegamento)
{
    QString nomeDa, nomeA;
    Esito e;
    const Cartella cDa = AproCartellaDi(da, &nomeDa, &e, false);
    if (!cDa.valida())
        return e;
    // Within one folder: the folder reached once.
    const QString pa = pulito(a);
    if (padreDi(pa) == padreDi(pulito(da)))
        return cDa.rinomino(nomeDa, cDa, pa.mid(pa.lastIndexOf(u'/') + 1), ancheCollegamento);
    const Cartella cA = AproCartellaDi(a, &nomeA, &e, false);
    if (!cA.valida())
        return e;
    return cDa.rinomino(nomeDa, cA, nomeA, ancheCollegamento);
}

Esito Collego(const QString &da, const QString &a)
{
    QString nomeDa, nomeA;
    Esito e;
    const Cartella cDa = AproCartellaDi(da, &nomeDa, &e, false);
    if (!cDa.valida())
        return e;
    const Cartella cA = AproCartellaDi(a, &nomeA, &e, false);
    if (!cA.valida())
        return e;
    struct stat st {};
    if (!cDa.stato(nomeDa, &st) || !S_ISREG(st.st_mode))
        return rifiuto(Rifiuto::NonFile, cDa.voce(nomeDa), Atto::Scrittura);
    spia(cA.voce(nomeA), true);
    // linkat without AT_SYMLINK_FOLLOW: a link put there meanwhile gets a
    // second name itself, never what it leads to.
    if (Sistema::linkat(cDa.fd(), nomeC(nomeDa).constData(), cA.fd(), nomeC(nomeA).constData(), 0) != 0)
        return rifiuto(Rifiuto::Sistema, cA.voce(nomeA), Atto::Scrittura, errno);
    return {};
}

Esito CreoCartelle(const QString &cartella)
{
    Esito e;
    AproCartella(cartella, &e, true);
    return e;
}

Esito TolgoAlbero(const QString &cartella, bool ancheSolaLettura)
{
    QString nome;
    Esito e;
    const Cartella c = AproCartellaDi(cartella, &nome, &e, false);
    if (!c.valida())
        return e.rifiuto == Rifiuto::Manca ? Esito{} : e;
    return c.tolgoAlbero(nome, ancheSolaLettura);
}

void RendoScrivibile(const QString &percorso, bool albero)
{
    QString nome;
    Esito e;
    const Cartella c = AproCartellaDi(percorso, &nome, &e, false);
    if (c.valida())
        c.rendoScrivibile(nome, albero);
}

Esito TolgoCartella(const QString &cartella)
{
    QString nome;
    Esito e;
    const Cartella c = AproCartellaDi(cartella, &nome, &e, false);
    if (!c.valida())
        return e.rifiuto == Rifiuto::Manca ? Esito{} : e;
    return c.tolgoCartella(nome);
}

bool Stato(const QString &percorso, struct stat *st, Esito *esito)
{
    QString nome;
    const Cartella c = AproCartellaDi(percorso, &nome, esito, false);
    if (!c.valida())
        return false;
    const Esito e = c.guardo(nome, st);
    imposto(esito, e);
    return e.ok();
}

} // namespace Cammino
