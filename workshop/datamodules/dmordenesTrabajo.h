#pragma once

#include "keyedtable.h"
#include "memtable.h"
#include "sqlquery.h"

#include <QObject>
#include <functional>
#include <optional>

// Work orders in the database: the editing record of one order, its amount
// lines and its pictures, the numbering of new orders and the order's totals.
// Every window that needs orders owns its own instance.
class TDM_OrdenesTrabajo : public QObject {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_OrdenesTrabajo(QObject* parent = nullptr);
    ~TDM_OrdenesTrabajo() override;

    // Mileage and quantities as they are typed, shown and printed: up to two
    // and four decimals, none when whole.
    static inline const QString formatoKm = QStringLiteral("###############.##");
    static inline const QString formatoCantidad = QStringLiteral("###############.####");

    // Creation handler: the order and amount-line tables start open and empty.
    void DataModuleCreate();
    void tbOrdenesDeTrabajoAfterInsert(MemTable& table);
    void tbOTMontosAfterInsert(MemTable& table);

    // Orders. Loads of an id or number that no row has leave one fresh record
    // with the new-order defaults.
    void NuevaOT();
    void CargarOT(int idOrdenDeTrabajo);
    void RecargarOT(int idOrdenDeTrabajo);
    void CargarOTPorNumero(int nroOrden);
    // Saves the order record; returns the key the database gave a new order,
    // or the record's own key. Raises Error("Error Grabar Datos - ...").
    int GuardarOT();
    void BorrarOT(int idOrdenDeTrabajo); // soft delete; lines and pictures stay
    // The larger of the stored maximum plus one and the configured floor,
    // which is moved to the result at once.
    int SiguienteNroOrden();

    // Amount lines and pictures are stored only against an order that is still
    // stored and live: a save whose order was deleted meanwhile (at another
    // workstation) is refused with the cause TDM_General::RegistroBorrado and
    // stores nothing.

    // Amount lines.
    void NuevoMonto(int idOT);
    void CargarMonto(int idOTMonto);
    // Raises Error("Error Grabar Datos - ...") after rolling back.
    void GuardarMonto();
    // The amount-line editor's OK: stores the line being edited (the table's
    // current record) and moves the stock it draws, as one transaction. The
    // article that the stored line draws gets the stored quantity back and the
    // article that the line draws now gives its whole quantity; for the same
    // article only the difference moves. The stored line is read inside that
    // transaction, so a save of the same line made meanwhile, in another window
    // or another program, counts exactly once. A line without article, or
    // whose article is not stored, moves no stock; a deleted article still
    // does. A line deleted meanwhile (at another workstation) is refused:
    // nothing stored, no stock moved. Raises Error("Error Grabar Datos - ...")
    // after rolling back.
    void AjustarStockYGuardarMonto();
    void BorrarMonto(int idOTMonto); // soft delete; no stock goes back
    void CargarMontosPorOT(int idOT);
    // Sums of quantity x unit cost and quantity x unit price over the lines in
    // memory; the table is left as it was (state, current line, record count).
    void CalcularTotales(double& costos, double& aCobrar);

    // Pictures.
    void NuevaImagen(int idOT);
    // Loads the picture with that key when it is the order's; false, with the
    // table left empty, when no picture of that order has the key (deleted
    // elsewhere, its key perhaps taken by another order's picture).
    bool CargarImagen(int idImagenOT, int idOT);
    // Writes the table's pictures in one transaction. Raises Error("Error Grabar
    // Datos - ...") when a stored one no longer belongs to its order.
    void GuardarImagen();
    // Removes the order's picture with that key; false, removing nothing, when no
    // picture of that order has the key (deleted elsewhere, its key perhaps taken
    // by another order's picture).
    bool BorrarImagen(int idImagenOT, int idOT);
    // The pictures' keys and descriptions; each picture's bytes are read when
    // its imagen field is (LeerImagen), never kept in the list.
    void CargarImagenesPorOT(int idOT);
    // The stored bytes of the order's picture with that key (empty when it holds
    // none); nullopt when no picture of that order has the key.
    std::optional<QByteArray> LeerImagen(int idImagenOT, int idOT);

    MemTable tbOrdenesDeTrabajo;
    MemTable tbOTMontos;
    MemTable tbOTImg;

    KeyedTable ordenes;
    KeyedTable montos;
    KeyedTable imagenes;
    SqlQuery qMaximaOT;
    SqlQuery qMontoGuardado; // what a stored line draws from stock
    SqlQuery UPD_Stock;
    SqlQuery SEL_OTPorNro;
    SqlQuery qMontosPorOT;
    SqlQuery qImagenesPorOT;
    SqlQuery qImagenOT;
    SqlQuery qImagenEsDeOT;
    SqlQuery qOTViva;

private:
    void declareFields();
    // Writes the lines or pictures of `tabla` in one transaction that first
    // checks, with the write lock held, that the order of each record is still
    // stored and live, then runs `antes` (what else must hold or move with the
    // save). Raises Error("Error Grabar Datos - ...") after rolling back.
    void GuardarDeOT(KeyedTable& tabla, const std::function<void()>& antes = {});
    // The stock moves of the line being stored (AjustarStockYGuardarMonto).
    void MoverStockDelMonto();
    // Adds cantidad to the stock of the article; nothing for no article or a cantidad of 0.
    void MoverStock(int idArticulo, double cantidad);
    // Runs a statement on the picture with that key if it is the order's;
    // whether it gave a row.
    static bool ImagenDeOT(SqlQuery& sentencia, int idImagenOT, int idOT);
};
