// The make and model windows, driven through their controls.
#include "dmfixture.h"
#include "frm_listadoMarcasModelos.h"
#include "frm_marcamodelovehiculo.h"
#include "frm_marcavehiculoae.h"
#include "radiogroup.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// "Make Model" of every row the list shows, in the order shown.
QStringList pairsShown(const QWidget& list)
{
    // Reads the make and model columns separately and joins them row by row, so both columns must
    // hold the same number of rows.
    const auto* grid = driver::child<DBGrid>(list, "RxDBGrid1");
    const QStringList makes = driver::columnShown(grid, 0);
    const QStringList models = driver::columnShown(grid, 1);
    QStringList pairs;
    for (int i = 0; i < makes.size(); ++i)
        pairs << makes.at(i) + ' ' + models.at(i);
    return pairs;
}

// The nineteen models of the starting database, as the list orders them.
const QStringList kAll = {"Chevrolet Corsa",  "Chevrolet Cruze",    "Chevrolet Onix",   "Fiat Cronos",
                          "Fiat Palio",       "Ford Fiesta",        "Ford Focus",       "Ford Ranger",
                          "Honda Civic",      "Honda Wave 110",     "Peugeot 208",      "Peugeot Partner",
                          "Renault Clio",     "Renault Kangoo",     "Renault Sandero",  "Toyota Corolla",
                          "Toyota Hilux",     "Volkswagen Amarok",  "Volkswagen Gol"};

// Criterion indexes follow the option group: 0 make, 1 model, 2 displacement, 3 no filter. Enter
// in the text box runs the filter; choosing the option alone does not.
void filterBy(QWidget& list, int criterion, const QString& text)
{
    driver::child<RadioGroup>(list, "rgFiltro")->button(criterion)->click();
    auto* criterio = driver::child<QLineEdit>(list, "edCriterio");
    driver::type(criterio, text);
    driver::pressEnter(criterio);
}

} // namespace

// The starting database holds 8 live makes and the 19 models in kAll; each test gets a fresh copy
// from init.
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

private:
    // True while a model editor window is shown; used to check that a click opened no editor.
    static bool shownEditor() { return driver::shown<TfrmMarcaModeloVehiculo>() != nullptr; }

private slots:

    void makeEditorAddsAMake()
    {
        driver::whenShown<TfrmMarcaVehiculoAE>([](TfrmMarcaVehiculoAE& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Marca Vehiculo"));
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Citroën"));
            driver::click(w, "btnOK");
        });
        // Key -1 opens the editor on a new make; closing with OK makes Editar return true.
        QVERIFY(TfrmMarcaVehiculoAE::Editar(nullptr, -1));
        QCOMPARE(fx->scalar("SELECT count(*) FROM MarcasVehiculos WHERE marca = 'Citroën' AND bVisible = 1"),
                 QStringLiteral("1"));
    }

    void makeEditorChangesAStoredMakeAndCancelKeepsIt()
    {
        // A make stored outside the editor, so the editor must load its name from the table.
        fx->exec("INSERT INTO MarcasVehiculos (idMarcaVehiculo, marca, bVisible) VALUES (70, 'FIAT', 1)");
        driver::whenShown<TfrmMarcaVehiculoAE>([](TfrmMarcaVehiculoAE& w) {
            auto* nombre = driver::child<QLineEdit>(w, "DBEdit1");
            QCOMPARE(nombre->text(), QStringLiteral("FIAT"));
            driver::type(nombre, QStringLiteral("Fiat"));
            driver::click(w, "btnCancelar");
        });
        // Cancel makes Editar return false and leaves the stored name untouched.
        QVERIFY(!TfrmMarcaVehiculoAE::Editar(nullptr, 70));
        QCOMPARE(fx->scalar("SELECT marca FROM MarcasVehiculos WHERE idMarcaVehiculo = 70"), QStringLiteral("FIAT"));

        driver::whenShown<TfrmMarcaVehiculoAE>([](TfrmMarcaVehiculoAE& w) {
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Fiat"));
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmMarcaVehiculoAE::Editar(nullptr, 70));
        QCOMPARE(fx->scalar("SELECT marca FROM MarcasVehiculos WHERE idMarcaVehiculo = 70"), QStringLiteral("Fiat"));
    }

    // ---- model editor --------------------------------------------------------------

    void modelEditorAddsAModel()
    {
        driver::whenShown<TfrmMarcaModeloVehiculo>([](TfrmMarcaModeloVehiculo& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Marca y modelo del vehiculo"));
            auto* marca = driver::child<QComboBox>(w, "RxDBLookupCombo1");
            // A new model starts with no make chosen.
            QCOMPARE(marca->currentIndex(), -1);
            QCOMPARE(marca->count(), 8); // the live makes, by name
            QCOMPARE(marca->itemText(0), QStringLiteral("Chevrolet"));
            driver::choose(marca, QStringLiteral("Fiat"));
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Uno"));
            // The displacement is typed with a decimal comma; the check below expects 1398.5 in
            // the table.
            driver::type(driver::child<QLineEdit>(w, "DBEdit2"), QStringLiteral("1398,5"));
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmMarcaModeloVehiculo::Editar(nullptr, -1));
        // The new model is expected at key 20, with Fiat's key 5 as its make.
        QCOMPARE(fx->rows("SELECT Modelo, cilindrada, refMarca, bVisible FROM ModelosVehiculos WHERE idModeloVehiculo = 20"),
                 QStringList{"Uno|1398.5|5|1"});
    }

    void modelEditorChangesAModelAndCancelKeepsIt()
    {
        driver::whenShown<TfrmMarcaModeloVehiculo>([](TfrmMarcaModeloVehiculo& w) {
            // Model 10 is the Peugeot 208 of 1600.
            QCOMPARE(driver::child<QComboBox>(w, "RxDBLookupCombo1")->currentText(), QStringLiteral("Peugeot"));
            QCOMPARE(driver::child<QLineEdit>(w, "DBEdit1")->text(), QStringLiteral("208"));
            QCOMPARE(driver::child<QLineEdit>(w, "DBEdit2")->text(), QStringLiteral("1600"));
            driver::choose(driver::child<QComboBox>(w, "RxDBLookupCombo1"), QStringLiteral("Renault"));
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("2008"));
            driver::click(w, "btnCancelar");
        });
        QVERIFY(!TfrmMarcaModeloVehiculo::Editar(nullptr, 10));
        // 4 is Peugeot's key, so Cancel kept both the make and the name.
        QCOMPARE(fx->rows("SELECT Modelo, refMarca FROM ModelosVehiculos WHERE idModeloVehiculo = 10"),
                 QStringList{"208|4"});

        driver::whenShown<TfrmMarcaModeloVehiculo>([](TfrmMarcaModeloVehiculo& w) {
            driver::choose(driver::child<QComboBox>(w, "RxDBLookupCombo1"), QStringLiteral("Renault"));
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("2008"));
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmMarcaModeloVehiculo::Editar(nullptr, 10));
        // Renault's key 3 is stored, and the displacement stays 1600 because it was not typed
        // over.
        QCOMPARE(fx->rows("SELECT Modelo, cilindrada, refMarca FROM ModelosVehiculos WHERE idModeloVehiculo = 10"),
                 QStringList{"2008|1600|3"});
    }

    void modelEditorStoresAModelWithNothingTyped()
    {
        // OK with nothing typed still saves a model.
        driver::whenShown<TfrmMarcaModeloVehiculo>([](TfrmMarcaModeloVehiculo& w) { driver::click(w, "btnOK"); });
        QVERIFY(TfrmMarcaModeloVehiculo::Editar(nullptr, -1));
        // An empty name is stored as "-", with no displacement and no make.
        QCOMPARE(fx->rows("SELECT Modelo, cilindrada, refMarca, bVisible FROM ModelosVehiculos WHERE idModeloVehiculo = 20"),
                 QStringList{"-|NULL|NULL|1"});
    }

    void newMakeIsOfferedButNotChosen()
    {
        driver::whenShown<TfrmMarcaModeloVehiculo>([](TfrmMarcaModeloVehiculo& w) {
            auto* marca = driver::child<QComboBox>(w, "RxDBLookupCombo1");
            // The delete-make button is enabled while a make is chosen.
            QVERIFY(driver::child<QToolButton>(w, "btnDelMarca")->isEnabled());
            QCOMPARE(driver::child<QToolButton>(w, "btnAddMarca")->toolTip(), QStringLiteral("Carga una marca nueva"));
            driver::whenShown<TfrmMarcaVehiculoAE>([](TfrmMarcaVehiculoAE& make) {
                QVERIFY(driver::child<QLineEdit>(make, "DBEdit1")->text().isEmpty());
                driver::type(driver::child<QLineEdit>(make, "DBEdit1"), QStringLiteral("Citroën"));
                driver::click(make, "btnOK");
            });
            // Opens a nested make editor, whose handler was registered just before.
            driver::click(w, "btnAddMarca");
            QVERIFY(marca->findText(QStringLiteral("Citroën")) >= 0);
            // The new make is offered in the list but the model keeps Peugeot.
            QCOMPARE(marca->currentText(), QStringLiteral("Peugeot"));
            // After a make is added, the delete-make button is disabled even though Peugeot is
            // still shown.
            QVERIFY(!driver::child<QToolButton>(w, "btnDelMarca")->isEnabled());

            // A make editor closed with Cancel changes nothing.
            driver::whenShown<TfrmMarcaVehiculoAE>([](TfrmMarcaVehiculoAE& make) { driver::click(make, "btnCancelar"); });
            driver::click(w, "btnAddMarca");
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmMarcaModeloVehiculo::Editar(nullptr, 10));
        QCOMPARE(fx->scalar("SELECT count(*) FROM MarcasVehiculos WHERE marca = 'Citroën' AND bVisible = 1"),
                 QStringLiteral("1"));
        // Eight starting makes plus Citroën: the cancelled second editor added no row.
        QCOMPARE(fx->count("MarcasVehiculos"), 9);
        // Model 10 still refers to Peugeot after OK.
        QCOMPARE(fx->scalar("SELECT refMarca FROM ModelosVehiculos WHERE idModeloVehiculo = 10"), QStringLiteral("4"));
    }

    void changeMakeEditsTheChosenMake_data()
    {
        QTest::addColumn<int>("idModelo");
        QTest::addColumn<QString>("shown");   // what the make editor opens with
        QTest::addColumn<QString>("stored");  // the makes afterwards
        // Peugeot is renamed in place, so the list has "Peugeot SA" and no "Peugeot".
        QTest::newRow("the chosen make") << 10 << "Peugeot" << "Chevrolet,Fiat,Ford,Honda,Peugeot SA,Renault,Toyota,Volkswagen";
        // No make chosen: the editor opens on key 0, which no make has, and adds one.
        QTest::newRow("none chosen") << -1 << "" << "Chevrolet,Fiat,Ford,Honda,Peugeot,Peugeot SA,Renault,Toyota,Volkswagen";
    }
    // The "?" start makes the comparison fail if the make editor never opened.
    void changeMakeEditsTheChosenMake()
    {
        QFETCH(int, idModelo);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QString opened = QStringLiteral("?");
        driver::whenShown<TfrmMarcaModeloVehiculo>([&opened](TfrmMarcaModeloVehiculo& w) {
            driver::whenShown<TfrmMarcaVehiculoAE>([&opened](TfrmMarcaVehiculoAE& make) {
                opened = driver::child<QLineEdit>(make, "DBEdit1")->text();
                driver::type(driver::child<QLineEdit>(make, "DBEdit1"), QStringLiteral("Peugeot SA"));
                driver::click(make, "btnOK");
            });
            driver::click(w, "btnEditMarca");
            QVERIFY(driver::child<QComboBox>(w, "RxDBLookupCombo1")->findText(QStringLiteral("Peugeot SA")) >= 0);
            // The make edit is already stored when the model editor is cancelled, as the stored
            // makes below show.
            driver::click(w, "btnCancelar");
        });
        TfrmMarcaModeloVehiculo::Editar(nullptr, idModelo);
        QCOMPARE(opened, shown);
        // The inner ORDER BY sorts the names before they are joined, so the expected string can be
        // written alphabetically.
        QCOMPARE(fx->rows("SELECT group_concat(marca) FROM (SELECT marca FROM MarcasVehiculos WHERE bVisible = 1 ORDER BY marca)"),
                 QStringList{stored});
    }

    void deleteMakeDeletesTheMakeShown()
    {
        driver::whenShown<TfrmMarcaModeloVehiculo>([this](TfrmMarcaModeloVehiculo& w) {
            auto* marca = driver::child<QComboBox>(w, "RxDBLookupCombo1");
            // No keeps Peugeot; Yes removes it from the list and leaves no make chosen.
            prompts->answerNo();
            driver::click(w, "btnDelMarca");
            QCOMPARE(marca->currentText(), QStringLiteral("Peugeot"));
            prompts->answerYes();
            driver::click(w, "btnDelMarca");
            QCOMPARE(marca->findText(QStringLiteral("Peugeot")), -1);
            QCOMPARE(marca->currentIndex(), -1);
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmMarcaModeloVehiculo::Editar(nullptr, 10));
        const auto questions = prompts->shown("question");
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions.at(0).caption, QStringLiteral("ATENCION"));
        QCOMPARE(questions.at(0).text, QStringLiteral("Borro de la base a Peugeot"));
        QCOMPARE(questions.at(0).icon, Prompts::Icon::Warning);
        // The question opens with No as its default answer.
        QVERIFY(questions.at(0).defaultNo);
        // Deleting a make only hides it: bVisible becomes 0.
        QCOMPARE(fx->scalar("SELECT bVisible FROM MarcasVehiculos WHERE idMarcaVehiculo = 4"), QStringLiteral("0"));
        // The model keeps the deleted make and its sibling stays live.
        QCOMPARE(fx->rows("SELECT refMarca, bVisible FROM ModelosVehiculos WHERE idModeloVehiculo IN (10, 11)"),
                 QStringList({"4|1", "4|1"}));
    }

    void deleteMakeWithNoMakeChosenDoesNothing()
    {
        driver::whenShown<TfrmMarcaModeloVehiculo>([](TfrmMarcaModeloVehiculo& w) {
            driver::click(w, "btnDelMarca"); // no question: there is no make to name
            driver::click(w, "btnCancelar");
        });
        TfrmMarcaModeloVehiculo::Editar(nullptr, -1);
        QVERIFY(prompts->shown("question").isEmpty());
        // All eight starting makes stay live.
        QCOMPARE(fx->scalar("SELECT count(*) FROM MarcasVehiculos WHERE bVisible = 1"), QStringLiteral("8"));
    }

    void failingSaveKeepsTheModelEditorOpen()
    {
        // Every insert into the models table fails.
        fx->exec("CREATE TRIGGER falla BEFORE INSERT ON ModelosVehiculos BEGIN SELECT RAISE(ABORT, 'falla'); END");
        driver::whenShown<TfrmMarcaModeloVehiculo>([this](TfrmMarcaModeloVehiculo& w) {
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Uno"));
            driver::click(w, "btnOK");
            QVERIFY(w.isVisible());
            QCOMPARE(prompts->errors(), QStringList{"Error Grabar Datos - falla"});
            // The editor stays open with the typed text intact, so the user can retry or cancel.
            QCOMPARE(driver::child<QLineEdit>(w, "DBEdit1")->text(), QStringLiteral("Uno"));
            driver::click(w, "btnCancelar");
        });
        QVERIFY(!TfrmMarcaModeloVehiculo::Editar(nullptr, -1));
        // No model was added: 19 rows, as at the start.
        QCOMPARE(fx->count("ModelosVehiculos"), 19);
    }

    // ---- make/model list -----------------------------------------------------------

    void listShowsLiveModelsOfLiveMakes()
    {
        // Four rows the list must leave out, one for each rule noted beside them.
        fx->exec("INSERT INTO MarcasVehiculos VALUES (20, 'Zanella', 0);"
                 "INSERT INTO ModelosVehiculos VALUES (40, 'ZB 110', 110, 20, 1);"   // deleted make
                 "INSERT INTO ModelosVehiculos VALUES (41, 'Ka', 1000, 1, 0);"       // deleted model
                 "INSERT INTO ModelosVehiculos VALUES (42, 'Suelto', 1000, NULL, 1);" // no make
                 "INSERT INTO MarcasVehiculos VALUES (21, 'Dodge', 1);");             // no model
        driver::whenShown<TfrmListadoMarcasModelos>([](TfrmListadoMarcasModelos& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Listado marcas y modelos"));
            auto* filtro = driver::child<RadioGroup>(w, "rgFiltro");
            QCOMPARE(filtro->items(), QStringList({"Marca", "Modelo", "Cilindrada", "Sin Filtro"}));
            // The list opens with "Sin Filtro" chosen.
            QCOMPARE(filtro->itemIndex(), 3);
            QCOMPARE(pairsShown(w), kAll);
            const auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Cilindrada"));
            // Row 9 is "Honda Wave 110", whose displacement is 110.
            QCOMPARE(driver::columnShown(grid, 2).at(9), QStringLiteral("110"));
            driver::click(w, "btnCancelar");
        });
        // Closing with Cancel makes Elegir return -1.
        QCOMPARE(TfrmListadoMarcasModelos::Elegir(nullptr), -1);
    }

    void filters_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QStringList fords{"Ford Fiesta", "Ford Focus", "Ford Ranger"};
        // "Eléctrico" is stored with displacement 0. Displacement texts that are not a plain whole
        // number, such as "1.6", "cc", "1600 " or "", find only that model.
        const QStringList zero{"Honda Eléctrico"};
        // Make matching trims blanks, ignores case and matches inside the name: "ORD" finds every
        // Ford.
        QTest::newRow("make, blanks around") << 0 << "  ford  " << fords;
        QTest::newRow("make, any case, inside") << 0 << "ORD" << fords;
        QTest::newRow("make, none") << 0 << "Tata" << QStringList();
        // " co " is trimmed to "co", which matches Corsa, Corolla and the end of Eléctrico.
        QTest::newRow("model, blanks around") << 1 << " co " << QStringList{"Chevrolet Corsa", "Honda Eléctrico", "Toyota Corolla"};
        QTest::newRow("displacement") << 2 << "1600"
                                      << QStringList{"Ford Fiesta", "Peugeot 208", "Peugeot Partner", "Renault Kangoo",
                                                     "Renault Sandero", "Volkswagen Gol"};
        // Leading blanks are accepted for displacement, but a trailing blank is not.
        QTest::newRow("displacement, blanks before") << 2 << "  2800" << QStringList{"Toyota Hilux"};
        QTest::newRow("displacement, decimal") << 2 << "1.6" << zero;
        QTest::newRow("displacement, letters") << 2 << "cc" << zero;
        QTest::newRow("displacement, blank after") << 2 << "1600 " << zero;
        QTest::newRow("displacement, nothing") << 2 << "" << zero;
        // With no filter the text is ignored and all 20 models are shown.
        QTest::newRow("no filter, whatever the text") << 3 << "ford" << (QStringList(kAll) << "Honda Eléctrico");
    }
    void filters()
    {
        QFETCH(int, criterion);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        fx->exec("INSERT INTO ModelosVehiculos VALUES (30, 'Eléctrico', 0, 8, 1)");
        // Both sides are sorted, so only the set of rows shown is compared, not their order.
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return a < b; });
        driver::whenShown<TfrmListadoMarcasModelos>([&](TfrmListadoMarcasModelos& w) {
            filterBy(w, criterion, text);
            QStringList shown = pairsShown(w);
            std::sort(shown.begin(), shown.end(), [](const QString& a, const QString& b) { return a < b; });
            QCOMPARE(shown, expected);
            driver::click(w, "btnCancelar");
        });
        TfrmListadoMarcasModelos::Elegir(nullptr);
    }

    void filterRunsOnEnterOrTheSearchButtonOnly()
    {
        driver::whenShown<TfrmListadoMarcasModelos>([](TfrmListadoMarcasModelos& w) {
            auto* filtro = driver::child<RadioGroup>(w, "rgFiltro");
            driver::type(driver::child<QLineEdit>(w, "edCriterio"), QStringLiteral("fiat"));
            // Choosing a criterion alone leaves all 19 models shown.
            filtro->button(0)->click(); // choosing a criterion alone does not filter
            QCOMPARE(pairsShown(w).size(), 19);
            driver::pressEnter(filtro->button(0)); // Enter in the option group does
            QCOMPARE(pairsShown(w), QStringList({"Fiat Cronos", "Fiat Palio"}));
            filtro->button(1)->click();
            driver::type(driver::child<QLineEdit>(w, "edCriterio"), QStringLiteral("hilux"));
            driver::click(w, "btnBuscar");
            QCOMPARE(pairsShown(w), QStringList{"Toyota Hilux"});
            // Enter ran the search without accepting the dialog.
            QVERIFY(w.isVisible()); // Enter did not close the window
            driver::click(w, "btnCancelar");
        });
        TfrmListadoMarcasModelos::Elegir(nullptr);
    }

    void okChoosesTheCurrentModel()
    {
        driver::whenShown<TfrmListadoMarcasModelos>([](TfrmListadoMarcasModelos& w) {
            filterBy(w, 0, QStringLiteral("ford"));
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 1);
            driver::click(w, "btnOK");
        });
        // Row 1 of the Ford rows is Ford Focus, key 2; Elegir returns the key of the current
        // model.
        QCOMPARE(TfrmListadoMarcasModelos::Elegir(nullptr), 2); // Ford Focus

        driver::whenShown<TfrmListadoMarcasModelos>([](TfrmListadoMarcasModelos& w) {
            // A double-click on row 2 of the full list, Chevrolet Onix with key 5, chooses it and
            // closes the list without OK.
            driver::doubleClickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 2);
        });
        QCOMPARE(TfrmListadoMarcasModelos::Elegir(nullptr), 5); // Chevrolet Onix

        driver::whenShown<TfrmListadoMarcasModelos>([](TfrmListadoMarcasModelos& w) {
            // Cancel returns -1 even when a row was current.
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 1);
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmListadoMarcasModelos::Elegir(nullptr), -1);
    }

    void okOnAnEmptyListClosesWithoutAModel()
    {
        bool closed = false;
        driver::whenShown<TfrmListadoMarcasModelos>([&closed](TfrmListadoMarcasModelos& w) {
            filterBy(w, 1, QStringLiteral("nada"));
            QVERIFY(pairsShown(w).isEmpty());
            driver::click(w, "btnOK");
            closed = !w.isVisible();
        });
        // The dialog is created directly so idModelo can be read after exec: OK on an empty list
        // accepts it but leaves the key at -1.
        TfrmListadoMarcasModelos list;
        QCOMPARE(list.exec(), int(QDialog::Accepted));
        QVERIFY(closed);
        QCOMPARE(list.idModelo, -1);
    }

    void addChangeAndDeleteRelistEveryPair()
    {
        driver::whenShown<TfrmListadoMarcasModelos>([this](TfrmListadoMarcasModelos& w) {
            // Filtering first shows that adding resets the grid to all 19 models while the
            // criterion text and option stay as they were.
            filterBy(w, 0, QStringLiteral("ford"));

            // Add: a model without a make is stored but missing from the list.
            driver::whenShown<TfrmMarcaModeloVehiculo>([](TfrmMarcaModeloVehiculo& editor) {
                driver::type(driver::child<QLineEdit>(editor, "DBEdit1"), QStringLiteral("Suelto"));
                driver::click(editor, "btnOK");
            });
            driver::click(w, "btnAddVehiculo");
            // "Suelto" has no make, so it is stored but the list still shows just the 19 starting
            // models.
            QCOMPARE(pairsShown(w), kAll);
            QCOMPARE(driver::child<QLineEdit>(w, "edCriterio")->text(), QStringLiteral("ford"));
            QCOMPARE(driver::child<RadioGroup>(w, "rgFiltro")->itemIndex(), 0);

            // Change, even cancelled, lists every pair again.
            filterBy(w, 0, QStringLiteral("ford"));
            // Row 2 of the Ford rows is Ford Ranger.
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 2);
            driver::whenShown<TfrmMarcaModeloVehiculo>([](TfrmMarcaModeloVehiculo& editor) {
                QCOMPARE(driver::child<QLineEdit>(editor, "DBEdit1")->text(), QStringLiteral("Ranger"));
                driver::click(editor, "btnCancelar");
            });
            driver::click(w, "btnEditVehiculo");
            QCOMPARE(pairsShown(w), kAll);

            // Delete the current row after No, then Yes.
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 5);
            prompts->answerNo();
            driver::click(w, "btnDelVehiculo");
            // No leaves all 19 rows.
            QCOMPARE(pairsShown(w).size(), 19);
            prompts->answerYes();
            driver::click(w, "btnDelVehiculo");
            QVERIFY(!pairsShown(w).contains(QStringLiteral("Ford Fiesta")));
            QCOMPARE(pairsShown(w).size(), 18);
            driver::click(w, "btnCancelar");
        });
        TfrmListadoMarcasModelos::Elegir(nullptr);
        // The added model got key 20 and no make.
        QCOMPARE(fx->rows("SELECT Modelo, refMarca FROM ModelosVehiculos WHERE idModeloVehiculo = 20"),
                 QStringList{"Suelto|NULL"});
        // Deleting a model hides it, with bVisible 0.
        QCOMPARE(fx->scalar("SELECT bVisible FROM ModelosVehiculos WHERE idModeloVehiculo = 1"), QStringLiteral("0"));
        const auto questions = prompts->shown("question");
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions.at(0).text, QStringLiteral("Borro de la base a Fiesta"));
        QCOMPARE(questions.at(0).caption, QStringLiteral("ATENCION"));
        QVERIFY(questions.at(0).defaultNo);
    }

    void changeAndDeleteOnAnEmptyList()
    {
        driver::whenShown<TfrmListadoMarcasModelos>([this](TfrmListadoMarcasModelos& w) {
            filterBy(w, 0, QStringLiteral("nada"));
            // Change on an empty grid shows a message instead of opening an editor.
            driver::click(w, "btnEditVehiculo");
            QCOMPARE(prompts->messages(), QStringList{"No hay nada para editar"});
            driver::click(w, "btnDelVehiculo"); // nothing to delete: no question
            QVERIFY(!shownEditor());
            driver::click(w, "btnCancelar");
        });
        TfrmListadoMarcasModelos::Elegir(nullptr);
        QVERIFY(prompts->shown("question").isEmpty());
        // All 19 starting models stay live.
        QCOMPARE(fx->scalar("SELECT count(*) FROM ModelosVehiculos WHERE bVisible = 1"), QStringLiteral("19"));
    }
};

QTEST_MAIN(TestMarcasModelos)
#include "test_marcasmodelos.moc"
