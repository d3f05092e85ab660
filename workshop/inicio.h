#pragma once

#include <memory>

class TDM_General;

// Program start-up, apart from main() so tests can drive it.

// Creates and connects the global data module. On failure shows the error in
// the default error dialog and returns null; the half-made module is destroyed,
// which still writes a database file picked in the open dialog.
std::unique_ptr<TDM_General> CrearDatosGenerales();

// The whole program after the application object exists: global data module,
// main window, event loop, settings written at the end. Returns the exit status.
int EjecutarQuimbral();
