-- Starting database of the workshop: the twelve tables and a few starting rows.
-- Schema version 2: the upgrade for version 0 (address column, contact kind 3)
-- is already part of it, and so are the indexes that velmora_1_a_2.sql adds to
-- a database of version 1.
PRAGMA user_version = 2;

BEGIN;

CREATE TABLE Articulos (
    idArticulo INTEGER PRIMARY KEY,
    codigo TEXT,
    descripcion TEXT,
    stockActual REAL,
    stockMinimo REAL,
    costo REAL,
    fechaCosto TEXT,
    notas BLOB,
    bvisible INTEGER,
    preciopublico REAL
);

CREATE TABLE Clientes (
    idCliente INTEGER PRIMARY KEY,
    nombre TEXT,
    cuit TEXT,
    documento TEXT,
    domicilio TEXT DEFAULT '',
    refListaPrecios INTEGER,
    refcondicionIVA INTEGER,
    notas BLOB,
    bvisible INTEGER
);

CREATE TABLE CondicionIVA (
    idCondicionIVA INTEGER PRIMARY KEY,
    condicionIVA TEXT,
    bvisible INTEGER
);

CREATE TABLE Contactos (
    idContacto INTEGER PRIMARY KEY,
    refCliente INTEGER,
    refTipoContacto INTEGER,
    contacto TEXT,
    notas BLOB,
    bvisible INTEGER
);

CREATE TABLE TiposContactos (
    idTipoContacto INTEGER PRIMARY KEY,
    tipoContacto TEXT,
    bvisible INTEGER
);

CREATE TABLE ListasPrecios (
    idListaPrecio INTEGER PRIMARY KEY,
    nombreLista TEXT,
    ordenLista INTEGER,
    bvisible INTEGER
);

CREATE TABLE MarcasVehiculos (
    idMarcaVehiculo INTEGER PRIMARY KEY,
    marca TEXT,
    bvisible INTEGER
);

CREATE TABLE ModelosVehiculos (
    idModeloVehiculo INTEGER PRIMARY KEY,
    Modelo TEXT,
    cilindrada REAL,
    refMarca INTEGER,
    bvisible INTEGER
);

CREATE TABLE Vehiculos (
    idVehiculo INTEGER PRIMARY KEY,
    refModelo INTEGER,
    patente TEXT,
    modelo INTEGER,
    refPropietario INTEGER,
    chasis TEXT,
    motor TEXT,
    notas BLOB,
    bvisible INTEGER,
    color TEXT
);

CREATE TABLE OrdenesDeTrabajo (
    idOrdenDeTrabajo INTEGER PRIMARY KEY,
    nroOrden INTEGER,
    refVehiculo INTEGER,
    refCliente INTEGER,
    ingFecha TEXT,
    ingHora TEXT,
    ingKm REAL,
    ingAndando INTEGER,
    ingGrua INTEGER,
    entregaDocumentacion INTEGER,
    entregaLlaves INTEGER,
    entregaCasco INTEGER,
    entregaOtro BLOB,
    solicitudServicio BLOB,
    detallesTrabajo BLOB,
    InformeTecnico BLOB,
    egresoFecha TEXT,
    bvisible INTEGER
);

CREATE TABLE OrdenesDeTrabajoMontos (
    idOTMonto INTEGER PRIMARY KEY,
    refOT INTEGER,
    codigo TEXT,
    descripcion TEXT,
    cantidad REAL,
    precioPublico REAL,
    precioCosto REAL,
    precioTotal REAL,
    bvisible INTEGER,
    precioCostoTotal REAL,
    refArticulo INTEGER
);

CREATE TABLE ImagenesOT (
    idImagenOT INTEGER PRIMARY KEY,
    refOT INTEGER,
    imagen BLOB,
    texto TEXT
);

-- Indexes for the lookups that run on every screen; they change no result.
CREATE INDEX ixOrdenesNro ON OrdenesDeTrabajo (nroOrden);
CREATE INDEX ixMontosOT ON OrdenesDeTrabajoMontos (refOT);
CREATE INDEX ixVehiculosPropietario ON Vehiculos (refPropietario);
CREATE INDEX ixContactosCliente ON Contactos (refCliente);
CREATE INDEX ixModelosMarca ON ModelosVehiculos (refMarca);

-- Version 2 (velmora_1_a_2.sql keeps the two texts alike): the work-order
-- searches by customer, vehicle, intake and exit dates and the open orders (the
-- last one matches the search's own expression), and an order's list of pictures
-- read from the index alone, in the order of their keys, never from the rows
-- that hold the pictures.
CREATE INDEX ixOrdenesCliente ON OrdenesDeTrabajo (refCliente);
CREATE INDEX ixOrdenesVehiculo ON OrdenesDeTrabajo (refVehiculo);
CREATE INDEX ixOrdenesIngreso ON OrdenesDeTrabajo (ingFecha);
CREATE INDEX ixOrdenesEgreso ON OrdenesDeTrabajo (egresoFecha);
CREATE INDEX ixOrdenesSinEgreso ON OrdenesDeTrabajo (IfNull(egresoFecha, '000'));
CREATE INDEX ixImagenesOT ON ImagenesOT (refOT, idImagenOT, texto);

INSERT INTO CondicionIVA (idCondicionIVA, condicionIVA, bvisible) VALUES
    (1, 'Consumidor Final', 1),
    (2, 'Responsable Inscripto', 1),
    (3, 'Monotributista', 1),
    (4, 'Exento', 1);

INSERT INTO TiposContactos (idTipoContacto, tipoContacto, bvisible) VALUES
    (1, 'TELEFONO', 1),
    (2, 'EMAIL', 1),
    (3, 'CELULAR', 1),
    (4, 'WHATSAPP', 1);

INSERT INTO ListasPrecios (idListaPrecio, nombreLista, ordenLista, bvisible) VALUES
    (1, 'Lista general', 1, 1),
    (2, 'Mayorista', 2, 1),
    (3, 'Talleres amigos', 3, 1);

INSERT INTO MarcasVehiculos (idMarcaVehiculo, marca, bvisible) VALUES
    (1, 'Ford', 1),
    (2, 'Chevrolet', 1),
    (3, 'Renault', 1),
    (4, 'Peugeot', 1),
    (5, 'Fiat', 1),
    (6, 'Volkswagen', 1),
    (7, 'Toyota', 1),
    (8, 'Honda', 1);

INSERT INTO ModelosVehiculos (idModeloVehiculo, Modelo, cilindrada, refMarca, bvisible) VALUES
    (1, 'Fiesta', 1600, 1, 1),
    (2, 'Focus', 2000, 1, 1),
    (3, 'Ranger', 3200, 1, 1),
    (4, 'Corsa', 1400, 2, 1),
    (5, 'Onix', 1400, 2, 1),
    (6, 'Cruze', 1400, 2, 1),
    (7, 'Clio', 1200, 3, 1),
    (8, 'Kangoo', 1600, 3, 1),
    (9, 'Sandero', 1600, 3, 1),
    (10, '208', 1600, 4, 1),
    (11, 'Partner', 1600, 4, 1),
    (12, 'Palio', 1400, 5, 1),
    (13, 'Cronos', 1300, 5, 1),
    (14, 'Gol', 1600, 6, 1),
    (15, 'Amarok', 2000, 6, 1),
    (16, 'Corolla', 1800, 7, 1),
    (17, 'Hilux', 2800, 7, 1),
    (18, 'Civic', 2000, 8, 1),
    (19, 'Wave 110', 110, 8, 1);

COMMIT;
