-- [1] Brings a workshop database from schema version 1 to version 2.
-- Indexes only, no data changes: the work-order searches by customer, vehicle,
-- intake and exit dates and the open orders, and an order's list of pictures
-- read from its index alone. One transaction: a failure leaves version 1 whole,
-- and the script can run again. velmora.sql creates the same indexes with the
-- same texts.
BEGIN;
CREATE INDEX IF NOT EXISTS ixOrdenesCliente ON OrdenesDeTrabajo (refCliente);
CREATE INDEX IF NOT EXISTS ixOrdenesVehiculo ON OrdenesDeTrabajo (refVehiculo);
CREATE INDEX IF NOT EXISTS ixOrdenesIngreso ON OrdenesDeTrabajo (ingFecha);
CREATE INDEX IF NOT EXISTS ixOrdenesEgreso ON OrdenesDeTrabajo (egresoFecha);
CREATE INDEX IF NOT EXISTS ixOrdenesSinEgreso ON OrdenesDeTrabajo (IfNull(egresoFecha, '000'));
DROP INDEX IF EXISTS ixImagenesOT;
CREATE INDEX ixImagenesOT ON ImagenesOT (refOT, idImagenOT, texto);
PRAGMA user_version = 2;
COMMIT;
