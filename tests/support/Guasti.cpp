/*
 * While a Guasti object lives, it installs one process-wide hook into Cammino. The hook counts the
 * calls of the selected kinds and returns the chosen error number for exactly the n-th of them,
 * and 0 for every other call. g_attivo points to the single live instance the static hook reaches.
 */
#include "Guasti.h"

#include <QtGlobal>

#include <cstring>

namespace {
Guasti *g_attivo = nullptr;
}

Guasti::Guasti(qint64 n, int errore, QList<Cammino::Chiamata> tipi) : m_n(n), m_errore(errore), m_tipi(std::move(tipi))
{
    // Only one may live at a time; a second one trips this assertion in debug builds.
    Q_ASSERT(!g_attivo);
    g_attivo = this;
    Cammino::ImpostoGuasto(&Guasti::Chiamata);
}

Guasti::~Guasti()
{
    Cammino::ImpostoGuasto(nullptr);
    g_attivo = nullptr;
}

void Guasti::armo(qint64 n, int errore, QList<Cammino::Chiamata> tipi)
{
    m_n = n;
    m_errore = errore;
    m_tipi = std::move(tipi);
    m_chiamate = 0;
    m_fallita.reset();
}

int Guasti::Chiamata(Cammino::Chiamata tipo)
{
    Guasti *g = g_attivo;
    // An empty list selects every kind. Calls of unselected kinds are counted nowhere.
    if (!g || (!g->m_tipi.isEmpty() && !g->m_tipi.contains(tipo)))
        return 0;
    ++g->m_perTipo[int(tipo)];
    // The count starts at 1, so n = 0 never fails. With n = 2 the first call answers 0, the second
    // the error, and the third 0 again.
    if (++g->m_chiamate != g->m_n)
        return 0;
    g->m_fallita = tipo;
    return g->m_errore;
}

QString Guasti::Nome(Cammino::Chiamata tipo)
{
    static const char *const nomi[Cammino::kChiamate] = {"open", "stat", "read", "write", "rename",
                                                         "unlink", "mkdir", "link", "sync", "lock"};
    return QString::fromLatin1(nomi[int(tipo)]);
}

QString Guasti::NomeErrore(int errore)
{
    switch (errore) {
    case EACCES: return QStringLiteral("EACCES");
    case EIO: return QStringLiteral("EIO");
    case EMFILE: return QStringLiteral("EMFILE");
    case ENOENT: return QStringLiteral("ENOENT");
    case ENOSPC: return QStringLiteral("ENOSPC");
    // Any other number falls back to the system's message text.
    default: return QString::fromLocal8Bit(std::strerror(errore));
    }
}
