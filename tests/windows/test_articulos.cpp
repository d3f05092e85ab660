// The article editor and the article list, driven through their controls.
#include "dbgrid.h"
#include "dmfixture.h"
#include "frm_articuloae.h"
#include "frm_listadoarticulos.h"
#include "griddialogs.h"
#include "samplearticles.h"
#include "scriptedprompts.h"
#include "typednumbers.h"
#include "windowdriver.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// The article keys of the rows a list shows, in the order shown.
QList<int> shownIds(const QWidget& w)
{
    // keysShown reads the idArticulo column of each row, in the grid's display order, so the
    // result reflects the current sort.
    return driver::keysShown(driver::child<DBGrid>(w, "RxDBGrid1"), QStringLiteral("idArticulo"));
}

// The same in ascending order.
QList<int> listedIds(const QWidget& w)
{
    // Sorting the keys lets a filter's result be checked without regard to the order the rows are
    // shown in.
    return driver::keysListed(driver::child<DBGrid>(w, "RxDBGrid1"), QStringLiteral("idArticulo"));
}

// The key of the list's current row; 0 when there is none.
int currentId(const QWidget& w)
{
    // A negative currentRecord means there is no current row, and the helper returns 0 for it.
    // Otherwise it reads idArticulo from the grid's table at that record.
    auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
    const int row = grid->currentRecord();
    return row < 0 ? 0 : grid->table()->valueAt(row, grid->table()->fieldIndex(QStringLiteral("idArticulo"))).toInt();
}

// The controls that the Tab key visits from the one that has the focus, by name.
QStringList tabWalk(int steps)
{
    // The first entry is the control that has the focus, so tabWalk(n) returns n + 1 names. Each
    // Tab is sent to whichever control holds the focus at that moment.
    QStringList names{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names << QApplication::focusWidget()->objectName();
    }
    return names;
}

// Finds the window's action by object name and triggers it as a menu pick would. If the action is
// missing, the check fails and returns from this helper only.
void trigger(const QWidget& w, const char* action)
{
    auto* a = w.findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY2(a, action);
    a->trigger();
}

// Chooses an option of "Filtrar", types the text and applies it with the button or Enter.
void filter(const QWidget& w, const QString& option, const QString& text, bool byEnter = false)
{
    // The option is clicked before typing, because picking an option moves the focus into the
    // filter text. The text is then applied with Enter or with the BitBtn1 button.
    driver::child<QRadioButton>(w, option)->click();
    auto* edit = driver::child<QLineEdit>(w, "edFiltro");
    driver::type(edit, text);
    if (byEnter)
        driver::pressEnter(edit);
    else
        driver::click(w, "BitBtn1");
}

// Opens the grid's context menu at a point of its rows, as a right click does.
void openContextMenu(DBGrid* grid, QPoint at)
{
    // Builds a mouse context-menu event with both a viewport-local point and a global point.
    // sendEvent delivers it at once, so any handler for the menu must be registered before this
    // call.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
}

// Runs one of the grid's own commands as a user does: by its shortcut with the
// focus in the grid, or picked from the context menu opened at a point.
void runGridCommand(DBGrid* grid, const QString& route, const char* name, QPoint at = {})
{
    // Looks up the command among the grid's own actions by object name. If two share a name, the
    // last one wins.
    QAction* command = nullptr;
    for (QAction* a : grid->gridActions())
        if (a->objectName() == QLatin1String(name))
            command = a;
    QVERIFY2(command, name);
    // Any route other than "shortcut" goes through the context menu.
    if (route == QLatin1String("shortcut")) {
        // Shortcuts reach the focused control of the active window.
        grid->window()->activateWindow();
        grid->setFocus();
        // QTRY waits for the focus to reach the grid, since activating the window does not move
        // the focus at once.
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QTest::keySequence(grid, command->shortcut());
        return;
    }
    // The handler is registered before the menu opens. It checks that the menu offers the command,
    // highlights it and presses Return to run it.
    driver::whenShown<QMenu>([command](QMenu& menu) {
        QVERIFY(menu.actions().contains(command));
        menu.setActiveAction(command);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    // A null point stands for the centre of the viewport.
    openContextMenu(grid, at.isNull() ? grid->viewport()->rect().center() : at);
}

// Opens one of the grid's dialogs by that route and acts in it.
template <class D>
void inGridDialog(DBGrid* grid, const QString& route, const char* command, std::function<void(D&)> act)
{
    // The handler captures locals by reference, so the dialog must open and be handled before
    // runGridCommand returns. The final check fails with the command's name if the dialog never
    // appeared.
    bool opened = false;
    driver::whenShown<D>([&](D& dialog) {
        opened = true;
        act(dialog);
    });
    runGridCommand(grid, route, command);
    QVERIFY2(opened, command);
}

} // namespace

class TestArticulos : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    // Points at the prompts installed in init. Tests queue answers on it before an action asks,
    // and read back what was shown.
    ScriptedPrompts* prompts = nullptr;

private slots:
    void init()
    {
        // The fixture is created first, then the prompts are installed, then the sample articles
        // are loaded, so each test starts from the same rows.
        fx = std::make_unique<DmFixture>();
        prompts = &ScriptedPrompts::install();
        fx->exec(sampleArticlesSql());
    }
    void cleanup() { fx.reset(); }

    // ---- the list ----------------------------------------------------------------

    void listOpensWithEveryLiveArticleUnfiltered()
    {
        // The list opens unfiltered and shows six of the sample articles, in the order the grid
        // gives them, with four titled columns.
        driver::whenShown<TfrmListadoArticulos>([](TfrmListadoArticulos& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Listado de articulos"));
            QVERIFY(driver::child<QRadioButton>(w, "rbSinFiltro")->isChecked());
            QVERIFY(driver::child<QLineEdit>(w, "edFiltro")->text().isEmpty());
            QCOMPARE(shownIds(w), QList<int>({4, 6, 3, 1, 2, 7}));
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            QStringList titles;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(titles, QStringList({"Código", "Descripción", "Stock", "Precio Público"}));
            driver::click(w, "btnCancelar");
        });
        // Cancel makes Elegir return -1.
        QCOMPARE(TfrmListadoArticulos::Elegir(nullptr), -1);
    }

    void presetFilterShowsItsOptionAndText_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QList<int>>("ids");
        // Mode 0 filters by code and drops the blanks around the text. Mode 1 filters by
        // description. Any other mode, here 7, opens with no filter and an empty text box.
        QTest::newRow("by code, blanks dropped") << 0 << "  fil " << "rbcodigo" << "fil" << QList<int>{1, 2};
        QTest::newRow("by description") << 1 << "FILTRO" << "rbDescripcion" << "FILTRO" << QList<int>{1};
        QTest::newRow("any other mode: no filter") << 7 << "fil" << "rbSinFiltro" << "" << QList<int>{1, 2, 3, 4, 6, 7};
    }
    void presetFilterShowsItsOptionAndText()
    {
        QFETCH(int, modo);
        QFETCH(QString, texto);
        QFETCH(QString, option);
        QFETCH(QString, edit);
        QFETCH(QList<int>, ids);
        int first = -1;
        driver::whenShown<TfrmListadoArticulos>([&](TfrmListadoArticulos& w) {
            QVERIFY(driver::child<QRadioButton>(w, option)->isChecked());
            QCOMPARE(driver::child<QLineEdit>(w, "edFiltro")->text(), edit);
            // Only modes 0 and 1 put the focus in the filter text, and only after the window
            // shows, hence QTRY.
            if (modo == 0 || modo == 1)
                QTRY_COMPARE(QApplication::focusWidget(), driver::child<QWidget>(w, "edFiltro"));
            QCOMPARE(listedIds(w), ids);
            // On opening, the first shown row is the current one, and OK returns its key. The key
            // is kept so it can be compared after Elegir returns.
            first = shownIds(w).first();
            QCOMPARE(currentId(w), first);
            driver::click(w, "btnOK");
        });
        const int chosen = TfrmListadoArticulos::Elegir(nullptr, TfrmListadoArticulos::ModoFiltro(modo), texto);
        QCOMPARE(chosen, first);
    }

    void filtersMatchTextQuotesAndWildcards_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QList<int>>("ids");
        // The filters behave like SQLite LIKE patterns matched on the text anywhere. A quote is
        // matched as a plain character, and _ and % act as wildcards. SQLite LIKE ignores case
        // only for ASCII letters, so "ñandú" does not match a description holding "Ñandú".
        QTest::newRow("code, any case") << "rbcodigo" << "fil" << false << QList<int>{1, 2};
        QTest::newRow("code with a quote") << "rbcodigo" << "O'BRIEN" << true << QList<int>{6};
        QTest::newRow("a quote alone") << "rbcodigo" << "'" << false << QList<int>{6, 7};
        QTest::newRow("SQL in the text is only text") << "rbcodigo" << "X' OR 1=1 --" << true << QList<int>{7};
        QTest::newRow("_ matches any character") << "rbcodigo" << "fil_" << false << QList<int>{1, 2};
        QTest::newRow("% matches any run") << "rbDescripcion" << "de%o" << true << QList<int>{2, 6};
        QTest::newRow("accents only in their case") << "rbDescripcion" << "ñandú" << false << QList<int>{};
        QTest::newRow("accent in the same case") << "rbDescripcion" << "Ñandú" << false << QList<int>{7};
        QTest::newRow("blanks around dropped") << "rbDescripcion" << "  filtro  " << true << QList<int>{1};
        // With an empty code filter every non-null code matches, so article 4, whose code is null,
        // is left out: the result is {1, 2, 3, 6, 7} against all six.
        QTest::newRow("empty code: null codes left out") << "rbcodigo" << "" << false << QList<int>{1, 2, 3, 6, 7};
        QTest::newRow("no filter") << "rbSinFiltro" << "fil" << false << QList<int>{1, 2, 3, 4, 6, 7};
    }
    void filtersMatchTextQuotesAndWildcards()
    {
        QFETCH(QString, option);
        QFETCH(QString, text);
        QFETCH(bool, byEnter);
        QFETCH(QList<int>, ids);
        driver::whenShown<TfrmListadoArticulos>([&](TfrmListadoArticulos& w) {
            filter(w, option, text, byEnter);
            QVERIFY(w.isVisible()); // Enter filters; it does not close the list
            QCOMPARE(listedIds(w), ids);
            // Choosing "no filter" also clears the filter text.
            if (option == QLatin1String("rbSinFiltro"))
                QVERIFY(driver::child<QLineEdit>(w, "edFiltro")->text().isEmpty());
            driver::click(w, "btnCancelar");
        });
        TfrmListadoArticulos::Elegir(nullptr);
    }

    // An option only readies the filter text for typing: the list stays as it was.
    void choosingAnOptionMovesTheFocusWithoutFiltering()
    {
        // Each pass puts the focus in the grid first, so the mouse click on the option has to move
        // it to the text box. Six rows afterwards shows that nothing was filtered.
        driver::whenShown<TfrmListadoArticulos>([](TfrmListadoArticulos& w) {
            auto* edit = driver::child<QLineEdit>(w, "edFiltro");
            driver::type(edit, "fil");
            for (const char* option : {"rbcodigo", "rbDescripcion", "rbSinFiltro"}) {
                driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 0);
                QTRY_COMPARE(QApplication::focusWidget(), driver::child<QWidget>(w, "RxDBGrid1"));
                QTest::mouseClick(driver::child<QRadioButton>(w, option), Qt::LeftButton);
                QCOMPARE(QApplication::focusWidget(), edit);
                QCOMPARE(edit->text(), QStringLiteral("fil"));
                QCOMPARE(shownIds(w).size(), 6);
            }
            driver::click(w, "btnCancelar");
        });
        TfrmListadoArticulos::Elegir(nullptr);
    }

    void okHandsBackTheClickedRowAndDoubleClickDoesNothing()
    {
        driver::whenShown<TfrmListadoArticulos>([](TfrmListadoArticulos& w) {
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            // Display row 3 is article 1 in the order 4, 6, 3, 1. The double-click only makes it
            // current, the window stays open, and OK then returns 1.
            driver::doubleClickRow(grid, 3);
            QVERIFY(w.isVisible());
            QCOMPARE(currentId(w), 1);
            driver::click(w, "btnOK");
        });
        QCOMPARE(TfrmListadoArticulos::Elegir(nullptr), 1);
    }

    // OK with no rows shown returns 0, which differs from Cancel's -1.
    void okOnAnEmptyListGivesZero()
    {
        driver::whenShown<TfrmListadoArticulos>([](TfrmListadoArticulos& w) {
            filter(w, "rbcodigo", "no existe");
            QVERIFY(shownIds(w).isEmpty());
            driver::click(w, "btnOK");
        });
        QCOMPARE(TfrmListadoArticulos::Elegir(nullptr), 0);
    }

    void addStoresANewArticleAndListsItAgain()
    {
        driver::whenShown<TfrmListadoArticulos>([](TfrmListadoArticulos& w) {
            filter(w, "rbcodigo", "fil");
            // The editor's handler is registered before artAdd opens the editor. Once it is saved,
            // the list reloads with all seven articles, even though the option and the text still
            // show the old filter.
            driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& e) {
                QVERIFY(driver::child<QLineEdit>(e, "dbCodigo")->text().isEmpty());
                driver::type(driver::child<QLineEdit>(e, "dbCodigo"), "AMO-9");
                driver::type(driver::child<QLineEdit>(e, "dbDescripcion"), "Amortiguador");
                driver::click(e, "btnOK");
            });
            trigger(w, "artAdd");
            // The whole list again, the filter controls as they were.
            QCOMPARE(shownIds(w).size(), 7);
            QVERIFY(driver::child<QRadioButton>(w, "rbcodigo")->isChecked());
            QCOMPARE(driver::child<QLineEdit>(w, "edFiltro")->text(), QStringLiteral("fil"));
            driver::click(w, "btnCancelar");
        });
        TfrmListadoArticulos::Elegir(nullptr);
        // The sample's keys end at 7, so any row above 7 is the new article. Its bVisible is 1.
        QCOMPARE(fx->rows("SELECT codigo, descripcion, bVisible FROM Articulos WHERE idArticulo > 7"),
                 QStringList{"AMO-9|Amortiguador|1"});
    }

    // Filtered to {1, 2}, display row 1 is article 2. After the edit, the unfiltered list reloads
    // and stays at display row 1, which now holds article 6.
    void editWithOKListsEverythingAndKeepsThePlace()
    {
        driver::whenShown<TfrmListadoArticulos>([](TfrmListadoArticulos& w) {
            filter(w, "rbcodigo", "fil");
            QCOMPARE(shownIds(w), QList<int>({1, 2}));
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 1);
            QCOMPARE(currentId(w), 2);
            driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& e) {
                auto* nombre = driver::child<QLineEdit>(e, "dbDescripcion");
                QCOMPARE(nombre->text(), QStringLiteral("Pastilla de freno"));
                driver::type(nombre, "Pastilla de freno trasera");
                driver::click(e, "btnOK");
            });
            trigger(w, "artEdit");
            // The full list, current on the second place again: now article 6.
            QCOMPARE(shownIds(w), QList<int>({4, 6, 3, 1, 2, 7}));
            QCOMPARE(currentId(w), 6);
            QVERIFY(driver::child<QRadioButton>(w, "rbcodigo")->isChecked());
            driver::click(w, "btnCancelar");
        });
        TfrmListadoArticulos::Elegir(nullptr);
        QCOMPARE(fx->scalar("SELECT descripcion FROM Articulos WHERE idArticulo = 2"),
                 QStringLiteral("Pastilla de freno trasera"));
    }

    // Cancel in the editor does not reload the list: the filtered rows and the current row stay as
    // they were.
    void editWithCancelLeavesListFilterAndRow()
    {
        driver::whenShown<TfrmListadoArticulos>([](TfrmListadoArticulos& w) {
            filter(w, "rbcodigo", "fil");
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 1);
            driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& e) {
                driver::type(driver::child<QLineEdit>(e, "dbDescripcion"), "otra cosa");
                driver::click(e, "btnCancelar");
            });
            trigger(w, "artEdit");
            QCOMPARE(shownIds(w), QList<int>({1, 2}));
            QCOMPARE(currentId(w), 2);
            driver::click(w, "btnCancelar");
        });
        TfrmListadoArticulos::Elegir(nullptr);
        QCOMPARE(fx->scalar("SELECT descripcion FROM Articulos WHERE idArticulo = 2"),
                 QStringLiteral("Pastilla de freno"));
    }

    // Deleting only sets bVisible to 0. The answer is queued before the action because the
    // question appears while the action runs. After Yes, the list reloads unfiltered without
    // article 1.
    void deleteAsksAndOnlyYesDeletes()
    {
        driver::whenShown<TfrmListadoArticulos>([this](TfrmListadoArticulos& w) {
            filter(w, "rbDescripcion", "filtro");
            QCOMPARE(currentId(w), 1);
            prompts->answerNo();
            trigger(w, "artDelete");
            QCOMPARE(prompts->last().caption, QStringLiteral("Confirmación"));
            QCOMPARE(prompts->last().text, QStringLiteral("Elimino el artículo seleccionado?"));
            QCOMPARE(prompts->last().icon, Prompts::Icon::Information);
            QCOMPARE(shownIds(w), QList<int>({1}));
            QCOMPARE(fx->scalar("SELECT bVisible FROM Articulos WHERE idArticulo = 1"), QStringLiteral("1"));

            prompts->answerYes();
            trigger(w, "artDelete");
            QCOMPARE(fx->scalar("SELECT bVisible FROM Articulos WHERE idArticulo = 1"), QStringLiteral("0"));
            // Every live article again, whatever the filter controls still show.
            QCOMPARE(shownIds(w), QList<int>({4, 6, 3, 2, 7}));
            QVERIFY(driver::child<QRadioButton>(w, "rbDescripcion")->isChecked());
            QCOMPARE(driver::child<QLineEdit>(w, "edFiltro")->text(), QStringLiteral("filtro"));
            driver::click(w, "btnCancelar");
        });
        TfrmListadoArticulos::Elegir(nullptr);
    }

    // On an empty filtered list, artEdit opens a blank editor, and OK adds a new article stored
    // with dashes. artDelete still asks its question once but deletes nothing. The one hidden
    // article counted at the end is the sample's own.
    void onAnEmptyListEditAddsABlankArticleAndDeleteChangesNothing()
    {
        driver::whenShown<TfrmListadoArticulos>([this](TfrmListadoArticulos& w) {
            filter(w, "rbcodigo", "no existe");
            driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& e) {
                QVERIFY(driver::child<QLineEdit>(e, "dbCodigo")->text().isEmpty());
                driver::click(e, "btnOK");
            });
            trigger(w, "artEdit");
            QCOMPARE(shownIds(w).size(), 7);

            filter(w, "rbcodigo", "no existe");
            prompts->answerYes();
            trigger(w, "artDelete");
            QCOMPARE(prompts->shown("question").size(), 1);
            QCOMPARE(shownIds(w).size(), 7);
            driver::click(w, "btnCancelar");
        });
        TfrmListadoArticulos::Elegir(nullptr);
        QCOMPARE(fx->rows("SELECT codigo, descripcion FROM Articulos WHERE idArticulo > 7"), QStringList{"-|-"});
        QCOMPARE(fx->scalar("SELECT count(*) FROM Articulos WHERE bVisible = 0"), QStringLiteral("1"));
    }

    // The window's three actions, then the grid's own commands with their shortcuts.
    void contextMenuOffersTheThreeActionsThenTheGrids()
    {
        // The window is built directly, not through Elegir, and the menu is opened by an event.
        // Each entry is written as "-" for a separator, as its text with its tool tip when it has
        // no shortcut, or as its text with its shortcut.
        TfrmListadoArticulos w;
        auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
        QStringList entries;
        driver::whenShown<QMenu>([&entries](QMenu& menu) {
            for (QAction* a : menu.actions()) {
                if (a->isSeparator())
                    entries << QStringLiteral("-");
                else if (a->shortcut().isEmpty())
                    entries << a->text() + " (" + a->toolTip() + ")";
                else
                    entries << a->text() + " [" + a->shortcut().toString() + "]";
            }
            menu.close();
        });
        openContextMenu(grid, grid->viewport()->rect().center());
        QCOMPARE(entries, QStringList({"Agregar artículo (Agrega un nuevo artículo a la base)",
                                       "Modificar articulo (Modifica el articulo seleccionado)", "-",
                                       "Eliminar articulo (Borra el artículo de la base)", "-",
                                       "Buscar... [Ctrl+F]", "Filtro rápido [Ctrl+Shift+F]",
                                       "Filtrar... [Ctrl+Shift+L]", "Ordenar... [Ctrl+Shift+O]",
                                       "Columnas... [Ctrl+Shift+C]"}));
    }

    // The grid's own commands, by their shortcuts and from the context menu: a
    // quick filter by a cell, the columns shown, a filter by a column and a
    // value, an order by a column, descending. With the code column hidden the
    // window still acts on the highlighted row.
    void gridCommandsHideFilterAndSort_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("by shortcut") << "shortcut";
        QTest::newRow("from the context menu") << "menu";
    }
    // The same steps run once per route: shortcut or context menu.
    void gridCommandsHideFilterAndSort()
    {
        QFETCH(QString, route);
        driver::whenShown<TfrmListadoArticulos>([&route](TfrmListadoArticulos& w) {
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");

            // A click on "Bujía NGK" (a right click for the menu), then the quick filter.
            const QPoint bujia = grid->visualRect(grid->model()->index(shownIds(w).indexOf(3), 1)).center();
            // The click makes that cell current, and the quick filter then keeps only the rows
            // with the same value. The menu route clicks with the right button at the same point.
            QTest::mouseClick(grid->viewport(), route == "menu" ? Qt::RightButton : Qt::LeftButton, {}, bujia);
            runGridCommand(grid, route, "actFiltroRapido", bujia);
            QCOMPARE(shownIds(w), QList<int>{3});

            // The filter dialog opens on the filter in force and can take it off.
            inGridDialog<GridFilterDialog>(grid, route, "actFiltrar", [](GridFilterDialog& d) {
                QCOMPARE(driver::child<QComboBox>(d, "cbColumna")->currentText(), QStringLiteral("Descripción"));
                QCOMPARE(driver::child<QComboBox>(d, "cbValor")->currentText(), QStringLiteral("Bujía NGK"));
                driver::click(d, "btnQuitarFiltro");
            });
            // Removing the filter brings back all six rows.
            QCOMPARE(shownIds(w).size(), 6);

            inGridDialog<GridColumnsDialog>(grid, route, "actColumnas", [](GridColumnsDialog& d) {
                auto* columns = driver::child<QListWidget>(d, "lstColumnas");
                // The dialog lists the four columns in header order. Unchecking the first hides
                // Código.
                QCOMPARE(columns->count(), 4);
                QCOMPARE(columns->item(0)->text(), QStringLiteral("Código"));
                columns->item(0)->setCheckState(Qt::Unchecked);
                driver::click(d, "btnOK");
            });
            QVERIFY(grid->isColumnHidden(0));
            QVERIFY(!grid->isColumnHidden(1) && !grid->isColumnHidden(2) && !grid->isColumnHidden(3));
            // The columns left share the whole width.
            QCOMPARE(grid->columnViewportPosition(1), 0);
            // The last visible column ends exactly at the viewport's right edge.
            QCOMPARE(grid->columnViewportPosition(3) + grid->columnWidth(3), grid->viewport()->width());

            inGridDialog<GridFilterDialog>(grid, route, "actFiltrar", [](GridFilterDialog& d) {
                driver::choose(driver::child<QComboBox>(d, "cbColumna"), QStringLiteral("Descripción"));
                auto* value = driver::child<QComboBox>(d, "cbValor");
                // The value list holds five entries in sorted order.
                QCOMPARE(value->itemText(0), QStringLiteral("50% descuento")); // the values to pick, in order
                QCOMPARE(value->count(), 5);
                // A typed value that is not one of the choices also filters, and here it leaves
                // articles 1, 2 and 6.
                driver::type(value->lineEdit(), QStringLiteral("de"));
                driver::click(d, "btnOK");
            });
            QCOMPARE(listedIds(w), QList<int>({1, 2, 6}));

            inGridDialog<GridSortDialog>(grid, route, "actOrdenar", [](GridSortDialog& d) {
                // It opens on the current cell's column, or the first one shown when that one is hidden.
                QCOMPARE(driver::child<QComboBox>(d, "cbColumna")->currentText(), QStringLiteral("Descripción"));
                driver::choose(driver::child<QComboBox>(d, "cbColumna"), QStringLiteral("Precio Público"));
                driver::child<QRadioButton>(d, "rbDescendente")->click();
                driver::click(d, "btnOK");
            });
            // Sorted by Precio Público (section 3), descending, the three rows show as 2, 1, 6,
            // and the header shows that sort.
            QCOMPARE(shownIds(w), QList<int>({2, 1, 6}));
            QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 3);
            QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

            // The code hidden, the window acts on the row highlighted.
            driver::clickRow(grid, 1);
            QCOMPARE(currentId(w), 1);
            driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& e) {
                QCOMPARE(driver::text(e, "dbCodigo"), QStringLiteral("FIL-100"));
                driver::click(e, "btnCancelar");
            });
            trigger(w, "artEdit");

            inGridDialog<GridColumnsDialog>(grid, route, "actColumnas", [](GridColumnsDialog& d) {
                auto* columns = driver::child<QListWidget>(d, "lstColumnas");
                QCOMPARE(columns->item(0)->checkState(), Qt::Unchecked);
                // At least one column stays shown.
                for (int c = 1; c < columns->count(); ++c)
                    columns->item(c)->setCheckState(Qt::Unchecked);
                // With every column unchecked, OK is disabled. "btnTodas" checks them all again.
                QVERIFY(!driver::child<QPushButton>(d, "btnOK")->isEnabled());
                driver::click(d, "btnTodas");
                driver::click(d, "btnOK");
            });
            QVERIFY(!grid->isColumnHidden(0));
            // Changing the columns keeps the current row, so OK returns 1.
            QCOMPARE(currentId(w), 1);
            driver::click(w, "btnOK");
        });
        QCOMPARE(TfrmListadoArticulos::Elegir(nullptr), 1);
    }

    // ---- the editor --------------------------------------------------------------

    void editorStoresEveryField()
    {
        // The cost date box starts on the fixture's current day.
        driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& e) {
            QCOMPARE(e.windowTitle(), QStringLiteral("Articulo"));
            auto* fecha = driver::child<QLineEdit>(e, "dbFechaCosto");
            QCOMPARE(fecha->text(), QStringLiteral("05/03/2024")); // today by default
            driver::type(driver::child<QLineEdit>(e, "dbCodigo"), "ACE-5W30");
            driver::type(driver::child<QLineEdit>(e, "dbDescripcion"), "Aceite sintético 5W30");
            // Numbers are typed with a decimal comma and stored with a point: "-2,5" is stored as
            // -2.5, and "12,30" as 12.3.
            driver::type(driver::child<QLineEdit>(e, "dbStockActual"), "-2,5");
            driver::type(driver::child<QLineEdit>(e, "dbStockMinimo"), "4");
            driver::type(driver::child<QLineEdit>(e, "dbCosto"), "12,30");
            // The date is typed key by key over the selected text, as eight digits in day, month,
            // year order, and is stored as year-month-day.
            fecha->setFocus();
            fecha->selectAll();
            QTest::keyClicks(fecha, "01022024");
            driver::type(driver::child<QLineEdit>(e, "dbPrecioPublico"), "20,5");
            driver::type(driver::child<QPlainTextEdit>(e, "dbNotas"), "Bidón de 4 litros");
            driver::click(e, "btnOK");
        });
        // -1 opens the editor on a new article. Editar returns true when OK saves it.
        QVERIFY(TfrmArticuloAE::Editar(nullptr, -1));
        QCOMPARE(fx->rows("SELECT codigo, descripcion, stockActual, stockMinimo, costo, fechaCosto, notas, bVisible,"
                          " precioPublico FROM Articulos WHERE idArticulo > 7"),
                 QStringList{"ACE-5W30|Aceite sintético 5W30|-2.5|4|12.3|2024-02-01|Bidón de 4 litros|1|20.5"});
    }

    void editorOpensOnTheCodeAndTabsInOrder()
    {
        QStringList walk;
        // The names are compared after the editor closes. Nine Tabs from the code box visit ten
        // controls, ending at Cancelar.
        driver::whenShown<TfrmArticuloAE>([&walk](TfrmArticuloAE& e) {
            QTRY_COMPARE(QApplication::focusWidget(), driver::child<QWidget>(e, "dbCodigo"));
            walk = tabWalk(9);
            QVERIFY(driver::child<QPlainTextEdit>(e, "dbNotas")->toPlainText().isEmpty()); // Tab typed nothing
            driver::click(e, "btnCancelar");
        });
        TfrmArticuloAE::Editar(nullptr, -1);
        QCOMPARE(walk, QStringList({"dbCodigo", "dbDescripcion", "dbStockActual", "dbStockMinimo", "dbCosto",
                                    "dbFechaCosto", "dbPrecioPublico", "dbNotas", "btnOK", "btnCancelar"}));
    }

    // OK with nothing typed stores "-" for code and description, zero for the numbers, the current
    // day, NULL notes and bVisible 1.
    void editorOKWithNothingTypedStoresDashes()
    {
        driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& e) { driver::click(e, "btnOK"); });
        QVERIFY(TfrmArticuloAE::Editar(nullptr, -1));
        QCOMPARE(fx->rows("SELECT codigo, descripcion, stockActual, stockMinimo, costo, fechaCosto, notas, bVisible,"
                          " precioPublico FROM Articulos WHERE idArticulo > 7"),
                 QStringList{"-|-|0|0|0|2024-03-05|NULL|1|0"});
    }

    void editorLoadsAStoredArticleAndCancelKeepsIt()
    {
        // Article 1 loads with its stored date shown as day/month/year. Cancel returns false and
        // leaves its stock at 1.
        driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& e) {
            QCOMPARE(driver::child<QLineEdit>(e, "dbCodigo")->text(), QStringLiteral("FIL-100"));
            QCOMPARE(driver::child<QLineEdit>(e, "dbFechaCosto")->text(), QStringLiteral("31/01/2024"));
            QCOMPARE(driver::child<QPlainTextEdit>(e, "dbNotas")->toPlainText(), QStringLiteral("Marca Wega"));
            driver::type(driver::child<QLineEdit>(e, "dbStockActual"), "99");
            driver::click(e, "btnCancelar");
        });
        QVERIFY(!TfrmArticuloAE::Editar(nullptr, 1));
        QCOMPARE(fx->scalar("SELECT stockActual FROM Articulos WHERE idArticulo = 1"), QStringLiteral("1"));

        driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& e) {
            driver::type(driver::child<QLineEdit>(e, "dbStockActual"), "99");
            driver::click(e, "btnOK");
        });
        // OK stores the new stock and leaves the other fields as they were stored.
        QVERIFY(TfrmArticuloAE::Editar(nullptr, 1));
        QCOMPARE(fx->rows("SELECT stockActual, codigo, fechaCosto, notas FROM Articulos WHERE idArticulo = 1"),
                 QStringList{"99|FIL-100|2024-01-31|Marca Wega"});
    }

    void editorFailingSaveStaysOpenAndSavesOnceWhenMended()
    {
        // The trigger makes every insert into Articulos fail with the message "falla".
        fx->exec("CREATE TRIGGER falla BEFORE INSERT ON Articulos BEGIN SELECT RAISE(ABORT, 'falla'); END");
        driver::whenShown<TfrmArticuloAE>([this](TfrmArticuloAE& e) {
            driver::type(driver::child<QLineEdit>(e, "dbCodigo"), "NUEVO");
            driver::click(e, "btnOK");
            // The error text starts with a fixed prefix followed by the database's message. The
            // editor stays open and keeps what was typed.
            QCOMPARE(prompts->errors().size(), 1);
            QVERIFY(prompts->errors().first().startsWith(QStringLiteral("Error Grabar Datos - ")));
            QVERIFY(prompts->errors().first().contains(QStringLiteral("falla")));
            QVERIFY(e.isVisible());
            QCOMPARE(driver::child<QLineEdit>(e, "dbCodigo")->text(), QStringLiteral("NUEVO"));
            // After the trigger is dropped, OK saves. A count of one shows that the failed attempt
            // left no row behind.
            fx->exec("DROP TRIGGER falla");
            driver::click(e, "btnOK");
        });
        QVERIFY(TfrmArticuloAE::Editar(nullptr, -1));
        QCOMPARE(fx->scalar("SELECT count(*) FROM Articulos WHERE codigo = 'NUEVO'"), QStringLiteral("1"));
    }

    // A number box with no number, or a date box with no date, is refused when OK
    // hands it to the record; the editor stays open and saves once it is mended.
    void editorRefusesATextThatIsNoValue_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("stock in words") << "dbStockActual" << "doce" << "12" << "stockActual" << "12";
        // The date rows are a day that does not exist in February and a text with only four
        // digits.
        QTest::newRow("no such day") << "dbFechaCosto" << "31022024" << "28022024" << "fechaCosto" << "2024-02-28";
        QTest::newRow("half a date") << "dbFechaCosto" << "1202" << "01122023" << "fechaCosto" << "2023-12-01";
    }
    void editorRefusesATextThatIsNoValue()
    {
        QFETCH(QString, control);
        QFETCH(QString, wrong);
        QFETCH(QString, right);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        driver::whenShown<TfrmArticuloAE>([&](TfrmArticuloAE& e) {
            auto* edit = driver::child<QLineEdit>(e, control);
            driver::type(edit, wrong);
            driver::click(e, "btnOK");
            QCOMPARE(prompts->errors().size(), 1);
            QVERIFY(e.isVisible());
            driver::type(edit, right);
            driver::click(e, "btnOK");
        });
        // Article 2 is edited. One error is shown, then the corrected text is saved, and Editar
        // returns true.
        QVERIFY(TfrmArticuloAE::Editar(nullptr, 2));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT %1 FROM Articulos WHERE idArticulo = 2").arg(column)), stored);
    }

    // Prices, cost and stock typed with the keys, as the program writes numbers;
    // a text that is no number is refused by OK, naming its box, and nothing
    // of the article changes.
    void editorStoresTypedNumbersAsTheProgramWritesThem_data()
    {
        // typedNumberRows builds the typed and expected rows for each box from its name, label,
        // column and kind of number.
        typedNumberRows({{"dbPrecioPublico", "Precio al Público", "precioPublico", NumberBox::Money},
                         {"dbCosto", "Costo", "costo", NumberBox::Money},
                         {"dbStockActual", "Stock actual", "stockActual", NumberBox::Stock},
                         {"dbStockMinimo", "Stock mínimo", "stockMinimo", NumberBox::Stock}});
    }
    void editorStoresTypedNumbersAsTheProgramWritesThem()
    {
        QFETCH(QString, control);
        QFETCH(QString, label);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // printf('%.2f') writes the value with two decimals, so the values before and after
        // compare as text.
        const QString read = QStringLiteral("SELECT printf('%.2f', %1) FROM Articulos WHERE idArticulo = 1").arg(column);
        const QString old = fx->scalar(read);
        driver::whenShown<TfrmArticuloAE>(
            [&](TfrmArticuloAE& w) { typeNumberAndPressOK(w, control, label, typed, stored.isEmpty(), *prompts); });
        // An empty expected value means the typed text must be refused: Editar returns false and
        // the column keeps its old value.
        QCOMPARE(TfrmArticuloAE::Editar(nullptr, 1), !stored.isEmpty());
        QCOMPARE(fx->scalar(read), stored.isEmpty() ? old : stored);
    }

    // Leaving a box with a text that is no number: the message names the box by
    // its label, the text stays as typed and the focus goes back to it. Mended,
    // Tab moves on and OK stores it.
    void aRefusedEntryKeepsItsTextAndFocusAndNamesItsLabel()
    {
        driver::whenShown<TfrmArticuloAE>([this](TfrmArticuloAE& e) {
            QTRY_COMPARE(QApplication::focusWidget(), driver::child<QWidget>(e, "dbCodigo"));
            auto* precio = driver::child<QLineEdit>(e, "dbPrecioPublico");
            precio->setFocus();
            // A second point makes "12.34.5" no valid amount. Leaving the box with Tab shows the
            // message, keeps the text and returns the focus to the box.
            driver::type(precio, "12.34.5");
            QTest::keyClick(precio, Qt::Key_Tab);
            QCOMPARE(prompts->errors(),
                     QStringList{"\"12.34.5\" no es un importe válido en el campo \"Precio al Público\".\n"
                                 "Los importes se escriben con coma decimal, hasta dos decimales, y si se quiere "
                                 "punto de miles: 1.234,56"});
            QCOMPARE(precio->text(), QStringLiteral("12.34.5"));
            QCOMPARE(QApplication::focusWidget(), precio);

            // "12.345,6" is accepted, with a point as the thousands separator. It is shown again
            // as "12.345,60", the focus moves on to the notes, and it is stored as 12345.6.
            driver::type(precio, "12.345,6");
            QTest::keyClick(precio, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), driver::child<QWidget>(e, "dbNotas"));
            QCOMPARE(precio->text(), QStringLiteral("12.345,60"));
            QCOMPARE(prompts->errors().size(), 1);
            driver::click(e, "btnOK");
        });
        QVERIFY(TfrmArticuloAE::Editar(nullptr, 1));
        QCOMPARE(fx->scalar("SELECT precioPublico FROM Articulos WHERE idArticulo = 1"), QStringLiteral("12345.6"));
    }

    // A box left for "Cancelar" with a text that is no number does not hold
    // the window up: it closes, and nothing is stored.
    void aRefusedEntryDoesNotHoldUpCancel()
    {
        // A mouse click on Cancelar, with "abc" left in the cost box, shows no error and closes
        // the editor. Editar returns false and the stored cost stays 5.5.
        driver::whenShown<TfrmArticuloAE>([](TfrmArticuloAE& e) {
            QTRY_COMPARE(QApplication::focusWidget(), driver::child<QWidget>(e, "dbCodigo"));
            auto* costo = driver::child<QLineEdit>(e, "dbCosto");
            costo->setFocus();
            driver::type(costo, "abc");
            QTest::mouseClick(driver::child<QWidget>(e, "btnCancelar"), Qt::LeftButton);
        });
        QVERIFY(!TfrmArticuloAE::Editar(nullptr, 1));
        QVERIFY(prompts->errors().isEmpty());
        QCOMPARE(fx->scalar("SELECT costo FROM Articulos WHERE idArticulo = 1"), QStringLiteral("5.5"));
    }
};

// QTEST_MAIN creates the QApplication that the windows need.
QTEST_MAIN(TestArticulos)
#include "test_articulos.moc"
