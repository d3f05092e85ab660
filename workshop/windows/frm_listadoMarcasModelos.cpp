/*
 * A SearchForm over the make/model table of its own TDM_MarcasModelos. The four criteria map by
 * option index to the module's filter calls, and Filtrar runs the one the option group selects. A
 * row activated either hands back the current row's model (picker mode, from Elegir) or opens the
 * editor on it (maintenance mode, from Mostrar). Every add, edit and delete ends by listing every
 * pair again, so the filter the controls still show can differ from the rows listed.
 */
#include "frm_listadoMarcasModelos.h"

#include "dmGeneral.h"
#include "frm_marcamodelovehiculo.h"
#include "imagelist.h"
#include "prompts.h"
#include "ui_frm_listadoMarcasModelos.h"

namespace {

// A whole number as it was typed (blanks before it allowed, none after it); anything else is 0.
int enteroODefecto(const QString& text)
{
    // toInt accepts blanks around the number, so the test on the last character is what refuses a
    // trailing blank.
    bool ok = false;
    const int value = text.toInt(&ok);
    // An empty text fails toInt, so back() is reached only when there is at least one character. "
    // 150" gives 150, "150 " gives 0 (parsed, but ends in a blank) and "abc" gives 0.
    return ok && !text.back().isSpace() ? value : 0;
}

} // namespace

TfrmListadoMarcasModelos::TfrmListadoMarcasModelos(QWidget* parent)
    : SearchForm(parent), ui(std::make_unique<Ui::TfrmListadoMarcasModelos>())
{
    ui->setupUi(this);
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    ui->btnBuscar->setIcon(DM_General->imgGrande->icon(Motif::Search));
    ui->btnAddVehiculo->setIcon(DM_General->imgGrande->icon(Motif::DatabaseAdd));
    ui->btnEditVehiculo->setIcon(DM_General->imgGrande->icon(Motif::Database));
    ui->btnDelVehiculo->setIcon(DM_General->imgGrande->icon(Motif::DatabaseRemove));

    // Columns are keyed by field name, and their widths are scaled from design pixels. Activating
    // a row calls filaActivada.
    setUpResults(ui->RxDBGrid1, DMMM.tbMarcasModelos,
                 {{QStringLiteral("Marca"), QStringLiteral("Marca"), designScaled(330)},
                  {QStringLiteral("modelo"), QStringLiteral("Modelo"), designScaled(420)},
                  {QStringLiteral("cilindrada"), QStringLiteral("Cilindrada"), designScaled(160), Qt::AlignCenter}},
                 &TfrmListadoMarcasModelos::filaActivada);
    ui->RxDBGrid1->setAutoFillColumns(true);
    // Enter in the criterion or in the option group, and the search button, filter;
    // choosing another option alone does not.
    setUpSearch(ui->edCriterio, ui->btnBuscar, &TfrmListadoMarcasModelos::Filtrar);
    onEnter(ui->rgFiltro, &TfrmListadoMarcasModelos::Filtrar);
    // The lambdas follow the option group's item order: 0 make, 1 model, 2 displacement, 3 no
    // filter. searchBy picks one by that index. A displacement that is not a whole number filters
    // on 0.
    setCriteria({
        [this](const QString& text) { DMMM.FiltrarPorMarca(text.trimmed()); },
        [this](const QString& text) { DMMM.FiltrarPorModelo(text.trimmed()); },
        [this](const QString& text) { DMMM.FiltrarPorCilindrada(enteroODefecto(text)); },
        [this](const QString&) { DMMM.ListarMarcasModelos(); },
    });

    on(ui->btnAddVehiculo, &TfrmListadoMarcasModelos::btnAddVehiculoClick);
    on(ui->btnEditVehiculo, &TfrmListadoMarcasModelos::btnEditVehiculoClick);
    on(ui->btnDelVehiculo, &TfrmListadoMarcasModelos::btnDelVehiculoClick);
    on(ui->btnOK, &TfrmListadoMarcasModelos::btnOKClick);
    on(ui->btnCancelar, &TfrmListadoMarcasModelos::btnCancelarClick);
}

TfrmListadoMarcasModelos::~TfrmListadoMarcasModelos() = default;

// -1 after Cancel, and also after OK on an empty list, because idModelo then keeps its starting
// value.
int TfrmListadoMarcasModelos::Elegir(QWidget* parent)
{
    TfrmListadoMarcasModelos list(parent);
    return list.exec() == QDialog::Accepted ? list.idModelo : -1;
}

void TfrmListadoMarcasModelos::Mostrar(QWidget* parent)
{
    TfrmListadoMarcasModelos list(parent);
    // Picker mode is switched off before exec, so filaActivada edits the row instead of closing
    // the list.
    list.eligiendo = false;
    list.exec();
}

void TfrmListadoMarcasModelos::FormShow()
{
    Reiniciar(); // "Sin Filtro" is chosen: every pair
}

void TfrmListadoMarcasModelos::Reiniciar()
{
    ui->edCriterio->clear();
    ui->edCriterio->setFocus();
    Filtrar();
}

void TfrmListadoMarcasModelos::Filtrar()
{
    // The criterion text goes in as typed; each lambda trims it or converts it itself.
    searchBy(ui->rgFiltro->itemIndex(), ui->edCriterio->text());
}

int TfrmListadoMarcasModelos::modeloActual()
{
    // The key is read from the idModeloVehiculo field of the table's current row.
    return KeyedTable::claveActual(DMMM.tbMarcasModelos, QStringLiteral("idModeloVehiculo"));
}

void TfrmListadoMarcasModelos::EditarModelo(int id)
{
    // The list shows every pair again whatever the editor did, also when it failed.
    try {
        TfrmMarcaModeloVehiculo::Editar(this, id);
    } catch (...) {
        DMMM.ListarMarcasModelos();
        // The error reaches the caller only after the list has been refilled.
        throw;
    }
    DMMM.ListarMarcasModelos();
}

void TfrmListadoMarcasModelos::btnAddVehiculoClick()
{
    EditarModelo(-1);
}

void TfrmListadoMarcasModelos::btnEditVehiculoClick()
{
    // An empty list has no current row to take a key from, so the editor is not opened.
    if (!hasResults()) {
        Prompts::instance().showMessage(QStringLiteral("No hay nada para editar"));
        return;
    }
    EditarModelo(modeloActual());
}

void TfrmListadoMarcasModelos::btnDelVehiculoClick()
{
    // On an empty list, delete does nothing, and no message is shown.
    if (!hasResults())
        return;
    // The name is read before the delete so the question can show which model goes.
    const QString modelo = results().field(QStringLiteral("modelo")).asString();
    if (!Prompts::instance().question(this, QStringLiteral("ATENCION"), QStringLiteral("Borro de la base a ") + modelo,
                                      Prompts::Icon::Warning, true))
        return;
    // The key is taken from the row that is still current after the question. The refill that
    // follows drops whatever filter the controls show.
    DMMM.BorrarModelo(modeloActual());
    DMMM.ListarMarcasModelos();
}

void TfrmListadoMarcasModelos::btnOKClick()
{
    // On an empty list idModelo stays -1, yet the dialog is still accepted.
    if (hasResults())
        idModelo = modeloActual();
    accept();
}

void TfrmListadoMarcasModelos::filaActivada()
{
    // eligiendo is true unless Mostrar cleared it.
    if (eligiendo)
        btnOKClick();
    else
        btnEditVehiculoClick();
}

void TfrmListadoMarcasModelos::btnCancelarClick()
{
    cancelAndClose();
}
