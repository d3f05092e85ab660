#include "frm_otmontos_am.h"

#include "dmGeneral.h"
#include "dmarticulos.h"
#include "errors.h"
#include "imagelist.h"
#include "ui_frm_otmontos_am.h"

namespace {

// Runs a read of the article lookup. Another workstation holding the database
// is told as the lookup's failure: the clerk must know that the line got no
// article (it keeps what it held), since OK would store it so.
template <typename Lectura>
auto buscandoArticulo(Lectura lectura)
{
    try {
        return lectura();
    } catch (const DatabaseBusy& e) {
        throw e.retold(DatabaseBusy::explained(QStringLiteral("el artículo no se buscó")));
    }
}

} // namespace

TfrmOTMontos_AM::TfrmOTMontos_AM(QWidget* parent)
    : Form(parent), dsOTMontos(dataSource(DMOT.tbOTMontos)), ui(std::make_unique<Ui::TfrmOTMontos_AM>())
{
    ui->setupUi(this);
    ui->SpeedButton1->setIcon(DM_General->imgChica->icon(Motif::Settings));
    ui->SpeedButton2->setIcon(DM_General->imgChica->icon(Motif::DatabaseQuery));
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    dsOTMontos->bind(ui->dbCodigo, QStringLiteral("codigo"));
    dsOTMontos->bind(ui->dbDescripcion, QStringLiteral("descripcion"));
    dsOTMontos->bind(ui->dbCantidad, QStringLiteral("cantidad"));
    dsOTMontos->bind(ui->dbPrecioPublico, QStringLiteral("precioPublico"));
    dsOTMontos->bind(ui->DBEdit5, QStringLiteral("precioCosto"));

    for (QLineEdit* caja : {ui->dbCantidad, ui->dbPrecioPublico, ui->DBEdit5})
        on(caja, &QLineEdit::textEdited, &TfrmOTMontos_AM::dbCantidadChange);
    // A box hands its value to the line when the focus leaves it, often with the
    // text it already shows: the totals follow the line's values themselves.
    MemTable& linea = DMOT.tbOTMontos;
    const QList<int> factores{linea.fieldIndex(QStringLiteral("cantidad")),
                              linea.fieldIndex(QStringLiteral("precioPublico")),
                              linea.fieldIndex(QStringLiteral("precioCosto"))};
    connect(&linea, &MemTable::valueChanged, this, [this, factores](int, int field) {
        if (factores.contains(field))
            RecalcularMonto();
    });

    onEnter(ui->dbCodigo, &TfrmOTMontos_AM::dbCodigoKeyPress);
    onEnter(ui->dbDescripcion, &TfrmOTMontos_AM::dbDescripcionKeyPress);
    onEnter(ui->dbCantidad, &TfrmOTMontos_AM::dbCantidadKeyPress);
    on(ui->SpeedButton1, &TfrmOTMontos_AM::SpeedButton1Click);
    on(ui->SpeedButton2, &TfrmOTMontos_AM::SpeedButton2Click);
    on(ui->btnOK, &TfrmOTMontos_AM::btnOKClick);
    on(ui->btnCancelar, &TfrmOTMontos_AM::btnCancelarClick);
}

TfrmOTMontos_AM::~TfrmOTMontos_AM() = default;

bool TfrmOTMontos_AM::Editar(QWidget* parent, int idOT, int idOTMonto)
{
    TfrmOTMontos_AM editor(parent);
    editor.idOT = idOT;
    editor.idOTMonto = idOTMonto;
    return editor.exec() == QDialog::Accepted;
}

void TfrmOTMontos_AM::FormShow()
{
    if (idOTMonto == -1)
        DMOT.NuevoMonto(idOT);
    else
        DMOT.CargarMonto(idOTMonto);
    RecalcularMonto();
}

void TfrmOTMontos_AM::RecalcularMonto()
{
    MemTable& linea = DMOT.tbOTMontos;
    if (linea.recNo() < 0)
        return;
    // The line's own values, not the text still being typed in a box.
    const double cantidad = linea.field(QStringLiteral("cantidad")).asFloat();
    const double total = cantidad * linea.field(QStringLiteral("precioPublico")).asFloat();
    const double costo = cantidad * linea.field(QStringLiteral("precioCosto")).asFloat();
    ui->edPTP->setValue(total);
    ui->edCT->setValue(costo);
    // The products themselves: whatever was typed into a total box never reaches the line.
    linea.edit();
    linea.setValue(QStringLiteral("precioTotal"), total);
    linea.setValue(QStringLiteral("precioCostoTotal"), costo);
}

void TfrmOTMontos_AM::dbCantidadChange()
{
    RecalcularMonto();
}

void TfrmOTMontos_AM::btnOKClick()
{
    saveAndClose([this] {
        RecalcularMonto();
        // The stock follows the line as stored when OK is pressed, not as it
        // was when the editor opened; when the line cannot be stored the stock
        // stays as it was, and OK pressed again moves it once.
        DMOT.AjustarStockYGuardarMonto();
    });
}

void TfrmOTMontos_AM::btnCancelarClick()
{
    cancelAndClose();
}

void TfrmOTMontos_AM::SeleccionarArticulo(TfrmListadoArticulos::ModoFiltro modoFiltro, const QString& textoFiltro)
{
    const int elegido = TfrmListadoArticulos::Elegir(this, modoFiltro, textoFiltro);
    if (elegido >= 0)
        CargarArticuloEnMonto(elegido);
}

void TfrmOTMontos_AM::CargarArticuloEnMonto(int idArticulo)
{
    TDM_Articulos articulos;
    buscandoArticulo([&] { articulos.CargarArticulo(idArticulo); });
    // A key no article has gives a blank record: empty texts, zero prices, no article.
    MemTable& articulo = articulos.tbArticulos;
    MemTable& linea = DMOT.tbOTMontos;
    linea.edit();
    linea.setValue(QStringLiteral("codigo"), articulo.field(QStringLiteral("codigo")).asString());
    linea.setValue(QStringLiteral("descripcion"), articulo.field(QStringLiteral("descripcion")).asString());
    linea.setValue(QStringLiteral("precioPublico"), articulo.field(QStringLiteral("precioPublico")).asFloat());
    linea.setValue(QStringLiteral("precioCosto"), articulo.field(QStringLiteral("costo")).asFloat());
    linea.setValue(QStringLiteral("refArticulo"), articulo.field(QStringLiteral("idArticulo")).asInteger());
    ui->dbCantidad->setFocus();
}

void TfrmOTMontos_AM::BuscarPorCodigo()
{
    Buscar(TfrmListadoArticulos::PorCodigo, ui->dbCodigo->text());
}

void TfrmOTMontos_AM::BuscarPorDescripcion()
{
    Buscar(TfrmListadoArticulos::PorDescripcion, ui->dbDescripcion->text());
}

void TfrmOTMontos_AM::Buscar(TfrmListadoArticulos::ModoFiltro modoFiltro, const QString& texto)
{
    const int unico = buscandoArticulo([&] {
        TDM_Articulos articulos;
        if (modoFiltro == TfrmListadoArticulos::PorCodigo)
            articulos.FiltrarPorCodigo(texto);
        else
            articulos.FiltrarPorDescripcion(texto);
        return articulos.tbArticulos.recordCount() == 1
                   ? articulos.tbArticulos.field(QStringLiteral("idArticulo")).asInteger()
                   : -1;
    });
    if (unico >= 0)
        CargarArticuloEnMonto(unico);
    else
        SeleccionarArticulo(modoFiltro, texto);
}

void TfrmOTMontos_AM::dbCodigoKeyPress()
{
    BuscarPorCodigo();
}

void TfrmOTMontos_AM::dbDescripcionKeyPress()
{
    BuscarPorDescripcion();
}

void TfrmOTMontos_AM::dbCantidadKeyPress()
{
    commitEdits();
    ui->dbPrecioPublico->setFocus();
}

void TfrmOTMontos_AM::SpeedButton1Click()
{
    // Leaving a box hands over what was being typed in it; then the totals.
    ui->dbCodigo->setFocus();
    commitEdits();
    RecalcularMonto();
}

void TfrmOTMontos_AM::SpeedButton2Click()
{
    SeleccionarArticulo(TfrmListadoArticulos::SinFiltro, QString());
}
