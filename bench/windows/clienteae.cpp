// The customer editor on a customer with 10 contacts and 10 vehicles, beside the
// five statements of its loads run raw (the two lookup lists, the customer, its
// vehicles and its contacts): the loads as the editor runs them on its data
// modules (the target), and the whole opening, the window made and shown, whose
// cost is mostly Qt making and laying out some fifty widgets. The customer is
// added to the benchmark's copy of the database first.
#include "dmclientes.h"
#include "dmprecios.h"
#include "frm_clienteae.h"
#include "windowbench.h"

#include <memory>
#include <sqlite3.h>
#include <vector>

namespace windowbench {

namespace {

// A customer with 10 contacts and 10 vehicles (live models of live makes); its key.
qint64 addCustomer(const bench::RawDatabase& db)
{
    const qint64 id = bench::scalar(db, "SELECT max(idCliente) + 1 FROM Clientes");
    QString sql = QStringLiteral("BEGIN; INSERT INTO Clientes (idCliente, nombre, cuit, documento, domicilio,"
                                 " refListaPrecios, refCondicionIVA, notas, bvisible) VALUES"
                                 " (%1, 'Transportes del Centro SRL', '30-71234567-8', '-', 'Colón 1234, Córdoba',"
                                 " 1, 2, 'Flota de reparto', 1);")
                      .arg(id);
    for (int i = 1; i <= 10; ++i) {
        sql += QStringLiteral("INSERT INTO Contactos (refCliente, refTipoContacto, contacto, bvisible)"
                              " VALUES (%1, %2, 'contacto %3', 1);")
                   .arg(id)
                   .arg(1 + i % 4)
                   .arg(i);
        sql += QStringLiteral("INSERT INTO Vehiculos (refModelo, patente, modelo, refPropietario, chasis, motor,"
                              " bvisible, color) VALUES (%1, 'TC%2AA', 2020, %3, '', '', 1, 'Blanco');")
                   .arg(i)
                   .arg(100 + i)
                   .arg(id);
    }
    sql += QStringLiteral("COMMIT;");
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("cannot add the customer: " + message);
    }
    return id;
}

} // namespace

bool clienteAE(const bench::RawDatabase& db, int runs)
{
    std::printf("customer editor\n");
    const qint64 id = addCustomer(db);

    // The statements of the editor's loads, taken from its data modules.
    const TDM_Clientes clientes;
    const TDM_Precios precios;
    bench::Statement listas(db, precios.qTodasLasListas.sql());
    bench::Statement condiciones(db, clientes.qCondicionesIVA.sql());
    bench::Statement cliente(db, clientes.clientes.select.sql());
    bench::Statement vehiculos(db, clientes.qLevantarVehiculosPropietario.sql());
    bench::Statement contactos(db, clientes.qLevantarContactosCliente.sql());
    std::vector<bench::Row> rowsListas, rowsCondiciones, rowsCliente, rowsVehiculos, rowsContactos;
    const bench::Side bare{[&] {
                               for (auto* rows : {&rowsListas, &rowsCondiciones, &rowsCliente, &rowsVehiculos, &rowsContactos})
                                   rows->clear();
                           },
                           [&] {
                               listas.readAll(rowsListas);
                               condiciones.readAll(rowsCondiciones);
                               sqlite3_bind_int64(cliente, cliente.param(":idcliente"), id);
                               cliente.readAll(rowsCliente);
                               sqlite3_bind_int64(vehiculos, vehiculos.param(":refPropietario"), id);
                               vehiculos.readAll(rowsVehiculos);
                               sqlite3_bind_int64(contactos, contactos.param(":refCliente"), id);
                               contactos.readAll(rowsContactos);
                           }};

    // The editor's loads: its creation lists the price lists and the fiscal
    // conditions, its first show loads the customer with its vehicles and contacts.
    TDM_Precios DMP;
    TDM_Clientes DMC;
    const bench::Side loads{{}, [&] {
                                DMP.ListarListas();
                                DMC.ListarCondicionesIVA();
                                DMC.CargarCliente(int(id));
                            }};
    const bool met = bench::report(QStringLiteral("the customer editor's loads (10 contacts, 10 vehicles)"),
                                   bench::compare(runs, loads, bare), kTarget);

    std::unique_ptr<TfrmClientesAE> editor;
    compareToGrid(QStringLiteral("open the customer editor (made and shown)"), runs, [&] { editor.reset(); },
                  [&] {
                      editor = std::make_unique<TfrmClientesAE>();
                      editor->idCliente = int(id);
                      editor->show();
                  },
                  bare, 0);
    if (rowsShown(*editor, "RxDBGrid1") != 10 || rowsShown(*editor, "RxDBGrid2") != 10 || rowsVehiculos.size() != 10
        || rowsContactos.size() != 10)
        throw std::runtime_error("the editor and the raw statements read different rows");
    return met;
}

} // namespace windowbench
