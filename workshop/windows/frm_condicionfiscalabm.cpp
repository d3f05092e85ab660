/*
 * Lists the IVA conditions of the customers module and adds, renames and deletes them. FormShow
 * reads the list each time the dialog is shown. Add and rename pass the typed name to the module;
 * delete asks first, deletes by the current row's key and reads the list again. OK writes the
 * listed rows back and closes.
 */
#include "frm_condicionfiscalabm.h"

#include "prompts.h"
#include "ui_frm_condicionfiscalabm.h"

TfrmCondicionesFiscales::TfrmCondicionesFiscales(QWidget* parent)
    : Form(parent), ds_datos(dataSource(DMC.tbCondicionIVA)), ui(std::make_unique<Ui::TfrmCondicionesFiscales>())
{
    ui->setupUi(this);
    ui->RxDBGrid1->setDataSource(ds_datos);
    // A single column with no width given, stretched to fill the grid.
    ui->RxDBGrid1->setColumns({{QStringLiteral("condicionIVA"), QStringLiteral("Condición Fiscal")}});
    ui->RxDBGrid1->setAutoFillColumns(true);
    on(ui->btnivaNuevo, &TfrmCondicionesFiscales::btnivaNuevoClick);
    on(ui->btnivaEdit, &TfrmCondicionesFiscales::btnivaEditClick);
    on(ui->btnivaBorrar, &TfrmCondicionesFiscales::btnivaBorrarClick);
    on(ui->btnOK, &TfrmCondicionesFiscales::btnOKClick);
}

TfrmCondicionesFiscales::~TfrmCondicionesFiscales() = default;

bool TfrmCondicionesFiscales::Editar(QWidget* parent)
{
    TfrmCondicionesFiscales window(parent);
    // True only for an accepted dialog.
    return window.exec() == QDialog::Accepted;
}

void TfrmCondicionesFiscales::FormShow()
{
    DMC.ListarCondicionesIVA();
}

void TfrmCondicionesFiscales::btnivaNuevoClick()
{
    // Taken as typed: not trimmed, possibly empty, duplicates allowed.
    if (const auto nombre = Prompts::instance().inputText(this, QStringLiteral("Condiciones fiscales"),
                                                          QStringLiteral("Ingrese la nueva condición"), QString()))
        DMC.AgregarCondicionIVA(*nombre);
}

void TfrmCondicionesFiscales::btnivaEditClick()
{
    // The prompt starts with the current row's name, so accepting it unchanged renames the
    // condition to the same text; a cancelled prompt gives no value and changes nothing.
    const auto nombre = Prompts::instance().inputText(this, QStringLiteral("Condiciones Fiscales"),
                                                      QStringLiteral("Ingrese modificación"),
                                                      DMC.tbCondicionIVA.field(QStringLiteral("condicionIVA")).asString());
    // On an empty list there is no condition to rename: the data module refuses
    // the missing key and nothing is stored.
    if (nombre)
        DMC.ModificarCondicionIVA(DMC.condicionesIVA.claveActual(), *nombre);
}

void TfrmCondicionesFiscales::btnivaBorrarClick()
{
    // Answering No leaves the list as it is.
    if (!Prompts::instance().question(this, QStringLiteral("Borrar Condición fiscal"),
                                      QStringLiteral("¿Elimino el renglón seleccionado?"), Prompts::Icon::Information))
        return;
    DMC.BorrarCondicionIVA(DMC.condicionesIVA.claveActual());
    // The list is read again after the delete, so the grid stops showing the deleted row.
    DMC.ListarCondicionesIVA();
}

void TfrmCondicionesFiscales::btnOKClick()
{
    // Writes the listed conditions back as they are.
    saveAndClose([this] { DMC.GuardarCondicionIVA(); });
}
