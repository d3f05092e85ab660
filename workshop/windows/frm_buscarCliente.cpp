/*
 * Searches customers and returns the chosen one's key. The constructor binds the results grid to
 * the customers table and registers one search function per criterion. Buscar passes the selected
 * criterion index and the trimmed text to searchBy, which runs the matching function. OK, also
 * wired to the grid through setUpResults, records the current row's key and accepts.
 */
#include "frm_buscarCliente.h"

#include "dmGeneral.h"
#include "imagelist.h"
#include "ui_frm_buscarCliente.h"

TfrmBuscarCliente::TfrmBuscarCliente(QWidget* parent)
    : SearchForm(parent), ui(std::make_unique<Ui::TfrmBuscarCliente>())
{
    ui->setupUi(this);
    ui->btnBuscar->setIcon(DM_General->imgGrande->icon(Motif::Search));
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    setUpResults(ui->RxDBGrid1, DMC.tbClientes,
                 {{QStringLiteral("nombre"), QStringLiteral("Nombre"), designScaled(540)},
                  {QStringLiteral("cuit"), QStringLiteral("CUIT"), designScaled(225)},
                  {QStringLiteral("documento"), QStringLiteral("Documento"), designScaled(180)}},
                 &TfrmBuscarCliente::btnOKClick);
    ui->RxDBGrid1->setAutoFillColumns(true);
    setUpSearch(ui->edBuscar, ui->btnBuscar, &TfrmBuscarCliente::Buscar);
    // The functions must follow rgCriterio's item order: index 0 searches by name, 1 by CUIT and 2
    // by document.
    setCriteria({[this](const QString& texto) { DMC.BuscarPorNombre(texto); },
                 [this](const QString& texto) { DMC.BuscarPorCUIT(texto); },
                 [this](const QString& texto) { DMC.BuscarPorDocumento(texto); }});
    on(ui->btnOK, &TfrmBuscarCliente::btnOKClick);
    on(ui->btnCancelar, &TfrmBuscarCliente::btnCancelarClick);
}

TfrmBuscarCliente::~TfrmBuscarCliente() = default;

int TfrmBuscarCliente::Elegir(QWidget* parent)
{
    TfrmBuscarCliente search(parent);
    // Any result other than Accepted, such as Cancel, gives -1.
    return search.exec() == QDialog::Accepted ? search.idCliente : -1;
}

void TfrmBuscarCliente::FormShow()
{
    // Opens listing every live customer that has a name.
    Buscar();
}

void TfrmBuscarCliente::Buscar()
{
    // Trimming makes "  Pérez " search for "Pérez".
    searchBy(ui->rgCriterio->itemIndex(), ui->edBuscar->text().trimmed());
}

void TfrmBuscarCliente::btnOKClick()
{
    // With no results OK does nothing: the dialog stays open and idCliente stays -1.
    if (!hasResults())
        return;
    idCliente = DMC.clientes.claveActual();
    accept();
}

void TfrmBuscarCliente::btnCancelarClick()
{
    cancelAndClose();
}
