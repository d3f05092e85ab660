/*
 * Checks the contact data module against a fixture database rebuilt for each test and seeded in
 * init with contact 5. A delete must reach the database at once, and loading an unknown key must
 * start a new record whose save fills default values.
 */
#include "dmfixture.h"
#include "dmformasContacto.h"

#include <QtTest>

class TestDmFormasContacto : public QObject {
    Q_OBJECT

    std::unique_ptr<DmFixture> fx;

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        fx->exec("INSERT INTO Contactos VALUES (5, 3, 1, '351-555', 'nota', 1)");
    }
    void cleanup() { fx.reset(); }

    // The customer editor deletes contacts through the module.
    void borrarContactoIsStoredAtOnce()
    {
        TDM_FormasContacto dm;
        dm.CargarContacto(5);
        // BorrarContacto writes bVisible 0 straight to the stored row, while the loaded memory
        // record keeps 1.
        dm.BorrarContacto(5);
        QCOMPARE(fx->rows("SELECT contacto, notas, bVisible FROM Contactos"), QStringList{"351-555|nota|0"});
        QCOMPARE(dm.tbContactos.field("bVisible").asInteger(), 1); // memory untouched
    }

    void missingContactStartsANewOne()
    {
        TDM_FormasContacto dm;
        dm.CargarContacto(99);
        QCOMPARE(dm.tbContactos.state(), MemTable::State::Insert);
        QVERIFY(dm.tbContactos.field("idContacto").isNull());
        dm.tbContactos.setValue("Contacto", "nuevo");
        // The key after 5 is 6. The untouched refCliente and refTipoContacto are stored as 0, and
        // bVisible as 1.
        dm.GuardarContacto();
        QCOMPARE(fx->rows("SELECT idContacto, refCliente, refTipoContacto, contacto, bVisible FROM Contactos"
                          " WHERE idContacto <> 5"),
                 QStringList{"6|0|0|nuevo|1"});
    }
};

QTEST_MAIN(TestDmFormasContacto)
#include "test_dmformascontacto.moc"
