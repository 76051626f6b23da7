// The throttle-sensor editor's load: two reads, each decoded into the
// parameter table and its list's choice (stored first, so that the list's
// rule finds no change).

#include "editors/settings/MP_TPS.h"

TabellaLotto TabellaTps()
{
    const RigheEditore r = RigheTps();
    TabellaLotto t("MP_TPS");
    t << r.lettura(0, "TipoSensoreTps") << r.lettura(1, "AutoadattamentoTps");
    return t;
}
