// Quimbral: the workshop's office program.
#include "busycursor.h"
#include "guard.h"
#include "inicio.h"
#include "localtime.h"
#include "translation.h"

int main(int argc, char** argv)
{
    fixLocalTimeZone();
    GuardedApplication app(argc, argv);
    loadToolkitTranslation();
    installBusyCursor();
    QApplication::setApplicationName(QStringLiteral("Gestión del taller"));
    // Returns 1 when the global data module cannot be created, else the event loop's status.
    return EjecutarQuimbral();
}
