/*
 * Registers ten editor screens on the application's screen registry, each under a name string
 * paired with EditorBase::Fabbrica instantiated for its class.
 */
#include "editors/RegistroEditori.h"
#include "core/Applicazione.h"
#include "editors/settings/MP_CutOff.h"
#include "editors/settings/MP_InibizPC.h"
#include "editors/settings/MP_Minimo.h"
#include "editors/settings/MP_Pompata.h"
#include "editors/settings/MP_Stechio.h"
#include "editors/settings/MP_RientroCO.h"
#include "editors/settings/MP_TPS.h"
#include "editors/zones/MP_Lavoro.h"
#include "editors/zones/MP_Normale.h"
#include "editors/zones/MP_PienoCarico.h"

void RegistroSchermateEditori(Applicazione &app)
{
    // Each key string matches its class name, so a screen is opened by the same name as its class.
    auto &r = app.schermate;
    r.registra(QStringLiteral("MP_Minimo"), &EditorBase::Fabbrica<MP_Minimo>);
    r.registra(QStringLiteral("MP_Normale"), &EditorBase::Fabbrica<MP_Normale>);
    r.registra(QStringLiteral("MP_CutOff"), &EditorBase::Fabbrica<MP_CutOff>);
    r.registra(QStringLiteral("MP_PienoCarico"), &EditorBase::Fabbrica<MP_PienoCarico>);
    r.registra(QStringLiteral("MP_Pompata"), &EditorBase::Fabbrica<MP_Pompata>);
    r.registra(QStringLiteral("MP_Stechio"), &EditorBase::Fabbrica<MP_Stechio>);
    r.registra(QStringLiteral("MP_InibizPC"), &EditorBase::Fabbrica<MP_InibizPC>);
    r.registra(QStringLiteral("MP_RientroCO"), &EditorBase::Fabbrica<MP_RientroCO>);
    r.registra(QStringLiteral("MP_TPS"), &EditorBase::Fabbrica<MP_TPS>);
    r.registra(QStringLiteral("MP_Lavoro"), &EditorBase::Fabbrica<MP_Lavoro>);
}
