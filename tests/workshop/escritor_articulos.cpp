// A second program writing the database: saves new articles through the
// articles' data module in a loop. test_persistencia runs two at once.
// Arguments: the folder with KVO.XML, how many saves, and a code for the articles.
// Exit status 0 when every save succeeded; each failure goes to standard error.
#include "dmGeneral.h"
#include "dmarticulos.h"
#include "errors.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the global data module's image lists need it
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fputs("uso: escritor_articulos CARPETA GUARDADOS CODIGO\n", stderr);
        return 2;
    }
    int failures = 0;
    try {
        QDir::setCurrent(args.at(1));
        TDM_General general;
        DM_General = &general;
        general.DataModuleCreate();
        TDM_Articulos articulos;
        const int saves = args.at(2).toInt();
        for (int i = 0; i < saves; ++i) {
            try {
                articulos.NuevoArticulo();
                articulos.tbArticulos.setValue(QStringLiteral("codigo"), args.at(3));
                articulos.tbArticulos.setValue(QStringLiteral("descripcion"), QStringLiteral("artículo %1").arg(i));
                articulos.GuardarArticulo();
            } catch (const Error& e) {
                ++failures;
                std::fprintf(stderr, "%s\n", e.what());
            }
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
