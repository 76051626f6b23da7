#include "livedata/RegistroLive.h"
#include "core/Applicazione.h"
#include "livedata/Memorf.h"

void RegistroSchermateLive(Applicazione &app)
{
    app.schermate.registra(QStringLiteral("Memorf"), [](Applicazione &a) { return new Memorf(a); });
}
