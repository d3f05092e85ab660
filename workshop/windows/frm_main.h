#pragma once

#include "form.h"

#include <QUrl>
#include <functional>

class QAction;
class QLabel;
class QStatusBar;
class QToolBar;

// The main window: menus and tool bar that reach every other window, the
// background picture, and the status bar with the version and the date.
class TfrmMain : public MainForm {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The command of that name, nullptr when there is none.
    QAction* action(const QString& name) const;

    // Opens an address in the default browser; tests replace it.
    static std::function<void(const QUrl&)> openUrl;
    // Folders searched for the update checker, in order; tests may replace it.
    static std::function<QStringList()> updaterFolders;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void FormShow() override;
    void FormClose() override;
    void appSalirExecute();
    void appConfigExecute();
    void newClienteExecute();
    void editClienteExecute();
    void delClienteExecute();
    void autorWebExecute();
    void autorCafecitoExecute();
    void autorChequearNovedadesExecute();
    void autorListaCambiosExecute();
    void artListadosExecute();
    void artListadoExecute();
    void artNuevoExecute();
    void ListadoMarcasModelosExecute();
    void ListTiposContactosExecute();
    void ListCondicionesIVAExecute();
    void artListasPreciosABMExecute();
    void otNewExecute();
    void otEditExecute();
    void otDelExecute();

    // Starts the update checker and waits for it to end. Raises Error when it
    // cannot be started.
    void EjecutarActualizador(bool automatico);

    void buildCommands();
    // The customer chosen in the customer search; 0 when none was.
    int SeleccionarCliente();
    // Opens the customer editor on that customer (-1: a new one).
    void EditarCliente(int idCliente);
    void buildMenus();
    void RestaurarPosicionVentana();
    void GuardarPosicionVentana();
    void MostrarVersion();
    // The work-order editor on an order (-1: a new one).
    void EditarOrdenTrabajo(int idOT);
    int windowStateNumber() const;

    QToolBar* toolBarMain = nullptr;
    QLabel* ImagenFondo = nullptr;
    QStatusBar* st = nullptr;
    QLabel* stVersion = nullptr;
    QLabel* stFecha = nullptr;
    QList<QAction*> ActionList1;
    bool m_leaving = false; // "&Salir" saved the placement already
    QRect m_normalBounds;   // last bounds in the normal state
};
