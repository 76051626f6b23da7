#include "app/FineProgramma.h"
#include "core/Applicazione.h"
#include "core/VORNTellan.h"
#include "platform/Display.h"
#include "platform/IstanzaUnica.h"
#include "platform/SegnaliTermine.h"
#include "platform/SerialControl.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
// The application whose held data an exit() writes; null outside the life of
// a FineProgramma.
Applicazione *g_applicazione = nullptr;

extern "C" void AllUscita()
{
    // Once: a second pass (quick_exit after exit) finds nothing to write.
    Applicazione *a = std::exchange(g_applicazione, nullptr);
    if (!a)
        return;
    a->salvoDatiInMemoria();
    // Another copy may start as soon as this one has written what it held.
    if (a->istanza)
        a->istanza->rilascio();
    // The display went away (the window system's plugin calls exit(1)): an
    // end from outside like SIGTERM, so the same clean status. Nothing else
    // that exit() would still do is the program's: its data is written.
    if (DisplayPerso()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}
} // namespace

void TerminoSuRichiesta(Applicazione &app)
{
    if (VORNTellan *finestra = app.finestraPrincipale)
        finestra->fineSessione();
    else
        app.salvoDatiInMemoria();
    // A screen that goes on once its question box is left sends nothing.
    app.Comunic().close();
    QCoreApplication::exit(0);
}

FineProgramma::FineProgramma(Applicazione &app) : m_segnali(std::make_unique<SegnaliTermine>())
{
    Applicazione *a = &app;
    QObject::connect(m_segnali.get(), &SegnaliTermine::richiesta, m_segnali.get(),
                     [a](int) { TerminoSuRichiesta(*a); });
    // Registered once per process, after the start-up, so that what the
    // handler uses is still there when exit() runs it.
    static const bool registrato = std::atexit(AllUscita) == 0 && std::at_quick_exit(AllUscita) == 0;
    Q_UNUSED(registrato);
    g_applicazione = a;
}

FineProgramma::~FineProgramma()
{
    g_applicazione = nullptr;
}
