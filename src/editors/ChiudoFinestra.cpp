/*
 * Closes a work screen and decides what comes next: unloads it, then either reopens the main menu
 * or runs the calibration's step starter. The starter lives in a hidden QObject child of the
 * application, found by object name, so it lasts as long as the application.
 * ImpostoAvvioPassoTaratura must run before a flag -1 close for anything to start.
 */
#include "editors/ChiudoFinestra.h"
#include "core/Applicazione.h"
#include "core/Schermata.h"

#include <QObject>
#include <QPointer>

namespace {

// Holds the calibration's step starter for one application.
class AvvioPasso : public QObject {
public:
    explicit AvvioPasso(Applicazione &app) : QObject(&app) { setObjectName(QStringLiteral("AvvioPassoTaratura")); }
    std::function<void(Applicazione &)> avvio;
};

AvvioPasso *avvioDi(Applicazione &app)
{
    // Only direct children are searched, so a like-named object deeper in the tree is never taken.
    return app.findChild<AvvioPasso *>(QStringLiteral("AvvioPassoTaratura"), Qt::FindDirectChildrenOnly);
}

} // namespace

void ImpostoAvvioPassoTaratura(Applicazione &app, std::function<void(Applicazione &)> avvio)
{
    AvvioPasso *h = avvioDi(app);
    // A second registration reuses the same holder and replaces the earlier starter.
    if (!h)
        h = new AvvioPasso(app);
    h->avvio = std::move(avvio);
}

void ChiudoFinestra(Schermata *schermata, int flag)
{
    if (!schermata)
        return;
    Applicazione &app = schermata->app();
    app.schermate.scarica(schermata);
    if (flag == -1) {
        // An empty std::function counts as no starter, same as no holder.
        if (AvvioPasso *h = avvioDi(app); h && h->avvio)
            h->avvio(app);
        return;
    }
    app.schermate.apri(QStringLiteral("MainLambda"));
}
