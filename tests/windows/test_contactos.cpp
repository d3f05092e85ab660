// The contact editor, the contact types and the fiscal conditions, driven
// through their controls.
#include "dmfixture.h"
#include "frm_condicionfiscalabm.h"
#include "frm_contactoam.h"
#include "frm_tiposcontactoabm.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {

// Texts of the grid's first column, in the order shown.
QStringList gridShown(const QWidget& w)
{
    return driver::columnShown(driver::child<DBGrid>(w, "RxDBGrid1"), 0);
}

// Every item text of the combo, in its own order.
QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The visible contact types in id order. Their ids are TELEFONO 1, EMAIL 2, CELULAR 3 and WHATSAPP
// 4, as the tests below rely on.
const QStringList kTipos{"TELEFONO", "EMAIL", "CELULAR", "WHATSAPP"};
// The visible fiscal conditions in id order. Row 1 is "Responsable Inscripto" and the fourth,
// "Exento", is the one referenced as 4 below.
const QStringList kCondiciones{"Consumidor Final", "Responsable Inscripto", "Monotributista", "Exento"};

} // namespace

// Each slot works on a fresh DmFixture and fresh scripted prompts from init(). The three windows
// are driven through their named controls, then checked against the rows stored in the database.
class TestContactos : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    ScriptedPrompts* prompts = nullptr;

    // Only rows with bVisible = 1 count, in id order. This is what the type window's edits are
    // compared against.
    QStringList tiposStored() const
    {
        return fx->rows("SELECT tipoContacto FROM TiposContactos WHERE bVisible = 1 ORDER BY idTipoContacto");
    }
    QStringList condicionesStored() const
    {
        return fx->rows("SELECT condicionIVA FROM CondicionIVA WHERE bVisible = 1 ORDER BY idCondicionIVA");
    }

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        prompts = &ScriptedPrompts::install();
    }
    void cleanup() { fx.reset(); }

    // ---- contact editor -----------------------------------------------------------

    void newContactOfACustomer()
    {
        // 250 characters, longer than the 200 the combo shows.
        const QString largo(250, QChar('L'));
        // Hides WHATSAPP (id 4) and adds a visible type 5 with the long name, so the combo must
        // leave out hidden types and cut long names.
        fx->exec(QString("UPDATE TiposContactos SET bVisible = 0 WHERE idTipoContacto = 4;"
                         "INSERT INTO TiposContactos VALUES (5, '%1', 1)").arg(largo));
        driver::whenShown<TfrmContactoAM>([&largo](TfrmContactoAM& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Información de contacto"));
            auto* tipo = driver::child<QComboBox>(w, "RxDBLookupCombo1");
            QVERIFY(!tipo->isEditable());
            // The live types by name; a long name is cut to 200 characters.
            QCOMPARE(itemsOf(tipo), QStringList({"CELULAR", "EMAIL", largo.left(200), "TELEFONO"}));
            // A new contact starts with no type chosen.
            QCOMPARE(tipo->currentIndex(), -1);
            driver::choose(tipo, QStringLiteral("EMAIL"));
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("taller@ejemplo.com.ar"));
            driver::click(w, "btnOK");
        });
        // 7 becomes the contact's refCliente and -1 opens a new contact. The stored row shows
        // EMAIL as type 2 and notas left NULL.
        QVERIFY(TfrmContactoAM::Editar(nullptr, 7, -1));
        QCOMPARE(fx->rows("SELECT refCliente, refTipoContacto, contacto, notas, bVisible FROM Contactos"),
                 QStringList{"7|2|taller@ejemplo.com.ar|NULL|1"});
    }

    void newContactWithNothingChosen()
    {
        driver::whenShown<TfrmContactoAM>([](TfrmContactoAM& w) { driver::click(w, "btnOK"); });
        QVERIFY(TfrmContactoAM::Editar(nullptr, 7, -1));
        // With nothing chosen or typed, OK stores type 0 and the text "-".
        QCOMPARE(fx->rows("SELECT refCliente, refTipoContacto, contacto, bVisible FROM Contactos"),
                 QStringList{"7|0|-|1"});
    }

    void editedContactKeepsItsCustomerAndNotes()
    {
        fx->exec("INSERT INTO Contactos VALUES (5, 3, 1, '351-555', 'nota', 1)");
        driver::whenShown<TfrmContactoAM>([](TfrmContactoAM& w) {
            QCOMPARE(driver::child<QComboBox>(w, "RxDBLookupCombo1")->currentText(), QStringLiteral("TELEFONO"));
            QCOMPARE(driver::child<QLineEdit>(w, "DBEdit1")->text(), QStringLiteral("351-555"));
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("351-000"));
            driver::click(w, "btnCancelar");
        });
        // Cancel leaves the row exactly as it was, and the customer argument 99 is not written
        // over customer 3.
        QVERIFY(!TfrmContactoAM::Editar(nullptr, 99, 5));
        QCOMPARE(fx->rows("SELECT * FROM Contactos"), QStringList{"5|3|1|351-555|nota|1"});

        driver::whenShown<TfrmContactoAM>([](TfrmContactoAM& w) {
            driver::choose(driver::child<QComboBox>(w, "RxDBLookupCombo1"), QStringLiteral("CELULAR"));
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("351-000"));
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmContactoAM::Editar(nullptr, 99, 5));
        // OK stores CELULAR as type 3 and the new text, while customer 3 and the note stay.
        QCOMPARE(fx->rows("SELECT * FROM Contactos"), QStringList{"5|3|3|351-000|nota|1"});
    }

    void failingSaveKeepsTheContactEditorOpen()
    {
        // Every insert into Contactos aborts with the message 'falla', so saving a new contact
        // fails.
        fx->exec("CREATE TRIGGER falla BEFORE INSERT ON Contactos BEGIN SELECT RAISE(ABORT, 'falla'); END");
        driver::whenShown<TfrmContactoAM>([this](TfrmContactoAM& w) {
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("351-555"));
            driver::click(w, "btnOK");
            QVERIFY(w.isVisible());
            // The error is "Error Grabar Datos - " followed by the database's message. The window
            // stays open with the typed text.
            QCOMPARE(prompts->errors(), QStringList{"Error Grabar Datos - falla"});
            QCOMPARE(driver::child<QLineEdit>(w, "DBEdit1")->text(), QStringLiteral("351-555"));
            driver::click(w, "btnCancelar");
        });
        QVERIFY(!TfrmContactoAM::Editar(nullptr, 7, -1));
        // Cancelling after the failed save leaves no contact stored.
        QCOMPARE(fx->count("Contactos"), 0);
    }

    // ---- contact types ------------------------------------------------------------

    void additionsWaitForOK_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("closeWith");
        QTest::addColumn<QStringList>("shown");  // the grid before closing
        QTest::addColumn<QStringList>("stored"); // afterwards
        // New types appear at the top of the grid, the latest first. Cancel stores none of them.
        QTest::newRow("two, then Cancelar") << QStringList{"FAX", "RADIO"} << "btnCancelar"
                                            << (QStringList{"RADIO", "FAX"} + kTipos) << kTipos;
        // Taken as typed: blanks kept, an empty name allowed.
        QTest::newRow("as typed, then OK") << QStringList{"  FAX ", ""} << "btnOK"
                                           << (QStringList{"", "  FAX "} + kTipos)
                                           << (QStringList(kTipos) << "" << "  FAX "); // stored in the order shown
    }
    void additionsWaitForOK()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, closeWith);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, stored);
        // One queued answer per click on btnMontoNuevo, used in order.
        for (const QString& answer : answers)
            prompts->answerText(answer);
        driver::whenShown<TfrmTiposContactoABM>([&](TfrmTiposContactoABM& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Tipos de contacto"));
            QCOMPARE(gridShown(w), kTipos);
            for (int i = 0; i < answers.size(); ++i)
                driver::click(w, "btnMontoNuevo");
            QCOMPARE(gridShown(w), shown);
            // While the window is open, additions are shown but not yet stored.
            QCOMPARE(tiposStored(), kTipos);
            driver::click(w, closeWith);
        });
        // Editar returns true only when the window closed with OK.
        QCOMPARE(TfrmTiposContactoABM::Editar(nullptr), closeWith == "btnOK");
        QCOMPARE(tiposStored(), stored);
        const auto input = prompts->shown("input");
        QCOMPARE(input.first().caption, QStringLiteral("Formas de contacto"));
        QCOMPARE(input.first().text, QStringLiteral("Ingrese la nueva forma de contacto"));
        // The prompt for a new type starts empty.
        QCOMPARE(input.first().initial, QString());
    }

    void renamingWaitsForOK_data()
    {
        QTest::addColumn<QString>("closeWith");
        QTest::addColumn<QString>("stored");
        QTest::newRow("OK") << "btnOK" << "CORREO";
        QTest::newRow("Cancelar") << "btnCancelar" << "EMAIL";
    }
    void renamingWaitsForOK()
    {
        QFETCH(QString, closeWith);
        QFETCH(QString, stored);
        // The first rename prompt is cancelled and changes nothing. The second answers CORREO.
        prompts->answerCancel();
        prompts->answerText("CORREO");
        driver::whenShown<TfrmTiposContactoABM>([&](TfrmTiposContactoABM& w) {
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 1);
            driver::click(w, "btnMontoEdit"); // cancelled: nothing changes
            QCOMPARE(gridShown(w), kTipos);
            driver::click(w, "btnMontoEdit");
            QCOMPARE(gridShown(w).at(1), QStringLiteral("CORREO"));
            QCOMPARE(tiposStored(), kTipos);
            driver::click(w, closeWith);
        });
        TfrmTiposContactoABM::Editar(nullptr);
        // Id 2 holds CORREO after OK and still EMAIL after Cancel.
        QCOMPARE(fx->scalar("SELECT tipoContacto FROM TiposContactos WHERE idTipoContacto = 2"), stored);
        const auto input = prompts->shown("input");
        // Both rename prompts were shown. The last one offered the current name as its starting
        // text.
        QCOMPARE(input.size(), 2);
        QCOMPARE(input.last().caption, QStringLiteral("Formas de contacto"));
        QCOMPARE(input.last().text, QStringLiteral("Ingrese modificación"));
        QCOMPARE(input.last().initial, QStringLiteral("EMAIL"));
    }

    void deletionIsStoredAtOnce_data()
    {
        QTest::addColumn<QString>("closeWith");
        QTest::newRow("OK") << "btnOK";
        QTest::newRow("Cancelar") << "btnCancelar";
    }
    // Both rows expect the same result, so a confirmed deletion is stored before the window closes
    // and Cancel does not undo it.
    void deletionIsStoredAtOnce()
    {
        QFETCH(QString, closeWith);
        driver::whenShown<TfrmTiposContactoABM>([&](TfrmTiposContactoABM& w) {
            // Row 2 is CELULAR.
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 2);
            // Answered No, the first delete keeps the row. Answered Yes, the second removes it.
            prompts->answerNo();
            driver::click(w, "btnMontoBorrar");
            QCOMPARE(gridShown(w), kTipos);
            prompts->answerYes();
            driver::click(w, "btnMontoBorrar");
            QCOMPARE(gridShown(w), QStringList({"TELEFONO", "EMAIL", "WHATSAPP"}));
            QCOMPARE(tiposStored(), QStringList({"TELEFONO", "EMAIL", "WHATSAPP"}));
            driver::click(w, closeWith);
        });
        TfrmTiposContactoABM::Editar(nullptr);
        QCOMPARE(tiposStored(), QStringList({"TELEFONO", "EMAIL", "WHATSAPP"}));
        const auto question = prompts->shown("question").first();
        QCOMPARE(question.caption, QStringLiteral("Borrar tipo"));
        QCOMPARE(question.text, QStringLiteral("¿Elimino el renglón seleccionado?"));
        QCOMPARE(question.icon, Prompts::Icon::Information);
    }

    void typeAddedThenDeletedIsNeverStored()
    {
        prompts->answerText("FAX");
        prompts->answerYes();
        driver::whenShown<TfrmTiposContactoABM>([](TfrmTiposContactoABM& w) {
            driver::click(w, "btnMontoNuevo");
            // The grid returning to kTipos shows the new FAX row was the one deleted.
            driver::click(w, "btnMontoBorrar");
            QCOMPARE(gridShown(w), kTipos);
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmTiposContactoABM::Editar(nullptr));
        // This query includes hidden rows, so FAX exists in no form at all.
        QCOMPARE(fx->rows("SELECT tipoContacto, bVisible FROM TiposContactos ORDER BY idTipoContacto"),
                 QStringList({"TELEFONO|1", "EMAIL|1", "CELULAR|1", "WHATSAPP|1"}));
    }

    void noLiveTypeOpensWithOneBlankRow()
    {
        // With every type hidden, the window opens on a single blank row.
        fx->exec("UPDATE TiposContactos SET bVisible = 0");
        driver::whenShown<TfrmTiposContactoABM>([](TfrmTiposContactoABM& w) {
            QCOMPARE(gridShown(w), QStringList{""});
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmTiposContactoABM::Editar(nullptr));
        // OK stores that blank row as a new visible type 5 with the text "-".
        QCOMPARE(fx->rows("SELECT idTipoContacto, tipoContacto, bVisible FROM TiposContactos WHERE bVisible = 1"),
                 QStringList{"5|-|1"});
    }

    void failingSaveKeepsThePendingTypes()
    {
        fx->exec("CREATE TRIGGER falla BEFORE INSERT ON TiposContactos BEGIN SELECT RAISE(ABORT, 'falla'); END");
        // Answers are used in click order: CORREO for the rename, then FAX for the new row.
        prompts->answerText("CORREO");
        prompts->answerText("FAX");
        driver::whenShown<TfrmTiposContactoABM>([this](TfrmTiposContactoABM& w) {
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 1);
            driver::click(w, "btnMontoEdit");
            driver::click(w, "btnMontoNuevo");
            driver::click(w, "btnOK");
            QVERIFY(w.isVisible());
            QCOMPARE(prompts->errors(), QStringList{"Error Grabar Datos - falla"});
            // Both pending changes stay in the grid after the failed save. The new FAX row sits
            // just above the renamed row that was selected.
            QCOMPARE(gridShown(w), QStringList({"TELEFONO", "FAX", "CORREO", "CELULAR", "WHATSAPP"}));
            driver::click(w, "btnCancelar");
        });
        QVERIFY(!TfrmTiposContactoABM::Editar(nullptr));
        QCOMPARE(tiposStored(), kTipos); // the renaming was rolled back with the insert
    }

    // ---- fiscal conditions ----------------------------------------------------------

    void fiscalConditionsAreStoredAtOnce()
    {
        // Answers in order: the first add is cancelled, the second adds the padded name, and the
        // third renames row 1.
        prompts->answerCancel();
        prompts->answerText("  Exento especial ");
        prompts->answerText("RI");
        driver::whenShown<TfrmCondicionesFiscales>([this](TfrmCondicionesFiscales& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Condiciones Fiscales"));
            const auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Condición Fiscal"));
            QCOMPARE(gridShown(w), kCondiciones);
            driver::click(w, "btnivaNuevo"); // cancelled
            QCOMPARE(condicionesStored(), kCondiciones);
            driver::click(w, "btnivaNuevo");
            // A fiscal condition is stored the moment it is added, blanks included.
            QCOMPARE(condicionesStored(), QStringList(kCondiciones) << "  Exento especial ");
            QCOMPARE(gridShown(w), QStringList(kCondiciones) << "  Exento especial ");
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 1);
            driver::click(w, "btnivaEdit");
            QCOMPARE(condicionesStored().at(1), QStringLiteral("RI"));
            QCOMPARE(gridShown(w).at(1), QStringLiteral("RI"));
            w.close(); // the close box: everything is stored already
        });
        // Closing with the close box makes Editar return false, although every change was already
        // stored.
        QVERIFY(!TfrmCondicionesFiscales::Editar(nullptr));
        QCOMPARE(condicionesStored(),
                 QStringList({"Consumidor Final", "RI", "Monotributista", "Exento", "  Exento especial "}));
        const auto input = prompts->shown("input");
        // The cancelled prompt counts too, so three prompts in all.
        QCOMPARE(input.size(), 3);
        QCOMPARE(input.at(0).caption, QStringLiteral("Condiciones fiscales"));
        QCOMPARE(input.at(0).text, QStringLiteral("Ingrese la nueva condición"));
        QCOMPARE(input.at(2).caption, QStringLiteral("Condiciones Fiscales"));
        QCOMPARE(input.at(2).text, QStringLiteral("Ingrese modificación"));
        QCOMPARE(input.at(2).initial, QStringLiteral("Responsable Inscripto"));
    }

    void fiscalConditionDeletion()
    {
        // Every customer now references condition 4, Exento, the row deleted below.
        fx->exec("UPDATE Clientes SET refCondicionIVA = 4");
        driver::whenShown<TfrmCondicionesFiscales>([this](TfrmCondicionesFiscales& w) {
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 3);
            prompts->answerNo();
            driver::click(w, "btnivaBorrar");
            QCOMPARE(gridShown(w), kCondiciones);
            prompts->answerYes();
            driver::click(w, "btnivaBorrar");
            // Removing the fourth row leaves the first three, stored at once.
            QCOMPARE(gridShown(w), kCondiciones.mid(0, 3));
            QCOMPARE(condicionesStored(), kCondiciones.mid(0, 3));
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmCondicionesFiscales::Editar(nullptr));
        QCOMPARE(condicionesStored(), kCondiciones.mid(0, 3));
        const auto question = prompts->shown("question").first();
        QCOMPARE(question.caption, QStringLiteral("Borrar Condición fiscal"));
        QCOMPARE(question.text, QStringLiteral("¿Elimino el renglón seleccionado?"));
        QCOMPARE(question.icon, Prompts::Icon::Information);
        // Customers still reference 4 after the deletion, so none were reassigned.
        QCOMPARE(fx->scalar("SELECT count(*) FROM Clientes WHERE refCondicionIVA <> 4"), QStringLiteral("0"));
    }

    void renamingOnAnEmptyListStoresNothing()
    {
        // With every condition hidden, the grid opens empty.
        fx->exec("UPDATE CondicionIVA SET bVisible = 0");
        prompts->answerText("Nueva");
        driver::whenShown<TfrmCondicionesFiscales>([this](TfrmCondicionesFiscales& w) {
            QVERIFY(gridShown(w).isEmpty());
            // Renaming with no row to rename reports one error, stores nothing and keeps the
            // window open.
            driver::click(w, "btnivaEdit");
            QCOMPARE(prompts->errors().size(), 1);
            QVERIFY(w.isVisible());
            QVERIFY(gridShown(w).isEmpty());
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmCondicionesFiscales::Editar(nullptr));
        // All four rows still exist and stay hidden.
        QCOMPARE(fx->rows("SELECT count(*), sum(bVisible) FROM CondicionIVA"), QStringList{"4|0"});
    }

    void failingAdditionKeepsTheFiscalConditionsOpen()
    {
        // Inserts into CondicionIVA abort with 'falla'.
        fx->exec("CREATE TRIGGER falla BEFORE INSERT ON CondicionIVA BEGIN SELECT RAISE(ABORT, 'falla'); END");
        prompts->answerText("Nueva");
        driver::whenShown<TfrmCondicionesFiscales>([this](TfrmCondicionesFiscales& w) {
            driver::click(w, "btnivaNuevo");
            // Additions are stored at once, so the failure is reported right at the click, and the
            // window stays open.
            QCOMPARE(prompts->errors(), QStringList{"Error Grabar Datos - falla"});
            QVERIFY(w.isVisible());
            w.close();
        });
        TfrmCondicionesFiscales::Editar(nullptr);
        // The failed addition left the stored conditions as they were.
        QCOMPARE(condicionesStored(), kCondiciones);
    }
};

QTEST_MAIN(TestContactos)
#include "test_contactos.moc"
