/*
 * Lets the user pick an article listing and its output, shows a period page only for the
 * work-order listing, and prints the chosen listing through a new report data module on each
 * click. FormShow resets the period and hides the parameters. The radio group's click calls
 * AjustarParametros to switch the page. Printing leaves the window open; OK closes it with accept.
 */
#include "frm_seleccionlistadoarticulos.h"

#include "dmGeneral.h"
#include "dmrptarticulos.h"
#include "radiogroup.h"
#include "ui_frm_seleccionlistadoarticulos.h"

TfrmSeleccionListadoArticulos::TfrmSeleccionListadoArticulos(QWidget* parent)
    : Form(parent), ui(std::make_unique<Ui::TfrmSeleccionListadoArticulos>())
{
    ui->setupUi(this);
    ui->edFechaIni->setDialogTitle(QStringLiteral("Inicio"));
    ui->edFechaFin->setDialogTitle(QStringLiteral("Fin"));
    ui->PC_Parametros->setCurrentWidget(ui->tsVacio);

    on(ui->rgTipoListado, &RadioGroup::itemClicked, &TfrmSeleccionListadoArticulos::AjustarParametros);
    on(ui->BtnImprimir, &TfrmSeleccionListadoArticulos::BtnImprimirClick);
    on(ui->btnOK, &TfrmSeleccionListadoArticulos::btnOKClick);
}

TfrmSeleccionListadoArticulos::~TfrmSeleccionListadoArticulos() = default;

TfrmSeleccionListadoArticulos::Listado TfrmSeleccionListadoArticulos::tipoListado() const
{
    // Ninguno is the fallback given to chosen; with it the print switch below lists nothing.
    return ui->rgTipoListado->chosen(Listado::Ninguno);
}

ReportModule::Salida TfrmSeleccionListadoArticulos::salida() const
{
    return ui->rgSalida->chosen(ReportModule::Salida::SinEmitir);
}

void TfrmSeleccionListadoArticulos::FormShow()
{
    const QDate hoy = TDM_General::now().date();
    // The default period runs from 30 days before today up to today.
    ui->edFechaIni->setDate(hoy.addDays(-30));
    ui->edFechaFin->setDate(hoy);
    ui->PC_Parametros->setCurrentWidget(ui->tsVacio);
}

void TfrmSeleccionListadoArticulos::AjustarParametros()
{
    // Only UsadosEnOT takes a period; every other choice, including none, shows the empty page.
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
        // The period is read from the editors at print time, so edits made after switching
        // listings still count.
        dm->ListarUsadosEnOT(ui->edFechaIni->date(), ui->edFechaFin->date(), salida());
        break;
    case Ninguno:
        break;
    }
}

void TfrmSeleccionListadoArticulos::btnOKClick() { accept(); }
