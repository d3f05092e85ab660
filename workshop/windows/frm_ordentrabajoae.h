#pragma once

#include "dmclientes.h"
#include "dmmarcasmodelos.h"
#include "dmordenesTrabajo.h"
#include "dmvehiculos.h"
#include "form.h"
#include "prompts.h"

#include <memory>

namespace Ui {
class TfrmOrdenDeTrabajoAE;
}

// The work order, new or stored: its customer and vehicle, the intake, the
// internal notes, the photos, the amount lines with their totals, the delivery
// with the technical report, and its printed sheets. Amount lines and photos
// are stored at once by their own buttons; the order itself by OK, and first by
// whatever needs its key (a new line, a photo, a print).
class TfrmOrdenDeTrabajoAE : public Form {
    Q_OBJECT
public:
    explicit TfrmOrdenDeTrabajoAE(QWidget* parent = nullptr);
    ~TfrmOrdenDeTrabajoAE() override;

    // Opens the editor on an order (-1: a new one); true when it was stored with OK.
    static bool Editar(QWidget* parent, int idOT);

    // The order's key: -1 for an order never stored; after every save, the stored order's key.
    int idOT = -1;

private:
    void FormShow() override;
    void btnOKClick();
    void btnCancelarClick();
    void btnClienteAMClick();
    void btnClienteAltaClick();
    void btnCambiarVehiculoClick();
    void btnMontoNuevoClick();
    void btnMontoEditClick();
    void btnMontoBorrarClick();
    void BtnImprimirClick();
    void btnAgregarImgClick();
    void btnModificarImgClick();
    void btnEliminarImgClick();
    void btnExportarImgClick();

    // Stores the order (insert the first time, update afterwards). False, with a
    // message and nothing changed, while no customer is chosen.
    bool GrabarOT();
    // Stores the order and reloads it by its key, never by its number (numbers
    // may repeat); false when it could not be stored.
    bool GrabarYRecargarOT();
    // Shows the customer, settles the vehicle (the customer's only one, else the
    // vehicle picker) and shows it, and writes the totals.
    void MostrarClienteVehiculo();
    void MostrarVehiculo();
    void ActualizarTotales();
    // The amount-line editor on a line (-1: a new line); the lines and totals
    // are reloaded when it stored the line.
    void EditarMonto(int idOTMonto);
    // The order record read again from the database, as a customer is chosen:
    // edits of its own fields since the last save are dropped.
    void ReleerOT();
    // The customer just chosen or created becomes the order's, its vehicle settled anew.
    void AsignarCliente(int cliente);
    // Stores the picture being added or described, then lists the order's
    // pictures again; also when the save is refused, so the list never shows
    // an unsaved picture or text as stored.
    void GuardarImagen();
    // The picture acted on is no longer this order's in the database: says so
    // and lists the order's pictures again.
    void ImagenQueYaNoEsta(const QString& titulo, const QString& aviso);

    int idCliente = 0;  // the chosen customer; 0 for none yet
    int idVehiculo = 0; // the chosen vehicle; 0 for none

    TDM_OrdenesTrabajo DMOT;
    TDM_Clientes DMC;
    TDM_Vehiculos DMV;
    TDM_MarcasModelos DMMM;
    DataSource* dsOt;
    DataSource* dsMontos;
    DataSource* dsImagenes;
    DataSource* dsCli;
    DataSource* dsVehiculo;
    DataSource* dsMarcas;
    FileRequest OPD; // the picture to add
    FileRequest SPD; // the file a picture is exported to
    std::unique_ptr<Ui::TfrmOrdenDeTrabajoAE> ui;
};
