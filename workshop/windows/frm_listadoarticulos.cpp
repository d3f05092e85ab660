/*
 * A SearchForm over the article table of its own TDM_Articulos. The radio buttons get their
 * ModoFiltro values as ids, so checkedId picks the matching criterion lambda. The whole list loads
 * in the constructor. When Elegir passed a code or description filter, FormShow checks that
 * option, fills in the text and filters at once. Edits and deletes refill the list; OK hands back
 * the current row's key through idArticulo.
 */
#include "frm_listadoarticulos.h"

#include "dmGeneral.h"
#include "frm_articuloae.h"
#include "imagelist.h"
#include "prompts.h"
#include "ui_frm_listadoarticulos.h"

#include <QAction>

TfrmListadoArticulos::TfrmListadoArticulos(QWidget* parent)
    : SearchForm(parent), ui(std::make_unique<Ui::TfrmListadoArticulos>())
{
    ui->setupUi(this);
    // Each id is also the position of its lambda in setCriteria below, so the two orders must stay
    // in step.
    ui->grupoFiltro->setId(ui->rbcodigo, PorCodigo);
    ui->grupoFiltro->setId(ui->rbDescripcion, PorDescripcion);
    ui->grupoFiltro->setId(ui->rbSinFiltro, SinFiltro);
    ui->BitBtn1->setIcon(DM_General->imgChica->icon(Motif::Search));
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    ui->artAdd->setIcon(DM_General->imgGrande->icon(Motif::DatabaseAdd));
    ui->artEdit->setIcon(DM_General->imgGrande->icon(Motif::DocumentEdit));
    ui->artDelete->setIcon(DM_General->imgGrande->icon(Motif::DatabaseRemove));

    // Widths are scaled from design pixels, and each column is keyed by field name.
    setUpResults(ui->RxDBGrid1, DMA.tbArticulos,
                 {{QStringLiteral("codigo"), QStringLiteral("Código"), designScaled(165)},
                  {QStringLiteral("descripcion"), QStringLiteral("Descripción"), designScaled(495)},
                  {QStringLiteral("stockActual"), QStringLiteral("Stock"), designScaled(105)},
                  {QStringLiteral("precioPublico"), QStringLiteral("Precio Público"), designScaled(150)}});
    ui->RxDBGrid1->setAutoFillColumns(true);
    // The grid's context menu: add, edit, a separator, delete (then the grid's own commands).
    auto* separador = new QAction(this);
    separador->setSeparator(true);
    ui->RxDBGrid1->addActions({ui->artAdd, ui->artEdit, separador, ui->artDelete});

    setUpSearch(ui->edFiltro, ui->BitBtn1, &TfrmListadoArticulos::AplicarFiltro);
    // The no-filter criterion also empties the text box, so the box agrees with the full list it
    // brings back.
    setCriteria({[this](const QString& texto) { DMA.FiltrarPorCodigo(texto); },
                 [this](const QString& texto) { DMA.FiltrarPorDescripcion(texto); },
                 [this](const QString&) {
                     ui->edFiltro->clear();
                     DMA.SinFiltro();
                 }});
    // The clicked id is dropped, because the handler takes no argument. Every option only moves
    // the focus.
    on(ui->grupoFiltro, &QButtonGroup::idClicked, &TfrmListadoArticulos::rbcodigoClick);
    on(ui->artAdd, &TfrmListadoArticulos::artAddExecute);
    on(ui->artEdit, &TfrmListadoArticulos::artEditExecute);
    on(ui->artDelete, &TfrmListadoArticulos::artDeleteExecute);
    on(ui->btnOK, &TfrmListadoArticulos::btnOKClick);
    on(ui->btnCancelar, &TfrmListadoArticulos::btnCancelarClick);

    // Loaded before showing, so a picker opened without a filter shows every live article and
    // FormShow needs to do nothing.
    DMA.ListarArticulos();
}

TfrmListadoArticulos::~TfrmListadoArticulos() = default;

int TfrmListadoArticulos::Elegir(QWidget* parent, ModoFiltro modoFiltro, const QString& textoFiltro)
{
    // The fields are set before exec because FormShow reads them.
    TfrmListadoArticulos lista(parent);
    lista.modoFiltro = modoFiltro;
    lista.textoFiltro = textoFiltro;
    return lista.exec() == QDialog::Accepted ? lista.idArticulo : -1;
}

void TfrmListadoArticulos::FormShow()
{
    // Without a filter the whole list loaded at creation stays, "Sin Filtrar" chosen.
    if (modoFiltro != PorCodigo && modoFiltro != PorDescripcion)
        return;
    (modoFiltro == PorCodigo ? ui->rbcodigo : ui->rbDescripcion)->setChecked(true);
    // Trimmed here for display; AplicarFiltro trims again before filtering.
    ui->edFiltro->setText(textoFiltro.trimmed());
    rbcodigoClick();
    AplicarFiltro();
}

void TfrmListadoArticulos::rbcodigoClick()
{
    // Choosing an option only readies the text for typing; the filter waits for the button or Enter.
    ui->edFiltro->setFocus();
}

void TfrmListadoArticulos::AplicarFiltro()
{
    // The text is trimmed, so "  ab " filters as "ab".
    searchBy(ui->grupoFiltro->checkedId(), ui->edFiltro->text().trimmed());
}

int TfrmListadoArticulos::articuloActual() const
{
    // The key comes from the module's keyed table at its current row.
    return DMA.articulos.claveActual();
}

void TfrmListadoArticulos::EditarArticulo(int id)
{
    // The row's place in the fill, not its article: after the refill the row at
    // the same place becomes current (the first one when the list got shorter).
    const int marca = DMA.tbArticulos.recNo();
    // A cancelled editor leaves the list and its current row untouched.
    if (!TfrmArticuloAE::Editar(this, id))
        return;
    DMA.ListarArticulos();
    // Example: row 3 current before editing and at least four rows after the refill, so row 3
    // becomes current again. A negative recNo (no current row) is skipped as well.
    if (marca >= 0 && marca < DMA.tbArticulos.rowCount())
        DMA.tbArticulos.moveTo(marca);
}

void TfrmListadoArticulos::artAddExecute()
{
    EditarArticulo(-1);
}

void TfrmListadoArticulos::artEditExecute()
{
    EditarArticulo(articuloActual());
}

void TfrmListadoArticulos::artDeleteExecute()
{
    if (!Prompts::instance().question(this, QStringLiteral("Confirmación"),
                                      QStringLiteral("Elimino el artículo seleccionado?"), Prompts::Icon::Information))
        return;
    // The key is read after the confirmation, from the row that is current then.
    DMA.BorrarArticulo(articuloActual());
    // The whole list again, whatever filter the controls still show.
    DMA.ListarArticulos();
}

void TfrmListadoArticulos::btnOKClick()
{
    // 0 when the list is empty; the dialog is accepted either way.
    idArticulo = articuloActual();
    accept();
}

void TfrmListadoArticulos::btnCancelarClick()
{
    cancelAndClose();
}
