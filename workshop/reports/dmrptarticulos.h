#pragma once

#include "memtable.h"
#include "reportmodule.h"
#include "sqlquery.h"

#include <QDate>
#include <QObject>
#include <QVariant>

// The four article listings: fills the listing table from the database, loads
// the listing's template, puts the print logo into it and sends it to the
// preview, the printer or a PDF file.
class TDM_RptArticulos : public ReportModule {
    Q_OBJECT
public:
    // Needs the global data module connected.
    explicit TDM_RptArticulos(QObject* parent = nullptr);
    ~TDM_RptArticulos() override;

    void DataModuleCreate();

    // Each raises Error for a missing or damaged template, a logo that is not a
    // picture, a "LogoPagina" that is not a picture object, or a database failure.
    void ListarDebajoMinimo(Salida salida);
    void ListarTodos(Salida salida);
    void ListarTodosPrecioPublico(Salida salida);
    void ListarUsadosEnOT(const QDate& desde, const QDate& hasta, Salida salida);

    // Answers the report variable "Periodo" (case ignored).
    bool elReporteGetValue(const QString& nombre, QVariant& valor) const;

    const QString& periodo() const { return m_periodo; }

    MemTable tbListArticulos;
    SqlQuery qDebajoMinimo;
    SqlQuery qTodosLosArticulos;
    SqlQuery qArticulosPorOT;

private:
    void Listar(const QString& plantilla, SqlQuery& query);

    QString m_periodo;
};
