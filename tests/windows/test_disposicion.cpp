// Windows at 144 dots per inch on a screen 768 pixels high, as a user sees them:
// this program runs on an X display of its own under a real window manager
// (tests/support/with-window-manager.sh), with the screen's fonts at 144 dpi.
#include "dbgrid.h"
#include "dmfixture.h"
#include "frm_clienteae.h"
#include "frm_configuracion.h"
#include "frm_ordentrabajoae.h"
#include "scriptedprompts.h"
#include "scrollpanel.h"
#include "windowdriver.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QWindow>
#include <QtTest>

namespace {

// The darkest grey across the middle of one edge of a picture, over the two
// pixels nearest the edge (a border line may fall between two screen pixels).
int edgeDarkness(const QImage& image, Qt::Edge edge)
{
    const int w = image.width(), h = image.height();
    int darkest = 255;
    for (int i = 0; i < 2; ++i) {
        QPoint p;
        switch (edge) {
        case Qt::TopEdge:
            p = QPoint(w / 2, i);
            break;
        case Qt::BottomEdge:
            p = QPoint(w / 2, h - 1 - i);
            break;
        case Qt::LeftEdge:
            p = QPoint(i, h / 2);
            break;
        case Qt::RightEdge:
            p = QPoint(w - 1 - i, h / 2);
            break;
        }
        darkest = qMin(darkest, qGray(image.pixel(p)));
    }
    return darkest;
}

} // namespace

class TestDisposicion : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    ScriptedPrompts* prompts = nullptr;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5); // 144 / 96
    }
    void init()
    {
        fx = std::make_unique<DmFixture>();
        prompts = &ScriptedPrompts::install();
        fx->exec("INSERT INTO Clientes (idCliente, nombre, notas, bvisible) VALUES (7, 'Ana Gómez', 'nota', 1);"
                 "INSERT INTO Contactos VALUES (1, 7, 1, '351-1', NULL, 1), (2, 7, 2, 'ana@correo.ar', NULL, 1);"
                 "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
                 " (20, 1, 'AB123CD', 2019, 7, 1), (21, 14, 'XY987ZW', 2015, 7, 1)");
    }
    void cleanup()
    {
        QVERIFY(prompts->errors().isEmpty());
        fx.reset();
    }

    // The customer editor keeps its grids five rows high and its notes four lines
    // high; what the screen cannot hold scrolls, and Tab brings each control into view.
    void customerEditorScrollsRatherThanSqueezing()
    {
        driver::whenShown<TfrmClientesAE>([](TfrmClientesAE& w) {
            QTRY_VERIFY(w.windowHandle() && w.windowHandle()->isExposed() && w.frameGeometry() != w.geometry());
            const QRect area = w.screen()->availableGeometry();
            QVERIFY2(area.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1x%2 framed in %3x%4")
                                                                      .arg(w.frameGeometry().width())
                                                                      .arg(w.frameGeometry().height())
                                                                      .arg(area.width())
                                                                      .arg(area.height())));
            for (const char* name : {"RxDBGrid2", "RxDBGrid1"}) {
                auto* grid = driver::child<DBGrid>(w, name);
                const int row = grid->verticalHeader()->defaultSectionSize();
                QVERIFY2(grid->viewport()->height() >= 5 * row,
                         qPrintable(QStringLiteral("%1: %2 px for rows of %3").arg(name).arg(grid->viewport()->height()).arg(row)));
            }
            auto* notas = driver::child<QPlainTextEdit>(w, "DBMemo1");
            const int line = notas->fontMetrics().lineSpacing();
            QVERIFY2(notas->viewport()->height() >= 4 * line,
                     qPrintable(QStringLiteral("%1 px for lines of %2").arg(notas->viewport()->height()).arg(line)));

            auto* panel = driver::child<ScrollPanel>(w, "scrDatos");
            QVERIFY(panel->verticalScrollBar()->maximum() > 0); // the screen is too small: it scrolls
            auto* vehiculos = driver::child<DBGrid>(w, "RxDBGrid1");
            w.activateWindow();
            notas->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), notas);
            QTest::keyClick(notas, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), vehiculos);
            const QRect shown(vehiculos->mapTo(panel->viewport(), QPoint()), vehiculos->size());
            QVERIFY(panel->viewport()->rect().contains(shown));
            driver::click(w, "btnCancelar");
        });
        QVERIFY(!TfrmClientesAE::Modificar(nullptr, 7));
    }

    // Read back from the screen: the four edges of a framed control's border
    // are drawn alike, whatever the control draws inside it.
    void framesAreDrawnWhole_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::newRow("customer notes") << "TfrmClientesAE" << "DBMemo1";
        QTest::newRow("empty background picture") << "TfrmConfiguracion" << "ImagenFondo";
        QTest::newRow("amount lines") << "TfrmOrdenDeTrabajoAE" << "grdMontos";
        QTest::newRow("work notes, own style sheet") << "TfrmOrdenDeTrabajoAE" << "dbNotasTrabajo";
    }
    void framesAreDrawnWhole()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        const auto check = [&](QWidget& w) {
            QTRY_VERIFY(w.windowHandle() && w.windowHandle()->isExposed());
            auto* framed = driver::child<QWidget>(w, qPrintable(control));
            showPageOf(framed);
            QTest::qWait(200); // painted
            const QPoint corner = framed->mapToGlobal(QPoint());
            const QImage shot =
                w.screen()->grabWindow(0, corner.x(), corner.y(), framed->width(), framed->height()).toImage();
            const int top = edgeDarkness(shot, Qt::TopEdge), bottom = edgeDarkness(shot, Qt::BottomEdge);
            const int left = edgeDarkness(shot, Qt::LeftEdge), right = edgeDarkness(shot, Qt::RightEdge);
            const QString edges =
                QStringLiteral("top %1 bottom %2 left %3 right %4").arg(top).arg(bottom).arg(left).arg(right);
            QVERIFY2(bottom < 230, qPrintable(edges));
            QVERIFY2(qAbs(top - bottom) <= 16 && qAbs(left - bottom) <= 16 && qAbs(right - bottom) <= 16,
                     qPrintable(edges));
            driver::click(w, "btnCancelar");
        };
        if (window == QLatin1String("TfrmClientesAE")) {
            driver::whenShown<TfrmClientesAE>(check);
            TfrmClientesAE::Modificar(nullptr, 7);
        } else if (window == QLatin1String("TfrmConfiguracion")) {
            driver::whenShown<TfrmConfiguracion>(check);
            TfrmConfiguracion::Editar(nullptr);
        } else {
            seedOrder();
            driver::whenShown<TfrmOrdenDeTrabajoAE>(check);
            TfrmOrdenDeTrabajoAE::Editar(nullptr, 30);
        }
    }

    // The work-order editor fits the screen and keeps room for five amount
    // lines, however long their descriptions.
    void workOrderEditorShowsFiveAmountLines()
    {
        seedOrder();
        driver::whenShown<TfrmOrdenDeTrabajoAE>([](TfrmOrdenDeTrabajoAE& w) {
            QTRY_VERIFY(w.windowHandle() && w.windowHandle()->isExposed() && w.frameGeometry() != w.geometry());
            QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
            auto* grid = driver::child<DBGrid>(w, "grdMontos");
            showPageOf(grid);
            const int row = grid->verticalHeader()->defaultSectionSize();
            QVERIFY2(grid->viewport()->height() >= 5 * row,
                     qPrintable(QStringLiteral("%1 px for rows of %2").arg(grid->viewport()->height()).arg(row)));
            driver::click(w, "btnCancelar");
        });
        QVERIFY(!TfrmOrdenDeTrabajoAE::Editar(nullptr, 30));
    }

private:
    // The page of a tab widget that holds the control, brought to the front.
    static void showPageOf(QWidget* control)
    {
        for (QWidget* page = control; page && !page->isWindow(); page = page->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget()
                                                                            : nullptr))
                tabs->setCurrentWidget(page);
    }
    // An order of the customer with amount lines whose descriptions wrap.
    void seedOrder()
    {
        fx->exec("INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha,"
                 " bVisible) VALUES (30, 900, 20, 7, '2024-03-04', 1);"
                 "INSERT INTO OrdenesDeTrabajoMontos (refOT, codigo, descripcion, cantidad, precioPublico,"
                 " precioCosto, precioTotal, precioCostoTotal, bVisible) VALUES"
                 " (30, 'K-1', 'Juego completo de pastillas de freno delanteras cerámicas', 1, 1, 1, 1, 1, 1),"
                 " (30, 'K-2', 'Juego completo de pastillas de freno traseras cerámicas', 1, 1, 1, 1, 1, 1),"
                 " (30, 'MO', 'Mano de obra', 1, 1, 1, 1, 1, 1)");
    }
};

int main(int argc, char** argv)
{
    // The fonts of a 144 dpi screen: every window is laid out half as large again.
    qputenv("QT_FONT_DPI", "144");
    QApplication app(argc, argv);
    TestDisposicion test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_disposicion.moc"
