#pragma once

#include "keyedtable.h"
#include "memtable.h"

#include <QObject>

// Vehicles: the one vehicle being edited or shown (new, load, save, soft delete).
class TDM_Vehiculos : public QObject {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_Vehiculos(QObject* parent = nullptr);
    ~TDM_Vehiculos() override;

    void tbVehiculosAfterInsert(MemTable& table);

    void NuevoVehiculo();
    // The vehicle with that key, deleted or not, in edit mode; a key that no
    // vehicle has (0 included) leaves one new record with the defaults.
    void CargarVehiculo(int id);
    void RecargarVehiculo(int id);
    // The key of the vehicle stored (the new one's when it was new). Raises
    // Error("Error Grabar Datos - ...") after rolling back.
    int GuardarVehiculo();
    void BorrarVehiculo(int id); // soft delete; work orders naming it stay as they are

    MemTable tbVehiculos;
    KeyedTable vehiculos;

private:
    void declareFields();
};
