#include "frm_main.h"
#include "ui_frm_main.h"

#include "dbpath.h"
#include "errors.h"
#include "guard.h"
#include "prompts.h"
#include "settingskeys.h"
#include "wholefile.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QTextBlock>
#include <cstdio>
#include <limits>

namespace {

// The script the processor holds until another replaces it. Its first line is
// empty, so it declares version 0.
const QStringList kBuiltInScript{
    QString(),
    QStringLiteral("ALTER TABLE clientes ADD COLUMN domicilio text DEFAULT '';"),
    QString(),
    QStringLiteral("UPDATE TiposContactos set TipoContacto = 'CELULAR' WHERE idTipoContacto = 3;  "),
};

// The memo's lines as the user sees them; block texts keep non-breaking
// spaces, which toPlainText() would turn into blanks.
QStringList memoLines(const QPlainTextEdit* memo)
{
    const QTextDocument* doc = memo->document();
    if (doc->isEmpty())
        return {};
    QStringList blocks;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        blocks << b.text();
    return SqlScript::splitLines(blocks.join(QLatin1Char('\n')));
}

void printError(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

bool TfrmMain::platformWithoutScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

qint32 declaredVersion(const QString& firstLine)
{
    // 1-based positions, 0 when absent: a "]" without "[" takes the text from the line's start.
    const qsizetype start = firstLine.indexOf(QLatin1Char('[')) + 1;
    const qsizetype end = firstLine.indexOf(QLatin1Char(']')) + 1;
    const qsizetype count = end - start - 1;
    if (count <= 0)
        return 0;
    const QString text = firstLine.mid(start, count);

    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    if (i == text.size())
        return 0;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(value);
}

TfrmMain::TfrmMain(QStringList arguments, QWidget* parent)
    : WidgetForm(parent),
      ui(std::make_unique<Ui::TfrmMain>()),
      m_arguments(std::move(arguments)),
      configXML(QStringLiteral("KVO.XML"), QStringLiteral("Varendal")),
      ProcesadorScr(kBuiltInScript),
      m_headless(platformWithoutScreen())
{
    ui->setupUi(this);
    // Minimise and maximise only: the window is left through "Salir".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    ui->Splitter1->setStretchFactor(0, 0);
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({160, 340});

    connect(ui->logTxt, &QPlainTextEdit::textChanged, this, [this] { m_logTyped = m_logTyped || !m_logging; });
    on(ui->btnCargarArchivo, &TfrmMain::btnCargarArchivoClick);
    on(ui->btnEjecutarArchivo, &TfrmMain::btnEjecutarArchivoClick);
    on(ui->btnSalir, &TfrmMain::btnSalirClick);

    configXML.load();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // There is no close box; a close the window manager sends anyway is refused.
    if (event->spontaneous())
        event->ignore();
    else
        WidgetForm::closeEvent(event);
}

void TfrmMain::FormShow()
{
    // One moment names the log file and stamps the first line, so the two agree.
    const QDateTime now = QDateTime::currentDateTime();
    elArchivo = QStringLiteral("LogVelmoraBD_") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
                QStringLiteral(".log");
    PRAGMABASE_ = 0;
    PRAGMAARCHIVO_ = 0;
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    if (m_arguments.isEmpty()) {
        addLog(QStringLiteral("*** Carga manual: ") + stamp);
        return;
    }

    addLog(QStringLiteral("*** Carga automatica: ") + stamp);
    try {
        Inicializar();
        ConectarBD();
        EjecutarScript();
    } catch (const std::exception& e) {
        m_exitStatus = Failed;
        if (!m_headless) {
            // A person is there: the error dialog, then the window stays for work by hand.
            showScript();
            Prompts::instance().showError(this, e);
            return;
        }
        printError(Prompts::errorText(e));
    }
    Finalizar();
}

void TfrmMain::Inicializar()
{
    const QString path = m_arguments.constFirst().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return; // the built-in script stays
    addLog(QStringLiteral("*** DATOS extraidos de: ") + path);
    try {
        ProcesadorScr.loadFromFile(path);
    } catch (const Error& e) {
        // Nothing runs: a script that is not UTF-8 would change text in the database.
        addLog(QStringLiteral("*** ERROR >>>> ") + e.message());
        saveLog();
        throw;
    }
    // The memo gets the same text when someone can look at it (showScript):
    // filling it takes longer than running a large script, and a run that
    // ends by itself is never seen.
    m_scriptNotShown = true;
}

void TfrmMain::showScript()
{
    if (!m_scriptNotShown)
        return;
    m_scriptNotShown = false;
    ui->ScriptTxt->setPlainText(ProcesadorScr.text());
}

void TfrmMain::ConectarBD()
{
    const QString folder = Settings::read(configXML, Settings::PATHBD);
    const QString databasePath = joinDataPath(folder, Settings::read(configXML, Settings::NAMEBD));
    const QString libraryPath = joinDataPath(folder, Settings::read(configXML, Settings::NAMELIB));

    if (cnxBase.isOpen())
        cnxBase.close();
    cnxBase.setLibraryLocation(libraryPath);

    if (!QFileInfo(databasePath).isFile()) {
        const QString text = QStringLiteral("La Base de datos no existe: ") + databasePath;
        addLog(QStringLiteral("*** ERROR >>>> ") + text);
        saveLog();
        throw Error(text);
    }
    m_databasePath = databasePath;
    try {
        cnxBase.open(databasePath);
    } catch (const std::exception& e) {
        addLog(QStringLiteral("*** ERROR ****"));
        addLog(Prompts::errorText(e));
    }
}

void TfrmMain::EjecutarScript()
{
    if (ProcesadorScr.isEmpty())
        return;
    m_exitStatus = Done;
    try {
        ConectarBD();
        if (ValidarPRAGMA()) {
            ProcesadorScr.execute(cnxBase);
        } else {
            addLog(QStringLiteral("*** ERROR >>>> PRAGMAS NO COMPATIBLES. BASE:%1 -- ARCHIVO: %2")
                       .arg(PRAGMABASE_)
                       .arg(PRAGMAARCHIVO_));
            m_exitStatus = Refused;
        }
    } catch (const std::exception& e) {
        m_exitStatus = Failed;
        // For whoever reads the box; a run that ends by itself without a screen is never seen.
        if (!m_headless || m_arguments.isEmpty())
            showScript();
        addLog(QStringLiteral("*** ERROR ****"));
        addLog(Prompts::errorText(e));
        showFailure(QStringLiteral("ERROR AL ACTUALIZAR LA BD. Información en el archivo: ") + elArchivo);
        addLog(QStringLiteral("*** SCRIPT INICIO ****"));
        logScript();
        addLog(QStringLiteral("*** SCRIPT FINAL ****"));
    }
    saveLog();
}

bool TfrmMain::ValidarPRAGMA()
{
    PragmaBase();
    PragmaArchivo();
    return ui->ckIgnorePragma->isChecked() || PRAGMABASE_ == PRAGMAARCHIVO_;
}

void TfrmMain::PragmaBase()
{
    // Reading the version connects a closed connection first, as a query open does.
    if (!cnxBase.isOpen())
        cnxBase.open(m_databasePath);
    PRAGMABASE_ = cnxBase.userVersion();
    addLog(QStringLiteral("*** PRAGMA BASE:  %1").arg(PRAGMABASE_));
}

void TfrmMain::PragmaArchivo()
{
    PRAGMAARCHIVO_ = declaredVersion(ProcesadorScr.firstLine());
}

void TfrmMain::Finalizar()
{
    emit terminateRequested(m_exitStatus);
}

void TfrmMain::btnCargarArchivoClick()
{
    const QString path = Prompts::instance().openFile(this, FileRequest{});
    if (path.isEmpty())
        return;
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    addLog(QStringLiteral("*** Cargando archivo: ") + fullPath);
    ui->ScriptTxt->setPlainText(SqlScript::joinLines(SqlScript::splitLines(SqlScript::readTextFile(fullPath))));
}

void TfrmMain::btnEjecutarArchivoClick()
{
    ProcesadorScr.setLines(memoLines(ui->ScriptTxt));
    EjecutarScript();
}

void TfrmMain::btnSalirClick()
{
    Finalizar();
}

void TfrmMain::addLog(const QString& line)
{
    m_log += line.toUtf8() + "\r\n";
    const QScopedValueRollback logging(m_logging, true);
    // The first line goes into the empty memo's only block, not below it.
    if (ui->logTxt->document()->isEmpty())
        ui->logTxt->setPlainText(line);
    else
        ui->logTxt->appendPlainText(line);
}

// One log line per line of the script memo, added to the log and its memo at
// once: a memo line at a time, a large script took far longer to log than to
// run. When the memo never got the script (a run that ends by itself without
// a screen), the lines come from the script as loaded, which the memo would
// have shown, and only the log file gets them.
void TfrmMain::logScript()
{
    if (m_scriptNotShown) {
        const QByteArray& script = ProcesadorScr.utf8();
        qsizetype from = 0;
        for (qsizetype end; (end = script.indexOf('\n', from)) >= 0; from = end + 1)
            m_log.append(script.constData() + from, end - from).append("\r\n");
        if (from < script.size())
            m_log.append(script.constData() + from, script.size() - from).append("\r\n");
        return;
    }
    const QStringList lines = memoLines(ui->ScriptTxt);
    if (lines.isEmpty())
        return;
    for (const QString& line : lines)
        m_log += line.toUtf8() + "\r\n";
    const QScopedValueRollback logging(m_logging, true);
    ui->logTxt->appendPlainText(lines.join(QLatin1Char('\n'))); // the markers stand before them
}

void TfrmMain::saveLog()
{
    QByteArray typed;
    if (m_logTyped) {
        // The file holds what the memo holds, also what someone typed into it.
        for (const QString& line : memoLines(ui->logTxt))
            typed += line.toUtf8() + "\r\n";
    }
    const QByteArray& bytes = m_logTyped ? typed : m_log;
    wholefile::write(elArchivo, bytes);
}

void TfrmMain::showFailure(const QString& text)
{
    if (m_headless && !m_arguments.isEmpty()) {
        printError(text);
        return;
    }
    Prompts::instance().message(this, Prompts::applicationTitle(), text, Prompts::Icon::None);
}
