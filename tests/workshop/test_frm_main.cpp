// The main window: commands, placement, background picture, update check, status bar.
#include "dbgrid.h"
#include "dmGeneral.h"
#include "frm_articuloae.h"
#include "frm_buscarCliente.h"
#include "frm_clienteae.h"
#include "frm_listadoarticulos.h"
#include "frm_main.h"
#include "frm_ordentrabajobuscar.h"
#include "frm_ordentrabajoae.h"
#include "samplepictures.h"
#include "scriptedprompts.h"
#include "testdatabase.h"
#include "translation.h"
#include "versionresource.h"
#include "windowdriver.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <cerrno>
#include <memory>

// Test fixture for the main window. Each test gets a fresh database from init(), builds the data
// module through start() with the settings it needs, and then creates its own TfrmMain. cleanup()
// tears everything down, so no window or data module outlives a single test.
class TestFrmMain : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // The global data module. DM_General points at it while a test runs. cleanup() destroys it
    // before the database it was opened on.
    std::unique_ptr<TDM_General> general;
    // Installed anew by init() for each test. It records the errors and questions that the code
    // shows, and answers questions from a script queued by the test.
    ScriptedPrompts* prompts = nullptr;
    // File inside the test folder that the fake checker appends to. An absent file means the
    // checker never ran.
    QString updaterLog;

    // A stand-in checker in the test folder that notes its arguments.
    void installFakeUpdater()
    {
        // The script is named "actualizaciones", the name the main window runs. Each run appends
        // "run:" plus its arguments, so one run with argument a leaves exactly "run:a\n".
        const QString script = db->path("actualizaciones");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QString("#!/bin/sh\necho \"run:$*\" >> '%1'\n").arg(updaterLog).toUtf8());
        f.close();
        // Owner-only read, write and execute, so the system can start the script directly.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Replaces the folder lookup, so the main window finds the fake checker only in the test
        // folder.
        TfrmMain::updaterFolders = [this] { return QStringList{db->dir()}; };
    }
    QString updaterRuns()
    {
        QFile f(updaterLog);
        // An unopenable or missing log reads as the empty string, which the tests treat as "no
        // run".
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Precondition: init() has created db. Extra keys in settings are appended after the database
    // location.
    void start(const QString& settings)
    {
        // PATHBD and NAMEBD point the data module at the test folder's database. Every other key
        // comes from the caller, so an empty settings string means first-start defaults.
        db->writeSettings(QString("PATHBD=\"%1\" NAMEBD=\"velmora.db\" %2").arg(db->dir(), settings));
        general = std::make_unique<TDM_General>();
        // The global is set before DataModuleCreate(), the same order escritor_articulos uses.
        DM_General = general.get();
        general->DataModuleCreate();
    }
    // Reads one status bar panel, found by the label's object name.
    static QString statusText(TfrmMain& w, const char* name)
    {
        return w.findChild<QLabel*>(name)->text();
    }

    // The cases of a deleting command: its search cancelled, its question
    // refused, confirmed; "visible" is the row's flag afterwards.
    static void searchThenConfirmRows()
    {
        // Shared data for both delete commands. "chosen" is whether the search ends with OK, and
        // "yes" is the scripted answer. It is only used when chosen.
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("visible");
        // With the search cancelled, no question is asked, so "yes" has no effect and the row
        // stays visible.
        QTest::newRow("search cancelled") << false << false << "1";
        QTest::newRow("refused") << true << false << "1";
        QTest::newRow("confirmed") << true << true << "0";
    }

private slots:
    // As in the program: the toolkit speaks Spanish (its error texts included).
    void initTestCase() { QVERIFY(loadToolkitTranslation()); }
    // A new TestDatabase per test, so inserts and settings from one test never reach another.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        updaterLog = db->path("updater.log");
        prompts = &ScriptedPrompts::install();
        // Pins the clock the data module reads, so the status bar date is predictable.
        TDM_General::now = [] { return QDateTime(QDate(2025, 12, 14), QTime(9, 30)); };
        // Runs before any start(), so every window shown finds the fake checker unless a test
        // redirects the folders.
        installFakeUpdater();
    }
    void cleanup()
    {
        // The data module goes first, while its database still exists. The clock is then restored
        // to real time.
        general.reset();
        db.reset();
        TDM_General::now = [] { return QDateTime::currentDateTime(); };
    }

    // Walks the menu bar: each top entry becomes "caption: entries", with "-" for a separator. The
    // tool bar is written as object names with "|" for separators.
    void menusAndToolBarAreLaidOut()
    {
        // CK_UPD="0" keeps the update check from running, so it does not interfere with the test.
        start("CK_UPD=\"0\"");
        TfrmMain w;
        QCOMPARE(w.windowTitle(), QString("Quimbral"));
        QStringList layout;
        for (QAction* top : w.menuBar()->actions()) {
            QStringList entries;
            for (QAction* a : top->menu()->actions())
                entries << (a->isSeparator() ? "-" : a->text());
            layout << top->text() + ": " + entries.join(", ");
        }
        QCOMPARE(layout, QStringList({
                             "Archivo: Configuracion, -, &Salir",
                             "Listas: Articulos, Condiciones Fiscales, Marcas y Modelos, Tipos de Contacto",
                             "Ordenes Trabajo: &Nueva Orden, &Buscar Orden, -, Borrar Orden",
                             "Articulos: Articulos, Nuevo, -, Listados, Listas de Precios",
                             "&Clientes: Nuevo, Modificar, Borrar",
                             "Autor: Sitio Web, Comprobar versión nueva, Lista de cambios, -, Invitar un cafecito",
                         }));
        QStringList bar;
        for (QAction* a : w.findChild<QToolBar*>("toolBarMain")->actions())
            bar << (a->isSeparator() ? "|" : a->objectName());
        QCOMPARE(bar.join(" "), QString("appSalir | otNew otEdit | artListado | newCliente editCliente |"));
    }

    // Every command of the menus and the tool bar is enabled.
    void noCommandStaysDisabled()
    {
        start("CK_UPD=\"0\"");
        TfrmMain w;
        // Only the window's direct child actions count; unnamed actions and separators are
        // skipped. The exact count makes an added or dropped command fail the test.
        const QList<QAction*> all = w.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
        int commands = 0;
        for (QAction* a : all) {
            if (a->objectName().isEmpty() || a->isSeparator())
                continue;
            ++commands;
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        }
        QCOMPARE(commands, 19);
    }

    // Per command: expected caption, hint, and image index. An index of -1 means the command has
    // no picture. An empty hint means the tooltip is not checked.
    void commandsCarryCaptionHintAndPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("image");
        QTest::newRow("appSalir") << "appSalir" << "&Salir" << "Sale de la aplicación" << 0;
        QTest::newRow("appConfig") << "appConfig" << "Configuracion" << "Abre la pantalla de configuración" << 3;
        QTest::newRow("otDel") << "otDel" << "Borrar Orden" << "Elimina la orden de trabajo de la base" << 12;
        QTest::newRow("autorCafecito") << "autorCafecito" << "Invitar un cafecito"
                                       << "Si el programa te resulta útil, podés comprarme un cafecito cada tanto como reconocimiento" << -1;
        QTest::newRow("artListados") << "artListados" << "Listados" << "" << 17;
        QTest::newRow("artNuevo") << "artNuevo" << "Nuevo" << "Carga un nuevo artículo" << 4;
    }
    void commandsCarryCaptionHintAndPicture()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(int, image);
        start("CK_UPD=\"0\"");
        TfrmMain w;
        QAction* a = w.action(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        // The hint is kept as a dynamic property. The tooltip mirrors it only when it is
        // non-empty.
        QCOMPARE(a->property("hint").toString(), hint);
        if (!hint.isEmpty())
            QCOMPARE(a->toolTip(), hint);
        QCOMPARE(a->property("imageIndex").toInt(), image);
        // The icon is null exactly when the index is negative. For example, autorCafecito with -1
        // has no icon, and otDel with 12 has one.
        QCOMPARE(a->icon().isNull(), image < 0);
    }

    // No right-click menu, over the tool bar or elsewhere, offers to hide the
    // tool bar (or anything else).
    void noContextMenu_data()
    {
        // Object names of the four areas that receive the right click.
        QTest::addColumn<QString>("widget");
        QTest::newRow("tool bar") << "toolBarMain";
        QTest::newRow("menu bar") << "MainMenu1";
        QTest::newRow("background") << "ImagenFondo";
        QTest::newRow("status bar") << "st";
    }
    void noContextMenu()
    {
        QFETCH(QString, widget);
        start("CK_UPD=\"0\"");
        TfrmMain w;
        w.show();
        QWidget* target = w.findChild<QWidget*>(widget);
        QVERIFY(target);
        bool looked = false;
        QStringList offered;
        // The zero-delay timer runs at the next event loop turn. If the event opened a popup menu
        // with its own loop, the timer runs inside it, records the captions and closes it.
        // Otherwise it runs while QTRY_VERIFY spins the loop, finding no popup.
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    offered << a->text();
                menu->close();
            }
            looked = true;
        });
        const QPoint at(4, 4);
        // Mouse reason, at (4,4) in the target's coordinates, with the matching global position.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        // Waits until the timer body has run, so an empty "offered" list really means no menu.
        QTRY_VERIFY(looked);
        QCOMPARE(offered, QStringList());
        // Checks that the tool bar was not hidden as a side effect.
        QVERIFY(w.findChild<QToolBar*>("toolBarMain")->isVisible());
    }

    void firstStartUsesDefaultsAndRunsTheCheck()
    {
        // No stored settings at all. There is no CK_UPD, so the check runs, and no placement keys,
        // so the window shows in its normal state.
        start("");
        {
            TfrmMain w;
            w.show();
            QCOMPARE(w.windowState(), Qt::WindowNoState);
            // At start the checker gets the single argument a. Compare with the manual command,
            // which passes none.
            QCOMPARE(updaterRuns(), QString("run:a\n"));
            // The panels carry their padding: leading spaces before the version, trailing spaces
            // after the date.
            QCOMPARE(statusText(w, "stVersion"), QString("  v:1.3.0.81"));
            QCOMPARE(statusText(w, "stFecha"), QString("14/12/2025        "));
            w.close();
        }
        // Closing writes all nine placement keys even when none were stored before.
        for (const char* key : {"NormalLeft", "NormalTop", "NormalWidth", "NormalHeight", "RestoredLeft",
                                "RestoredTop", "RestoredWidth", "RestoredHeight", "WindowState"})
            QVERIFY2(general->configXML.hasKey(key), key);
        QCOMPARE(general->configXML.getValue("WindowState", -1), 0);
        QVERIFY(prompts->errors().isEmpty());
    }

    void updateSwitch_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("runs");
        // "1" and text that is not a number both run the check. "0" and "2" suppress it.
        QTest::newRow("one") << "1" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("two") << "2" << false;
        QTest::newRow("not a number") << "si" << true;
    }
    void updateSwitch()
    {
        QFETCH(QString, stored);
        QFETCH(bool, runs);
        start(QString("CK_UPD=\"%1\"").arg(stored));
        TfrmMain w;
        w.show();
        QCOMPARE(updaterRuns(), runs ? QString("run:a\n") : QString());
    }

    void placementRoundTrip()
    {
        // Stored normal bounds are applied on show. After moving and resizing, closing writes the
        // new bounds back.
        start("CK_UPD=\"0\" NormalLeft=\"40\" NormalTop=\"30\" NormalWidth=\"700\" NormalHeight=\"500\" WindowState=\"0\"");
        {
            TfrmMain w;
            w.show();
            QCOMPARE(w.pos(), QPoint(40, 30));
            QCOMPARE(w.size(), QSize(700, 500));
            w.move(55, 66);
            w.resize(640, 480);
            w.close();
        }
        QCOMPARE(general->configXML.getValue("NormalLeft", 0), 55);
        QCOMPARE(general->configXML.getValue("NormalTop", 0), 66);
        QCOMPARE(general->configXML.getValue("NormalWidth", 0), 640);
        QCOMPARE(general->configXML.getValue("NormalHeight", 0), 480);
        // When the window is not maximized, the restored bounds are written from the current
        // normal geometry (640 here).
        QCOMPARE(general->configXML.getValue("RestoredWidth", 0), 640);
    }

    void maximizedStateUsesRestoredBounds()
    {
        // State 2 is maximized. The restored bounds (20,25 600x400) are what the window returns
        // to, while the normal bounds set here (0,0 999x999) must not be used.
        start("CK_UPD=\"0\" RestoredLeft=\"20\" RestoredTop=\"25\" RestoredWidth=\"600\" RestoredHeight=\"400\" "
              "NormalLeft=\"0\" NormalTop=\"0\" NormalWidth=\"999\" NormalHeight=\"999\" WindowState=\"2\"");
        TfrmMain w;
        w.show();
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        w.close();
        // Closing while maximized keeps state 2 and rewrites the restored bounds unchanged.
        QCOMPARE(general->configXML.getValue("WindowState", 0), 2);
        QCOMPARE(general->configXML.getValue("RestoredLeft", 0), 20);
        QCOMPARE(general->configXML.getValue("RestoredWidth", 0), 600);
        QCOMPARE(general->configXML.getValue("RestoredHeight", 0), 400);

        w.show();
        w.setWindowState(Qt::WindowNoState); // leaving the maximized state returns to the stored bounds
        // QTRY_COMPARE because leaving the maximized state is applied asynchronously by the window
        // system.
        QTRY_COMPARE(w.size(), QSize(600, 400));
        QCOMPARE(w.pos(), QPoint(20, 25));
    }

    void minimizedFromMaximizedIsStoredAsMinimized()
    {
        start("CK_UPD=\"0\" NormalLeft=\"40\" NormalTop=\"30\" NormalWidth=\"700\" NormalHeight=\"500\" WindowState=\"0\"");
        TfrmMain w;
        w.show();
        // Minimized and maximized at once is stored as plain minimized (1).
        w.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
        w.close();
        QCOMPARE(general->configXML.getValue("WindowState", -1), 1);
        // The restored bounds come from the normal geometry the window had before the state
        // change.
        QCOMPARE(general->configXML.getValue("RestoredLeft", 0), 40); // still the normal-state bounds
        QCOMPARE(general->configXML.getValue("RestoredWidth", 0), 700);
    }

    void salirSavesPlacementOnce()
    {
        start("CK_UPD=\"0\"");
        TfrmMain w;
        w.show();
        w.move(12, 34);
        // Salir writes the placement at once and hides the window.
        w.action("appSalir")->trigger();
        QCOMPARE(general->configXML.getValue("NormalLeft", 0), 12);
        QVERIFY(!w.isVisible());
        // A sentinel value: if the later close saved placement again, it would overwrite 99 with
        // 12.
        general->configXML.setValue("NormalLeft", 99);
        w.close(); // the close that follows "&Salir" stores nothing more
        QCOMPARE(general->configXML.getValue("NormalLeft", 0), 99);
    }

    void backgroundPictureLoadsAndTheCheckStillRuns()
    {
        // IMG_FONDO holds a base64 picture, here a 4x3 PNG built by the test. Loading it does not
        // stop the update check that follows.
        start("IMG_FONDO=\"" + samplepictures::pngBase64(4, 3, Qt::red) + "\"");
        TfrmMain w;
        w.show();
        const QLabel* fondo = w.findChild<QLabel*>("ImagenFondo");
        QCOMPARE(fondo->pixmap().size(), QSize(4, 3));
        QCOMPARE(updaterRuns(), QString("run:a\n"));
    }

    void badBackgroundPictureStopsTheShowHandler()
    {
        // The stored value is not a picture the loader can read.
        start("IMG_FONDO=\"bm8gZXMgdW5hIGltYWdlbg==\"");
        TfrmMain w;
        w.show();
        // The load error is shown through the prompts. The show handler then stops, so no check
        // runs, no version text is set and no picture is assigned.
        QCOMPARE(prompts->errors(), QStringList{"Unknown picture format"});
        QCOMPARE(updaterRuns(), QString()); // the rest of the handler did not run
        QCOMPARE(statusText(w, "stVersion"), QString());
        QVERIFY(w.findChild<QLabel*>("ImagenFondo")->pixmap().isNull());
    }

    // The message names the command line and the system's error number.
    void checkerThatCannotStartIsReported_data()
    {
        // An empty value means no file is written, so starting fails with ENOENT. Bytes that are
        // not a runnable program fail with ENOEXEC.
        QTest::addColumn<QByteArray>("checker"); // empty: no checker at all
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("missing") << QByteArray() << ENOENT;
        QTest::newRow("not a program") << QByteArray("\x7f" "ELF roto") << ENOEXEC;
    }
    void checkerThatCannotStartIsReported()
    {
        QFETCH(QByteArray, checker);
        QFETCH(int, errorNumber);
        start("");
        // A separate folder without the fake script, so only the file written here can be found.
        QDir(db->dir()).mkdir("otra");
        if (!checker.isEmpty()) {
            QFile f(db->path("otra/actualizaciones"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(checker);
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        TfrmMain::updaterFolders = [this] { return QStringList{db->path("otra")}; };
        TfrmMain w;
        w.show();
        // The message names the command line (program and argument) and the system error number.
        // The version panel stays empty, as the handler stopped.
        QCOMPARE(prompts->errors(), QStringList{QString("Failed to execute actualizaciones a : %1").arg(errorNumber)});
        QCOMPARE(statusText(w, "stVersion"), QString());
        w.action("autorChequearNovedades")->trigger();
        // The manual command reports the same failure, with no argument in the command line.
        QCOMPARE(prompts->errors().last(), QString("Failed to execute actualizaciones : %1").arg(errorNumber));
        // Points the folder lookup back at the test folder that holds the fake checker.
        installFakeUpdater();
    }

    void manualCheckRunsWithoutArgument()
    {
        start("CK_UPD=\"0\"");
        TfrmMain w;
        w.action("autorChequearNovedades")->trigger();
        // The manual command runs the checker with no argument, so the log line is "run:" alone.
        QCOMPARE(updaterRuns(), QString("run:\n"));
    }

    void webPagesOpenInTheBrowser()
    {
        start("CK_UPD=\"0\"");
        QList<QUrl> opened;
        // Swaps the URL opener for one that records the URLs, so no browser starts.
        const auto saved = TfrmMain::openUrl;
        TfrmMain::openUrl = [&](const QUrl& url) { opened << url; };
        TfrmMain w;
        w.action("autorWeb")->trigger();
        w.action("autorCafecito")->trigger();
        // Restored before any comparison, because a failing QCOMPARE returns from the test and
        // would otherwise leave the hook in place for later tests.
        TfrmMain::openUrl = saved;
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].scheme(), QString("https"));
        QCOMPARE(opened[1].scheme(), QString("https"));
        // Both pages use https, and they are different pages.
        QVERIFY(opened[0] != opened[1]);
    }

    void changeList_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("present") << true;
        QTest::newRow("absent") << false;
    }
    void changeList()
    {
        QFETCH(bool, present);
        start("CK_UPD=\"0\"");
        if (present) {
            // cambios.txt in the test folder is the file the change list dialog reads.
            QFile f(db->path("cambios.txt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Versión 2\n- Algo nuevo\n");
        }
        TfrmMain w;
        QString shown;
        QString caption;
        // The dialog runs modally, so its checks are registered before the trigger and run once it
        // is shown. Clicking btnSalir ends it.
        driver::whenShown<QDialog>([&](QDialog& dialog) {
            caption = dialog.windowTitle();
            shown = driver::child<QPlainTextEdit>(dialog, "lxTexto")->toPlainText();
            driver::click(dialog, "btnSalir");
        });
        w.action("autorListaCambios")->trigger();
        QCOMPARE(caption, QString("NOVEDADES"));
        // When the file is missing, the dialog shows an error line instead of failing.
        QCOMPARE(shown, present ? QString::fromUtf8("Versión 2\n- Algo nuevo\n") : QString("ERROR: No encuentro el archivo CAMBIOS.TXT"));
    }

    void listingsCommandOpensTheSelectionWindow()
    {
        start("CK_UPD=\"0\"");
        TfrmMain w;
        QVERIFY(w.action("artListados")->isEnabled());
        QString opened;
        driver::whenShown<QDialog>([&](QDialog& dialog) {
            // The class name identifies which dialog the command opened.
            opened = dialog.metaObject()->className();
            dialog.close();
        });
        w.action("artListados")->trigger();
        QCOMPARE(opened, QString("TfrmSeleccionListadoArticulos"));
    }

    void articleCommandsOpenTheListAndTheEditor()
    {
        start("CK_UPD=\"0\"");
        TfrmMain w;
        QVERIFY(w.action("artListado")->isEnabled());
        QVERIFY(w.action("artNuevo")->isEnabled());
        bool listed = false;
        driver::whenShown<TfrmListadoArticulos>([&](TfrmListadoArticulos& list) {
            // The list must be owned by the main window and start in "no filter" mode.
            listed = list.parentWidget() == &w && driver::child<QRadioButton>(list, "rbSinFiltro")->isChecked();
            driver::click(list, "btnCancelar");
        });
        w.action("artListado")->trigger();
        QVERIFY(listed);

        // Typing a code and pressing OK saves the article. This is checked by counting rows with
        // that code.
        driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& editor) {
            driver::type(driver::child<QLineEdit>(editor, "dbCodigo"), "NUEVO-1");
            driver::click(editor, "btnOK");
        });
        w.action("artNuevo")->trigger();
        QCOMPARE(db->scalar("SELECT count(*) FROM Articulos WHERE codigo = 'NUEVO-1'"), QString("1"));
    }

    void newOrderCommandOpensTheEditorOnANewOrder()
    {
        start("CK_UPD=\"0\"");
        TfrmMain w;
        QVERIFY(w.action("otNew")->isEnabled());
        bool opened = false;
        driver::whenShown<TfrmOrdenDeTrabajoAE>([&](TfrmOrdenDeTrabajoAE& editor) {
            opened = editor.parentWidget() == &w && editor.windowTitle() == "Orden de Trabajo";
            // On an empty database the new order is numbered 1.
            QCOMPARE(driver::child<QLineEdit>(editor, "nroOrden")->text(), QString("1")); // a new order's number
            QVERIFY(driver::child<QPushButton>(editor, "btnClienteAM")->isEnabled());
            driver::click(editor, "btnCancelar");
        });
        w.action("otNew")->trigger();
        QVERIFY(opened);
        // Cancelling the editor leaves no order row behind.
        QCOMPARE(db->scalar("SELECT count(*) FROM OrdenesDeTrabajo"), QString("0"));
        QVERIFY(prompts->errors().isEmpty());
    }

    void findOrderCommandSearchesThenOpensTheEditor()
    {
        start("CK_UPD=\"0\"");
        // One visible customer, vehicle and order, so the order search lists exactly order 345.
        general->cnxBase.execute("INSERT INTO Clientes (idCliente, nombre, bvisible) VALUES (4, 'Ana Gómez', 1);"
                                 "INSERT INTO Vehiculos (idVehiculo, patente, refPropietario, bvisible) VALUES (9, 'AB123CD', 4, 1);"
                                 "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refCliente, refVehiculo, ingFecha, bVisible)"
                                 " VALUES (7, 345, 4, 9, '2025-12-01', 1)");
        TfrmMain w;
        QVERIFY(w.action("otEdit")->isEnabled());
        // Cancelled search: no editor.
        driver::whenShown<TfrmOrdenTrabajoBuscar>([](TfrmOrdenTrabajoBuscar& s) { driver::click(s, "btnCancelar"); });
        w.action("otEdit")->trigger();
        QVERIFY(!driver::shown<TfrmOrdenDeTrabajoAE>());

        QString shownNumber;
        // The editor handler is registered inside the search handler because the editor only opens
        // after the search closes with OK.
        driver::whenShown<TfrmOrdenTrabajoBuscar>([&shownNumber](TfrmOrdenTrabajoBuscar& s) {
            driver::whenShown<TfrmOrdenDeTrabajoAE>([&shownNumber](TfrmOrdenDeTrabajoAE& editor) {
                shownNumber = driver::child<QLineEdit>(editor, "nroOrden")->text();
                driver::click(editor, "btnCancelar");
            });
            driver::click(s, "btnOK"); // the open order listed when the search opens
        });
        w.action("otEdit")->trigger();
        QCOMPARE(shownNumber, QString("345"));
        QVERIFY(prompts->errors().isEmpty());
    }

    // Shares the three rows with deleteCustomerAsksFirst.
    void deleteOrderCommand_data() { searchThenConfirmRows(); }
    void deleteOrderCommand()
    {
        QFETCH(bool, chosen);
        QFETCH(bool, yes);
        QFETCH(QString, visible);
        start("CK_UPD=\"0\"");
        // Two orders, plus an amount line on order 8, to show that deleting touches neither the
        // other order nor the lines.
        general->cnxBase.execute("INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, ingFecha, bVisible) VALUES"
                                 " (7, 345, '2025-12-01', 1), (8, 346, '2025-12-02', 1);"
                                 "INSERT INTO OrdenesDeTrabajoMontos (refOT, cantidad, bVisible) VALUES (8, 1, 1)");
        TfrmMain w;
        QVERIFY(w.action("otDel")->isEnabled());
        // The answer is queued before the trigger, because the question is asked modally during
        // the command.
        if (chosen)
            yes ? prompts->answerYes() : prompts->answerNo();
        driver::whenShown<TfrmOrdenTrabajoBuscar>([chosen](TfrmOrdenTrabajoBuscar& s) {
            if (!chosen) {
                driver::click(s, "btnCancelar");
                return;
            }
            // Selects order 8 rather than the first listed row, so order 7 acts as the control.
            driver::clickRowWith(driver::child<DBGrid>(s, "RxDBGrid1"), "idOrdenDeTrabajo", 8); // the current row is deleted
            driver::click(s, "btnOK");
        });
        w.action("otDel")->trigger();
        const auto questions = prompts->shown("question");
        QCOMPARE(questions.size(), chosen ? 1 : 0);
        if (chosen) {
            QCOMPARE(questions.at(0).caption, QString("ATENCION"));
            QCOMPARE(questions.at(0).text, QString("Borro la orden seleccionada?"));
            QCOMPARE(questions.at(0).icon, Prompts::Icon::Question);
        }
        // Deleting clears bVisible only on the chosen order; the row itself stays in the table.
        QCOMPARE(db->scalar("SELECT bVisible FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo = 8"), visible);
        QCOMPARE(db->scalar("SELECT bVisible FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo = 7"), QString("1"));
        QCOMPARE(db->scalar("SELECT bVisible FROM OrdenesDeTrabajoMontos WHERE refOT = 8"), QString("1"));
    }

    void listCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        // Columns: the command's object name, the dialog class it must open, and that dialog's
        // caption.
        QTest::newRow("makes and models") << "ListadoMarcasModelos" << "TfrmListadoMarcasModelos" << "Listado marcas y modelos";
        QTest::newRow("contact types") << "ListTiposContactos" << "TfrmTiposContactoABM" << "Tipos de contacto";
        QTest::newRow("fiscal conditions") << "ListCondicionesIVA" << "TfrmCondicionesFiscales" << "Condiciones Fiscales";
        QTest::newRow("price lists") << "artListasPreciosABM" << "TfrmListasPreciosABM" << "Listas de Precios";
        QTest::newRow("settings") << "appConfig" << "TfrmConfiguracion" << "Configuración";
    }
    void listCommandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        start("CK_UPD=\"0\"");
        TfrmMain w;
        QVERIFY(w.action(command)->isEnabled());
        QString opened, shownCaption;
        QWidget* owner = nullptr;
        // Records class, caption and owner, then closes the dialog so the trigger returns.
        driver::whenShown<QDialog>([&](QDialog& dialog) {
            opened = dialog.metaObject()->className();
            shownCaption = dialog.windowTitle();
            owner = dialog.parentWidget();
            dialog.close();
        });
        w.action(command)->trigger();
        QCOMPARE(opened, window);
        QCOMPARE(shownCaption, caption);
        QCOMPARE(owner, &w);
        QVERIFY(prompts->errors().isEmpty());
    }

    void newCustomerOpensTheEditorOnANewCustomer()
    {
        start("CK_UPD=\"0\"");
        TfrmMain w;
        QVERIFY(w.action("newCliente")->isEnabled());
        bool opened = false;
        driver::whenShown<TfrmClientesAE>([&](TfrmClientesAE& editor) {
            // A new customer means idCliente -1 and an empty name field.
            opened = editor.parentWidget() == &w && editor.idCliente == -1
                     && driver::child<QLineEdit>(editor, "DBEdit1")->text().isEmpty();
            driver::click(editor, "btnCancelar");
        });
        w.action("newCliente")->trigger();
        QVERIFY(opened);
        // Cancelling stores no customer.
        QCOMPARE(db->scalar("SELECT count(*) FROM Clientes"), QString("0"));
    }

    // "Modificar": the customer search first; the editor only for a customer chosen.
    void editCustomerSearchesThenEdits()
    {
        start("CK_UPD=\"0\"");
        // The only visible customer, so the search's OK picks it.
        general->cnxBase.execute("INSERT INTO Clientes (idCliente, nombre, bvisible) VALUES (4, 'Ana Gómez', 1)");
        TfrmMain w;
        QVERIFY(w.action("editCliente")->isEnabled());
        driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& search) { driver::click(search, "btnCancelar"); });
        w.action("editCliente")->trigger();
        // With the search cancelled, the editor never appears.
        QVERIFY(!driver::shown<TfrmClientesAE>());

        QString shown;
        driver::whenShown<TfrmBuscarCliente>([&shown](TfrmBuscarCliente& search) {
            driver::whenShown<TfrmClientesAE>([&shown](TfrmClientesAE& editor) {
                shown = driver::child<QLineEdit>(editor, "DBEdit1")->text();
                driver::click(editor, "btnCancelar");
            });
            driver::click(search, "btnOK");
        });
        w.action("editCliente")->trigger();
        QCOMPARE(shown, QString("Ana Gómez"));
        QVERIFY(prompts->errors().isEmpty());
    }

    // "Borrar": the search, then the question; only Yes marks the customer deleted.
    void deleteCustomerAsksFirst_data() { searchThenConfirmRows(); }
    void deleteCustomerAsksFirst()
    {
        QFETCH(bool, chosen);
        QFETCH(bool, yes);
        QFETCH(QString, visible);
        start("CK_UPD=\"0\"");
        // The customer owns a vehicle. Deleting the customer must leave the vehicle visible.
        general->cnxBase.execute("INSERT INTO Clientes (idCliente, nombre, bvisible) VALUES (4, 'Ana Gómez', 1);"
                                 "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, refPropietario, bvisible)"
                                 " VALUES (9, 1, 'AB123CD', 4, 1)");
        TfrmMain w;
        QVERIFY(w.action("delCliente")->isEnabled());
        if (chosen)
            yes ? prompts->answerYes() : prompts->answerNo();
        driver::whenShown<TfrmBuscarCliente>(
            [chosen](TfrmBuscarCliente& search) { driver::click(search, chosen ? "btnOK" : "btnCancelar"); });
        w.action("delCliente")->trigger();
        const auto questions = prompts->shown("question");
        QCOMPARE(questions.size(), chosen ? 1 : 0);
        if (chosen) {
            QCOMPARE(questions.at(0).caption, QString("ATENCION"));
            QCOMPARE(questions.at(0).text, QString("Borro el cliente seleccionado?"));
            QCOMPARE(questions.at(0).icon, Prompts::Icon::Question);
        }
        // Only Yes sets bVisible to 0; cancelling or refusing leaves it at 1.
        QCOMPARE(db->scalar("SELECT bVisible FROM Clientes WHERE idCliente = 4"), visible);
        QCOMPARE(db->scalar("SELECT bVisible FROM Vehiculos WHERE idVehiculo = 9"), QString("1"));
    }

    void versionBlockOfTheDeliveredProgram()
    {
        // Reads the version block from the built program in the run folder. The fixed file version
        // and the string table's FileVersion must agree.
        const auto block = VersionResource::fromElfFile(TestDatabase::runDir() + "/quimbral");
        QVERIFY(block);
        QCOMPARE(VersionResource::joinVersion(block->fixedInfo()->fileVersion), QString("1.3.0.81"));
        const auto translations = block->translations();
        QVERIFY(!translations.isEmpty());
        // The string table key comes from the block's first translation entry.
        const QString key = VersionResource::tableKey(translations.first());
        QCOMPARE(block->queryString(QString("\\StringFileInfo\\%1\\FileVersion").arg(key)), QString("1.3.0.81"));
    }
};

// Creates the application object and runs each private slot with init() and cleanup() around it.
// The moc include is needed because the Q_OBJECT class lives in this file.
QTEST_MAIN(TestFrmMain)
#include "test_frm_main.moc"
