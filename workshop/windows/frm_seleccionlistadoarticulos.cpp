#include "frm_seleccionlistadoarticulos.h"

#include "dmGeneral.h"
#include "dmrptarticulos.h"
#include "ui_frm_seleccionlistadoarticulos.h"

#include <QButtonGroup>

TfrmSeleccionListadoArticulos::TfrmSeleccionListadoArticulos(QWidget* parent)
    : Form(parent), ui(std::make_unique<Ui::TfrmSeleccionListadoArticulos>())
{
    ui->setupUi(this);
    ui->grupoTipo->setId(ui->rbDebajoMinimo, DebajoMinimo);
    ui->grupoTipo->setId(ui->rbTodos, Todos);
    ui->grupoTipo->setId(ui->rbTodosPrecioPublico, TodosPrecioPublico);
    ui->grupoTipo->setId(ui->rbUsadosEnOT, UsadosEnOT);
    ui->grupoSalida->setId(ui->rbVistaPreliminar, ReportModule::VistaPreliminar);
    ui->grupoSalida->setId(ui->rbImpresora, ReportModule::Impresora);
    ui->grupoSalida->setId(ui->rbArchivoPDF, ReportModule::ArchivoPDF);
    ui->edFechaIni->setDialogTitle(QStringLiteral("Inicio"));
    ui->edFechaFin->setDialogTitle(QStringLiteral("Fin"));
    ui->PC_Parametros->setCurrentWidget(ui->tsVacio);

    on(ui->grupoTipo, &QButtonGroup::idToggled, &TfrmSeleccionListadoArticulos::AjustarParametros);
    on(ui->BtnImprimir, &TfrmSeleccionListadoArticulos::BtnImprimirClick);
    on(ui->btnOK, &TfrmSeleccionListadoArticulos::btnOKClick);
}

TfrmSeleccionListadoArticulos::~TfrmSeleccionListadoArticulos() = default;

TfrmSeleccionListadoArticulos::Listado TfrmSeleccionListadoArticulos::tipoListado() const
{
    return Listado(ui->grupoTipo->checkedId()); // -1, none chosen, lists nothing
}

ReportModule::Salida TfrmSeleccionListadoArticulos::salida() const
{
    return ReportModule::salidaElegida(ui->grupoSalida->checkedId());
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
    ui->PC_Parametros->setCurrentWidget(tipoListado() == UsadosEnOT ? ui->tsPeriodo : ui->tsVacio);
}

void TfrmSeleccionListadoArticulos::BtnImprimirClick()
{
    // A fresh data module for each listing, freed also when the listing fails.
    auto dm = std::make_unique<TDM_RptArticulos>(this);
    switch (tipoListado()) {
    case DebajoMinimo:
        dm->ListarDebajoMinimo(salida());
        break;
    case Todos:
        dm->ListarTodos(salida());
        break;
    case TodosPrecioPublico:
        dm->ListarTodosPrecioPublico(salida());
        break;
    case UsadosEnOT:
        dm->ListarUsadosEnOT(ui->edFechaIni->date(), ui->edFechaFin->date(), salida());
        break;
    }
}

void TfrmSeleccionListadoArticulos::btnOKClick() { accept(); }
