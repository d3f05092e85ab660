// Quimbral: the workshop's office program.
#include "guard.h"
#include "inicio.h"
#include "localtime.h"

int main(int argc, char** argv)
{
    fixLocalTimeZone();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gestión del taller"));
    return EjecutarQuimbral();
}
