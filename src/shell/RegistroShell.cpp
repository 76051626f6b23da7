/*
 * Fills the application's screen registry with one factory per shell screen name, each building
 * its screen on demand for the Applicazione passed to it.
 */
#include "shell/RegistroShell.h"
#include "core/Applicazione.h"
#include "shell/Comunicazione.h"
#include "shell/Infor.h"
#include "shell/MainLambda.h"
#include "shell/Password.h"
#include "shell/SceltaLingua.h"
#include "shell/VisInf.h"

#include <QtGlobal>

// The pictures live in the program's library: their resource must be
// registered by name (outside any namespace).
static void RegistroRisorse()
{
    Q_INIT_RESOURCE(vorntellan);
}

void RegistroSchermateShell(Applicazione &app, const DatiVersione &versione)
{
    // The resources are registered first, so screens built later can load their pictures.
    RegistroRisorse();
    auto &r = app.schermate;
    // The version data is captured by copy, so the factories do not depend on the caller's object
    // once this returns.
    r.registra(QStringLiteral("MainLambda"), [versione](Applicazione &a) { return new MainLambda(a, versione); });
    r.registra(QStringLiteral("Infor"), [versione](Applicazione &a) { return new Infor(a, versione); });
    r.registra(QStringLiteral("VisInf"), [](Applicazione &a) { return new VisInf(a); });
    r.registra(QStringLiteral("SceltaLingua"), [](Applicazione &a) { return new SceltaLingua(a); });
    r.registra(QStringLiteral("Comunicazione"), [](Applicazione &a) { return new Comunicazione(a); });
    r.registra(QStringLiteral("Password"), [](Applicazione &a) { return new Password(a); });
}
