// The price lists window, driven through its buttons and its name prompt.
#include "dmfixture.h"
#include "frm_listasdePrecios.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Looks the grid up by its object name on each call, so every helper that reads the grid sees the
// window that is currently shown.
DBGrid* grilla(const QWidget& w)
{
    return driver::child<DBGrid>(w, "dbGrilla");
}

// Names shown in the first column, top to bottom; comparisons against it check both which lists
// appear and their order.
QStringList listasShown(const QWidget& w)
{
    return driver::columnShown(grilla(w), 0);
}

// The name of the grid's current row.
QString actual(const QWidget& w)
{
    // With no current row, as in an empty grid, the index is invalid and the name comes back empty
    // instead of reading a missing row.
    const QModelIndex current = grilla(w)->currentIndex();
    // Reads column 0 of the current row, so the name is returned even when another column holds
    // the focus.
    return current.isValid() ? current.siblingAtColumn(0).data().toString() : QString();
}

} // namespace

// Each test starts from a fresh fixture holding three live lists: "Lista general", "Mayorista" and
// "Talleres amigos", with keys and orders 1, 2 and 3. Any prompt answer must be queued before the
// click that raises the prompt.
class TestListasPrecios : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    // Points at the scripted prompts that init installs again for every test.
    ScriptedPrompts* prompts = nullptr;

    // The live lists as stored: "name:order", by order.
    QStringList stored() const
    {
        // Only live rows are read, so lists deleted by hiding them drop out. The key breaks ties,
        // so two lists with the same order, as in the "3,7,7" moving case, always come back in the
        // same sequence.
        return fx->rows("SELECT nombreLista || ':' || ordenLista FROM ListasPrecios WHERE bVisible = 1"
                        " ORDER BY ordenLista, idListaPrecio");
    }

    // The answer to the name prompt; "<cancel>" cancels it.
    void script(const QString& answer)
    {
        // The data tables use "<cancel>" as a marker; every other answer, including an empty or
        // blank one, is typed into the prompt as text.
        if (answer == "<cancel>")
            prompts->answerCancel();
        else
            prompts->answerText(answer);
    }

    // Opens the window, runs act in it and closes it with OK.
    void inWindow(const std::function<void(TfrmListasPreciosABM&)>& act)
    {
        // The handler is registered first because Editar opens the window modally and only returns
        // once it is closed.
        driver::whenShown<TfrmListasPreciosABM>([act](TfrmListasPreciosABM& w) {
            act(w);
            driver::click(w, "btnOK");
        });
        // A window closed with OK makes Editar return true.
        QVERIFY(TfrmListasPreciosABM::Editar(nullptr));
    }

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        prompts = &ScriptedPrompts::install();
    }
    void cleanup() { fx.reset(); }

    void opensWithTheListsByOrder()
    {
        // "Lista general" moves to order 9, so it is shown last, after Mayorista (2) and Talleres
        // amigos (3). A fourth row, key 4, is added only to check that the window leaves it out.
        fx->exec("UPDATE ListasPrecios SET ordenLista = 9 WHERE idListaPrecio = 1;"
                 "INSERT INTO ListasPrecios VALUES (4, 'Borrada', 0, 0)");
        inWindow([](TfrmListasPreciosABM& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Listas de Precios"));
            QVERIFY(driver::child<QPlainTextEdit>(w, "Memo1")->toPlainText().startsWith(
                "Las listas de precio tienen un orden de prioridad descendente."));
            QCOMPARE(listasShown(w), QStringList({"Mayorista", "Talleres amigos", "Lista general"}));
            // The window opens with its first row current.
            QCOMPARE(actual(w), QStringLiteral("Mayorista"));
        });
    }

    void nueva_data()
    {
        QTest::addColumn<QString>("answer"); // "<cancel>" cancels the prompt
        QTest::addColumn<QString>("created"); // "" when nothing is created
        QTest::addColumn<bool>("blankMessage");
        // Blanks around the name are trimmed before it is stored.
        QTest::newRow("name between blanks") << "  Premium  " << "Premium" << false;
        QTest::newRow("empty") << "" << "" << true;
        QTest::newRow("blanks") << "   " << "" << true;
        // Cancelling the prompt gives the same blank-name message as an empty answer.
        QTest::newRow("cancelled") << "<cancel>" << "" << true;
        // The exact marker text creates nothing and shows no message, but the lower-case row shows
        // the match is case-sensitive.
        QTest::newRow("the blank marker") << "LISTA SIN NOMBRE" << "" << false;
        QTest::newRow("the marker in lower case") << "lista sin nombre" << "lista sin nombre" << false;
    }
    void nueva()
    {
        QFETCH(QString, answer);
        QFETCH(QString, created);
        QFETCH(bool, blankMessage);
        script(answer);
        inWindow([&](TfrmListasPreciosABM& w) {
            driver::click(w, "btnNueva");
            // Three rows when nothing was created, four after a new list is saved.
            QCOMPARE(listasShown(w).size(), created.isEmpty() ? 3 : 4);
            QCOMPARE(actual(w), QStringLiteral("Lista general")); // the refilled list stands on its first row
        });
        // Each click on btnNueva asks once, with an empty initial text, whatever the answer is.
        const auto input = prompts->shown("input");
        QCOMPARE(input.size(), 1);
        QCOMPARE(input.first().caption, QStringLiteral("Lista de Precios"));
        QCOMPARE(input.first().text, QStringLiteral("Ingrese el nombre de la lista de precios"));
        QCOMPARE(input.first().initial, QString());
        QCOMPARE(prompts->messages(),
                 blankMessage ? QStringList{"La lista no puede tener nombre en blanco"} : QStringList());
        QStringList expected{"Lista general:1", "Mayorista:2", "Talleres amigos:3"};
        if (!created.isEmpty())
            expected << created + ":4"; // its order is its new key
        QCOMPARE(stored(), expected);
        // When nothing is created, no row is added, not even a hidden one.
        QCOMPARE(fx->count("ListasPrecios"), created.isEmpty() ? 3 : 4);
    }

    void newListTakesItsKeyAsItsOrder()
    {
        // The orders become 10, 20 and 30. The new list takes its key 4 as its order, which is
        // below 10, so it is shown first.
        fx->exec("UPDATE ListasPrecios SET ordenLista = ordenLista * 10");
        prompts->answerText("Nueva");
        inWindow([](TfrmListasPreciosABM& w) {
            driver::click(w, "btnNueva");
            QCOMPARE(listasShown(w), QStringList({"Nueva", "Lista general", "Mayorista", "Talleres amigos"}));
        });
        // The fixture joins columns with '|': key 4, order 4, live.
        QCOMPARE(fx->rows("SELECT idListaPrecio, ordenLista, bVisible FROM ListasPrecios WHERE nombreLista = 'Nueva'"),
                 QStringList{"4|4|1"});
    }

    void modificar_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("blankMessage");
        QTest::newRow("renamed") << " Mayoristas " << "Mayoristas" << false;
        // Unlike creation, a cancelled rename keeps the old name and shows no message.
        QTest::newRow("cancelled") << "<cancel>" << "Mayorista" << false;
        // A blank name is refused and the list keeps its own.
        QTest::newRow("blank") << "  " << "Mayorista" << true;
        // Renaming to the marker text is accepted, although creating a list with it is refused.
        QTest::newRow("the blank marker typed") << "LISTA SIN NOMBRE" << "LISTA SIN NOMBRE" << false;
    }
    void modificar()
    {
        QFETCH(QString, answer);
        QFETCH(QString, name);
        QFETCH(bool, blankMessage);
        script(answer);
        inWindow([&](TfrmListasPreciosABM& w) {
            // Row 1 is "Mayorista" in the starting order.
            driver::clickRow(grilla(w), 1);
            driver::click(w, "btnModificar");
            QCOMPARE(listasShown(w), QStringList({"Lista general", name, "Talleres amigos"}));
            // After a rename the grid is refilled and the first row becomes current again.
            QCOMPARE(actual(w), QStringLiteral("Lista general"));
        });
        // The rename prompt opens with the current name already filled in.
        QCOMPARE(prompts->shown("input").first().initial, QStringLiteral("Mayorista"));
        QCOMPARE(prompts->messages(),
                 blankMessage ? QStringList{"La lista no puede tener nombre en blanco"} : QStringList());
        QCOMPARE(stored(), QStringList({"Lista general:1", name + ":2", "Talleres amigos:3"}));
    }

    void eliminarAsksAndDeletesTheCurrentList()
    {
        // Every customer points at list 3, so the final query can show that deleting the list
        // leaves those references in place.
        fx->exec("UPDATE Clientes SET refListaPrecios = 3");
        inWindow([this](TfrmListasPreciosABM& w) {
            // Row 2 is "Talleres amigos", key 3. No leaves the grid unchanged; Yes removes the
            // row.
            driver::clickRow(grilla(w), 2);
            prompts->answerNo();
            driver::click(w, "btnEliminar");
            QCOMPARE(listasShown(w).size(), 3);
            prompts->answerYes();
            driver::click(w, "btnEliminar");
            QCOMPARE(listasShown(w), QStringList({"Lista general", "Mayorista"}));
        });
        const auto questions = prompts->shown("question");
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions.first().caption, QStringLiteral("Confirmación"));
        QCOMPARE(questions.first().text, QStringLiteral("Elimino la lista de precios seleccionada?"));
        QCOMPARE(questions.first().icon, Prompts::Icon::Information);
        // Deleting only hides the list: the row stays with bVisible 0.
        QCOMPARE(fx->scalar("SELECT bVisible FROM ListasPrecios WHERE idListaPrecio = 3"), QStringLiteral("0"));
        // Customers keep the reference to the deleted list.
        QCOMPARE(fx->scalar("SELECT count(*) FROM Clientes WHERE refListaPrecios <> 3"), QStringLiteral("0"));
    }

    void emptyListAsksBeforeDeletingNothingAndRenamesNothing()
    {
        // Every list is hidden, so the window opens on an empty grid.
        fx->exec("UPDATE ListasPrecios SET bVisible = 0");
        // Yes is queued once. Only btnEliminar asks, and on the empty grid it asks although
        // nothing can be deleted.
        prompts->answerYes();
        inWindow([](TfrmListasPreciosABM& w) {
            QVERIFY(listasShown(w).isEmpty());
            driver::click(w, "btnModificar"); // no prompt: nothing to rename
            driver::click(w, "btnEliminar");
        });
        QCOMPARE(prompts->shown("question").size(), 1);
        QVERIFY(prompts->shown("input").isEmpty());
        // All three rows remain and none is live, so the Yes changed nothing.
        QCOMPARE(fx->rows("SELECT count(*), sum(bVisible) FROM ListasPrecios"), QStringList{"3|0"});
    }

    void moving_data()
    {
        // The three comma-separated values are written to keys 1, 2 and 3 before the window opens.
        QTest::addColumn<QString>("orders"); // orders of lists 1, 2 and 3
        QTest::addColumn<int>("row");        // the row made current
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("stored");
        const QStringList start{"Lista general", "Mayorista", "Talleres amigos"};
        // Moving up exchanges order values: "Mayorista" takes 3 and "Lista general" takes 7, while
        // every key stays the same.
        QTest::newRow("up swaps with the one above")
            << "3,7,9" << 1 << "btnSubir" << QStringList{"Mayorista", "Lista general", "Talleres amigos"}
            << "Mayorista" << QStringList{"Mayorista:3", "Lista general:7", "Talleres amigos:9"};
        QTest::newRow("down swaps with the one below")
            << "3,7,9" << 1 << "btnBajar" << QStringList{"Lista general", "Talleres amigos", "Mayorista"}
            << "Mayorista" << QStringList{"Lista general:3", "Talleres amigos:7", "Mayorista:9"};
        // Moving up the first row, or down the last, changes neither the grid nor the table.
        QTest::newRow("up on the first") << "3,7,9" << 0 << "btnSubir" << start << "Lista general"
                                         << QStringList{"Lista general:3", "Mayorista:7", "Talleres amigos:9"};
        QTest::newRow("down on the last") << "3,7,9" << 2 << "btnBajar" << start << "Talleres amigos"
                                          << QStringList{"Lista general:3", "Mayorista:7", "Talleres amigos:9"};
        // "Talleres amigos" and "Mayorista" both have order 7, so exchanging their orders leaves
        // both at 7, and the key tie-break keeps the shown order as it was.
        QTest::newRow("up beside an equal order") << "3,7,7" << 2 << "btnSubir" << start << "Talleres amigos"
                                                  << QStringList{"Lista general:3", "Mayorista:7", "Talleres amigos:7"};
    }
    void moving()
    {
        QFETCH(QString, orders);
        QFETCH(int, row);
        QFETCH(QString, button);
        QFETCH(QStringList, shown);
        QFETCH(QString, current);
        QFETCH(QStringList, stored);
        const QStringList o = orders.split(',');
        for (int i = 0; i < 3; ++i)
            fx->exec(QString("UPDATE ListasPrecios SET ordenLista = %1 WHERE idListaPrecio = %2").arg(o[i]).arg(i + 1));
        driver::whenShown<TfrmListasPreciosABM>([&](TfrmListasPreciosABM& w) {
            driver::clickRow(grilla(w), row);
            driver::click(w, button);
            QCOMPARE(listasShown(w), shown);
            QCOMPARE(actual(w), current);
            // "this->" is needed because the QFETCH local is also named stored.
            QCOMPARE(this->stored(), stored); // stored at once
            // Moves are written as they happen, so closing without OK makes Editar return false
            // while leaving the swapped orders stored.
            w.close();                         // the close box: nothing more to save
        });
        QVERIFY(!TfrmListasPreciosABM::Editar(nullptr));
        QCOMPARE(this->stored(), stored);
    }

    // Two moves up from row 2 bring "Talleres amigos" to the top. The current row follows it, and
    // the stored orders become 1, 2, 3 in the new sequence.
    void movingTwiceKeepsFollowingTheList()
    {
        inWindow([](TfrmListasPreciosABM& w) {
            driver::clickRow(grilla(w), 2);
            driver::click(w, "btnSubir");
            driver::click(w, "btnSubir");
            QCOMPARE(listasShown(w), QStringList({"Talleres amigos", "Lista general", "Mayorista"}));
            QCOMPARE(actual(w), QStringLiteral("Talleres amigos"));
        });
        QCOMPARE(stored(), QStringList({"Talleres amigos:1", "Lista general:2", "Mayorista:3"}));
    }

    void failingSaveKeepsTheWindowOpen()
    {
        // Every insert fails, and any update that changes an order fails. The WHEN clause lets
        // updates that leave the order unchanged go through.
        fx->exec("CREATE TRIGGER falla BEFORE INSERT ON ListasPrecios BEGIN SELECT RAISE(ABORT, 'falla'); END;"
                 "CREATE TRIGGER fallaOrden BEFORE UPDATE OF ordenLista ON ListasPrecios"
                 " WHEN NEW.ordenLista <> OLD.ordenLista BEGIN SELECT RAISE(ABORT, 'no se mueve'); END");
        prompts->answerText("Nueva");
        driver::whenShown<TfrmListasPreciosABM>([this](TfrmListasPreciosABM& w) {
            driver::clickRow(grilla(w), 1);
            driver::click(w, "btnBajar");
            // The error text is "Error Grabar Datos - " followed by the database's message.
            QCOMPARE(prompts->errors(), QStringList{"Error Grabar Datos - no se mueve"});
            QVERIFY(w.isVisible());
            driver::click(w, "btnNueva");
            QCOMPARE(prompts->errors().size(), 2);
            QCOMPARE(prompts->errors().last(), QStringLiteral("Error Grabar Datos - falla"));
            QVERIFY(w.isVisible());
            // After the failed insert the grid holds only the pending new row.
            QCOMPARE(listasShown(w), QStringList{"Nueva"}); // not refilled after the failure
            w.close();
        });
        QVERIFY(!TfrmListasPreciosABM::Editar(nullptr));
        // Neither the move nor the new list reached the table.
        QCOMPARE(stored(), QStringList({"Lista general:1", "Mayorista:2", "Talleres amigos:3"}));
        QCOMPARE(fx->count("ListasPrecios"), 3);
    }

    void okWritesTheListsAgain()
    {
        // The trigger logs the key of each updated list, so the log shows which rows OK wrote
        // back.
        fx->exec("CREATE TABLE escrituras (id INTEGER);"
                 "CREATE TRIGGER anota AFTER UPDATE ON ListasPrecios BEGIN INSERT INTO escrituras VALUES (NEW.idListaPrecio); END");
        inWindow([](TfrmListasPreciosABM&) {});
        // OK rewrites all three lists even though none was changed.
        QCOMPARE(fx->scalar("SELECT group_concat(id) FROM escrituras"), QStringLiteral("1,2,3"));
        QCOMPARE(stored(), QStringList({"Lista general:1", "Mayorista:2", "Talleres amigos:3"}));
    }
};

QTEST_MAIN(TestListasPrecios)
#include "test_listasprecios.moc"
