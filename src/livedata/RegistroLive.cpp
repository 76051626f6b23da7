/*
 * Registers the three live-data screens by name. Strumenti and Grafici go through
 * SchermataLive::Fabbrica, which constructs the screen and then loads it; Memorf is only
 * constructed.
 */
#include "livedata/RegistroLive.h"
#include "core/Applicazione.h"
#include "livedata/Grafici.h"
#include "livedata/Memorf.h"
#include "livedata/Strumenti.h"

void RegistroSchermateLive(Applicazione &app)
{
    auto &r = app.schermate;
    r.registra(QStringLiteral("Strumenti"), &SchermataLive::Fabbrica<Strumenti>);
    r.registra(QStringLiteral("Grafici"), &SchermataLive::Fabbrica<Grafici>);
    r.registra(QStringLiteral("Memorf"), [](Applicazione &a) { return new Memorf(a); });
}
