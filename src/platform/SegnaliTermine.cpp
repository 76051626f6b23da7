/*
 * Turns the ending signals into a Qt signal through a socket pair: the handler writes each
 * signal's number as one byte into end 0, and a notifier on end 1 drains it on the event loop and
 * emits richiesta. The descriptors and the arrival flag are globals shared by the handler and the
 * single object that holds them.
 */
#include "platform/SegnaliTermine.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <iterator>
#include <type_traits>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Same order as m_prima, one saved disposition per entry; the static_assert keeps the two sizes
// equal.
constexpr int Segnali[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};
constexpr int Ignorato = SIGPIPE;

// [0] written by the handler, [1] read by the notifier; -1 when not set up.
int g_coppia[2] = {-1, -1};
// Set by the handler: a signal arrived since the object was made.
volatile std::sig_atomic_t g_arrivato = 0;

extern "C" void Gestore(int segnale)
{
    // write may change errno, and the interrupted code may be reading it.
    const int errnoPrima = errno;
    g_arrivato = 1;
    const unsigned char numero = static_cast<unsigned char>(segnale);
    // A full socket already holds a request: this one may be dropped.
    [[maybe_unused]] const ssize_t n = ::write(g_coppia[0], &numero, 1);
    errno = errnoPrima;
}

bool NonBloccante(int fd)
{
    const int flag = ::fcntl(fd, F_GETFL);
    // Non-blocking lets the handler never stall on a full socket and ends the reader's loop once
    // the socket is empty.
    return flag >= 0 && ::fcntl(fd, F_SETFL, flag | O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}
} // namespace

void ImpostoSegnaliProgramma()
{
    struct sigaction azione = {};
    azione.sa_handler = SIG_IGN;
    sigemptyset(&azione.sa_mask);
    ::sigaction(SIGXFSZ, &azione, nullptr);
}

SegnaliTermine::SegnaliTermine(QObject *parent) : QObject(parent)
{
    if (g_coppia[0] >= 0)
        return; // another object holds the signals
    int coppia[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, coppia) != 0)
        return;
    if (!NonBloccante(coppia[0]) || !NonBloccante(coppia[1])) {
        ::close(coppia[0]);
        ::close(coppia[1]);
        return;
    }
    // Stored before any handler is installed, so the handler never writes to -1.
    g_coppia[0] = coppia[0];
    g_coppia[1] = coppia[1];
    g_arrivato = 0;
    m_tengo = true;
    if (QCoreApplication::instance())
        ascolto();

    static_assert(std::size(Segnali) == std::extent_v<decltype(m_prima)>);
    m_attivi = true;
    for (std::size_t i = 0; i < std::size(Segnali); ++i) {
        struct sigaction azione = {};
        azione.sa_handler = Segnali[i] == Ignorato ? SIG_IGN : Gestore;
        sigemptyset(&azione.sa_mask);
        azione.sa_flags = SA_RESTART;
        // A failure only clears m_attivi; the other signals stay handled.
        if (::sigaction(Segnali[i], &azione, &m_prima[i]) != 0)
            m_attivi = false;
    }
}

SegnaliTermine::~SegnaliTermine()
{
    if (!m_tengo)
        return;
    // Handlers go back before the sockets close, so none writes to a closed descriptor.
    for (std::size_t i = 0; i < std::size(Segnali); ++i)
        ::sigaction(Segnali[i], &m_prima[i], nullptr);
    delete m_notificatore;
    ::close(g_coppia[0]);
    ::close(g_coppia[1]);
    g_coppia[0] = g_coppia[1] = -1;
    g_arrivato = 0;
}

void SegnaliTermine::ascolto()
{
    if (!m_tengo || m_notificatore)
        return;
    // Level-triggered: a signal already written is read on the loop's first pass.
    m_notificatore = new QSocketNotifier(g_coppia[1], QSocketNotifier::Read, this);
    connect(m_notificatore, &QSocketNotifier::activated, this, &SegnaliTermine::leggo);
}

bool SegnaliTermine::arrivato()
{
    return g_arrivato != 0;
}

void SegnaliTermine::leggo()
{
    unsigned char numero = 0;
    int ultimo = 0;
    // Drains every byte: SIGINT then SIGTERM queued give one emission, with SIGTERM's number.
    while (::read(g_coppia[1], &numero, 1) == 1)
        ultimo = numero;
    // Nothing read leaves ultimo at 0, and nothing is emitted.
    if (ultimo != 0)
        emit richiesta(ultimo);
}
