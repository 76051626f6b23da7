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

namespace {
bool RegistroAllUscita()
{
    return std::atexit(AllUscita) == 0 && std::at_quick_exit(AllUscita) == 0;
}
} // namespace

FineProgramma::FineProgramma(Applicazione &app, SegnaliTermine &segnali)
{
    Applicazione *a = &app;
    segnali.ascolto();
    QObject::connect(&segnali, &SegnaliTermine::richiesta, &segnali, [a](int) { TerminoSuRichiesta(*a); });
    // Registered once per process before the start-up, for an end during it
    // (the display lost while a start-up box shows: the lock goes), and once
    // again after it (avviato). exit() runs them last first, and each of them
    // before the statics made before it are destroyed; the first to run does
    // the work.
    static const bool registrato = RegistroAllUscita();
    Q_UNUSED(registrato);
    g_applicazione = a;
}

FineProgramma::~FineProgramma()
{
    g_applicazione = nullptr;
}

void FineProgramma::avviato()
{
    static const bool registrato = RegistroAllUscita();
    Q_UNUSED(registrato);
}
