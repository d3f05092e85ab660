/*
 * Searches vehicles and returns the chosen one's key. The results grid shows the search module's
 * own table, and four search functions are registered, one per criterion. Buscar passes the
 * selected criterion index and the trimmed text to searchBy; OK, also wired to the grid, reads the
 * current row's idVehiculo and accepts. Unlike the customer search there is no FormShow, so no
 * search runs on opening.
 */
#include "frm_buscarvehiculo.h"

#include "dmGeneral.h"
#include "keyedtable.h"
#include "imagelist.h"
#include "ui_frm_buscarvehiculo.h"

TfrmBuscarVehiculo::TfrmBuscarVehiculo(QWidget* parent)
    : SearchForm(parent), ui(std::make_unique<Ui::TfrmBuscarVehiculo>())
{
    ui->setupUi(this);
    ui->btnCliente->setIcon(DM_General->imgChica->icon(Motif::Search));
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    setUpResults(ui->RxDBGrid1, DMBV.tbBuscarVehiculo,
                 {{QStringLiteral("Marca"), QStringLiteral("Marca"), designScaled(225)},
                  {QStringLiteral("Modelo"), QStringLiteral("Modelo"), designScaled(255)},
                  {QStringLiteral("Patente"), QStringLiteral("Patente"), designScaled(165)},
                  {QStringLiteral("Propietario"), QStringLiteral("Propietario"), designScaled(360)}},
                 &TfrmBuscarVehiculo::btnOKClick);
    ui->RxDBGrid1->setAutoFillColumns(true);
    // btnCliente is the button that runs Buscar, wired together with edDato.
    setUpSearch(ui->edDato, ui->btnCliente, &TfrmBuscarVehiculo::Buscar);
    // The functions must follow rgCriterio's item order: index 0 is make, 1 model, 2 plate and 3
    // owner.
    setCriteria({[this](const QString& texto) { DMBV.BuscarPorMarca(texto); },
                 [this](const QString& texto) { DMBV.BuscarPorModelo(texto); },
                 [this](const QString& texto) { DMBV.BuscarPorPatente(texto); },
                 [this](const QString& texto) { DMBV.BuscarPorPropietario(texto); }});
    on(ui->btnOK, &TfrmBuscarVehiculo::btnOKClick);
    on(ui->btnCancelar, &TfrmBuscarVehiculo::btnCancelarClick);
}

TfrmBuscarVehiculo::~TfrmBuscarVehiculo() = default;

int TfrmBuscarVehiculo::Elegir(QWidget* parent)
{
    TfrmBuscarVehiculo search(parent);
    // Any result other than Accepted, such as Cancel or closing the window, gives -1.
    return search.exec() == QDialog::Accepted ? search.idVehiculo : -1;
}

void TfrmBuscarVehiculo::Buscar()
{
    searchBy(ui->rgCriterio->itemIndex(), ui->edDato->text().trimmed());
}

void TfrmBuscarVehiculo::btnOKClick()
{
    // An empty result leaves the dialog open and idVehiculo at -1.
    if (!hasResults())
        return;
    // The key is read by column name from the current row of the search results.
    idVehiculo = KeyedTable::claveActual(DMBV.tbBuscarVehiculo, QStringLiteral("idVehiculo"));
    accept();
}

void TfrmBuscarVehiculo::btnCancelarClick()
{
    cancelAndClose();
}
