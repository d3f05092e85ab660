#include "dmGeneral.h"
#include "dmrptarticulos.h"
#include "report.h"
#include "samples.h"
#include "scriptedprompts.h"
#include "testdatabase.h"

#include <QtTest>
#include <memory>

using report::Report;
using report::TextOverflow;

namespace {

// The widest values the templates' fields can be given:
//  - money: 999.999.999.999,99 either way;
//  - stock: seven whole digits, three decimals, a sign;
//  - quantities: five whole digits, four decimals, a sign;
//  - order numbers: the largest 32-bit number; model years: four digits;
//    mileage: seven whole digits, two decimals;
//  - text fields: as many of the widest letter as the field holds; memos: a
//    long text of words.
constexpr double kMoney = 999999999999.99;
constexpr double kStock = 9999999.999;
constexpr double kQuantity = 99999.9999;
constexpr int kOrderNumber = 2147483647;

QString widest(int length) { return QString(length, QLatin1Char('W')); }

// The print record of one work order and its amount lines, as the work-order
// sheets get them (field names and sizes of the sheets' data module).
std::unique_ptr<MemTable> widestOrder()
{
    auto table = samples::order();
    table->first();
    table->edit();
    table->setValue(QStringLiteral("Nro"), kOrderNumber);
    for (const char* field : {"VehiculoMarca", "VehiculoModelo", "PropietarioNombre"})
        table->setValue(QLatin1String(field), widest(500));
    table->setValue(QStringLiteral("VehiculoPatente"), widest(50));
    table->setValue(QStringLiteral("VehiculoAnio"), 2024);
    table->setValue(QStringLiteral("VehiculoKm"), 9999999.99);
    table->setValue(QStringLiteral("IngresoFecha"), QDate(2024, 12, 28));
    table->setValue(QStringLiteral("IngresoHora"), QTime(23, 58));
    table->setValue(QStringLiteral("IngresoAndando"), QStringLiteral("NO"));
    table->setValue(QStringLiteral("IngresoGrua"), QStringLiteral("NO"));
    // The three handed-over flags, all set.
    table->setValue(QStringLiteral("Entrega"), QStringLiteral(" CASCO   DOCUMENTACIÓN   LLAVES  "));
    for (const char* field : {"EntregaOtras", "SolicitudServicio", "DetallesTrabajo", "InformeTecnico"})
        table->setValue(QLatin1String(field), samples::longText(150));
    table->setValue(QStringLiteral("EgresoFecha"), QDate(2024, 12, 30));
    table->post();
    return table;
}

std::unique_ptr<MemTable> widestLines()
{
    auto table = samples::orderLines(0);
    // Amounts of either sign; the total comes to the widest negative amount.
    for (const double sign : {1.0, -1.0, -1.0}) {
        table->append();
        table->setValue(QStringLiteral("codigo"), widest(50));
        table->setValue(QStringLiteral("descripcion"), widest(1000));
        table->setValue(QStringLiteral("cantidad"), -kQuantity);
        for (const char* field : {"precioPublico", "precioCosto", "precioTotal", "precioCostoTotal"})
            table->setValue(QLatin1String(field), sign * kMoney);
        table->setValue(QStringLiteral("bVisible"), 1);
        table->post();
    }
    table->first();
    return table;
}

QString describe(const std::vector<TextOverflow>& overflows)
{
    QStringList lines;
    for (const TextOverflow& overflow : overflows)
        lines << QStringLiteral("page %1, %2: \"%3\"").arg(overflow.page).arg(overflow.object, overflow.text.left(60));
    return lines.join(QLatin1Char('\n'));
}

constexpr auto kNada = ReportModule::Salida::SinEmitir; // no output: the report is left loaded

} // namespace

class TestTemplates : public QObject {
    Q_OBJECT
private slots:
    void init() { ScriptedPrompts::install(); }
    void widestValuesPrintWhole_data();
    void widestValuesPrintWhole();
};

void TestTemplates::widestValuesPrintWhole_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : samples::deliveredTemplates())
        QTest::newRow(qPrintable(name)) << name;
}

void TestTemplates::widestValuesPrintWhole()
{
    QFETCH(QString, name);
    TestDatabase db;
    const QDir source(TestDatabase::sourceDir() + QStringLiteral("/data/reports"));
    QVERIFY(QFile::copy(source.filePath(name), db.path(name)));
    DM_General = new TDM_General;
    const auto freeGeneral = qScopeGuard([] {
        delete DM_General;
        DM_General = nullptr;
    });
    DM_General->DataModuleCreate();

    std::unique_ptr<TDM_RptArticulos> listing;
    std::unique_ptr<MemTable> order;
    std::unique_ptr<MemTable> lines;
    Report sheet;
    Report* report = &sheet;
    if (name.startsWith(QLatin1String("art_"))) {
        // The article listings, filled by their data module from the database.
        DM_General->cnxBase.execute(QStringLiteral(
            "INSERT INTO Articulos (idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, bvisible, preciopublico) "
            "VALUES (1, '%1', '%2', %3, %4, %5, 1, %5), (2, 'B-%1', '%2', %3, %4, %6, 1, %6);"
            "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, ingFecha, bvisible) VALUES (1, %7, '2024-12-28', 1);"
            "INSERT INTO OrdenesDeTrabajoMontos (refOT, refArticulo, codigo, cantidad, bvisible) VALUES (1, 1, 'A', 1, 1), (1, 2, 'B', 1, 1);")
                                          .arg(widest(500), widest(2000))
                                          .arg(-kStock, 0, 'f', 3)
                                          .arg(-kStock + 0.001, 0, 'f', 3)
                                          .arg(kMoney, 0, 'f', 2)
                                          .arg(-kMoney, 0, 'f', 2)
                                          .arg(kOrderNumber));
        listing = std::make_unique<TDM_RptArticulos>();
        if (name == QLatin1String("art_minimo.lrf"))
            listing->ListarDebajoMinimo(kNada);
        else if (name == QLatin1String("art_todos.lrf"))
            listing->ListarTodos(kNada);
        else if (name == QLatin1String("art_todos_pp.lrf"))
            listing->ListarTodosPrecioPublico(kNada);
        else
            listing->ListarUsadosEnOT(QDate(2024, 12, 1), QDate(2024, 12, 31), kNada);
        QCOMPARE(listing->tbListArticulos.recordCount(), 2);
        report = &listing->elReporte;
    } else {
        // The work-order sheets, over tables shaped as their data module fills them.
        order = widestOrder();
        lines = widestLines();
        sheet.loadFromFile(db.path(name));
        sheet.setMainDataset(QStringLiteral("rpDS_OT"));
        sheet.addDataset(QStringLiteral("rpDS_OT"), order.get());
        sheet.addDataset(QStringLiteral("rpDS_OTMontos"), lines.get());
    }
    QVERIFY(report->prepareReport());
    // To look at them: TALLER_KEEP_PDF=folder.
    if (const QString keep = qEnvironmentVariable("TALLER_KEEP_PDF"); !keep.isEmpty())
        report->exportToPdf(keep + QStringLiteral("/ancho_") + QString(name).replace(QStringLiteral(".lrf"), QStringLiteral(".pdf")));
    QVERIFY2(report->overflows().empty(),
             qPrintable(QStringLiteral("texts cut or running over:\n") + describe(report->overflows())));
}

QTEST_MAIN(TestTemplates)
#include "test_templates.moc"
