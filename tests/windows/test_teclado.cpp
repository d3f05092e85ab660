// Every window from the keyboard alone: Tab walks from the first control to OK
// and Cancelar through memos and grids (typing into no control but the memos),
// Enter on the focused OK does what OK does, Escape cancels with nothing stored,
// and Enter on a search result chooses that row.
#include "dmfixture.h"
#include "frm_articuloae.h"
#include "frm_buscarCliente.h"
#include "frm_buscarvehiculo.h"
#include "frm_clienteae.h"
#include "frm_condicionfiscalabm.h"
#include "frm_configuracion.h"
#include "frm_contactoam.h"
#include "frm_listadoMarcasModelos.h"
#include "frm_listadoarticulos.h"
#include "frm_listasdePrecios.h"
#include "frm_marcamodelovehiculo.h"
#include "frm_marcavehiculoae.h"
#include "frm_ordentrabajoae.h"
#include "frm_ordentrabajobuscar.h"
#include "frm_otmontos_am.h"
#include "frm_seleccionlistadoarticulos.h"
#include "frm_textonovedades.h"
#include "frm_tiposcontactoabm.h"
#include "frm_vehiculosae.h"
#include "frm_vehiculoscliente.h"
#include "radiogroup.h"
#include "samplearticles.h"
#include "scriptedprompts.h"
#include "settingskeys.h"
#include "windowdriver.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>
#include <functional>

namespace {

// Customer 7 with a contact and two vehicles, customer 8 with none; order 30 of
// customer 7 without exit date; the sample articles.
void seed(DmFixture& fx)
{
    fx.exec("INSERT INTO Clientes (idCliente, nombre, cuit, documento, bvisible) VALUES"
            " (7, 'Ana Gómez', '27-1', '111', 1), (8, 'Beto Ruiz', '20-2', '222', 1);"
            "INSERT INTO Contactos VALUES (1, 7, 1, '351-1', NULL, 1);"
            "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
            " (20, 1, 'AB123CD', 2019, 7, 1), (21, 14, 'XY987ZW', 2015, 7, 1);"
            "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha, bVisible)"
            " VALUES (30, 501, 20, 7, '2024-03-04', 1);"
            + sampleArticlesSql());
}

// One window as the keyboard drives it.
struct Ventana {
    // Dialogs that only edit give 1 or 0 from their entry point. Searches give the chosen row's
    // key, and -1 when cancelled. For example, customer search gives 7 after OK, the row its
    // cursor starts on.
    std::function<int()> open;                  // its entry point: 1/0 for OK/Cancel, or the key chosen
    // This runs inside the shown-window callback, before the Tab walk. An empty function is
    // skipped by the `if (v.prepare)` checks.
    std::function<void(QWidget&)> prepare = {}; // typing before the walk (it types only into memos)
    // The returned text is compared after the window closes. Without a probe, only the entry
    // point's return value is checked.
    std::function<QString()> probe = {};        // what the window stores, as text
    // Where a memo lies on the Tab route, this includes the word "nota" that walk types into it.
    // An example is "TAB-1|nota" for the article's codigo and notas.
    QString afterOk;                            // the probe after OK
    int accepted = 1;                           // what the entry point gives after OK
    int cancelled = 0;                          // and after Escape
    // walk gives this control the focus with TabFocusReason, as if it had been reached by Tab.
    // When this is empty, walk only waits until some control of the window has the focus.
    QString start = {};                         // the first control; empty: where the window puts the focus
    // This must equal driver::tabRound's list exactly, in both order and length. With a start
    // control set, the entries in the table begin with it.
    QStringList order = {};                     // the controls Tab visits from the first one, once round
    // The OK test presses Shift+Tab until the focused control has this name. The control need not
    // be last in the order, as in work-order search, where btnBuscarBlanco follows btnCancelar.
    QString ok = QStringLiteral("btnOK");
    QString cancel = QStringLiteral("btnCancelar"); // empty: the window has none
};

// init points this at the current test's fixture and cleanup clears it. sql() dereferences it, so
// probes work only while a test runs.
DmFixture* world = nullptr;

// Rows come back joined by ';'. Two rows "a" and "b" give "a;b". The group_concat probes return
// one row, so their text has no ';'.
QString sql(const QString& query)
{
    return world->rows(query).join(QLatin1Char(';'));
}

// This serves windows used through a locally constructed dialog rather than a static entry point.
// It runs the dialog modally and maps Accepted to 1 and anything else to 0, which matches
// Ventana's default accepted and cancelled values.
template <class Window>
int execLocal()
{
    Window w;
    return w.exec() == QDialog::Accepted ? 1 : 0;
}

// The control is looked up by object name as a QLineEdit. Prepare steps use this because walk
// types only into memos.
void typeInto(QWidget& w, const char* edit, const QString& text)
{
    driver::type(driver::child<QLineEdit>(w, edit), text);
}

// Shows a page of the work-order editor before the walk.
std::function<void(QWidget&)> onPage(int page)
{
    return [page](QWidget& w) { driver::child<QTabWidget>(w, "PC_Estadios")->setCurrentIndex(page); };
}

// The function-local static is built on the first call and shared by every test. Its lambdas read
// `world` only when called, so they keep working across fixtures. Entries are
// aggregate-initialised by position: open, prepare, probe, afterOk, accepted, cancelled, start,
// order, ok, cancel. For example, "fiscal conditions" ends with "btnOK", {} and so has no
// Cancelar. Because QMap is sorted, the data rows run in alphabetical order of name.
const QMap<QString, Ventana>& ventanas()
{
    static const QMap<QString, Ventana> all{
        {"article editor",
         {[] { return int(TfrmArticuloAE::Editar(nullptr, -1)); }, [](QWidget& w) { typeInto(w, "dbCodigo", "TAB-1"); },
          [] { return sql("SELECT codigo, notas FROM Articulos WHERE idArticulo > 7"); }, "TAB-1|nota", 1, 0,
          "dbCodigo",
          {"dbCodigo", "dbDescripcion", "dbStockActual", "dbStockMinimo", "dbCosto", "dbFechaCosto", "dbPrecioPublico",
           "dbNotas", "btnOK", "btnCancelar"}}},
        {"customer search",
         {[] { return TfrmBuscarCliente::Elegir(nullptr); }, {}, {}, {}, 7, -1, {},
          {"rgCriterio_0", "edBuscar", "btnBuscar", "RxDBGrid1", "btnOK", "btnCancelar"}}},
        {"vehicle search",
         {[] { return TfrmBuscarVehiculo::Elegir(nullptr); },
          [](QWidget& w) { driver::pressEnter(driver::child<QLineEdit>(w, "edDato")); }, {}, {}, 20, -1, "rgCriterio_0",
          {"rgCriterio_0", "edDato", "btnCliente", "RxDBGrid1", "btnOK", "btnCancelar"}}},
        {"customer editor",
         {[] { return int(TfrmClientesAE::Modificar(nullptr, 7)); }, [](QWidget& w) { typeInto(w, "DBEdit4", "Colón 1"); },
          [] { return sql("SELECT domicilio, notas FROM Clientes WHERE idCliente = 7"); }, "Colón 1|nota", 1, 0,
          "DBEdit1",
          {"DBEdit1", "DBEdit3", "DBEdit4", "RxDBGrid2", "btnAddContacto", "btnEditContacto", "btnDelContacto",
           "DBEdit2", "RxDBLookupCombo2", "DBMemo1", "RxDBGrid1", "btnAddVehiculo", "btnEditVehiculo", "btnDelVehiculo",
           "btnOK", "btnCancelar"}}},
        {"fiscal conditions",
         {[] { return int(TfrmCondicionesFiscales::Editar(nullptr)); }, {},
          [] { return sql("SELECT group_concat(condicionIVA) FROM CondicionIVA WHERE bVisible = 1"); },
          "Consumidor Final,Responsable Inscripto,Monotributista,Exento", 1, 0, {},
          {"RxDBGrid1", "btnivaNuevo", "btnivaEdit", "btnivaBorrar", "btnOK"}, "btnOK", {}}},
        {"settings",
         {[] { return int(TfrmConfiguracion::Editar(nullptr)); }, [](QWidget& w) { typeInto(w, "edNombreBD", "otra.db"); },
          [] { return Settings::read(DM_General->configXML, Settings::NAMEBD); }, "otra.db", 1, 0, "edRutaBD",
          {"edRutaBD", "edNombreBD", "edUltOrdenTrabajo", "edNombreLib", "ckUpd", "btnImagenFondo", "btnImagenLogo",
           "btnEditarRPT", "btnOK", "btnCancelar"}}},
        {"contact editor",
         {[] { return int(TfrmContactoAM::Editar(nullptr, 7, -1)); }, [](QWidget& w) { typeInto(w, "DBEdit1", "351-2"); },
          [] { return sql("SELECT group_concat(contacto) FROM Contactos WHERE refCliente = 7"); }, "351-1,351-2", 1, 0,
          {}, {"RxDBLookupCombo1", "DBEdit1", "btnOK", "btnCancelar"}}},
        {"make and model list",
         {[] { return TfrmListadoMarcasModelos::Elegir(nullptr); }, {}, {}, {}, 4, -1, "edCriterio",
          {"edCriterio", "btnBuscar", "rgFiltro_3", "btnAddVehiculo", "btnEditVehiculo", "btnDelVehiculo", "RxDBGrid1",
           "btnOK", "btnCancelar"}}},
        {"article list",
         {[] { return TfrmListadoArticulos::Elegir(nullptr); }, {}, {}, {}, 4, -1, "rbSinFiltro",
          {"rbSinFiltro", "edFiltro", "BitBtn1", "RxDBGrid1", "btnOK", "btnCancelar"}}},
        {"price lists",
         {[] { return int(TfrmListasPreciosABM::Editar(nullptr)); }, {},
          [] { return sql("SELECT group_concat(nombreLista) FROM ListasPrecios WHERE bVisible = 1"); },
          "Lista general,Mayorista,Talleres amigos", 1, 0, {},
          {"dbGrilla", "btnNueva", "btnModificar", "btnEliminar", "btnSubir", "btnBajar", "btnOK", "Memo1"}, "btnOK",
          {}}},
        {"model editor",
         {[] { return int(TfrmMarcaModeloVehiculo::Editar(nullptr, -1)); },
          [](QWidget& w) { typeInto(w, "DBEdit1", "Modelo nuevo"); },
          [] { return sql("SELECT count(*) FROM ModelosVehiculos WHERE modelo = 'Modelo nuevo'"); }, "1", 1, 0, {},
          {"RxDBLookupCombo1", "btnAddMarca", "btnEditMarca", "btnDelMarca", "DBEdit1", "DBEdit2", "btnOK",
           "btnCancelar"}}},
        {"make editor",
         {[] { return int(TfrmMarcaVehiculoAE::Editar(nullptr, -1)); }, [](QWidget& w) { typeInto(w, "DBEdit1", "Zanella"); },
          [] { return sql("SELECT count(*) FROM MarcasVehiculos WHERE marca = 'Zanella'"); }, "1", 1, 0, "DBEdit1",
          {"DBEdit1", "btnOK", "btnCancelar"}}},
        {"work-order editor",
         {[] { return int(TfrmOrdenDeTrabajoAE::Editar(nullptr, 30)); }, {},
          [] { return sql("SELECT detallesTrabajo FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo = 30"); }, "nota", 1, 0,
          {}, {"dbNotasTrabajo", "btnOK", "btnCancelar", "nroOrden", "btnClienteAlta", "btnClienteAM",
               "btnCambiarVehiculo", "qt_tabwidget_tabbar"}}},
        {"work-order editor, Ingreso",
         {[] { return int(TfrmOrdenDeTrabajoAE::Editar(nullptr, 30)); }, onPage(0), {}, {}, 1, 0, "nroOrden",
          {"nroOrden", "btnClienteAlta", "btnClienteAM", "btnCambiarVehiculo", "qt_tabwidget_tabbar", "ingFecha",
           "ingHora", "ingKm", "ingAndando", "ingGrua", "entregaDocumentacion", "entregaLlaves", "entregaCasco",
           "entregaOtro", "solicitudServicio", "btnOK", "btnCancelar"}}},
        {"work-order editor, Imagenes",
         {[] { return int(TfrmOrdenDeTrabajoAE::Editar(nullptr, 30)); }, onPage(2), {}, {}, 1, 0, "nroOrden",
          {"nroOrden", "btnClienteAlta", "btnClienteAM", "btnCambiarVehiculo", "qt_tabwidget_tabbar", "grdImagenes",
           "btnAgregarImg", "btnModificarImg", "btnEliminarImg", "btnExportarImg", "btnOK", "btnCancelar"}}},
        {"work-order editor, Montos",
         {[] { return int(TfrmOrdenDeTrabajoAE::Editar(nullptr, 30)); }, onPage(3), {}, {}, 1, 0, "nroOrden",
          {"nroOrden", "btnClienteAlta", "btnClienteAM", "btnCambiarVehiculo", "qt_tabwidget_tabbar", "grdMontos",
           "btnMontoNuevo", "btnMontoEdit", "btnMontoBorrar", "edTotalCostos", "edTotalACobrar", "btnOK",
           "btnCancelar"}}},
        {"work-order editor, Egreso",
         {[] { return int(TfrmOrdenDeTrabajoAE::Editar(nullptr, 30)); }, onPage(4), {}, {}, 1, 0, "nroOrden",
          {"nroOrden", "btnClienteAlta", "btnClienteAM", "btnCambiarVehiculo", "qt_tabwidget_tabbar", "egresoFecha",
           "InformeTecnico", "btnOK", "btnCancelar"}}},
        {"work-order editor, Impresiones",
         {[] { return int(TfrmOrdenDeTrabajoAE::Editar(nullptr, 30)); }, onPage(5), {}, {}, 1, 0, "nroOrden",
          {"nroOrden", "btnClienteAlta", "btnClienteAM", "btnCambiarVehiculo", "qt_tabwidget_tabbar", "rgInforme_0",
           "rgSalida_0", "BtnImprimir", "btnOK", "btnCancelar"}}},
        {"work-order search",
         {[] { return TfrmOrdenTrabajoBuscar::Elegir(nullptr); }, {}, {}, {}, 30, -1, {},
          {"rgCriterio_5", "RxDBGrid1", "btnOK", "btnCancelar", "btnBuscarBlanco"}}},
        {"amount-line editor",
         {[] { return int(TfrmOTMontos_AM::Editar(nullptr, 30, -1)); },
          [](QWidget& w) { typeInto(w, "dbDescripcion", "Mano de obra"); },
          [] { return sql("SELECT descripcion, cantidad FROM OrdenesDeTrabajoMontos WHERE refOT = 30"); },
          "Mano de obra|1", 1, 0, "dbCodigo",
          {"dbCodigo", "dbDescripcion", "dbCantidad", "dbPrecioPublico", "DBEdit5", "btnOK", "btnCancelar"}}},
        {"article listings",
         {execLocal<TfrmSeleccionListadoArticulos>, {}, {}, {}, 1, 0, {},
          {"rgTipoListado_0", "rgSalida_0", "BtnImprimir", "btnOK"}, "btnOK", {}}},
        {"change list", {execLocal<TfrmTextoNovedades>, {}, {}, {}, 1, 0, {}, {"lxTexto", "btnSalir"}, "btnSalir", {}}},
        {"contact types",
         {[] { return int(TfrmTiposContactoABM::Editar(nullptr)); }, {},
          [] { return sql("SELECT group_concat(tipoContacto) FROM TiposContactos WHERE bVisible = 1"); },
          "TELEFONO,EMAIL,CELULAR,WHATSAPP", 1, 0, {},
          {"RxDBGrid1", "btnMontoNuevo", "btnMontoEdit", "btnMontoBorrar", "btnOK", "btnCancelar"}}},
        {"vehicle editor",
         {[] { return int(TfrmVehiculosAE::Editar(nullptr, 7, 20)); }, [](QWidget& w) { typeInto(w, "dbColor", "Gris"); },
          [] { return sql("SELECT color, notas FROM Vehiculos WHERE idVehiculo = 20"); }, "Gris|nota", 1, 0, {},
          {"dbPatente", "dbAno", "dbColor", "dbChasis", "dbMotor", "dbNotas", "btnOK", "btnCancelar",
           "btnMarcaModelo"}}},
        {"customer's vehicle picker",
         {[] { return TfrmVehiculosCliente::Elegir(nullptr, 7); }, {}, {}, {}, 20, -1, {},
          {"RxDBGrid1", "btnOK", "btnNuevo", "btnCancelar"}}},
    };
    return all;
}

// The application-wide focus widget can be null, for instance before a window is active. nameOf
// handles that case.
QWidget* focused()
{
    return QApplication::focusWidget();
}

// A null control becomes "(none)", so comparisons against a control name fail with a readable
// value instead of dereferencing null.
QString nameOf(const QWidget* control)
{
    return control ? control->objectName() : QStringLiteral("(none)");
}

// From the first control, Tab alone once round the window, back to the first
// control. Memos get a word typed on the way; no control gets a tab character.
void walk(QWidget& w, const Ventana& v)
{
    // Keys go to the active window only. Activation happens asynchronously, so the next line
    // retries until focus lands inside this window.
    w.activateWindow();
    QTRY_VERIFY(focused() && focused()->window() == &w);
    if (!v.start.isEmpty()) {
        auto* first = driver::child<QWidget>(w, v.start);
        // TabFocusReason makes the control behave as though Tab had brought the focus there,
        // rather than a mouse click.
        first->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focused(), first);
    }
    // The callback runs on each control the walk reaches. Editable memos get "nota" typed before
    // Tab leaves them, and read-only memos are left alone. This typing is where the "nota" in the
    // afterOk values comes from.
    const QStringList seen = driver::tabRound([](QWidget* now) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(now); memo && !memo->isReadOnly())
            QTest::keyClicks(memo, QStringLiteral("nota"));
    });
    // qFail is used instead of QCOMPARE so the message prints the actual order, space-separated.
    // qFail does not leave walk, so callers check QTest::currentTestFailed.
    if (seen != v.order)
        QTest::qFail(qPrintable(QStringLiteral("Tab order %1").arg(seen.join(QLatin1Char(' ')))), __FILE__, __LINE__);
    // Every memo is checked, read-only ones included. A '\t' in any of them means a Tab press was
    // taken as text instead of moving the focus.
    for (const QPlainTextEdit* memo : w.findChildren<QPlainTextEdit*>())
        if (memo->toPlainText().contains(QLatin1Char('\t')))
            QTest::qFail(qPrintable(memo->objectName() + QStringLiteral(" holds a tab")), __FILE__, __LINE__);
}

} // namespace

// Entry points run modal windows and block. Each test therefore first arms driver::whenShown with
// a keyboard script, then calls the entry point. The script closes the window, and the test
// compares the returned value and the probe.
class TestTeclado : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    // This is installed anew in each init. cleanup requires its error list to be empty, so an
    // error raised through it fails the test.
    ScriptedPrompts* prompts = nullptr;

    // This helper is not a slot, so QtTest does not run it as a test. It gives one data row per
    // window name to the two walk-based tests.
    void windows_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const QString& name : ventanas().keys())
            QTest::newRow(qPrintable(name)) << name;
    }

private slots:
    void init()
    {
        // A new fixture per test means each test starts from the same seed. The tests add rows
        // such as order 31, which must not reach the next test.
        fx = std::make_unique<DmFixture>();
        world = fx.get();
        prompts = &ScriptedPrompts::install();
        seed(*fx);
    }
    void cleanup()
    {
        QCOMPARE(prompts->errors(), QStringList());
        world = nullptr;
        fx.reset();
    }

    void tabReachesOkAndEnterThereAccepts_data() { windows_data(); }
    // Each row walks the window, then steps back to OK and presses Enter. The window must close,
    // return `accepted`, and store `afterOk`.
    void tabReachesOkAndEnterThereAccepts()
    {
        QFETCH(QString, ventana);
        const Ventana& v = ventanas()[ventana];
        // The callback must be armed before v.open() below, because open blocks until the window
        // closes.
        driver::whenShown<Form>([&v](Form& w) {
            if (v.prepare)
                v.prepare(w);
            walk(w, v);
            // Without this return, a failed Tab order would still go on to press Shift+Tab and
            // Enter.
            if (QTest::currentTestFailed())
                return;
            // Shift+Tab goes back to OK.
            for (int step = 0; step < 60 && nameOf(focused()) != v.ok; ++step)
                QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(nameOf(focused()), v.ok);
            // Enter is sent to the focused OK button itself. A window that ignores it stays
            // visible and fails the next check.
            QTest::keyClick(focused(), Qt::Key_Return);
            QVERIFY2(!w.isVisible(), "Enter on OK left the window open");
        });
        QCOMPARE(v.open(), v.accepted);
        // The probe is read after open returns, so it sees what OK stored, including the memo text
        // typed during the walk.
        if (v.probe)
            QCOMPARE(v.probe(), v.afterOk);
    }

    void escapeCancelsWithNothingStored_data() { windows_data(); }
    void escapeCancelsWithNothingStored()
    {
        QFETCH(QString, ventana);
        const Ventana& v = ventanas()[ventana];
        // The probe's value is taken before the window opens. The prepare and walk steps still
        // type text, so Escape must discard those edits. In the article editor, no article with
        // idArticulo > 7 may exist afterwards.
        const QString before = v.probe ? v.probe() : QString();
        driver::whenShown<Form>([&v](Form& w) {
            if (v.prepare)
                v.prepare(w);
            walk(w, v);
            // After the walk, focus is on the start control, so Escape is tested from there and
            // not from a button.
            QTest::keyClick(focused(), Qt::Key_Escape);
            QVERIFY2(!w.isVisible(), "Escape left the window open");
        });
        // This is 0 for editing dialogs and -1 for searches.
        QCOMPARE(v.open(), v.cancelled);
        if (v.probe)
            QCOMPARE(v.probe(), before);
    }

    // Option groups: Enter and the arrow keys choose (and run what choosing runs
    // there) without closing the window; Tab comes into a group on its choice.
    void optionKeysChoose_data()
    {
        QTest::addColumn<QString>("ventana");
        // An empty `outside` skips the check of coming back into the group by Tab.
        QTest::addColumn<QString>("option"); // focused first
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("chosen");  // then chosen
        QTest::addColumn<QString>("focus");   // and focused
        QTest::addColumn<QString>("outside"); // a control before the group
        const int enter = Qt::Key_Return;
        // Each row gives the option focused first, the key pressed, and the option and focus
        // expected after it. In "article list, Enter", rbcodigo gets checked and the focus moves
        // to the filter text edFiltro. In "work-order search, Up", rgCriterio_5 hands both choice
        // and focus to rgCriterio_4.
        QTest::newRow("article list, Enter") << "article list" << "rbcodigo" << enter << "rbcodigo" << "edFiltro" << "";
        QTest::newRow("article list, Left") << "article list" << "rbSinFiltro" << int(Qt::Key_Left) << "rbDescripcion"
                                            << "edFiltro" << "";
        QTest::newRow("work-order search, Enter")
            << "work-order search" << "rgCriterio_1" << enter << "rgCriterio_1" << "rgCriterio_1" << "btnCliente";
        QTest::newRow("work-order search, Up")
            << "work-order search" << "rgCriterio_5" << int(Qt::Key_Up) << "rgCriterio_4" << "rgCriterio_4"
            << "btnBuscarFechas";
        // Choosing rgCriterio_0 moves the focus to the number field edCritOT.
        // orderNumberByArrowsThenDigits relies on this.
        QTest::newRow("work-order search, Up to Nro Orden")
            << "work-order search" << "rgCriterio_1" << int(Qt::Key_Up) << "rgCriterio_0" << "edCritOT" << "";
        QTest::newRow("article listings, Enter")
            << "article listings" << "rgTipoListado_3" << enter << "rgTipoListado_3" << "rgTipoListado_3" << "";
        QTest::newRow("article listings, Down")
            << "article listings" << "rgSalida_0" << int(Qt::Key_Down) << "rgSalida_1" << "rgSalida_1"
            << "rgTipoListado_0";
        QTest::newRow("make and model list, Enter")
            << "make and model list" << "rgFiltro_1" << enter << "rgFiltro_1" << "rgFiltro_1" << "btnBuscar";
        QTest::newRow("make and model list, Up")
            << "make and model list" << "rgFiltro_3" << int(Qt::Key_Up) << "rgFiltro_2" << "rgFiltro_2" << "btnBuscar";
        QTest::newRow("customer search, Down")
            << "customer search" << "rgCriterio_0" << int(Qt::Key_Down) << "rgCriterio_1" << "rgCriterio_1" << "";
        QTest::newRow("printing, Down") << "work-order editor, Impresiones" << "rgInforme_0" << int(Qt::Key_Down)
                                        << "rgInforme_1" << "rgInforme_1" << "qt_tabwidget_tabbar";
    }
    void optionKeysChoose()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, option);
        QFETCH(int, key);
        QFETCH(QString, chosen);
        QFETCH(QString, focus);
        QFETCH(QString, outside);
        const Ventana& v = ventanas()[ventana];
        driver::whenShown<Form>([&](Form& w) {
            if (v.prepare)
                v.prepare(w);
            w.activateWindow();
            // The options are looked up as QAbstractButton, so the same code covers radio buttons
            // named like rbcodigo and like rgCriterio_1.
            auto* first = driver::child<QAbstractButton>(w, option);
            first->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(focused(), first);
            QTest::keyClick(first, Qt::Key(key));
            // Enter or an arrow on an option must not reach a default button and close the window.
            QVERIFY2(w.isVisible(), "the key closed the window");
            QVERIFY(driver::child<QAbstractButton>(w, chosen)->isChecked());
            QCOMPARE(nameOf(focused()), focus);
            if (!outside.isEmpty()) {
                // Back into the group from the control before it: on the choice.
                driver::child<QWidget>(w, outside)->setFocus(Qt::TabFocusReason);
                // Tab from the control before the group must land on the checked option, not on
                // the group's first option.
                QTest::keyClick(focused(), Qt::Key_Tab);
                QCOMPARE(nameOf(focused()), chosen);
            }
            // Escape closes the window so open returns `cancelled` on the next line.
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        QCOMPARE(v.open(), v.cancelled);
    }

    // The work-order search by number from the keyboard alone: the arrow keys
    // up to "Nro Orden", which takes the focus to the number, then the digits.
    void orderNumberByArrowsThenDigits()
    {
        // Order 31, number 502, has an exit date, unlike order 30. The search by number below must
        // list it alone, with order 30 (number 501) left out.
        fx->exec("INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha,"
                 " egresoFecha, bVisible) VALUES (31, 502, 21, 7, '2024-03-05', '2024-03-06', 1)");
        driver::whenShown<Form>([](Form& w) {
            w.activateWindow();
            // The search opens with rgCriterio_5 focused. Four Up presses reach rgCriterio_1, and
            // the fifth chooses rgCriterio_0, which moves the focus to edCritOT.
            QTRY_COMPARE(nameOf(focused()), QStringLiteral("rgCriterio_5"));
            for (int step = 0; step < 5; ++step)
                QTest::keyClick(focused(), Qt::Key_Up);
            QCOMPARE(nameOf(focused()), QStringLiteral("edCritOT"));
            QTest::keyClicks(focused(), QStringLiteral("502"));
            // Enter in the number field runs the search but must not close the window, as checked
            // below.
            QTest::keyClick(focused(), Qt::Key_Return);
            // keysShown reads the idOrdenDeTrabajo column of the listed rows. {31} means only the
            // order numbered 502 is shown.
            QCOMPARE(driver::keysShown(driver::child<DBGrid>(w, "RxDBGrid1"), QStringLiteral("idOrdenDeTrabajo")),
                     QList<int>{31});
            QVERIFY(w.isVisible());
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        // Escape closes the search without a choice, so Elegir returns -1.
        QCOMPARE(TfrmOrdenTrabajoBuscar::Elegir(nullptr), -1);
    }

    // What is typed as soon as an editor opens lands in its first field.
    void typedAtOnce_data()
    {
        QTest::addColumn<QString>("ventana");
        // This is the field that must end up holding the typed text.
        QTest::addColumn<QString>("field");
        QTest::newRow("vehicle editor") << "vehicle editor" << "dbPatente";
        QTest::newRow("make editor") << "make editor" << "DBEdit1";
        QTest::newRow("customer editor") << "customer editor" << "DBEdit1";
    }
    void typedAtOnce()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, field);
        const Ventana& v = ventanas()[ventana];
        driver::whenShown<Form>([&](Form& w) {
            w.activateWindow();
            // No control is focused by the test, so this checks the editor's own initial focus.
            QTRY_VERIFY(focused() && focused()->window() == &w);
            // Ctrl+A selects any loaded text, such as vehicle 20's plate or customer 7's first
            // field, so the typing replaces it. A new make has nothing to select.
            QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier); // over a loaded value
            QTest::keyClicks(focused(), QStringLiteral("ZZ999"));
            // This reads the named field. If the focus had opened elsewhere, the text would land
            // in another control and the comparison would fail.
            QCOMPARE(driver::text(w, field), QStringLiteral("ZZ999"));
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        QCOMPARE(v.open(), v.cancelled);
    }

    // Opened from the menu, Enter on a row of the make/model list changes its
    // model, as "Modificar" does, and the list stays open.
    void makeModelListFromTheMenuChangesTheRow()
    {
        // The nested editor callback sets this flag. It is checked inside the list's callback and
        // again after Mostrar returns.
        bool edited = false;
        // The callback waits for the list's own type, because Mostrar opens it outside a choosing
        // entry point.
        driver::whenShown<TfrmListadoMarcasModelos>([&edited](TfrmListadoMarcasModelos& w) {
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            // Clicking row 0 puts the grid's cursor on a row before Enter is pressed.
            driver::clickRow(grid, 0);
            // This callback is armed before pressEnter, because the model editor opens modally
            // from the Enter handler. Pressing btnCancelar there returns control to this callback.
            driver::whenShown<TfrmMarcaModeloVehiculo>([&edited](TfrmMarcaModeloVehiculo& editor) {
                edited = true;
                driver::click(editor, "btnCancelar");
            });
            driver::pressEnter(grid);
            QVERIFY(edited);
            QVERIFY2(w.isVisible(), "Enter on the row closed the list");
            driver::click(w, "btnCancelar");
        });
        // Mostrar returns nothing and comes back after the list closes through btnCancelar in the
        // callback.
        TfrmListadoMarcasModelos::Mostrar(nullptr);
        QVERIFY(edited);
    }

    // Enter on a search's result chooses that row, as a double click does; Enter
    // in the search text still searches and chooses nothing.
    void enterOnAResultReturnsItsKey_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("searchText");
        QTest::newRow("customer search") << "customer search" << "idCliente" << "edBuscar";
        QTest::newRow("vehicle search") << "vehicle search" << "idVehiculo" << "edDato";
        QTest::newRow("work-order search") << "work-order search" << "idOrdenDeTrabajo" << ""; // lists at once
        QTest::newRow("make and model list") << "make and model list" << "idModeloVehiculo" << "edCriterio";
    }
    void enterOnAResultReturnsItsKey()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, keyField);
        QFETCH(QString, searchText);
        // Work-order search lists its results at once. With order 30 alone, the last row would
        // also be the first. The second order gives a last row different from the first.
        if (ventana == QLatin1String("work-order search")) // a second order to choose among
            fx->exec("INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha,"
                     " bVisible) VALUES (31, 502, 21, 7, '2024-03-05', 1)");
        // This stays 0 if the callback never ran or found no row. The check that it is above 0
        // catches that.
        int expected = 0;
        driver::whenShown<Form>([&](Form& w) {
            // Enter in the search text must run the search and keep the window open. Only then
            // does the grid hold rows to choose from.
            if (!searchText.isEmpty()) {
                driver::pressEnter(driver::child<QWidget>(w, searchText));
                QVERIFY(w.isVisible());
            }
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            const QList<int> keys = driver::keysShown(grid, keyField);
            QVERIFY(!keys.isEmpty());
            // With two keys listed, this is row 1, so the result can't come from the cursor's
            // first row by chance.
            const int row = keys.size() - 1; // the last row, where no cursor starts
            expected = keys.at(row);
            driver::clickRow(grid, row);
            // Enter on the grid must close the window with the selected row's key, which the entry
            // point returns below.
            driver::pressEnter(grid);
            QVERIFY2(!w.isVisible(), "Enter on the row chose nothing");
        });
        // The same table entry opens the window. Its return value is the chosen row's key,
        // compared with the key read from the grid.
        const int chosen = ventanas()[ventana].open();
        QVERIFY(expected > 0);
        QCOMPARE(chosen, expected);
    }
};

QTEST_MAIN(TestTeclado)
#include "test_teclado.moc"
