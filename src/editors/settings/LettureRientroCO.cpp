// The cut-off re-entry editor's load: one read, decoded into the parameter
// table and the list's choice (stored first, so that the list's rule finds
// no change).

#include "editors/settings/MP_RientroCO.h"

TabellaLotto TabellaRientroCO()
{
    TabellaLotto t("MP_RientroCO");
    t << RigheRientroCO().lettura(0, "SaltaResetRientro");
    return t;
}
