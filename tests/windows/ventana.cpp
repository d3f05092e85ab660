// A developer's viewer: opens one window of quimbral on a fresh copy of the
// starting database, to look at it (for instance under the screenshot tool).
//   ventana NAME [ID] [SQL]   NAME a window below, ID its input (default -1),
//                             SQL statements run on the copy first.
//   VENTANA_PAGINA=NAME          shows the page of that name of a window's page control.
#include "dmfixture.h"
#include "frm_articuloae.h"
#include "frm_buscarCliente.h"
#include "frm_buscarvehiculo.h"
#include "frm_clienteae.h"
#include "frm_condicionfiscalabm.h"
#include "frm_configuracion.h"
#include "frm_contactoam.h"
#include "frm_listadoMarcasModelos.h"
#include "frm_listadoarticulos.h"
#include "frm_listasdePrecios.h"
#include "frm_marcamodelovehiculo.h"
#include "frm_marcavehiculoae.h"
#include "frm_ordentrabajoae.h"
#include "frm_ordentrabajobuscar.h"
#include "frm_otmontos_am.h"
#include "frm_seleccionlistadoarticulos.h"
#include "frm_tiposcontactoabm.h"
#include "frm_vehiculosae.h"
#include "frm_vehiculoscliente.h"
#include "guard.h"
#include "translation.h"

#include <QMap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

using Opener = std::function<void(int id)>;

const QMap<QString, Opener>& windows()
{
    static const QMap<QString, Opener> all{
        {QStringLiteral("TfrmBuscarCliente"), [](int) { TfrmBuscarCliente::Elegir(nullptr); }},
        {QStringLiteral("TfrmBuscarVehiculo"), [](int) { TfrmBuscarVehiculo::Elegir(nullptr); }},
        {QStringLiteral("TfrmConfiguracion"), [](int) { TfrmConfiguracion::Editar(nullptr); }},
        {QStringLiteral("TfrmMarcaVehiculoAE"), [](int id) { TfrmMarcaVehiculoAE::Editar(nullptr, id); }},
        {QStringLiteral("TfrmOrdenTrabajoBuscar"), [](int) { TfrmOrdenTrabajoBuscar::Elegir(nullptr); }},
        // ID: the order (-1 a new one).
        {QStringLiteral("TfrmOrdenDeTrabajoAE"), [](int id) { TfrmOrdenDeTrabajoAE::Editar(nullptr, id); }},
        {QStringLiteral("TfrmArticuloAE"), [](int id) { TfrmArticuloAE::Editar(nullptr, id); }},
        // ID: the filter mode (0 by code, 1 by description, other none), with no text.
        {QStringLiteral("TfrmListadoArticulos"),
         [](int id) { TfrmListadoArticulos::Elegir(nullptr, TfrmListadoArticulos::ModoFiltro(id)); }},
        // ID: the amount line (-1 a new line of order 1).
        {QStringLiteral("TfrmOTMontos_AM"), [](int id) { TfrmOTMontos_AM::Editar(nullptr, 1, id); }},
        {QStringLiteral("TfrmMarcaModeloVehiculo"), [](int id) { TfrmMarcaModeloVehiculo::Editar(nullptr, id); }},
        {QStringLiteral("TfrmListadoMarcasModelos"), [](int) { TfrmListadoMarcasModelos::Elegir(nullptr); }},
        {QStringLiteral("TfrmListasPreciosABM"), [](int) { TfrmListasPreciosABM::Editar(nullptr); }},
        // ID: the contact to edit, of customer 1 when new.
        {QStringLiteral("TfrmContactoAM"), [](int id) { TfrmContactoAM::Editar(nullptr, 1, id); }},
        {QStringLiteral("TfrmSeleccionListadoArticulos"),
         [](int) {
             TfrmSeleccionListadoArticulos w;
             w.exec();
         }},
        {QStringLiteral("TfrmTiposContactoABM"), [](int) { TfrmTiposContactoABM::Editar(nullptr); }},
        {QStringLiteral("TfrmCondicionesFiscales"), [](int) { TfrmCondicionesFiscales::Editar(nullptr); }},
        // ID: the vehicle to edit, of customer 1 (-1 a new one).
        {QStringLiteral("TfrmVehiculosAE"), [](int id) { TfrmVehiculosAE::Editar(nullptr, 1, id); }},
        // ID: the customer whose vehicles are listed.
        {QStringLiteral("TfrmVehiculosCliente"), [](int id) { TfrmVehiculosCliente::Elegir(nullptr, id); }},
        // ID: the customer to edit (-1 a new one).
        {QStringLiteral("TfrmClientesAE"),
         [](int id) { id == -1 ? void(TfrmClientesAE::Nuevo(nullptr)) : void(TfrmClientesAE::Modificar(nullptr, id)); }},
    };
    return all;
}

// Once the window is up, turns its page control to the named page.
void showPage(const QString& name)
{
    QTimer::singleShot(100, [name] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* page = window->findChild<QWidget*>(name))
                if (auto* pages = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
                    return pages->setCurrentWidget(page);
        showPage(name);
    });
}

} // namespace

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    loadToolkitTranslation(); // as the program does: the toolkit's dialogs speak Spanish
    QApplication::setApplicationName(QStringLiteral("Gestión del taller"));
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty() || !windows().contains(args.first())) {
        std::fprintf(stderr, "usage: ventana NAME [ID] [SQL]\nNAME: %s\n",
                     qPrintable(QStringList(windows().keys()).join(QStringLiteral(", "))));
        return 2;
    }
    DmFixture fx;
    if (args.size() > 2)
        fx.exec(args.at(2));
    if (const QString page = qEnvironmentVariable("VENTANA_PAGINA"); !page.isEmpty())
        showPage(page);
    windows().value(args.first())(args.size() > 1 ? args.at(1).toInt() : -1);
    return 0;
}
