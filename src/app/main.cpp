// vorntellan: workshop tool for the control unit of LPG and CNG conversion kits.

#include "app/Avvio.h"
#include "app/FineProgramma.h"
#include "core/Applicazione.h"
#include "platform/CartellaProgramma.h"
#include "platform/SegnaliTermine.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    // SIGTERM, SIGHUP and SIGINT are caught from the first moment: one that
    // comes during the start-up (while a box of it shows, say) ends the
    // program as cleanly as one at the main menu.
    SegnaliTermine segnali;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("vorntellan");
    QApplication::setOrganizationName("vorntellan");

    // An installed program finds its shipped language files in its data
    // folder (share/vorntellan beside its bin folder).
    const QString eseguibile = QCoreApplication::applicationDirPath();
    const QString cartella = CartellaProgramma::scegli(
        eseguibile, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        eseguibile + QStringLiteral("/" VT_DATI_INSTALLATI));

    Applicazione app;
    // A signal or a lost display ends it without losing held samples.
    FineProgramma fine(app, segnali);
    if (!Main(app, cartella))
        return 0; // another copy is running, or an end was asked during the start-up
    fine.avviato();
    return qapp.exec();
}
