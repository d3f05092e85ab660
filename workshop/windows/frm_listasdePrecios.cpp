/*
 * Maintains the price lists of its own TDM_Precios in a one-column grid of names. Each button
 * changes the lists through the module; add, rename and delete are stored or listed again at once,
 * while moving up or down is left entirely to the module. PedirNombre is the single path for a
 * name: it trims the answer, turns Cancel into the starting name and refuses blanks with a
 * message.
 */
#include "frm_listasdePrecios.h"

#include "prompts.h"
#include "ui_frm_listasdePrecios.h"

#include <QHeaderView>

namespace {
// A name refused by btnNuevaClick, compared after trimming and with case counted.
const QString kSinNombre = QStringLiteral("LISTA SIN NOMBRE");
}

TfrmListasPreciosABM::TfrmListasPreciosABM(QWidget* parent)
    : Form(parent), ds_lista(dataSource(DMP.tbListasPrecios)), ui(std::make_unique<Ui::TfrmListasPreciosABM>())
{
    ui->setupUi(this);
    // The grid shows ds_lista, which wraps the module's tbListasPrecios.
    ui->dbGrilla->setDataSource(ds_lista);
    // The title names the column in the grid's own windows; the title row stays hidden.
    ui->dbGrilla->setColumns({{QStringLiteral("nombreLista"), QStringLiteral("Lista de precios")}});
    ui->dbGrilla->setAutoFillColumns(true);
    ui->dbGrilla->horizontalHeader()->hide(); // no title row
    on(ui->btnNueva, &TfrmListasPreciosABM::btnNuevaClick);
    on(ui->btnModificar, &TfrmListasPreciosABM::btnModificarClick);
    on(ui->btnEliminar, &TfrmListasPreciosABM::btnEliminarClick);
    on(ui->btnSubir, &TfrmListasPreciosABM::btnSubirClick);
    on(ui->btnBajar, &TfrmListasPreciosABM::btnBajarClick);
    on(ui->btnOK, &TfrmListasPreciosABM::btnOKClick);
}

TfrmListasPreciosABM::~TfrmListasPreciosABM() = default;

bool TfrmListasPreciosABM::Editar(QWidget* parent)
{
    TfrmListasPreciosABM window(parent);
    return window.exec() == QDialog::Accepted;
}

void TfrmListasPreciosABM::FormShow()
{
    DMP.ListarListas();
    ui->dbGrilla->setFocus(); // not the help text above it
}

std::optional<QString> TfrmListasPreciosABM::PedirNombre(const QString& inicial)
{
    // value_or turns Cancel into inicial. For a new list that is empty, so Cancel ends in the
    // blank-name message; for a rename, Cancel keeps the old name. "  Mayorista " comes back as
    // "Mayorista".
    const QString nombre = Prompts::instance()
                               .inputText(this, QStringLiteral("Lista de Precios"),
                                          QStringLiteral("Ingrese el nombre de la lista de precios"), inicial)
                               .value_or(inicial)
                               .trimmed();
    if (!nombre.isEmpty())
        return nombre;
    Prompts::instance().showMessage(QStringLiteral("La lista no puede tener nombre en blanco"));
    return std::nullopt;
}

void TfrmListasPreciosABM::btnNuevaClick()
{
    const std::optional<QString> nombre = PedirNombre(QString());
    // A list is never created under the name that used to mark a blank answer.
    if (!nombre || *nombre == kSinNombre)
        return;
    // Added, stored, then listed again, so the grid shows the lists as they were stored.
    DMP.AgregarLista(*nombre);
    DMP.GuardarListas();
    DMP.ListarListas();
}

void TfrmListasPreciosABM::btnModificarClick()
{
    MemTable& listas = DMP.tbListasPrecios;
    // Nothing happens with no rows or no current row.
    if (listas.recordCount() == 0 || listas.recNo() < 0)
        return;
    // The list is loaded by the current key first; the starting name and the new name are both
    // read from and written to the table after that load.
    DMP.CargarLista(DMP.listas.claveActual());
    // A blank answer keeps the list's name.
    if (const std::optional<QString> nombre = PedirNombre(listas.field(QStringLiteral("nombreLista")).asString()))
        listas.setValue(QStringLiteral("nombreLista"), *nombre);
    // Store and relist also run when the name was refused, writing the list back unchanged.
    DMP.GuardarListas();
    DMP.ListarListas();
}

void TfrmListasPreciosABM::btnEliminarClick()
{
    if (!Prompts::instance().question(this, QStringLiteral("Confirmación"),
                                      QStringLiteral("Elimino la lista de precios seleccionada?"),
                                      Prompts::Icon::Information))
        return;
    // Deletes by the key of the row current after the confirmation, then lists the rest.
    DMP.BorrarLista(DMP.listas.claveActual());
    DMP.ListarListas();
}

void TfrmListasPreciosABM::btnSubirClick()
{
    // Both the reordering and whether it is stored are left to the module; nothing is listed again
    // here.
    DMP.SubirLista();
}

void TfrmListasPreciosABM::btnBajarClick()
{
    DMP.BajarLista();
}

void TfrmListasPreciosABM::btnOKClick()
{
    // OK stores the lists once more and then closes.
    saveAndClose([this] { DMP.GuardarListas(); });
}
