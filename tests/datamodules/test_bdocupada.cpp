// Another workstation holding the database while this one saves, searches or
// reads a picture: once the wait is over the step is refused as DatabaseBusy,
// with a Spanish text that a clerk can act on, and nothing of it is stored.
#include "dmarticulos.h"
#include "dmfixture.h"
#include "dmordenesTrabajo.h"
#include "errors.h"

#include <QtTest>

namespace {

const QString kSeed = QStringLiteral(
    "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refCliente, bvisible) VALUES (1, 1, 0, 1);"
    "INSERT INTO Articulos (idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, preciopublico,"
    " bvisible) VALUES (1, 'FIL-100', 'Filtro de aceite', 10, 0, 5.5, 9.75, 1);"
    "INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES (5, 1, X'FFD8FFD9', 'Frente')");

const QString kOcupada = QStringLiteral("Otra estación de trabajo está usando la base de datos: no se guardó ningún "
                                        "cambio. Intente de nuevo en unos segundos.");

// What the other workstation holds.
const QString kEscribe = QStringLiteral("BEGIN IMMEDIATE");   // the write lock: others may still read
const QString kExclusiva = QStringLiteral("BEGIN EXCLUSIVE"); // the whole file
const QString kLee = QStringLiteral("BEGIN; SELECT count(*) FROM Articulos"); // a read: others may write, not commit

} // namespace

class TestBdOcupada : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;

    // Everything a step could store.
    QStringList stored() const
    {
        return fx->rows("SELECT * FROM Articulos ORDER BY idArticulo")
               + fx->rows("SELECT * FROM OrdenesDeTrabajoMontos ORDER BY idOTMonto");
    }

    // One step as a window runs it; returns what it found.
    static QString run(const QString& step)
    {
        if (step == "save article") {
            TDM_Articulos dm;
            dm.NuevoArticulo();
            dm.tbArticulos.setValue(QStringLiteral("codigo"), QStringLiteral("NUEVO"));
            dm.GuardarArticulo();
            return {};
        }
        if (step == "save amount line") { // the line and the stock it draws, in one transaction
            TDM_OrdenesTrabajo dm;
            dm.NuevoMonto(1);
            dm.tbOTMontos.setValue(QStringLiteral("codigo"), QStringLiteral("FIL-100"));
            dm.tbOTMontos.setValue(QStringLiteral("cantidad"), 3.0);
            dm.tbOTMontos.setValue(QStringLiteral("refArticulo"), 1);
            dm.AjustarStockYGuardarMonto();
            return {};
        }
        if (step == "search") {
            TDM_Articulos dm;
            dm.FiltrarPorCodigo(QStringLiteral("fil"));
            return columnTexts(dm.tbArticulos, QStringLiteral("codigo")).join(QLatin1Char(','));
        }
        TDM_OrdenesTrabajo dm;
        return QString::fromLatin1(dm.LeerImagen(5, 1).value_or(QByteArray("none")).toHex());
    }

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        fx->exec(kSeed);
    }
    void cleanup() { fx.reset(); }

    void aStepMeetingAnotherWorkstationsLock_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message"); // "" when the step goes through
        QTest::addColumn<QString>("found");   // what it finds then
        // Its transaction cannot start: the message has no prefix.
        QTest::newRow("write lock, save") << kEscribe << "save article" << kOcupada << "";
        QTest::newRow("whole file, save") << kExclusiva << "save article" << kOcupada << "";
        QTest::newRow("write lock, amount line") << kEscribe << "save amount line" << kOcupada << "";
        QTest::newRow("whole file, amount line") << kExclusiva << "save amount line" << kOcupada << "";
        // A reader stops the commit, inside the save: prefixed.
        QTest::newRow("reader, save") << kLee << "save article" << "Error Grabar Datos - " + kOcupada << "";
        QTest::newRow("reader, amount line") << kLee << "save amount line" << "Error Grabar Datos - " + kOcupada << "";
        // Reads go on beside a writer; only the whole file stops them.
        QTest::newRow("write lock, search") << kEscribe << "search" << "" << "FIL-100";
        QTest::newRow("whole file, search") << kExclusiva << "search" << kOcupada << "FIL-100";
        QTest::newRow("write lock, picture") << kEscribe << "picture" << "" << "ffd8ffd9";
        QTest::newRow("whole file, picture") << kExclusiva << "picture" << kOcupada << "ffd8ffd9";
    }
    void aStepMeetingAnotherWorkstationsLock()
    {
        QFETCH(QString, holder);
        QFETCH(QString, step);
        QFETCH(QString, message);
        QFETCH(QString, found);
        const QStringList before = stored();
        const BusyTimeoutScope shortWait(DM_General->cnxBase, 50);
        QString told;
        QString result;
        {
            SqlConnection other;
            other.open(DM_General->cnxBase.path());
            other.execute(holder);
            try {
                result = run(step);
            } catch (const DatabaseBusy& e) {
                told = e.message();
                QVERIFY2(e.engineText().contains(QLatin1String("locked")), qPrintable(e.engineText()));
            } catch (const Error& e) {
                QFAIL(qPrintable(QStringLiteral("not DatabaseBusy: ") + e.message()));
            }
        } // the other workstation lets go
        QCOMPARE(told, message);
        QCOMPARE(DM_General->cnxBase.transactionDepth(), 0);
        QCOMPARE(stored(), before);
        if (message.isEmpty()) {
            QCOMPARE(result, found);
            return;
        }
        // Trying again once the database is free goes through.
        QCOMPARE(run(step), found);
        QVERIFY(step.startsWith(QLatin1String("save")) ? stored() != before : stored() == before);
    }
};

QTEST_MAIN(TestBdOcupada)
#include "test_bdocupada.moc"
