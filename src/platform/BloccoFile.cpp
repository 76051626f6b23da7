#include "platform/BloccoFile.h"
#include "platform/ChiamateFile.h"
#include "platform/Motivi.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each file call through the failure point of the tests.
namespace Sistema = Cammino::Sistema;

BloccoFile::BloccoFile(const QString &file, bool togliAllaFine) : m_file(file), m_togli(togliAllaFine) {}

BloccoFile::BloccoFile(const Cammino::Cartella &cartella, const QString &nome, bool togliAllaFine)
    : m_file(cartella.voce(nome)), m_nome(nome), m_cartella(cartella.copia()), m_togli(togliAllaFine)
{
}

BloccoFile::~BloccoFile() { lascio(); }

BloccoFile::Stato BloccoFile::provo()
{
    if (m_fd >= 0)
        return Stato::Preso;
    m_perche.clear();
    Cammino::Esito e;
    if (!m_cartella.valida())
        m_cartella = Cammino::AproCartellaDi(m_file, &m_nome, &e);
    if (!m_cartella.valida()) {
        m_perche = e.testo();
        return Stato::Rifiutato;
    }
    // A file removed by the copy that held it, between our opening and our
    // lock, is not the lock any more: the one at the name now is taken.
    for (int prova = 0; prova < 100; ++prova) {
        // O_RDWR: a write lock asks for a file open for writing; a read-only
        // file at the name is refused by the walk, naming it.
        const int fd = m_cartella.apro(m_nome, O_RDWR | O_CREAT, &e, 0666);
        if (fd < 0) {
            m_perche = e.testo();
            return Stato::Rifiutato;
        }
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        if (Sistema::blocco(fd, F_OFD_SETLK, &l) != 0) {
            const int errore = errno;
            ::close(fd);
            if (errore == EAGAIN || errore == EACCES)
                return Stato::Tenuto;
            m_perche = Motivi::Testo("BLOCCO_NON_PRESO", "%1 cannot be locked: %2")
                           .arg(QDir::toNativeSeparators(m_cartella.voce(m_nome)),
                                QString::fromLocal8Bit(std::strerror(errore)));
            return Stato::Rifiutato;
        }
        struct stat mio {}, ora {};
        if (Sistema::fstat(fd, &mio) == 0 && m_cartella.stato(m_nome, &ora) && mio.st_dev == ora.st_dev
            && mio.st_ino == ora.st_ino) {
            m_fd = fd;
            return Stato::Preso;
        }
        ::close(fd);
    }
    m_perche = Motivi::Testo("BLOCCO_INSTABILE", "%1 cannot be locked: it keeps changing").arg(QDir::toNativeSeparators(m_file));
    return Stato::Rifiutato;
}

BloccoFile::Stato BloccoFile::prendo(int attesaMs)
{
    constexpr int passoMs = 20;
    for (int atteso = 0;; atteso += passoMs) {
        const Stato s = provo();
        if (s != Stato::Tenuto)
            return s;
        if (atteso >= attesaMs)
            break;
        const timespec passo{0, passoMs * 1000000L};
        ::nanosleep(&passo, nullptr);
    }
    m_perche = Motivi::Testo("BLOCCO_TENUTO",
                             "%1 is held by another copy of the program: try again once it has finished")
                   .arg(QDir::toNativeSeparators(m_cartella.voce(m_nome)));
    return Stato::Tenuto;
}

void BloccoFile::lascio()
{
    if (m_fd < 0)
        return;
    // Removed while the lock is held, and only while it is still the file
    // at the name.
    struct stat mio {}, ora {};
    if (m_togli && Sistema::fstat(m_fd, &mio) == 0 && m_cartella.stato(m_nome, &ora) && mio.st_dev == ora.st_dev
        && mio.st_ino == ora.st_ino)
        m_cartella.tolgo(m_nome);
    ::close(m_fd);
    m_fd = -1;
}
