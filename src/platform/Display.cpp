#include "Display.h"

#include <QGuiApplication>

#include <dlfcn.h>

bool DisplayPerso()
{
#if QT_CONFIG(xcb)
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connessione = x11 ? x11->connection() : nullptr;
    if (!connessione)
        return false;
    // The X library is there whenever the X window system is: it is asked,
    // not linked, so that the program needs it on no other window system.
    void *libreria = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!libreria)
        return false;
    using Errore = int (*)(xcb_connection_t *);
    const auto errore = reinterpret_cast<Errore>(::dlsym(libreria, "xcb_connection_has_error"));
    const bool perso = errore && errore(connessione) != 0;
    ::dlclose(libreria);
    return perso;
#else
    return false;
#endif
}
