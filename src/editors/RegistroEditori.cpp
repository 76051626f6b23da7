#include "editors/RegistroEditori.h"
#include "core/Applicazione.h"
#include "editors/settings/MP_CutOff.h"
#include "editors/settings/MP_Minimo.h"
#include "editors/zones/MP_Lavoro.h"
#include "editors/zones/MP_Normale.h"
#include "editors/zones/MP_PienoCarico.h"

void RegistroSchermateEditori(Applicazione &app)
{
    auto &r = app.schermate;
    r.registra(QStringLiteral("MP_Minimo"), &EditorBase::Fabbrica<MP_Minimo>);
    r.registra(QStringLiteral("MP_Normale"), &EditorBase::Fabbrica<MP_Normale>);
    r.registra(QStringLiteral("MP_CutOff"), &EditorBase::Fabbrica<MP_CutOff>);
    r.registra(QStringLiteral("MP_PienoCarico"), &EditorBase::Fabbrica<MP_PienoCarico>);
    r.registra(QStringLiteral("MP_Lavoro"), &EditorBase::Fabbrica<MP_Lavoro>);
}
