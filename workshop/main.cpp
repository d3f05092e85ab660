// Quimbral: the workshop's office program.
#include "guard.h"
#include "inicio.h"

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gestión del taller"));
    return EjecutarQuimbral();
}
