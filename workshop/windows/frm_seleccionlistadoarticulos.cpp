#include "frm_seleccionlistadoarticulos.h"

#include "dmGeneral.h"
#include "dmrptarticulos.h"
#include "ui_frm_seleccionlistadoarticulos.h"

#include <QButtonGroup>

TfrmSeleccionListadoArticulos::TfrmSeleccionListadoArticulos(QWidget* parent)
    : Form(parent), ui(std::make_unique<Ui::TfrmSeleccionListadoArticulos>())
{
    ui->setupUi(this);
    ui->grupoTipo->setId(ui->rbDebajoMinimo, 0);
    ui->grupoTipo->setId(ui->rbTodos, 1);
    ui->grupoTipo->setId(ui->rbTodosPrecioPublico, 2);
    ui->grupoTipo->setId(ui->rbUsadosEnOT, 3);
    ui->grupoSalida->setId(ui->rbVistaPreliminar, 0);
    ui->grupoSalida->setId(ui->rbImpresora, 1);
    ui->grupoSalida->setId(ui->rbArchivoPDF, 2);
    ui->edFechaIni->setDialogTitle(QStringLiteral("Inicio"));
    ui->edFechaFin->setDialogTitle(QStringLiteral("Fin"));
    ui->PC_Parametros->setCurrentWidget(ui->tsVacio);

    on(ui->grupoTipo, &QButtonGroup::idToggled, &TfrmSeleccionListadoArticulos::AjustarParametros);
    on(ui->BtnImprimir, &TfrmSeleccionListadoArticulos::BtnImprimirClick);
    on(ui->btnOK, &TfrmSeleccionListadoArticulos::btnOKClick);
}

TfrmSeleccionListadoArticulos::~TfrmSeleccionListadoArticulos() = default;

int TfrmSeleccionListadoArticulos::tipoListado() const { return ui->grupoTipo->checkedId(); }

void TfrmSeleccionListadoArticulos::setTipoListado(int index)
{
    if (QAbstractButton* button = ui->grupoTipo->button(index))
        button->setChecked(true);
}

int TfrmSeleccionListadoArticulos::salida() const { return ui->grupoSalida->checkedId(); }

void TfrmSeleccionListadoArticulos::setSalida(int index)
{
    if (QAbstractButton* button = ui->grupoSalida->button(index))
        button->setChecked(true);
}

void TfrmSeleccionListadoArticulos::FormShow()
{
    const QDate hoy = TDM_General::now().date();
    ui->edFechaIni->setDate(hoy.addDays(-30));
    ui->edFechaFin->setDate(hoy);
    ui->PC_Parametros->setCurrentWidget(ui->tsVacio);
}

void TfrmSeleccionListadoArticulos::AjustarParametros()
{
    ui->PC_Parametros->setCurrentWidget(tipoListado() == 3 ? ui->tsPeriodo : ui->tsVacio);
}

void TfrmSeleccionListadoArticulos::BtnImprimirClick()
{
    // A fresh data module for each listing, freed also when the listing fails.
    auto dm = std::make_unique<TDM_RptArticulos>(this);
    switch (tipoListado()) {
    case 0:
        dm->ListarDebajoMinimo(salida());
        break;
    case 1:
        dm->ListarTodos(salida());
        break;
    case 2:
        dm->ListarTodosPrecioPublico(salida());
        break;
    case 3:
        dm->ListarUsadosEnOT(ui->edFechaIni->date(), ui->edFechaFin->date(), salida());
        break;
    default:
        break;
    }
}

void TfrmSeleccionListadoArticulos::btnOKClick() { accept(); }
