// The make and model windows, driven through their controls.
#include "dmfixture.h"
#include "frm_marcavehiculoae.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QLineEdit>
#include <QtTest>

class TestMarcasModelos : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    ScriptedPrompts* prompts = nullptr;

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        prompts = &ScriptedPrompts::install();
    }
    void cleanup() { fx.reset(); }

    void makeEditorAddsAMake()
    {
        driver::whenShown<TfrmMarcaVehiculoAE>([](TfrmMarcaVehiculoAE& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Marca Vehiculo"));
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Citroën"));
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmMarcaVehiculoAE::Editar(nullptr, -1));
        QCOMPARE(fx->scalar("SELECT count(*) FROM MarcasVehiculos WHERE marca = 'Citroën' AND bVisible = 1"),
                 QStringLiteral("1"));
    }

    void makeEditorChangesAStoredMakeAndCancelKeepsIt()
    {
        fx->exec("INSERT INTO MarcasVehiculos (idMarcaVehiculo, marca, bVisible) VALUES (70, 'FIAT', 1)");
        driver::whenShown<TfrmMarcaVehiculoAE>([](TfrmMarcaVehiculoAE& w) {
            auto* nombre = driver::child<QLineEdit>(w, "DBEdit1");
            QCOMPARE(nombre->text(), QStringLiteral("FIAT"));
            driver::type(nombre, QStringLiteral("Fiat"));
            driver::click(w, "btnCancelar");
        });
        QVERIFY(!TfrmMarcaVehiculoAE::Editar(nullptr, 70));
        QCOMPARE(fx->scalar("SELECT marca FROM MarcasVehiculos WHERE idMarcaVehiculo = 70"), QStringLiteral("FIAT"));

        driver::whenShown<TfrmMarcaVehiculoAE>([](TfrmMarcaVehiculoAE& w) {
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Fiat"));
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmMarcaVehiculoAE::Editar(nullptr, 70));
        QCOMPARE(fx->scalar("SELECT marca FROM MarcasVehiculos WHERE idMarcaVehiculo = 70"), QStringLiteral("Fiat"));
    }
};

QTEST_MAIN(TestMarcasModelos)
#include "test_marcasmodelos.moc"
