/*
 * The main window. It builds its actions from the commands table, arranges them into menus and a
 * tool bar from two tables of names, and its handlers open the program's other windows. Placement
 * is read from the general XML configuration on show and written back on close or on "&Salir".
 * m_normalBounds tracks the last geometry seen in the normal state, so a maximized window can
 * later be restored to it. An external update checker also runs, blocking the program, at show
 * when the setting asks for it and on request.
 */
#include "frm_main.h"

#include "dmGeneral.h"
#include "dmclientes.h"
#include "errors.h"
#include "frm_articuloae.h"
#include "frm_buscarCliente.h"
#include "frm_clienteae.h"
#include "frm_condicionfiscalabm.h"
#include "frm_configuracion.h"
#include "frm_listadoMarcasModelos.h"
#include "frm_listadoarticulos.h"
#include "frm_listasdePrecios.h"
#include "dmordenesTrabajo.h"
#include "frm_ordentrabajoae.h"
#include "frm_ordentrabajobuscar.h"
#include "frm_seleccionlistadoarticulos.h"
#include "frm_textonovedades.h"
#include "frm_tiposcontactoabm.h"
#include "guard.h"
#include "imagelist.h"
#include "pictures.h"
#include "placement.h"
#include "prompts.h"
#include "settingskeys.h"
#include "versioninfo.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

// Static and replaceable: the two "Autor" web commands go through this instead of calling
// QDesktopServices directly.
std::function<void(const QUrl&)> TfrmMain::openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

// The order matters: EjecutarActualizador takes the first folder holding an executable
// "actualizaciones".
std::function<QStringList()> TfrmMain::updaterFolders = [] {
    // The program's own folder first, then the current directory.
    return QStringList{QCoreApplication::applicationDirPath(), QDir::currentPath()};
};

namespace {

// name becomes the action's object name and is the key for menus, the tool bar and wiring.
// category and hint are kept as properties. An empty image gives no icon.
struct Command {
    const char* name;
    const char* category;
    const char* caption;
    const char* hint;
    std::optional<Motif> image;
};

// The commands in the order of the action list.
const Command commands[] = {
    {"appSalir", "Aplicacion", "&Salir", "Sale de la aplicación", Motif::Exit},
    {"appConfig", "Aplicacion", "Configuracion", "Abre la pantalla de configuración", Motif::Settings},
    {"artListado", "Articulos", "Articulos", "Listado de artículos cargados", Motif::DatabaseQuery},
    {"newCliente", "Clientes", "Nuevo", "Agrega un nuevo cliente a la base de datos", Motif::PersonAdd},
    {"editCliente", "Clientes", "Modificar", "Modifica los datos de un cliente", Motif::PersonEdit},
    {"delCliente", "Clientes", "Borrar", "Borra un cliente de la base de datos", Motif::PersonDelete},
    {"ListadoMarcasModelos", "Listas", "Marcas y Modelos", "Marcas y modelos de vehículos", std::nullopt},
    {"otNew", "OrdenTrabajo", "&Nueva Orden", "Crea una nueva orden de trabajo", Motif::DocumentNew},
    {"otEdit", "OrdenTrabajo", "&Buscar Orden", "Modifica una orden de trabajo existente", Motif::DocumentEdit},
    {"ListTiposContactos", "Listas", "Tipos de Contacto", "", std::nullopt},
    {"otDel", "OrdenTrabajo", "Borrar Orden", "Elimina la orden de trabajo de la base", Motif::DocumentDelete},
    {"autorWeb", "Autor", "Sitio Web", "", std::nullopt},
    {"autorCafecito", "Autor", "Invitar un cafecito",
     "Si el programa te resulta útil, podés comprarme un cafecito cada tanto como reconocimiento", std::nullopt},
    {"ListCondicionesIVA", "Listas", "Condiciones Fiscales", "Lista las condiciones fiscales que puede tener un cliente", std::nullopt},
    {"autorChequearNovedades", "Autor", "Comprobar versión nueva", "", std::nullopt},
    {"autorListaCambios", "Autor", "Lista de cambios", "", std::nullopt},
    {"artListados", "Articulos", "Listados", "", Motif::Colours},
    {"artListasPreciosABM", "Articulos", "Listas de Precios", "Modifica los nombres y orden de las listas de precios", std::nullopt},
    {"artNuevo", "Articulos", "Nuevo", "Carga un nuevo artículo", Motif::DatabaseAdd},
};

// Menus: a null name is a separator line.
struct MenuLayout {
    const char* title;
    // Names must match Command::name; nullptr marks a separator.
    std::initializer_list<const char*> entries;
};

// "artListado" appears in two menus. Both entries are the same QAction.
const MenuLayout menus[] = {
    {"Archivo", {"appConfig", nullptr, "appSalir"}},
    {"Listas", {"artListado", "ListCondicionesIVA", "ListadoMarcasModelos", "ListTiposContactos"}},
    {"Ordenes Trabajo", {"otNew", "otEdit", nullptr, "otDel"}},
    {"Articulos", {"artListado", "artNuevo", nullptr, "artListados", "artListasPreciosABM"}},
    {"&Clientes", {"newCliente", "editCliente", "delCliente"}},
    {"Autor", {"autorWeb", "autorChequearNovedades", "autorListaCambios", nullptr, "autorCafecito"}},
};

// Names and nullptr separators, laid out left to right, ending with a separator.
const std::initializer_list<const char*> toolBarLayout = {"appSalir", nullptr, "otNew", "otEdit", nullptr,
                                                          "artListado", nullptr, "newCliente", "editCliente", nullptr};

// The system's error number behind a failed start: QProcess reports only the
// error's text, "execvp: " followed by the words for it (Qt's own English
// words for four common errors, the C library's for the rest).
int startErrorNumber(const QString& message)
{
    // Scans the numbers 1 to 199 as candidates; 0 is returned when no text matches the end of the
    // message.
    int found = 0;
    qsizetype longest = 0;
    for (int e = 1; e < 200; ++e) {
        QString words;
        switch (e) {
        case EACCES:
            words = QStringLiteral("Permission denied");
            break;
        case EMFILE:
            words = QStringLiteral("Too many open files");
            break;
        case ENOENT:
            words = QStringLiteral("No such file or directory");
            break;
        case ENOSPC:
            words = QStringLiteral("No space left on device");
            break;
        default:
            words = QString::fromLocal8Bit(std::strerror(e));
        }
        // The longest matching text wins, so a short text that happens to end the message cannot
        // beat a full match. The strict > keeps the lowest number between equal lengths. "execvp:
        // No such file or directory" gives ENOENT.
        if (words.size() > longest && message.endsWith(words)) {
            found = e;
            longest = words.size();
        }
    }
    return found;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : MainForm(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quimbral"));
    // No right-click menu: the window's own would offer to hide the tool bar,
    // with no way to bring it back.
    setContextMenuPolicy(Qt::NoContextMenu);

    ImagenFondo = new QLabel(this);
    ImagenFondo->setObjectName(QStringLiteral("ImagenFondo"));
    ImagenFondo->setScaledContents(true); // stretched, proportions not kept
    ImagenFondo->setToolTip(QStringLiteral("Gestión del taller"));
    // An explicit minimum replaces the label's own hint, so a large background picture does not
    // keep the window from shrinking.
    ImagenFondo->setMinimumSize(1, 1);
    setCentralWidget(ImagenFondo);

    st = new QStatusBar(this);
    st->setObjectName(QStringLiteral("st"));
    stVersion = new QLabel(st);
    stVersion->setObjectName(QStringLiteral("stVersion"));
    stVersion->setMinimumWidth(designScaled(120));
    stFecha = new QLabel(st);
    stFecha->setObjectName(QStringLiteral("stFecha"));
    stFecha->setMinimumWidth(designScaled(50));
    st->addWidget(stVersion);
    st->addWidget(stFecha);
    setStatusBar(st);

    // buildMenus looks the actions up by name, so they must exist first.
    buildCommands();
    buildMenus();

    resize(designScaled(879), designScaled(656));
    // The design size is centered on the primary screen's available area; without a screen the
    // window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Seeded here, so a window never seen in the normal state still has a rectangle to save as its
    // restored bounds.
    m_normalBounds = QRect(pos(), size());
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildCommands()
{
    for (const Command& c : commands) {
        auto* a = new QAction(QString::fromUtf8(c.caption), this);
        a->setObjectName(QString::fromLatin1(c.name));
        a->setProperty("category", QString::fromUtf8(c.category));
        const QString hint = QString::fromUtf8(c.hint);
        a->setProperty("hint", hint);
        // An empty hint falls back to the caption without '&': "&Salir" shows "Salir".
        a->setToolTip(hint.isEmpty() ? a->text().remove(QLatin1Char('&')) : hint);
        a->setProperty("imageIndex", c.image ? int(*c.image) : -1);
        // Without DM_General the action gets no icon, though imageIndex is still set.
        if (c.image && DM_General) {
            // One icon with both sizes: menus take the small picture, the tool bar the large one.
            QIcon icon;
            icon.addPixmap(DM_General->imgChica->pixmap(*c.image));
            icon.addPixmap(DM_General->imgGrande->pixmap(*c.image));
            a->setIcon(icon);
        }
        ActionList1 << a;
    }

    // Handlers are connected by object name, so these strings must match the table.
    auto wire = [this](const char* name, void (TfrmMain::*handler)()) {
        on(action(QString::fromLatin1(name)), handler);
    };
    wire("appSalir", &TfrmMain::appSalirExecute);
    wire("appConfig", &TfrmMain::appConfigExecute);
    wire("newCliente", &TfrmMain::newClienteExecute);
    wire("editCliente", &TfrmMain::editClienteExecute);
    wire("delCliente", &TfrmMain::delClienteExecute);
    wire("autorWeb", &TfrmMain::autorWebExecute);
    wire("autorCafecito", &TfrmMain::autorCafecitoExecute);
    wire("autorChequearNovedades", &TfrmMain::autorChequearNovedadesExecute);
    wire("autorListaCambios", &TfrmMain::autorListaCambiosExecute);
    wire("artListados", &TfrmMain::artListadosExecute);
    wire("artListado", &TfrmMain::artListadoExecute);
    wire("artNuevo", &TfrmMain::artNuevoExecute);
    wire("ListadoMarcasModelos", &TfrmMain::ListadoMarcasModelosExecute);
    wire("ListTiposContactos", &TfrmMain::ListTiposContactosExecute);
    wire("ListCondicionesIVA", &TfrmMain::ListCondicionesIVAExecute);
    wire("artListasPreciosABM", &TfrmMain::artListasPreciosABMExecute);
    wire("otNew", &TfrmMain::otNewExecute);
    wire("otEdit", &TfrmMain::otEditExecute);
    wire("otDel", &TfrmMain::otDelExecute);
}

void TfrmMain::buildMenus()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuLayout& m : menus) {
        QMenu* menu = MainMenu1->addMenu(QString::fromUtf8(m.title));
        menu->setToolTipsVisible(true);
        for (const char* entry : m.entries) {
            if (entry)
                menu->addAction(action(QString::fromLatin1(entry)));
            else
                menu->addSeparator();
        }
    }

    toolBarMain = addToolBar(QStringLiteral("toolBarMain"));
    toolBarMain->setObjectName(QStringLiteral("toolBarMain"));
    toolBarMain->setMovable(false);
    toolBarMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBarMain->setIconSize(QSize(32, 32));
    for (const char* entry : toolBarLayout) {
        if (!entry) {
            toolBarMain->addSeparator();
            continue;
        }
        toolBarMain->addAction(action(QString::fromLatin1(entry)));
        // widgetForAction gives the button that addAction created; the cast leaves any other
        // widget alone.
        if (auto* button = qobject_cast<QToolButton*>(toolBarMain->widgetForAction(action(QString::fromLatin1(entry)))))
            button->setMinimumSize(designScaled(95), designScaled(96)); // wider when the caption needs it
    }
}

QAction* TfrmMain::action(const QString& name) const
{
    // A linear search by object name: the first match, or nullptr.
    for (QAction* a : ActionList1)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    MainForm::resizeEvent(event);
    // Updated only in the normal state, so after maximizing it still holds the geometry from
    // before.
    if (windowState() == Qt::WindowNoState)
        m_normalBounds = QRect(pos(), size());
}

void TfrmMain::moveEvent(QMoveEvent* event)
{
    MainForm::moveEvent(event);
    if (windowState() == Qt::WindowNoState)
        m_normalBounds = QRect(pos(), size());
}

void TfrmMain::FormShow()
{
    RestaurarPosicionVentana();
    MostrarVersion();
}

void TfrmMain::FormClose()
{
    if (!m_leaving) // "&Salir" saved the placement already
        GuardarPosicionVentana();
}

void TfrmMain::appSalirExecute()
{
    // Saved first, while the window still has its real state. m_leaving is set before close so
    // FormClose does not save again, and quit then ends the event loop.
    GuardarPosicionVentana();
    m_leaving = true;
    close();
    QCoreApplication::quit();
}

int TfrmMain::windowStateNumber() const
{
    // A window minimized from the maximized or full-screen state carries both
    // flags; it is minimized all the same.
    const Qt::WindowStates state = windowState();
    // Full screen is tested before maximized, so each state gives exactly one of 0 normal, 1
    // minimized, 2 maximized and 3 full screen.
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & Qt::WindowFullScreen)
        return 3;
    if (state & Qt::WindowMaximized)
        return 2;
    return 0;
}

void TfrmMain::RestaurarPosicionVentana()
{
    XmlConfig& config = DM_General->configXML;
    // The default is the present state, so a missing setting leaves it as it is. The window is
    // made normal before placing, so the geometry lands on the normal frame.
    const int state = Settings::read(config, Settings::WindowState, windowStateNumber());
    setWindowState(Qt::WindowNoState);
    // Only 2 comes back maximized; a stored 1 or 3 reopens normal at the Normal* rectangle.
    if (state == 2) {
        const int left = Settings::read(config, Settings::RestoredLeft, m_normalBounds.x());
        const int top = Settings::read(config, Settings::RestoredTop, m_normalBounds.y());
        const int width = Settings::read(config, Settings::RestoredWidth, m_normalBounds.width());
        const int height = Settings::read(config, Settings::RestoredHeight, m_normalBounds.height());
        // The Restored* rectangle becomes the normal geometry first, so un-maximizing later
        // returns to it.
        m_normalBounds = placeWindow(this, left, top, width, height);
        setWindowState(Qt::WindowMaximized);
    } else {
        const int left = Settings::read(config, Settings::NormalLeft, x());
        const int top = Settings::read(config, Settings::NormalTop, y());
        const int width = Settings::read(config, Settings::NormalWidth, this->width());
        const int height = Settings::read(config, Settings::NormalHeight, this->height());
        m_normalBounds = placeWindow(this, left, top, width, height); // kept on the screen
    }

    // A picture that fails to decode raises out of FormShow after the window is placed; the
    // version and the update check then do not run.
    if (const std::optional<QByteArray> picture = Settings::readPicture(config, Settings::IMG_FONDO))
        ImagenFondo->setPixmap(QPixmap::fromImage(pictures::decode(*picture, pictures::unknownFormat())));

    // Only a stored 1 runs the checker, with the automatic argument, before the window becomes
    // usable.
    if (Settings::read(config, Settings::CK_UPD) == 1)
        EjecutarActualizador(true);
}

void TfrmMain::GuardarPosicionVentana()
{
    XmlConfig& config = DM_General->configXML;
    // The state is read before anything is written.
    const bool normal = windowStateNumber() == 0;
    const QRect bounds = windowBounds(this);
    Settings::write(config, Settings::NormalLeft, bounds.x());
    Settings::write(config, Settings::NormalTop, bounds.y());
    Settings::write(config, Settings::NormalWidth, bounds.width());
    Settings::write(config, Settings::NormalHeight, bounds.height());
    // In the normal state both pairs get the same rectangle. Otherwise Restored* gets
    // m_normalBounds, the last normal geometry, which a later start with state 2 will use.
    const QRect restored = normal ? bounds : m_normalBounds;
    Settings::write(config, Settings::RestoredLeft, restored.x());
    Settings::write(config, Settings::RestoredTop, restored.y());
    Settings::write(config, Settings::RestoredWidth, restored.width());
    Settings::write(config, Settings::RestoredHeight, restored.height());
    Settings::write(config, Settings::WindowState, windowStateNumber());
}

void TfrmMain::MostrarVersion()
{
    TVersionInfo info;
    info.Load();
    const auto& numbers = info.FixedInfo().fileVersion;
    QStringList parts;
    for (const quint16 n : numbers)
        parts << QString::number(n);
    stVersion->setText(QStringLiteral("  v:") + parts.join(QLatin1Char('.')));
    // The day's date as day/month/year; the trailing blanks pad the label.
    stFecha->setText(TDM_General::now().date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("        "));
}

void TfrmMain::EjecutarActualizador(bool automatico)
{
    // Used only in the error messages; the argument list below carries "a" for an automatic check.
    const QString commandLine = automatico ? QStringLiteral("actualizaciones a") : QStringLiteral("actualizaciones");
    QString program;
    for (const QString& folder : updaterFolders()) {
        const QFileInfo candidate(QDir(folder).filePath(QStringLiteral("actualizaciones")));
        if (candidate.isFile() && candidate.isExecutable()) {
            program = candidate.absoluteFilePath();
            break;
        }
    }
    if (program.isEmpty())
        throw Error(QStringLiteral("Failed to execute %1 : %2").arg(commandLine).arg(ENOENT));

    QProcess process;
    process.setProgram(program);
    process.setArguments(automatico ? QStringList{QStringLiteral("a")} : QStringList{});
    // Nobody reads the checker's output: send it nowhere so a full pipe can never stall it.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // waitForStarted has no time limit. The failure message carries the error number recovered
    // from Qt's text, or 0 when no text matches.
    if (!process.waitForStarted(-1))
        throw Error(QStringLiteral("Failed to execute %1 : %2").arg(commandLine).arg(startErrorNumber(process.errorString())));
    // The program waits here, as it always has: nothing else runs until the checker is closed.
    process.waitForFinished(-1);
}

void TfrmMain::appConfigExecute()
{
    TfrmConfiguracion::Editar(this);
}

int TfrmMain::SeleccionarCliente()
{
    // Any negative answer becomes 0, so callers test only for a positive id.
    return std::max(TfrmBuscarCliente::Elegir(this), 0);
}

void TfrmMain::EditarCliente(int idCliente)
{
    // -1 creates a client; any other id is modified.
    if (idCliente == -1)
        TfrmClientesAE::Nuevo(this);
    else
        TfrmClientesAE::Modificar(this, idCliente);
}

void TfrmMain::newClienteExecute()
{
    EditarCliente(-1);
}

void TfrmMain::editClienteExecute()
{
    const int id = SeleccionarCliente();
    if (id > 0)
        EditarCliente(id);
}

void TfrmMain::delClienteExecute()
{
    const int id = SeleccionarCliente();
    if (id <= 0)
        return;
    if (!Prompts::instance().question(this, QStringLiteral("ATENCION"), QStringLiteral("Borro el cliente seleccionado?"),
                                      Prompts::Icon::Question))
        return;
    TDM_Clientes clientes;
    // A local module, made just for this delete.
    clientes.BorrarCliente(id); // its vehicles and contacts stay
}

void TfrmMain::otEditExecute()
{
    const int idOT = TfrmOrdenTrabajoBuscar::Elegir(this);
    if (idOT > 0)
        EditarOrdenTrabajo(idOT);
}

void TfrmMain::otDelExecute()
{
    TDM_OrdenesTrabajo ordenes; // made before the search, as the command always did
    const int idOT = TfrmOrdenTrabajoBuscar::Elegir(this);
    if (idOT <= 0)
        return;
    if (!Prompts::instance().question(this, QStringLiteral("ATENCION"), QStringLiteral("Borro la orden seleccionada?"),
                                      Prompts::Icon::Question))
        return;
    ordenes.BorrarOT(idOT); // its lines and pictures stay; its number is never given again
}

void TfrmMain::autorWebExecute()
{
    // The address is fixed when the program is built; openUrl decides how it is opened.
    openUrl(QUrl(QStringLiteral(TALLER_WEB_URL)));
}

void TfrmMain::autorCafecitoExecute()
{
    openUrl(QUrl(QStringLiteral(TALLER_DONATION_URL)));
}

void TfrmMain::autorChequearNovedadesExecute()
{
    EjecutarActualizador(false);
}

void TfrmMain::autorListaCambiosExecute()
{
    TfrmTextoNovedades window(this);
    window.exec();
}

void TfrmMain::artListadosExecute()
{
    TfrmSeleccionListadoArticulos window(this);
    window.exec();
}

void TfrmMain::artListadoExecute()
{
    TfrmListadoArticulos::Elegir(this); // the article chosen is not used here
}

void TfrmMain::artNuevoExecute()
{
    // -1 opens the article editor on a new article.
    TfrmArticuloAE::Editar(this, -1);
}

void TfrmMain::ListadoMarcasModelosExecute()
{
    TfrmListadoMarcasModelos::Mostrar(this);
}

void TfrmMain::ListTiposContactosExecute()
{
    TfrmTiposContactoABM::Editar(this);
}

void TfrmMain::ListCondicionesIVAExecute()
{
    TfrmCondicionesFiscales::Editar(this);
}

void TfrmMain::artListasPreciosABMExecute()
{
    TfrmListasPreciosABM::Editar(this);
}

void TfrmMain::otNewExecute()
{
    EditarOrdenTrabajo(-1);
}

void TfrmMain::EditarOrdenTrabajo(int idOT)
{
    // -1 creates a new order; a positive id edits that one.
    TfrmOrdenDeTrabajoAE::Editar(this, idOT);
}
