// A workshop's day, end to end: the program started as a user starts it, driven
// only through the main window's menus and tool bar and the windows they open,
// then started again in a new process to see that the day was kept.
#include "dbgrid.h"
#include "frm_articuloae.h"
#include "frm_buscarCliente.h"
#include "frm_clienteae.h"
#include "frm_configuracion.h"
#include "frm_contactoam.h"
#include "frm_listadoMarcasModelos.h"
#include "frm_listadoarticulos.h"
#include "frm_main.h"
#include "frm_marcamodelovehiculo.h"
#include "frm_marcavehiculoae.h"
#include "frm_ordentrabajoae.h"
#include "frm_ordentrabajobuscar.h"
#include "frm_otmontos_am.h"
#include "frm_vehiculosae.h"
#include "inicio.h"
#include "pdftools.h"
#include "radiogroup.h"
#include "samplepictures.h"
#include "scriptedprompts.h"
#include "testdatabase.h"
#include "translation.h"
#include "windowdriver.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>
#include <algorithm>

namespace {

// Where the second process finds the first one's folder and the order's number.
const char* const kDayFolder = "TALLER_JORNADA_DIR";
// Both are set only in the environment of the second process. Their presence is what lets each
// slot tell which process it runs in.
const char* const kDayOrder = "TALLER_JORNADA_ORDEN";

using driver::at;

// Shorthand for the line edit with that object name in w.
QLineEdit* box(const QWidget& w, const char* name)
{
    return at<QLineEdit>(w, name);
}

// Runs a command of the main window as a user reaches it: its tool-bar button
// when it has one, otherwise its menu entry.
void run(TfrmMain& main, const char* command)
{
    QAction* action = main.action(QString::fromLatin1(command));
    // The action is looked up by object name. A missing or disabled action fails the test with the
    // command's name. Because QVERIFY returns only from this helper, callers must check
    // QTest::currentTestFailed() themselves.
    QVERIFY2(action && action->isEnabled(), command);
    // widgetForAction returns null for an action that has no tool-bar button, and then the menu
    // path below is taken.
    if (QWidget* button = main.findChild<QToolBar*>(QStringLiteral("toolBarMain"))->widgetForAction(action)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    const QList<QObject*> places = action->associatedObjects();
    // An action that sits in no QMenu is not reachable by a user, so the test fails. Otherwise
    // trigger() stands in for choosing the entry.
    QVERIFY2(std::any_of(places.begin(), places.end(), [](QObject* o) { return qobject_cast<QMenu*>(o); }), command);
    action->trigger();
}

// Runs the steps in the main window while the program runs, stopping at the
// first failure, and then leaves the program through "Salir".
void whileRunning(std::function<void(TfrmMain&)> steps)
{
    // steps is copied into the handler because the handler runs later, when the main window
    // appears during EjecutarQuimbral.
    driver::whenShown<TfrmMain>([steps](TfrmMain& main) {
        steps(main);
        // When a step has failed and returned, the window is usually still open. Leaving through
        // "Salir" then lets EjecutarQuimbral return, so the test does not hang. A step that
        // already closed the window skips this.
        if (main.isVisible())
            run(main, "appSalir");
    });
}

// In the customer search that opens next: the customer of that name, with OK.
void pickCustomer(const QString& name)
{
    // The handler must be registered before the click that opens the search, as every caller does.
    // Enter runs the search on the typed text, and OK takes the customer found.
    driver::whenShown<TfrmBuscarCliente>([name](TfrmBuscarCliente& search) {
        driver::type(box(search, "edBuscar"), name);
        driver::pressEnter(box(search, "edBuscar"));
        driver::click(search, "btnOK");
    });
}

// In the work-order search that opens next: searches by number and hands the
// grid to act, which closes the search.
void searchOrder(const QString& number, std::function<void(TfrmOrdenTrabajoBuscar&, DBGrid*)> act)
{
    driver::whenShown<TfrmOrdenTrabajoBuscar>([number, act](TfrmOrdenTrabajoBuscar& search) {
        // The first button of rgCriterio is clicked before typing, so the typed text is searched
        // as an order number.
        at<RadioGroup>(search, "rgCriterio")->button(0)->click();
        driver::type(box(search, "edCritOT"), number);
        driver::pressEnter(box(search, "edCritOT"));
        // act must press OK or Cancel itself; this handler does not close the search.
        act(search, at<DBGrid>(search, "RxDBGrid1"));
    });
}

void showPage(QWidget& w, const char* page)
{
    // The page is found by object name and made current in the PC_Estadios tab widget, so the
    // fields on it can be reached.
    at<QTabWidget>(w, "PC_Estadios")->setCurrentWidget(at(w, page));
}

QString stockOf(const TestDatabase& db, const QString& code)
{
    // printf('%g') drops a trailing ".0", so a stock of 8.0 reads as "8" and compares with plain
    // integers.
    return db.scalar(QStringLiteral("SELECT printf('%g', stockActual) FROM Articulos WHERE codigo = '%1'").arg(code));
}

} // namespace

class TestJornada : public QObject {
    Q_OBJECT
    ScriptedPrompts* prompts = nullptr;
    // Read from nroOrden before the new order is saved. The later searches use it, and the second
    // process gets it from kDayOrder.
    QString orderNumber; // as the editor gave it

    // ---- the steps of the day, each through the main window ----------------------

    void setTheLogo(TfrmMain& main)
    {
        const QString logo = QDir::current().filePath(QStringLiteral("logo.png"));
        QFile file(logo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A 120×40 dark-blue PNG is written, and its size is what the label must show once loaded.
        file.write(samplepictures::encoded(samplepictures::filled(120, 40, Qt::darkBlue), "PNG"));
        file.close();
        // The answer is queued before btnImagenLogo opens its file dialog. The handler is
        // registered before run() opens the configuration window.
        prompts->answerFile(logo);
        driver::whenShown<TfrmConfiguracion>([](TfrmConfiguracion& w) {
            driver::click(w, "btnImagenLogo");
            QCOMPARE(at<QLabel>(w, "ImagenLogo")->pixmap().size(), QSize(120, 40));
            driver::click(w, "btnOK");
        });
        run(main, "appConfig");
    }

    // The make and model do not exist yet: they are made from the vehicle editor's
    // make/model list, through the model editor and its make button.
    static void newMakeAndModel(TfrmVehiculosAE& vehicle)
    {
        // The handlers nest so that each is registered before the click that opens its window. The
        // chain runs from the vehicle editor to the make/model list, then the model editor, then
        // the make editor. Each window closes with OK and returns to the one before.
        driver::whenShown<TfrmListadoMarcasModelos>([](TfrmListadoMarcasModelos& list) {
            driver::whenShown<TfrmMarcaModeloVehiculo>([](TfrmMarcaModeloVehiculo& model) {
                driver::whenShown<TfrmMarcaVehiculoAE>([](TfrmMarcaVehiculoAE& make) {
                    driver::type(box(make, "DBEdit1"), QStringLiteral("Citroën"));
                    driver::click(make, "btnOK");
                });
                driver::click(model, "btnAddMarca");
                // The make just saved must already be offered in the model editor's combo.
                driver::choose(at<QComboBox>(model, "RxDBLookupCombo1"), QStringLiteral("Citroën"));
                driver::type(box(model, "DBEdit1"), QStringLiteral("Berlingo"));
                driver::type(box(model, "DBEdit2"), QStringLiteral("1600"));
                driver::click(model, "btnOK");
            });
            driver::click(list, "btnAddVehiculo");
            // The second filter button is clicked before searching, and the search text is the
            // model name "Berlingo". OK then hands the chosen model back to the vehicle editor.
            at<RadioGroup>(list, "rgFiltro")->button(1)->click();
            driver::type(box(list, "edCriterio"), QStringLiteral("Berlingo"));
            driver::pressEnter(box(list, "edCriterio"));
            driver::click(list, "btnOK");
        });
        driver::click(vehicle, "btnMarcaModelo");
    }

    void newCustomerWithContactAndVehicle(TfrmMain& main)
    {
        // Fills the customer, then adds one contact and one vehicle from inside the editor. Each
        // sub-editor's handler is set before the button that opens it.
        driver::whenShown<TfrmClientesAE>([](TfrmClientesAE& w) {
            driver::type(box(w, "DBEdit1"), QStringLiteral("Lucía Fernández"));
            driver::type(box(w, "DBEdit3"), QStringLiteral("27111222"));
            driver::type(box(w, "DBEdit4"), QStringLiteral("San Martín 450"));
            driver::choose(at<QComboBox>(w, "RxDBLookupCombo2"), QStringLiteral("Consumidor Final"));
            driver::whenShown<TfrmContactoAM>([](TfrmContactoAM& contact) {
                driver::choose(at<QComboBox>(contact, "RxDBLookupCombo1"), QStringLiteral("CELULAR"));
                driver::type(box(contact, "DBEdit1"), QStringLiteral("11 5555-0101"));
                driver::click(contact, "btnOK");
            });
            driver::click(w, "btnAddContacto");
            driver::whenShown<TfrmVehiculosAE>([](TfrmVehiculosAE& vehicle) {
                newMakeAndModel(vehicle);
                QCOMPARE(at<QLabel>(vehicle, "Marca")->text(), QStringLiteral("Citroën"));
                QCOMPARE(at<QLabel>(vehicle, "modelo")->text(), QStringLiteral("Berlingo"));
                driver::type(box(vehicle, "dbPatente"), QStringLiteral("AC456FG"));
                driver::type(box(vehicle, "dbAno"), QStringLiteral("2019"));
                driver::click(vehicle, "btnOK");
            });
            driver::click(w, "btnAddVehiculo");
            // The vehicle just added must be the only row in the customer's vehicle grid.
            QCOMPARE(driver::columnShown(at<DBGrid>(w, "RxDBGrid1"), 0).size(), 1);
            driver::click(w, "btnOK");
        });
        run(main, "newCliente");
    }

    void newArticle(TfrmMain& main, const QString& code, const QString& name, const QString& stock,
                    const QString& cost, const QString& price)
    {
        driver::whenShown<TfrmArticuloAE>([=](TfrmArticuloAE& w) {
            driver::type(box(w, "dbCodigo"), code);
            driver::type(box(w, "dbDescripcion"), name);
            driver::type(box(w, "dbStockActual"), stock);
            driver::type(box(w, "dbCosto"), cost);
            driver::type(box(w, "dbPrecioPublico"), price);
            driver::click(w, "btnOK");
        });
        run(main, "artNuevo");
    }

    static void lineFromArticle(TfrmOrdenDeTrabajoAE& order, const QString& code, const QString& quantity)
    {
        driver::whenShown<TfrmOTMontos_AM>([code, quantity](TfrmOTMontos_AM& line) {
            driver::type(box(line, "dbCodigo"), code);
            driver::pressEnter(box(line, "dbCodigo")); // the only match is taken at once
            // After Enter, the code field must still hold the code as typed.
            QCOMPARE(box(line, "dbCodigo")->text(), code);
            driver::type(box(line, "dbCantidad"), quantity);
            driver::click(line, "btnOK");
        });
        driver::click(order, "btnMontoNuevo");
    }

    void newOrderWithThreeLines(TfrmMain& main)
    {
        // Captures this for prompts and orderNumber, which the handler uses when the editor
        // appears.
        driver::whenShown<TfrmOrdenDeTrabajoAE>([this](TfrmOrdenDeTrabajoAE& w) {
            pickCustomer(QStringLiteral("Fernández"));
            driver::click(w, "btnClienteAM");
            QCOMPARE(at<QLabel>(w, "nombre")->text(), QStringLiteral("Lucía Fernández"));
            QCOMPARE(at<QLabel>(w, "patente")->text(), QStringLiteral("AC456FG")); // the only vehicle, taken at once
            driver::type(box(w, "ingKm"), QStringLiteral("84000"));
            driver::type(at<QPlainTextEdit>(w, "solicitudServicio"), QStringLiteral("Service y ruido al frenar"));
            showPage(w, "tabCostos");
            prompts->answerYes(); // a new order is stored before its first line
            lineFromArticle(w, QStringLiteral("FIL-100"), QStringLiteral("2"));
            lineFromArticle(w, QStringLiteral("PAS-200"), QStringLiteral("1"));
            // The third line is typed by hand with code "MO", a description and a price, not taken
            // from an article.
            driver::whenShown<TfrmOTMontos_AM>([](TfrmOTMontos_AM& line) {
                driver::type(box(line, "dbCodigo"), QStringLiteral("MO"));
                driver::type(box(line, "dbDescripcion"), QStringLiteral("Mano de obra"));
                driver::type(box(line, "dbPrecioPublico"), QStringLiteral("30000"));
                driver::click(line, "btnOK");
            });
            driver::click(w, "btnMontoNuevo");
            QCOMPARE(driver::columnShown(at<DBGrid>(w, "grdMontos"), 0).size(), 3);
            // 2 × 9750 + 1 × 35000 + 30000 = 84500, shown with a dot for thousands and a comma for
            // decimals.
            QCOMPARE(at<QLineEdit>(w, "edTotalACobrar")->text(), QStringLiteral("84.500,00"));
            showPage(w, "tabInformeTecnico");
            driver::type(at<QPlainTextEdit>(w, "InformeTecnico"), QStringLiteral("Se cambiaron filtro y pastillas"));
            orderNumber = box(w, "nroOrden")->text();
            driver::click(w, "btnOK");
        });
        run(main, "otNew");
    }

    // Finds the order by its number, prints "Egreso con montos" to a PDF file and
    // deletes the line of the brake pads.
    void findPrintAndDeleteALine(TfrmMain& main, const QString& pdf)
    {
        searchOrder(orderNumber, [](TfrmOrdenTrabajoBuscar& search, DBGrid* grid) {
            QCOMPARE(grid->visibleRowCount(), 1);
            driver::click(search, "btnOK");
        });
        driver::whenShown<TfrmOrdenDeTrabajoAE>([this, pdf](TfrmOrdenDeTrabajoAE& w) {
            QCOMPARE(box(w, "nroOrden")->text(), orderNumber);
            showPage(w, "tabImpresiones");
            at<RadioGroup>(w, "rgInforme")->button(4)->click(); // "Egreso con montos"
            at<RadioGroup>(w, "rgSalida")->button(2)->click(); // a PDF file
            prompts->answerFile(pdf);
            driver::click(w, "BtnImprimir");

            showPage(w, "tabCostos");
            auto* lines = at<DBGrid>(w, "grdMontos");
            // Finds the pads' row by the code in the first column rather than by position.
            const int row = driver::columnShown(lines, 0).indexOf(QStringLiteral("PAS-200"));
            QVERIFY(row >= 0);
            driver::clickRow(lines, row);
            // Confirms the deletion question that btnMontoBorrar raises.
            prompts->answerYes();
            driver::click(w, "btnMontoBorrar");
            QCOMPARE(driver::columnShown(lines, 0), (QStringList{"FIL-100", "MO"}));
            // Removing the 35000 pads line: 84500 − 35000 = 49500.
            QCOMPARE(at<QLineEdit>(w, "edTotalACobrar")->text(), QStringLiteral("49.500,00"));
            driver::click(w, "btnOK");
        });
        // otEdit opens the number search first and then the order editor, which is why the
        // handlers above are registered in that order.
        run(main, "otEdit");
    }

    void deleteTheOrder(TfrmMain& main)
    {
        searchOrder(orderNumber, [](TfrmOrdenTrabajoBuscar& search, DBGrid* grid) {
            QCOMPARE(grid->visibleRowCount(), 1);
            driver::click(search, "btnOK");
        });
        // The yes is queued before otDel asks. The last prompt is then checked to be that
        // question.
        prompts->answerYes();
        run(main, "otDel");
        QCOMPARE(prompts->last().text, QStringLiteral("Borro la orden seleccionada?"));
    }

    void theOrderIsGoneFromTheSearch(TfrmMain& main)
    {
        // Starts at -1 so that a search that never opened fails the comparison with 0.
        int found = -1;
        searchOrder(orderNumber, [&found](TfrmOrdenTrabajoBuscar& search, DBGrid* grid) {
            found = grid->visibleRowCount();
            driver::click(search, "btnCancelar");
        });
        QVERIFY(!driver::shown<TfrmOrdenDeTrabajoAE>());
        run(main, "otEdit");
        // The deleted order gives no row when searched by its number.
        QCOMPARE(found, 0);
    }

private slots:
    // If the toolkit translation does not load, the test case stops at once.
    void initTestCase() { QVERIFY(loadToolkitTranslation()); }
    // init runs before each test function, so each one starts with freshly installed prompts.
    void init() { prompts = &ScriptedPrompts::install(); }

    void aWorkshopDay()
    {
        if (qEnvironmentVariableIsSet(kDayFolder))
            QSKIP("the second process checks only what the first one left");
        TestDatabase db;
        const QDir templates(TestDatabase::sourceDir() + QStringLiteral("/data/reports"));
        // The order report templates are copied into the current folder. QFile::copy fails if a
        // target already exists.
        for (const QString& name : templates.entryList({QStringLiteral("ot_*.lrf")}))
            QVERIFY(QFile::copy(templates.filePath(name), QDir::current().filePath(name)));
        const QString pdf = QDir::current().filePath(QStringLiteral("egreso.pdf"));

        whileRunning([&](TfrmMain& main) {
            // The steps depend on each other (customer and articles before the order, the order
            // before its search), so they run in this order.
            const std::function<void()> steps[] = {
                [&] { setTheLogo(main); },
                [&] { newCustomerWithContactAndVehicle(main); },
                [&] { newArticle(main, "FIL-100", "Filtro de aceite", "10", "5500", "9750"); },
                [&] { newArticle(main, "PAS-200", "Pastillas de freno", "8", "20000", "35000"); },
                [&] { newOrderWithThreeLines(main); },
                [&] { findPrintAndDeleteALine(main, pdf); },
                [&] { deleteTheOrder(main); },
                [&] { theOrderIsGoneFromTheSearch(main); },
            };
            for (const auto& step : steps) {
                step();
                // A QVERIFY that fails inside a step returns only from that step. Stopping here
                // keeps later steps from running on a broken state.
                if (QTest::currentTestFailed())
                    return;
            }
        });
        // Leaving through "Salir" must end the program with 0.
        QCOMPARE(EjecutarQuimbral(), 0);
        // After a failure, the checks on the stored data would only add noise.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(prompts->errors().isEmpty(), qPrintable(prompts->errors().join('\n')));

        // What the day stored, read apart from the program.
        QCOMPARE(db.scalar("SELECT c.nombre || '|' || t.tipoContacto || '|' || k.contacto FROM Clientes c"
                           " JOIN Contactos k ON k.refCliente = c.idCliente JOIN TiposContactos t ON t.idTipoContacto = k.refTipoContacto"),
                 QStringLiteral("Lucía Fernández|CELULAR|11 5555-0101"));
        QCOMPARE(db.scalar("SELECT v.patente || '|' || mo.modelo || '|' || ma.marca FROM Vehiculos v"
                           " JOIN ModelosVehiculos mo ON mo.idModeloVehiculo = v.refModelo"
                           " JOIN MarcasVehiculos ma ON ma.idMarcaVehiculo = mo.refMarca"),
                 QStringLiteral("AC456FG|Berlingo|Citroën"));
        // Lines draw their quantity from the stock; a deleted line gives none back.
        QCOMPARE(stockOf(db, "FIL-100"), QStringLiteral("8"));
        QCOMPARE(stockOf(db, "PAS-200"), QStringLiteral("7"));
        // The deleted line stays in the table with bVisible 0, and lines are listed by id.
        QCOMPARE(db.scalar("SELECT group_concat(codigo || '=' || bVisible, ' ') FROM (SELECT codigo, bVisible"
                           " FROM OrdenesDeTrabajoMontos ORDER BY idOTMonto)"),
                 QStringLiteral("FIL-100=1 PAS-200=0 MO=1"));
        // The deleted order is kept as well, with bVisible 0; this is why the search finds
        // nothing.
        QCOMPARE(db.scalar("SELECT bVisible FROM OrdenesDeTrabajo"), QStringLiteral("0"));

        // The sheet printed before the line was deleted.
        const QString printed = pdftools::text(pdf);
        // The sheet was printed before the deletion, so it must hold the pads and the 84.500,00
        // total.
        for (const char* piece : {"Lucía Fernández", "AC456FG", "Citroën", "Berlingo", "Filtro de aceite",
                                     "Pastillas de freno", "Mano de obra", "84.500,00", "Service y ruido al frenar",
                                     "Se cambiaron filtro y pastillas"})
            QVERIFY2(printed.contains(QString::fromUtf8(piece)), qPrintable(QString::fromUtf8(piece) + " missing from:\n" + printed));
        QVERIFY2(pdftools::images(pdf) >= 1, "the logo is missing");

        // The program again, in a process of its own.
        QProcess again;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child finds the day's folder and the order number only through these variables.
        env.insert(QString::fromLatin1(kDayFolder), db.dir());
        env.insert(QString::fromLatin1(kDayOrder), orderNumber);
        again.setProcessEnvironment(env);
        // Merged channels put the child's error output into the text shown when a check fails.
        again.setProcessChannelMode(QProcess::MergedChannels);
        again.start(QCoreApplication::applicationFilePath(),
                    {"-platform", "offscreen", "theDayIsKeptAfterARestart"});
        // The child gets up to 300000 ms, five minutes, to finish.
        QVERIFY(again.waitForFinished(300000));
        const QString output = QString::fromUtf8(again.readAll());
        QVERIFY2(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0, qPrintable(output));
        // A skipped test also exits with 0, so the PASS line proves the check really ran.
        QVERIFY2(output.contains("PASS   : TestJornada::theDayIsKeptAfterARestart()"), qPrintable(output));
    }

    // Run by aWorkshopDay in a second process, in the folder that the day left.
    void theDayIsKeptAfterARestart()
    {
        const QString folder = qEnvironmentVariable(kDayFolder);
        if (folder.isEmpty())
            QSKIP("run by aWorkshopDay in a process of its own");
        // The rest of this slot runs in the folder the first process used.
        QVERIFY(QDir::setCurrent(folder));
        orderNumber = qEnvironmentVariable(kDayOrder);

        whileRunning([this](TfrmMain& main) {
            driver::whenShown<TfrmConfiguracion>([](TfrmConfiguracion& w) {
                // The logo chosen on the first day must still load, at 120×40, after the restart.
                QCOMPARE(at<QLabel>(w, "ImagenLogo")->pixmap().size(), QSize(120, 40));
                driver::click(w, "btnCancelar");
            });
            run(main, "appConfig");
            if (QTest::currentTestFailed())
                return;

            pickCustomer(QStringLiteral("Fernández"));
            driver::whenShown<TfrmClientesAE>([](TfrmClientesAE& w) {
                QCOMPARE(box(w, "DBEdit4")->text(), QStringLiteral("San Martín 450"));
                // The second column of the contacts grid holds the number saved on the first day.
                QCOMPARE(driver::columnShown(at<DBGrid>(w, "RxDBGrid2"), 1), QStringList{"11 5555-0101"});
                QCOMPARE(driver::columnShown(at<DBGrid>(w, "RxDBGrid1"), 0).size(), 1);
                driver::click(w, "btnCancelar");
            });
            run(main, "editCliente");
            if (QTest::currentTestFailed())
                return;

            driver::whenShown<TfrmListadoArticulos>([](TfrmListadoArticulos& list) {
                // Both articles made on the first day are listed.
                QCOMPARE(at<DBGrid>(list, "RxDBGrid1")->visibleRowCount(), 2);
                driver::click(list, "btnCancelar");
            });
            run(main, "artListado");
            if (QTest::currentTestFailed())
                return;
            // The deleted order must still be missing from the search after the restart.
            theOrderIsGoneFromTheSearch(main);
        });
        QCOMPARE(EjecutarQuimbral(), 0);
        QVERIFY2(prompts->errors().isEmpty(), qPrintable(prompts->errors().join('\n')));
    }
};

QTEST_MAIN(TestJornada)
#include "test_jornada.moc"
