// The amount-line editor, driven through its controls: lines typed or drawn
// from articles, totals, and the stock each OK moves.
#include "currencyedit.h"
#include "dbgrid.h"
#include "dmfixture.h"
#include "frm_listadoarticulos.h"
#include "frm_otmontos_am.h"
#include "scriptedprompts.h"
#include "typednumbers.h"
#include "windowdriver.h"

#include <QRadioButton>
#include <QtTest>

namespace {

// Stock of each seeded article in the form stocks() returns: id=stock, sorted by id and joined by
// spaces. It holds articles 1, 2 and 3 at 10 and article 5 at 4. Cases that expect no stock to
// move compare against it.
const QString kStockInicial = QStringLiteral("1=10 2=10 3=10 5=4");

// Looks up a line edit by its object name. Every box the editor shows is reached by name this way,
// including the total boxes edPTP and edCT.
QLineEdit* box(const QWidget& w, const char* name)
{
    return driver::child<QLineEdit>(w, QString::fromLatin1(name));
}

// Types a code and presses Enter, which searches the articles by it.
void searchCode(const QWidget& w, const QString& code)
{
    // The code is typed into dbCodigo first, so the Enter that follows searches with that text.
    // Callers expect one of two outcomes: a single match fills the line, while several matches or
    // none open the article list.
    driver::type(box(w, "dbCodigo"), code);
    driver::pressEnter(box(w, "dbCodigo"));
}

// In the article list that opens next: checks its preset filter, makes the
// row of article id current (none when 0) and presses OK, or Cancel when id is -1.
void inPicker(const QString& option, const QString& text, int id)
{
    // Every caller registers this before the step that opens the list, so the checks run on the
    // list that step opens. It checks that the expected filter option is preset and that the
    // filter box carries the text the editor passed on.
    driver::whenShown<TfrmListadoArticulos>([=](TfrmListadoArticulos& p) {
        QVERIFY(driver::child<QRadioButton>(p, option)->isChecked());
        QCOMPARE(driver::child<QLineEdit>(p, "edFiltro")->text(), text);
        // With 0 or -1, no row carries that idArticulo, so no row is clicked. The list keeps
        // whatever row it had.
        driver::clickRowWith(driver::child<DBGrid>(p, "RxDBGrid1"), QStringLiteral("idArticulo"), id);
        driver::click(p, id < 0 ? "btnCancelar" : "btnOK");
    });
}

} // namespace

// Each slot runs against a fresh fixture holding the seeded order 1 and its four lines. The editor
// is opened modally through TfrmOTMontos_AM::Editar(parent, order, line), where line -1 creates a
// new line. The window is driven inside a whenShown callback that is registered before Editar is
// called. Editar returns true after a stored OK and false after Cancel.
class TestOTMontos : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    // Collects the messages the editor shows as errors. It is installed anew in each init, so
    // errors() counts only the current case.
    ScriptedPrompts* prompts = nullptr;

    // Order 1 with four lines: 1 draws 3 of article 1 (its stored totals are
    // stale), 2 is typed freely, 3 draws 2 of the deleted article 5, 4 draws 2
    // of an article that is not stored.
    void seed()
    {
        fx->exec(QStringLiteral(
            "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refCliente, bvisible) VALUES (1, 1, 0, 1);"
            "INSERT INTO Articulos (idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, preciopublico,"
            " bvisible) VALUES"
            " (1, 'FIL-100', 'Filtro de aceite', 10, 0, 5.5, 9.75, 1),"
            " (2, 'PAS-200', 'Pastilla de freno', 10, 0, 20, 35, 1),"
            " (3, 'PAS-300', 'Pastilla trasera', 10, 0, 18, 30, 1),"
            " (5, 'FIL-900', 'Filtro de aire', 4, 0, 7, 12, 0);"
            "INSERT INTO OrdenesDeTrabajoMontos (idOTMonto, refOT, codigo, descripcion, cantidad, precioPublico,"
            " precioCosto, precioTotal, bvisible, precioCostoTotal, refArticulo) VALUES"
            " (1, 1, 'FIL-100', 'Filtro de aceite', 3, 9.75, 5.5, 0, 1, 0, 1),"
            " (2, 1, 'MO', 'Mano de obra', 1, 100, 0, 100, 1, 0, NULL),"
            " (3, 1, 'FIL-900', 'Filtro de aire', 2, 12, 7, 24, 1, 14, 5),"
            " (4, 1, 'X', 'Viejo', 2, 1, 1, 2, 1, 2, 99)"));
    }
    // printf('%g') drops a zero fraction, so a stock of 10.0 reads as "10". That is what lets the
    // result compare as text with kStockInicial.
    QString stocks() const
    {
        return fx->scalar("SELECT group_concat(s, ' ') FROM (SELECT idArticulo || '=' || printf('%g', stockActual)"
                          " AS s FROM Articulos ORDER BY idArticulo)");
    }
    QString line(int id) const
    {
        // One line as "codigo|cantidad|refArticulo|precioTotal|precioCostoTotal". A missing
        // article reference shows as the word NULL, and value(0) is an empty string when the id
        // does not exist. '%g' keeps six significant digits, so a total of 48001125 reads as
        // 4.80011e+07.
        return fx->rows(QStringLiteral("SELECT codigo, printf('%g', cantidad), ifnull(refArticulo, 'NULL'),"
                                       " printf('%g', precioTotal), printf('%g', precioCostoTotal)"
                                       " FROM OrdenesDeTrabajoMontos WHERE idOTMonto = %1")
                            .arg(id))
            .value(0);
    }

private slots:
    void init()
    {
        // The fixture is created before seed(), which writes through it.
        fx = std::make_unique<DmFixture>();
        // Installed before any window opens, so every error shown during the case is captured.
        prompts = &ScriptedPrompts::install();
        seed();
    }
    // Dropping the fixture lets the next case start from the seed again.
    void cleanup() { fx.reset(); }

    void newLineDrawsAnArticleFoundByCode()
    {
        // The callback runs once the editor is visible. Editar below blocks until the window
        // closes, so everything asserted on the window happens in here.
        driver::whenShown<TfrmOTMontos_AM>([](TfrmOTMontos_AM& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Montos Orden de Trabajo"));
            // A new line starts with quantity 1. edPTP therefore shows 1*9.75 = 9,75 once the
            // article is taken.
            QCOMPARE(box(w, "dbCantidad")->text(), QStringLiteral("1"));
            searchCode(w, "fil-1"); // the deleted FIL-900 does not count
            QCOMPARE(box(w, "dbCodigo")->text(), QStringLiteral("FIL-100"));
            QCOMPARE(box(w, "dbDescripcion")->text(), QStringLiteral("Filtro de aceite"));
            QCOMPARE(box(w, "dbPrecioPublico")->text(), QStringLiteral("9,75"));
            QCOMPARE(box(w, "DBEdit5")->text(), QStringLiteral("5,50"));
            QCOMPARE(box(w, "edPTP")->text(), QStringLiteral("9,75"));
            driver::type(box(w, "dbCantidad"), "3");
            driver::click(w, "btnOK");
        });
        // Example: 3 of article 1 gives precioTotal 3*9.75 = 29.25 and precioCostoTotal 3*5.5 =
        // 16.5. The article's stock falls from 10 to 7.
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, -1));
        QCOMPARE(fx->rows("SELECT refOT, codigo, descripcion, cantidad, precioTotal, precioCostoTotal, refArticulo,"
                          " bVisible FROM OrdenesDeTrabajoMontos WHERE idOTMonto > 4"),
                 QStringList{"1|FIL-100|Filtro de aceite|3|29.25|16.5|1|1"});
        QCOMPARE(stocks(), QStringLiteral("1=7 2=10 3=10 5=4"));
    }

    // Tab walks the five boxes and the two buttons; Enter in the quantity, an
    // article taken and the recalculation button move the focus on.
    void focusFollowsTheTabOrderAndTheSteps()
    {
        driver::whenShown<TfrmOTMontos_AM>([](TfrmOTMontos_AM& w) {
            // Returns an empty name when no widget has focus, so the comparison fails with a
            // readable value instead of crashing.
            const auto focus = [] {
                QWidget* focused = QApplication::focusWidget();
                return focused ? focused->objectName() : QString();
            };
            // QTRY_COMPARE waits for focus to reach the first box, since it may arrive through the
            // event loop after the window is shown.
            QTRY_COMPARE(focus(), QStringLiteral("dbCodigo"));
            QStringList walk{focus()};
            // Seven Tabs from dbCodigo pass the five boxes and both buttons and wrap back to
            // dbCodigo. edPTP, edCT and the speed buttons are not in that chain.
            for (int i = 0; i < 7; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                walk << focus();
            }
            QCOMPARE(walk, QStringList({"dbCodigo", "dbDescripcion", "dbCantidad", "dbPrecioPublico", "DBEdit5",
                                        "btnOK", "btnCancelar", "dbCodigo"}));
            // PAS-3 matches only PAS-300, so the article is taken at once and the focus jumps to
            // the quantity.
            searchCode(w, "PAS-3");
            QCOMPARE(focus(), QStringLiteral("dbCantidad"));
            driver::pressEnter(box(w, "dbCantidad"));
            QCOMPARE(focus(), QStringLiteral("dbPrecioPublico"));
            QTest::mouseClick(driver::child<QWidget>(w, "SpeedButton1"), Qt::LeftButton);
            QCOMPARE(focus(), QStringLiteral("dbCodigo"));
            driver::click(w, "btnCancelar");
        });
        // The return value is not checked, because the window is closed with Cancel.
        TfrmOTMontos_AM::Editar(nullptr, 1, -1);
    }

    void newLineTypedByHandTouchesNoStock()
    {
        driver::whenShown<TfrmOTMontos_AM>([](TfrmOTMontos_AM& w) {
            // The quantity is left at its default of 1. The stored totals are therefore 1*5000 =
            // 5000 and 1*1200.5 = 1200.5, and refArticulo stays NULL.
            driver::type(box(w, "dbCodigo"), "ALIN");
            driver::type(box(w, "dbDescripcion"), "Alineación y balanceo");
            driver::type(box(w, "dbPrecioPublico"), "5000");
            // A comma is the decimal separator here: "1200,50" is read as 1200.5.
            driver::type(box(w, "DBEdit5"), "1200,50");
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, -1));
        QCOMPARE(fx->rows("SELECT refOT, codigo, descripcion, cantidad, precioTotal, precioCostoTotal,"
                          " ifnull(refArticulo, 'NULL') FROM OrdenesDeTrabajoMontos WHERE idOTMonto > 4"),
                 QStringList{"1|ALIN|Alineación y balanceo|1|5000|1200.5|NULL"});
        QCOMPARE(stocks(), kStockInicial);
    }

    // What the stock does for a stored line. The article a line drew when it was
    // loaded gets its quantity back and the article it draws now gives its
    // whole quantity: moving a line of 3 from article 1 to article 2 gives 1 its
    // 3 back, and choosing article 1 again changes nothing.
    void changedLineMovesTheStockItDraws_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("codigo");   // typed and searched with Enter; "" none
        QTest::addColumn<QString>("cantidad"); // typed; "" unchanged
        // Expected stocks() string after OK.
        QTest::addColumn<QString>("stock");
        // Expected line(id) after OK. Example "3 to 5": article 1 gets its 3 back and gives 5, so
        // 10+3-5 = 8. The totals become 5*9.75 = 48.75 and 5*5.5 = 27.5.
        QTest::addColumn<QString>("row");
        QTest::newRow("3 to 5: falls by 2") << 1 << "" << "5" << "1=8 2=10 3=10 5=4" << "FIL-100|5|1|48.75|27.5";
        QTest::newRow("3 to 1: rises by 2") << 1 << "" << "1" << "1=12 2=10 3=10 5=4" << "FIL-100|1|1|9.75|5.5";
        QTest::newRow("unchanged: no stock, totals recomputed")
            << 1 << "" << "" << kStockInicial << "FIL-100|3|1|29.25|16.5";
        QTest::newRow("to 0: all of it back") << 1 << "" << "0" << "1=13 2=10 3=10 5=4" << "FIL-100|0|1|0|0";
        // Article 1 gets 3 back (13) and article 2 gives 3 (7). The totals take article 2's
        // prices: 3*35 = 105 and 3*20 = 60.
        QTest::newRow("other article, same 3") << 1 << "PAS-2" << "" << "1=13 2=7 3=10 5=4" << "PAS-200|3|2|105|60";
        QTest::newRow("other article, 3 to 4") << 1 << "PAS-2" << "4" << "1=13 2=6 3=10 5=4" << "PAS-200|4|2|140|80";
        QTest::newRow("same article again") << 1 << "FIL-1" << "" << kStockInicial << "FIL-100|3|1|29.25|16.5";
        QTest::newRow("same article again, 3 to 5") << 1 << "FIL-1" << "5" << "1=8 2=10 3=10 5=4"
                                                    << "FIL-100|5|1|48.75|27.5";
        // The free line keeps its quantity of 1, takes article 3's prices (30 and 18) and gives 1
        // unit, so its stock falls from 10 to 9.
        QTest::newRow("free line takes an article") << 2 << "PAS-3" << "" << "1=10 2=10 3=9 5=4" << "PAS-300|1|3|30|18";
        QTest::newRow("free line, 1 to 3") << 2 << "" << "3" << kStockInicial << "MO|3|NULL|300|0";
        // Article 5 is hidden but still stored, so it gets back 2 and gives 5: 4+2-5 = 1.
        QTest::newRow("deleted article still moves") << 3 << "" << "5" << "1=10 2=10 3=10 5=1" << "FIL-900|5|5|60|35";
        // Article 5 gets its 2 back (4+2 = 6) and article 1 gives 2 (10-2 = 8). The totals become
        // 2*9.75 and 2*5.5.
        QTest::newRow("deleted article gets its 2 back") << 3 << "FIL-1" << "" << "1=8 2=10 3=10 5=6"
                                                         << "FIL-100|2|1|19.5|11";
        // Article 99 has no row, so no stock changes. The totals are still recomputed as 5*1 and
        // 5*1.
        QTest::newRow("article not stored: nothing") << 4 << "" << "5" << kStockInicial << "X|5|99|5|5";
    }
    void changedLineMovesTheStockItDraws()
    {
        QFETCH(int, id);
        QFETCH(QString, codigo);
        QFETCH(QString, cantidad);
        QFETCH(QString, stock);
        QFETCH(QString, row);
        // Captured by value, because the callback runs later, inside Editar.
        driver::whenShown<TfrmOTMontos_AM>([=](TfrmOTMontos_AM& w) {
            if (!codigo.isEmpty())
                searchCode(w, codigo);
            if (!cantidad.isEmpty())
                driver::type(box(w, "dbCantidad"), cantidad);
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, id));
        QCOMPARE(stocks(), stock);
        QCOMPARE(line(id), row);
        // Also checks that moving stock for an article with no row (99) neither creates nor
        // removes any article.
        QCOMPARE(fx->count("Articulos"), 4);
    }

    void lineLeftWithoutArticleGivesItsStockBack()
    {
        driver::whenShown<TfrmOTMontos_AM>([](TfrmOTMontos_AM& w) {
            // Registered first, because the Enter below opens the list when nothing matches. The
            // empty list has no row 0 to click, and OK then returns no article.
            inPicker("rbcodigo", "zzz", 0); // nothing matches; OK on the empty list
            searchCode(w, "zzz");
            // With no article chosen, the code box is emptied and the public price drops to 0,00.
            QVERIFY(box(w, "dbCodigo")->text().isEmpty());
            QCOMPARE(box(w, "dbPrecioPublico")->text(), QStringLiteral("0,00"));
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, 1));
        // The stored line keeps quantity 3 with an empty code, refArticulo 0 rather than NULL, and
        // zero totals. Article 1 gets its 3 back: 10+3 = 13.
        QCOMPARE(line(1), QStringLiteral("|3|0|0|0"));
        QCOMPARE(stocks(), QStringLiteral("1=13 2=10 3=10 5=4"));
    }

    void enterOpensThePickerOnSeveralOrNoMatches_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("option");
        // The chosen idArticulo in the list. -1 makes inPicker press Cancel.
        QTest::addColumn<int>("chosen"); // -1: the picker is cancelled
        QTest::addColumn<QString>("codigo");
        QTest::newRow("code, several") << "dbCodigo" << "PAS" << "rbcodigo" << 3 << "PAS-300";
        QTest::newRow("description, several") << "dbDescripcion" << "pastilla" << "rbDescripcion" << 2 << "PAS-200";
        // After Cancel, the typed code stays in the box and is what the new line stores.
        QTest::newRow("code, none, cancelled") << "dbCodigo" << "zzz" << "rbcodigo" << -1 << "zzz";
        // An empty code lists every visible article, so the list opens even though article 1 is
        // picked from all of them.
        QTest::newRow("empty code: every visible article") << "dbCodigo" << "" << "rbcodigo" << 1 << "FIL-100";
    }
    void enterOpensThePickerOnSeveralOrNoMatches()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, option);
        QFETCH(int, chosen);
        QFETCH(QString, codigo);
        driver::whenShown<TfrmOTMontos_AM>([=](TfrmOTMontos_AM& w) {
            // Registered before Enter, since Enter is what opens the list. The list's filter
            // option and text must mirror the box the Enter came from.
            inPicker(option, text, chosen);
            auto* edit = driver::child<QLineEdit>(w, control);
            driver::type(edit, text);
            driver::pressEnter(edit);
            QVERIFY(w.isVisible()); // Enter does not press OK
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, -1));
        // Reads the code of the new line, the only one with an id above the seeded four.
        QCOMPARE(fx->scalar("SELECT codigo FROM OrdenesDeTrabajoMontos WHERE idOTMonto > 4"), codigo);
    }

    void enterTakesTheOnlyMatchAtOnce_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hide"); // articles hidden first
        QTest::addColumn<QString>("codigo");
        // The search is case-insensitive and matches inside the description: "ACEITE" finds only
        // "Filtro de aceite".
        QTest::newRow("description fragment") << "dbDescripcion" << "ACEITE" << "" << "FIL-100";
        // Hiding 1 and 3 leaves article 2 as the only visible one, since 5 is already hidden. An
        // empty code then matches exactly one article, which is taken without the list.
        QTest::newRow("empty code, one visible article") << "dbCodigo" << "" << "1, 3" << "PAS-200";
    }
    void enterTakesTheOnlyMatchAtOnce()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, hide);
        QFETCH(QString, codigo);
        if (!hide.isEmpty())
            fx->exec(QStringLiteral("UPDATE Articulos SET bVisible = 0 WHERE idArticulo IN (%1)").arg(hide));
        driver::whenShown<TfrmOTMontos_AM>([=](TfrmOTMontos_AM& w) {
            auto* edit = driver::child<QLineEdit>(w, control);
            driver::type(edit, text);
            driver::pressEnter(edit);
            QCOMPARE(box(w, "dbCodigo")->text(), codigo);
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, -1));
        QCOMPARE(fx->scalar("SELECT codigo FROM OrdenesDeTrabajoMontos WHERE idOTMonto > 4"), codigo);
    }

    // The lookup behind Enter while another workstation holds the whole
    // database: the clerk reads that the article was not looked up, the line
    // keeps what it held, and Enter once the database is free takes the article.
    void lookupMeetingAnotherWorkstationsLock_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("code") << "dbCodigo" << "PAS-3";
        QTest::newRow("description") << "dbDescripcion" << "trasera";
    }
    void lookupMeetingAnotherWorkstationsLock()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        driver::whenShown<TfrmOTMontos_AM>([=, this](TfrmOTMontos_AM& w) {
            const QStringList names{"dbCodigo", "dbDescripcion", "dbCantidad", "dbPrecioPublico", "DBEdit5"};
            // Texts of every box except the typed one. Comparing them before and after shows the
            // failed lookup changed nothing else on the line.
            const auto shown = [&] {
                QStringList texts;
                for (const QString& name : names)
                    if (name != control)
                        texts << driver::child<QLineEdit>(w, name)->text();
                return texts;
            };
            const QStringList before = shown();
            auto* edit = driver::child<QLineEdit>(w, control);
            driver::type(edit, text);
            {
                // Shortens the wait on the program's connection to 50 while the block lasts, so
                // the lookup gives up instead of waiting for the lock to clear.
                const BusyTimeoutScope shortWait(DM_General->cnxBase, 50);
                // A second connection to the same file takes an exclusive lock. It is destroyed
                // when the block ends, which frees the database for the second Enter.
                SqlConnection other;
                other.open(DM_General->cnxBase.path());
                other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
                driver::pressEnter(edit);
            }
            QCOMPARE(prompts->errors(), QStringList{"Otra estación de trabajo está usando la base de datos: el "
                                                    "artículo no se buscó. Intente de nuevo en unos segundos."});
            QCOMPARE(shown(), before);
            QCOMPARE(edit->text(), text); // still there to look up again
            driver::pressEnter(edit);
            // Still one error, so the retry ran without raising another message.
            QCOMPARE(prompts->errors().size(), 1);
            QCOMPARE(box(w, "dbCodigo")->text(), QStringLiteral("PAS-300"));
            QCOMPARE(box(w, "dbDescripcion")->text(), QStringLiteral("Pastilla trasera"));
            driver::click(w, "btnCancelar");
        });
        QVERIFY(!TfrmOTMontos_AM::Editar(nullptr, 1, 1));
        QCOMPARE(line(1), QStringLiteral("FIL-100|3|1|0|0"));
    }

    void listadoChoosesAnArticleAndCancelStoresNothing()
    {
        driver::whenShown<TfrmOTMontos_AM>([](TfrmOTMontos_AM& w) {
            // No filter is preset and the filter box is empty, since SpeedButton2 opens the list
            // without a search text.
            inPicker("rbSinFiltro", "", 2);
            driver::click(w, "SpeedButton2");
            QCOMPARE(box(w, "dbCodigo")->text(), QStringLiteral("PAS-200"));
            driver::type(box(w, "dbCantidad"), "5");
            driver::click(w, "btnCancelar");
        });
        // The article swap and the quantity of 5 were only on screen. Cancel leaves both the stock
        // and the stored line untouched.
        QVERIFY(!TfrmOTMontos_AM::Editar(nullptr, 1, 1));
        QCOMPARE(stocks(), kStockInicial);
        QCOMPARE(line(1), QStringLiteral("FIL-100|3|1|0|0"));
    }

    void typedTotalsAreReplacedAndNeverStored()
    {
        driver::whenShown<TfrmOTMontos_AM>([](TfrmOTMontos_AM& w) {
            QCOMPARE(box(w, "edPTP")->text(), QStringLiteral("100,00"));
            driver::type(box(w, "edPTP"), "999");
            // Recalculating overwrites the typed 999 with quantity times unit price.
            driver::click(w, "SpeedButton1");
            QCOMPARE(box(w, "edPTP")->text(), QStringLiteral("100,00"));
            driver::type(box(w, "dbCantidad"), "4");
            driver::type(box(w, "DBEdit5"), "2,5");
            driver::click(w, "SpeedButton1");
            // Example: 4*100 = 400 and 4*2.5 = 10.
            QCOMPARE(box(w, "edPTP")->text(), QStringLiteral("400,00"));
            QCOMPARE(box(w, "edCT")->text(), QStringLiteral("10,00"));
            // The 777 typed into edCT is not stored. OK stores the recomputed 10.
            driver::type(box(w, "edCT"), "777");
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, 2));
        QCOMPARE(line(2), QStringLiteral("MO|4|NULL|400|10"));
    }

    void aQuantityThatIsNoNumberIsRefused()
    {
        driver::whenShown<TfrmOTMontos_AM>([this](TfrmOTMontos_AM& w) {
            driver::type(box(w, "dbCantidad"), "dos");
            driver::click(w, "btnOK");
            // OK shows one error for the non-numeric quantity and keeps the window open, so the
            // quantity can be corrected.
            QCOMPARE(prompts->errors().size(), 1);
            QVERIFY(w.isVisible());
            driver::type(box(w, "dbCantidad"), "2");
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, 1));
        // Only the second OK stores: article 1 gets 3 back and gives 2, so 10+3-2 = 11.
        QCOMPARE(stocks(), QStringLiteral("1=11 2=10 3=10 5=4"));
    }

    // Quantity and unit prices typed with the keys, as the program writes
    // numbers, on the line typed by hand; a text that is no number is refused
    // by OK, naming its box, and the line stays as it was.
    void lineStoresTypedNumbersAsTheProgramWritesThem_data()
    {
        // Each entry gives the box, the label its error names and the column it stores into. Money
        // marks the two unit prices.
        typedNumberRows({{"dbCantidad", "Cantidad", "cantidad"},
                         {"dbPrecioPublico", "Precio Público Unitario", "precioPublico", NumberBox::Money},
                         {"DBEdit5", "Costo Unitario", "precioCosto", NumberBox::Money}});
    }
    void lineStoresTypedNumbersAsTheProgramWritesThem()
    {
        QFETCH(QString, control);
        QFETCH(QString, label);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Read at two decimals so stored values compare as text. The column name is inserted into
        // the SQL.
        const QString read =
            QStringLiteral("SELECT printf('%.2f', %1) FROM OrdenesDeTrabajoMontos WHERE idOTMonto = 2").arg(column);
        // Read before the editor opens, to show a refused number leaves the column as it was.
        const QString old = fx->scalar(read);
        driver::whenShown<TfrmOTMontos_AM>(
            [&](TfrmOTMontos_AM& w) { typeNumberAndPressOK(w, control, label, typed, stored.isEmpty(), *prompts); });
        // An empty expected value means OK is refused, the window is left with Cancel and Editar
        // returns false.
        QCOMPARE(TfrmOTMontos_AM::Editar(nullptr, 1, 2), !stored.isEmpty());
        QCOMPARE(fx->scalar(read), stored.isEmpty() ? old : stored);
    }

    // What the total boxes show is the product, in the program's money form,
    // and reads back as it.
    void totalsShowMoneyAsTheGridsDo()
    {
        driver::whenShown<TfrmOTMontos_AM>([](TfrmOTMontos_AM& w) {
            // A dot groups thousands and a comma marks decimals: "1.500" is 1500 and "32.000,75"
            // is 32000.75.
            driver::type(box(w, "dbCantidad"), "1.500");
            driver::type(box(w, "dbPrecioPublico"), "32.000,75");
            driver::type(box(w, "DBEdit5"), "0,5");
            driver::click(w, "SpeedButton1");
            // Example: 1500*32000.75 = 48001125, shown with dot grouping and two decimals. The
            // cost total is 1500*0.5 = 750.
            QCOMPARE(box(w, "edPTP")->text(), QStringLiteral("48.001.125,00"));
            QCOMPARE(box(w, "edCT")->text(), QStringLiteral("750,00"));
            // Reading the formatted text back must give the same number, so the grouping dots are
            // not taken as decimals.
            QCOMPARE(qobject_cast<CurrencyEdit*>(box(w, "edPTP"))->value(), 48001125.0);
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, 2));
        // '%g' in line() prints 48001125 as 4.80011e+07.
        QCOMPARE(line(2), QStringLiteral("MO|1500|NULL|4.80011e+07|750"));
    }

    // A line that cannot be stored leaves the stock as it was, however often
    // OK is pressed; once the fault is gone, one OK moves the stock once.
    void failingLineSaveMovesNoStockAndARetryMovesItOnce_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("stock");
        // After the retry, 3 of article 1 are taken: 10-3 = 7.
        QTest::newRow("new line") << -1 << "INSERT" << "FIL-1" << "3" << "1=7 2=10 3=10 5=4";
        QTest::newRow("quantity changed") << 1 << "UPDATE" << "" << "5" << "1=8 2=10 3=10 5=4";
        // After the retry, article 1 gets 3 back (13) and article 2 gives 4 (6).
        QTest::newRow("article swapped") << 1 << "UPDATE" << "PAS-2" << "4" << "1=13 2=6 3=10 5=4";
    }
    void failingLineSaveMovesNoStockAndARetryMovesItOnce()
    {
        QFETCH(int, id);
        QFETCH(QString, event);
        QFETCH(QString, codigo);
        QFETCH(QString, cantidad);
        QFETCH(QString, stock);
        // The trigger aborts every INSERT or UPDATE of the given kind on the lines table, so the
        // save fails before anything is written.
        fx->exec(QStringLiteral("CREATE TRIGGER falla BEFORE %1 ON OrdenesDeTrabajoMontos"
                                " BEGIN SELECT RAISE(ABORT, 'falla'); END")
                     .arg(event));
        // A snapshot of every line before OK. Each failed attempt must leave the table exactly
        // like this.
        const QStringList lines = fx->rows("SELECT * FROM OrdenesDeTrabajoMontos ORDER BY idOTMonto");
        driver::whenShown<TfrmOTMontos_AM>([&](TfrmOTMontos_AM& w) {
            if (!codigo.isEmpty())
                searchCode(w, codigo);
            driver::type(box(w, "dbCantidad"), cantidad);
            // Two failing attempts show that a repeated OK neither moves stock nor leaves a
            // partial line behind.
            for (int attempt = 1; attempt <= 2; ++attempt) {
                driver::click(w, "btnOK");
                QCOMPARE(prompts->errors().size(), attempt);
                QVERIFY(prompts->errors().last().startsWith(QStringLiteral("Error Grabar Datos - ")));
                QVERIFY(w.isVisible());
                QCOMPARE(stocks(), kStockInicial);
                QCOMPARE(fx->rows("SELECT * FROM OrdenesDeTrabajoMontos ORDER BY idOTMonto"), lines);
            }
            // The trigger is dropped while the window is still open, so the next OK goes through
            // without reopening the editor.
            fx->exec("DROP TRIGGER falla");
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, id));
        QCOMPARE(stocks(), stock);
        QCOMPARE(fx->count("OrdenesDeTrabajoMontos"), id < 0 ? 5 : 4);
    }

    // Another program stores line 1 (3 of article 1), moving its stock, while
    // the editor is open on it: OK moves the stock from the line as stored at
    // that moment, so the stock ends as the stored line draws it.
    void lineStoredElsewhereWhileOpenCountsOnce_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("codigo");   // typed and searched with Enter; "" none
        QTest::addColumn<QString>("cantidad"); // typed; "" unchanged
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("row");
        const QString to5 = QStringLiteral("UPDATE OrdenesDeTrabajoMontos SET cantidad = 5 WHERE idOTMonto = 1;"
                                           "UPDATE Articulos SET stockActual = 8 WHERE idArticulo = 1;");
        const QString swapped = QStringLiteral("UPDATE OrdenesDeTrabajoMontos SET refArticulo = 2 WHERE idOTMonto = 1;"
                                               "UPDATE Articulos SET stockActual = 13 WHERE idArticulo = 1;"
                                               "UPDATE Articulos SET stockActual = 7 WHERE idArticulo = 2;");
        QTest::newRow("3 to 5 there and here") << to5 << "" << "5" << "1=8 2=10 3=10 5=4" << "FIL-100|5|1|48.75|27.5";
        // At OK, the stored line draws 5, so article 1 gets 5 back and gives 4: 8+5-4 = 9. The
        // totals become 4*9.75 = 39 and 4*5.5 = 22.
        QTest::newRow("3 to 5 there, 3 to 4 here") << to5 << "" << "4" << "1=9 2=10 3=10 5=4" << "FIL-100|4|1|39|22";
        // The quantity stays the 3 the editor loaded. Article 1 gets back the stored 5 (8+5 = 13)
        // and article 2 gives 3 (10-3 = 7).
        QTest::newRow("3 to 5 there, article swapped here")
            << to5 << "PAS-2" << "" << "1=13 2=7 3=10 5=4" << "PAS-200|3|2|105|60";
        // The editor still holds article 1, which is written back. Article 2 gets the stored 3
        // back (7+3 = 10) and article 1 gives 5 (13-5 = 8).
        QTest::newRow("article swapped there, 3 to 5 here")
            << swapped << "" << "5" << "1=8 2=10 3=10 5=4" << "FIL-100|5|1|48.75|27.5";
    }
    void lineStoredElsewhereWhileOpenCountsOnce()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, codigo);
        QFETCH(QString, cantidad);
        QFETCH(QString, stock);
        QFETCH(QString, row);
        driver::whenShown<TfrmOTMontos_AM>([=, this](TfrmOTMontos_AM& w) {
            fx->execElsewhere(elsewhere);
            if (!codigo.isEmpty())
                searchCode(w, codigo);
            if (!cantidad.isEmpty())
                driver::type(box(w, "dbCantidad"), cantidad);
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmOTMontos_AM::Editar(nullptr, 1, 1));
        QCOMPARE(stocks(), stock);
        QCOMPARE(line(1), row);
    }

    // Line 1 (3 of article 1) is deleted with the order editor's "Borrar" at
    // another workstation, before the editor opens on it or while it is open:
    // OK refuses with the reason, the window stays open, the line stays
    // deleted as it was, and no stock moves.
    void lineDeletedElsewhereIsNeitherStoredNorCharged_data()
    {
        QTest::addColumn<bool>("whileOpen");
        QTest::addColumn<QString>("codigo");   // typed and searched with Enter; "" none
        QTest::addColumn<QString>("cantidad"); // typed; "" unchanged
        QTest::newRow("while open, unchanged here") << true << "" << "";
        QTest::newRow("while open, 3 to 5 here") << true << "" << "5";
        QTest::newRow("while open, article swapped here") << true << "PAS-2" << "";
        QTest::newRow("before it opened, 3 to 5 here") << false << "" << "5";
    }
    void lineDeletedElsewhereIsNeitherStoredNorCharged()
    {
        QFETCH(bool, whileOpen);
        QFETCH(QString, codigo);
        QFETCH(QString, cantidad);
        // The same change the order editor's "Borrar" makes: the line is hidden, not removed.
        const QString borrar = QStringLiteral("UPDATE OrdenesDeTrabajoMontos SET bVisible = 0 WHERE IdOTMonto = 1");
        const auto allLines = [this] { return fx->rows("SELECT * FROM OrdenesDeTrabajoMontos ORDER BY idOTMonto"); };
        // Filled after the deletion, so the final check sees the table exactly as the other
        // workstation left it.
        QStringList lines; // as they are once the line is deleted
        if (!whileOpen) {
            fx->execElsewhere(borrar);
            lines = allLines();
        }
        driver::whenShown<TfrmOTMontos_AM>([&](TfrmOTMontos_AM& w) {
            if (whileOpen) {
                fx->execElsewhere(borrar);
                lines = allLines();
            }
            if (!codigo.isEmpty())
                searchCode(w, codigo);
            if (!cantidad.isEmpty())
                driver::type(box(w, "dbCantidad"), cantidad);
            driver::click(w, "btnOK");
            // The refusal shows exactly one message and names the reason, whether the editor
            // changed quantity, article or nothing.
            QCOMPARE(prompts->errors(),
                     QStringList{"Error Grabar Datos - El registro fue borrado en otra estación de trabajo; no se "
                                 "guardó ningún cambio."});
            QVERIFY(w.isVisible());
            driver::click(w, "btnCancelar");
        });
        QVERIFY(!TfrmOTMontos_AM::Editar(nullptr, 1, 1));
        QCOMPARE(stocks(), kStockInicial);
        QCOMPARE(allLines(), lines);
        QCOMPARE(fx->scalar("SELECT bVisible FROM OrdenesDeTrabajoMontos WHERE idOTMonto = 1"), QStringLiteral("0"));
    }
};

// Creates the application object and runs every slot in declaration order, each framed by init and
// cleanup.
QTEST_MAIN(TestOTMontos)
#include "test_otmontos.moc"
