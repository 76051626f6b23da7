// vorntellan: workshop tool for the control unit of LPG and CNG conversion kits.

#include "core/Applicazione.h"
#include "core/Avvio.h"
#include "platform/CartellaProgramma.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("vorntellan");
    QApplication::setOrganizationName("vorntellan");

    const QString cartella = CartellaProgramma::scegli(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    Applicazione app;
    if (!Main(app, cartella))
        return 0; // another copy is running
    return qapp.exec();
}
