/*
 * Registers nine programming and archive screens with the application's screen registry, each
 * under its name with a factory that builds that screen, so a screen can be made from its name
 * alone.
 */
#include "archives/RegistroArchivi.h"
#include "archives/CancelMappe.h"
#include "archives/CancelSW.h"
#include "archives/CreaDiscoMappe.h"
#include "archives/CreaDiscoSW.h"
#include "archives/ProgMappe.h"
#include "archives/ProgSW.h"
#include "archives/ReadMappe.h"
#include "archives/RipriDiscoSW.h"
#include "archives/RipriMappe.h"
#include "core/Applicazione.h"

void RegistroSchermateArchivi(Applicazione &app)
{
    // Each lambda captures nothing and uses the Applicazione it is handed at the call, not `app`;
    // every call builds a new screen with `new`.
    app.schermate.registra(QStringLiteral("ProgSW"), [](Applicazione &a) { return new ProgSW(a); });
    app.schermate.registra(QStringLiteral("ProgMappe"), [](Applicazione &a) { return new ProgMappe(a); });
    app.schermate.registra(QStringLiteral("ReadMappe"), [](Applicazione &a) { return new ReadMappe(a); });
    app.schermate.registra(QStringLiteral("CreaDiscoSW"), [](Applicazione &a) { return new CreaDiscoSW(a); });
    app.schermate.registra(QStringLiteral("RipriDiscoSW"), [](Applicazione &a) { return new RipriDiscoSW(a); });
    app.schermate.registra(QStringLiteral("CancelSW"), [](Applicazione &a) { return new CancelSW(a); });
    app.schermate.registra(QStringLiteral("CreaDiscoMappe"), [](Applicazione &a) { return new CreaDiscoMappe(a); });
    app.schermate.registra(QStringLiteral("RipriMappe"), [](Applicazione &a) { return new RipriMappe(a); });
    app.schermate.registra(QStringLiteral("CancelMappe"), [](Applicazione &a) { return new CancelMappe(a); });
}
