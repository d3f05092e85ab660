/*
 * Creates and connects the global data module, runs the main window's event loop, then writes the
 * settings.
 */
#include "inicio.h"

#include "dmGeneral.h"
#include "errors.h"
#include "frm_main.h"
#include "prompts.h"

#include <QApplication>

std::unique_ptr<TDM_General> CrearDatosGenerales()
{
    std::unique_ptr<TDM_General> general;
    try {
        general = std::make_unique<TDM_General>();
        DM_General = general.get();
        general->DataModuleCreate();
        return general;
    } catch (const std::exception& e) {
        Prompts::instance().showError(nullptr, e);
    }
    DM_General = nullptr;
    return nullptr; // a half-made module is destroyed here and writes its settings
}

int EjecutarQuimbral()
{
    std::unique_ptr<TDM_General> general = CrearDatosGenerales();
    if (!general)
        return 1;

    int status = 0;
    {
        // Scoped so the main window is destroyed before the settings are written.
        TfrmMain frmMain;
        frmMain.show();
        status = QApplication::exec();
    }

    try {
        general->GuardarConfiguracion();
    } catch (const std::exception& e) {
        Prompts::instance().showError(nullptr, e);
        // A settings failure turns a clean exit into 1 but keeps any other status.
        if (status == 0)
            status = 1;
    }
    return status;
}
