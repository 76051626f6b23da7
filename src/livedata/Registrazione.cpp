#include "livedata/Registrazione.h"
#include "core/Applicazione.h"

void AzzeroRegistrazione(Applicazione &app)
{
    auto &r = app.registrazione;
    r.IndiceRegistrazione = -1;
    for (Campione &c : r.Registrazione)
        c.Contatore = -1;
}
