// The updater's window driven in this process: manual loading, editing and
// running, "Ignorar Pragma", the failure box and the unattended run with a
// person at the screen. Modal questions go to scripted prompts.

#include "../../updsql/frm_main.h"
#include "scriptedprompts.h"
#include "sqlscript.h"
#include "testdatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QtTest>
#include <functional>

namespace {

// Scripted prompts that can also look at the window while a box is open.
class WatchedPrompts : public ScriptedPrompts {
public:
    // Called after the base class has recorded the message, so a test can look at the window at
    // the moment the box appears.
    std::function<void()> onMessage;
    void message(QWidget* parent, const QString& caption, const QString& text, Icon icon) override
    {
        ScriptedPrompts::message(parent, caption, text, icon);
        if (onMessage)
            onMessage();
    }
};

// A missing memo gives a marker line, so comparisons fail visibly instead of matching an empty
// list.
QStringList memoLines(QWidget& form, const char* name)
{
    auto* memo = form.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    return memo ? SqlScript::splitLines(memo->toPlainText()) : QStringList{QStringLiteral("<no memo>")};
}

// Reads the file as UTF-8 and splits it only on CR LF; a lone LF stays inside its line, and a
// missing final CR LF gives a marker.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    QString text = QString::fromUtf8(file.readAll());
    if (!text.endsWith(QStringLiteral("\r\n")))
        return {QStringLiteral("<no final CR LF>")};
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// Throws when the file cannot be opened, so a test never goes on with a script that was not
// written.
void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write a test file");
    file.write(text.toUtf8());
}

// Declares version 2 and moves the database to 3, so a second run of it against the same database
// is refused.
const QString kUpgrade = QStringLiteral(
    "-- [2]\n"
    "CREATE TABLE Notas (idNota INTEGER PRIMARY KEY, texto TEXT);\n"
    "PRAGMA user_version = 3;\n");

} // namespace

class TestDravonelWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void declaredVersion_data();
    void declaredVersion();
    void layoutAndManualStart();
    void loadEditAndRunTwice();
    void ignorePragma_data();
    void ignorePragma();
    void emptyMemoDoesNothing();
    void failingStatementShowsBoxThenDump();
    void missingDatabaseOnRun();
    void databaseThatCannotBeOpened();
    void loadingCancelledOrFailing();
    void unattendedWithPerson_data();
    void unattendedWithPerson();

private:
    // Does not own the prompts, which Prompts::install takes over; it is valid only between init
    // and cleanup.
    WatchedPrompts* m_prompts = nullptr;
};

void TestDravonelWindow::init()
{
    // Each test gets fresh prompts, so answers left over from one test cannot reach the next.
    auto prompts = std::make_unique<WatchedPrompts>();
    m_prompts = prompts.get();
    Prompts::install(std::move(prompts));
}

void TestDravonelWindow::cleanup()
{
    // Every queued answer must have been used; a leftover one means a dialog the test expected
    // never opened.
    QCOMPARE(m_prompts->pendingAnswers(), 0);
    Prompts::install(nullptr);
    m_prompts = nullptr;
}

void TestDravonelWindow::declaredVersion_data()
{
    // The number is read from the text before the first ']', starting after a '[' in front of it,
    // or at the line's start when there is none. A leading blank and a sign are allowed, a
    // trailing blank is not, and it must be a decimal that fits in an int; anything else gives 0.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("version");
    QTest::newRow("comment with brackets") << QStringLiteral("-- [7]") << 7;
    QTest::newRow("no brackets") << QStringLiteral("-- version 7") << 0;
    QTest::newRow("empty line") << QString() << 0;
    QTest::newRow("[ without ]") << QStringLiteral("-- [7") << 0;
    QTest::newRow("] before [") << QStringLiteral("-- ]7[8]") << 0;
    QTest::newRow("] only, from the line's start") << QStringLiteral("5]") << 5;
    QTest::newRow("] only, text before the number") << QStringLiteral("-- 5]") << 0;
    QTest::newRow("leading blank") << QStringLiteral("-- [ 7]") << 7;
    QTest::newRow("trailing blank") << QStringLiteral("-- [7 ]") << 0;
    QTest::newRow("sign") << QStringLiteral("-- [-3] [4]") << -3;
    QTest::newRow("plus sign") << QStringLiteral("-- [+12]") << 12;
    QTest::newRow("empty brackets") << QStringLiteral("-- []") << 0;
    QTest::newRow("sign alone") << QStringLiteral("-- [-]") << 0;
    QTest::newRow("not decimal") << QStringLiteral("-- [0x10]") << 0;
    QTest::newRow("largest") << QStringLiteral("-- [2147483647]") << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    QTest::newRow("smallest") << QStringLiteral("-- [-2147483648]") << -2147483647 - 1;
    QTest::newRow("too large") << QStringLiteral("-- [2147483648]") << 0;
    QTest::newRow("far too large") << QStringLiteral("-- [99999999999999999999999]") << 0;
}

void TestDravonelWindow::declaredVersion()
{
    QFETCH(QString, line);
    QFETCH(int, version);
    // Qualified with :: so the free function is called rather than this slot of the same name.
    QCOMPARE(::declaredVersion(line), version);
}

void TestDravonelWindow::layoutAndManualStart()
{
    TestDatabase db;
    // No arguments means manual mode: nothing runs until a button is pressed.
    TfrmMain form({});
    QCOMPARE(form.windowTitle(), QStringLiteral("Actualizar Base de Datos"));
    const Qt::WindowFlags flags = form.windowFlags();
    // Without a close button, the window can be left only through "Salir".
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);

    const QList<std::pair<const char*, QString>> buttons{{"btnCargarArchivo", QStringLiteral("Cargar Archivo")},
                                                         {"btnEjecutarArchivo", QStringLiteral("Ejecutar")},
                                                         {"btnSalir", QStringLiteral("Salir")}};
    QWidget* panel = form.findChild<QWidget*>(QStringLiteral("Panel1"));
    QVERIFY(panel);
    int lastX = -1;
    for (const auto& [name, caption] : buttons) {
        auto* button = panel->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QCOMPARE(button->text(), caption);
    }
    auto* check = panel->findChild<QCheckBox*>(QStringLiteral("ckIgnorePragma"));
    QVERIFY(check);
    QCOMPARE(check->text(), QStringLiteral("Ignorar Pragma"));
    QVERIFY(!check->isChecked());

    auto* splitter = form.findChild<QSplitter*>(QStringLiteral("Splitter1"));
    QVERIFY(splitter);
    QCOMPARE(splitter->orientation(), Qt::Vertical);
    QCOMPARE(splitter->widget(0)->objectName(), QStringLiteral("logTxt"));
    QCOMPARE(splitter->widget(1)->objectName(), QStringLiteral("ScriptTxt"));
    QVERIFY(memoLines(form, "logTxt").isEmpty());
    QVERIFY(memoLines(form, "ScriptTxt").isEmpty());

    // Positions are checked only after show(), once the layout has placed the widgets.
    form.show();
    // Left to right: load, run, the check box, and "Salir" at the right edge.
    for (const char* name : {"btnCargarArchivo", "btnEjecutarArchivo", "ckIgnorePragma", "btnSalir"}) {
        auto* w = panel->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(w->x() > lastX, name);
        lastX = w->x();
    }
    const QWidget* salir = panel->findChild<QWidget*>(QStringLiteral("btnSalir"));
    // "Salir" must reach to within 30 pixels of the panel's right edge.
    QVERIFY(salir->geometry().right() >= panel->width() - 30);

    const QRegularExpression nameRx(
        QStringLiteral("^LogVelmoraBD_(\\d{4}-\\d\\d-\\d\\d)-(\\d\\d)(\\d\\d)(\\d\\d)\\.log$"));
    const QRegularExpressionMatch m = nameRx.match(form.logFileName());
    QVERIFY2(m.hasMatch(), qPrintable(form.logFileName()));
    // The first log line repeats the time in the log file's name, with "Carga manual" instead of
    // "Carga automatica".
    QCOMPARE(memoLines(form, "logTxt"),
             QStringList{QStringLiteral("*** Carga manual: %1 %2:%3:%4")
                             .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4))});
    // The log's name is fixed when the window starts, but the file is written only once something
    // runs.
    QVERIFY(!QFile::exists(form.logFileName())); // nothing run, nothing written

    // In manual mode "Salir" asks to end with status 0 when nothing was run.
    QSignalSpy quit(&form, &TfrmMain::terminateRequested);
    form.findChild<QPushButton*>(QStringLiteral("btnSalir"))->click();
    QCOMPARE(quit.size(), 1);
    QCOMPARE(quit.at(0).at(0).toInt(), 0);
}

void TestDravonelWindow::loadEditAndRunTwice()
{
    TestDatabase db;
    writeFile(db.path(QStringLiteral("subir.sql")), kUpgrade);
    // The file dialog answers "subir.sql"; the log then names its full path in the folder.
    m_prompts->answerFile(QStringLiteral("subir.sql"));

    TfrmMain form({});
    form.show();
    const QString start = memoLines(form, "logTxt").constFirst();
    form.findChild<QPushButton*>(QStringLiteral("btnCargarArchivo"))->click();
    QCOMPARE(memoLines(form, "ScriptTxt"), SqlScript::splitLines(kUpgrade));

    // What the user types in the memo is what runs, non-breaking space included.
    const QString typed = QStringLiteral("añadido;") + QChar(QChar::Nbsp) + QStringLiteral("a mano");
    auto* script = form.findChild<QPlainTextEdit*>(QStringLiteral("ScriptTxt"));
    script->appendPlainText(QStringLiteral("INSERT INTO Notas (texto) VALUES ('%1');").arg(typed));
    auto* run = form.findChild<QPushButton*>(QStringLiteral("btnEjecutarArchivo"));
    run->click();
    QCOMPARE(db.scalar(QStringLiteral("SELECT texto FROM Notas")), typed);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")), QStringLiteral("3"));
    QCOMPARE(form.exitStatus(), int(TfrmMain::Done));

    // The script moved the version on, so running it again is refused.
    run->click();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Notas")), QStringLiteral("1"));
    QCOMPARE(form.exitStatus(), int(TfrmMain::Refused));

    // Each run logs the version it found; only the second run adds the refusal line.
    const QStringList expected{start, QStringLiteral("*** Cargando archivo: ") + db.path(QStringLiteral("subir.sql")),
                               QStringLiteral("*** PRAGMA BASE:  2"), QStringLiteral("*** PRAGMA BASE:  3"),
                               QStringLiteral("*** ERROR >>>> PRAGMAS NO COMPATIBLES. BASE:3 -- ARCHIVO: 2")};
    QCOMPARE(memoLines(form, "logTxt"), expected);
    // One file per window, rewritten whole with the grown log.
    QCOMPARE(QDir(db.dir()).entryList({QStringLiteral("LogVelmoraBD_*")}), QStringList{form.logFileName()});
    QCOMPARE(fileLines(db.path(form.logFileName())), expected);
    QVERIFY(m_prompts->messages().isEmpty());
    QVERIFY(m_prompts->errors().isEmpty());
}

void TestDravonelWindow::ignorePragma_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("tables");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("unticked: refused") << false << QStringLiteral("0")
                                       << QStringLiteral("*** ERROR >>>> PRAGMAS NO COMPATIBLES. BASE:5 -- ARCHIVO: 2");
    QTest::newRow("ticked: runs anyway") << true << QStringLiteral("1") << QStringLiteral("*** PRAGMA BASE:  5");
}

void TestDravonelWindow::ignorePragma()
{
    QFETCH(bool, ticked);
    QFETCH(QString, tables);
    QFETCH(QString, lastLine);

    TestDatabase db;
    // Version 5 against a script that declares 2: refused unless the box is ticked.
    db.exec(QStringLiteral("PRAGMA user_version = 5;"));
    TfrmMain form({});
    form.show();
    form.findChild<QPlainTextEdit*>(QStringLiteral("ScriptTxt"))->setPlainText(kUpgrade);
    form.findChild<QCheckBox*>(QStringLiteral("ckIgnorePragma"))->setChecked(ticked);
    form.findChild<QPushButton*>(QStringLiteral("btnEjecutarArchivo"))->click();

    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Notas'")), tables);
    const QStringList log = memoLines(form, "logTxt");
    QVERIFY(log.contains(QStringLiteral("*** PRAGMA BASE:  5")));
    // When ticked, the version line is the last one, so no refusal line follows it.
    QCOMPARE(log.constLast(), lastLine);
}

void TestDravonelWindow::emptyMemoDoesNothing()
{
    // A database the built-in script would change: it must not run from "Ejecutar".
    TestDatabase db;
    // A database at version 0 without domicilio, which the built-in script would change.
    db.exec(QStringLiteral("ALTER TABLE Clientes DROP COLUMN domicilio; PRAGMA user_version = 0;"));
    TfrmMain form({});
    form.show();
    form.findChild<QPushButton*>(QStringLiteral("btnEjecutarArchivo"))->click();

    // Only the start line: an empty memo is not run, and it does not fall back to the built-in
    // script.
    QCOMPARE(memoLines(form, "logTxt").size(), 1);
    QVERIFY(!QFile::exists(form.logFileName()));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('Clientes') WHERE name = 'domicilio'")),
             QStringLiteral("0"));
    QVERIFY(m_prompts->messages().isEmpty());
}

void TestDravonelWindow::failingStatementShowsBoxThenDump()
{
    TestDatabase db;
    // The blank line must come back in the dump just as it was written.
    const QString text = QStringLiteral("-- [2]\nCREATE TABLE Notas (id INTEGER);\n\nINSERT INTO Nada VALUES (1);\n"
                                        "CREATE TABLE Otra (id INTEGER);");
    TfrmMain form({});
    form.show();
    form.findChild<QPlainTextEdit*>(QStringLiteral("ScriptTxt"))->setPlainText(text);
    QStringList logAtBox;
    // Records the log at the moment the box appears, to show the dump is written after it.
    m_prompts->onMessage = [&] { logAtBox = memoLines(form, "logTxt"); };
    form.findChild<QPushButton*>(QStringLiteral("btnEjecutarArchivo"))->click();

    const QString box = QStringLiteral("ERROR AL ACTUALIZAR LA BD. Información en el archivo: ") + form.logFileName();
    QCOMPARE(m_prompts->messages(), QStringList{box});
    const QStringList log = memoLines(form, "logTxt");
    QStringList expected{log.constFirst(), QStringLiteral("*** PRAGMA BASE:  2"), QStringLiteral("*** ERROR ****"),
                         QStringLiteral("no such table: Nada")};
    QCOMPARE(m_prompts->last().kind, QStringLiteral("message"));
    QCOMPARE(m_prompts->last().icon, Prompts::Icon::None);
    // When the box is shown, the log ends at the database's error, with no dump yet.
    QCOMPARE(logAtBox, expected); // the box comes before the dump
    expected << QStringLiteral("*** SCRIPT INICIO ****") << SqlScript::splitLines(text)
             << QStringLiteral("*** SCRIPT FINAL ****");
    QCOMPARE(log, expected);
    QCOMPARE(fileLines(db.path(form.logFileName())), expected);
    // Notas, made before the failure, stays; Otra, after it, is never made.
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE name IN ('Notas', 'Otra')")),
             QStringLiteral("Notas"));
    QCOMPARE(form.exitStatus(), int(TfrmMain::Failed));
}

void TestDravonelWindow::missingDatabaseOnRun()
{
    TestDatabase db;
    // PATHBD ends in a slash, yet the logged path has a single one.
    db.writeSettings(QStringLiteral("PATHBD=\"%1/\" NAMEBD=\"otra.db\"").arg(db.dir()));
    TfrmMain form({});
    form.show();
    form.findChild<QPlainTextEdit*>(QStringLiteral("ScriptTxt"))->setPlainText(kUpgrade);
    form.findChild<QPushButton*>(QStringLiteral("btnEjecutarArchivo"))->click();

    const QString missing = QStringLiteral("La Base de datos no existe: ") + db.path(QStringLiteral("otra.db"));
    // The missing database is logged twice: first as an ERROR >>>> line, then in the failure block
    // that is followed by the script dump.
    QStringList expected{memoLines(form, "logTxt").constFirst(), QStringLiteral("*** ERROR >>>> ") + missing,
                         QStringLiteral("*** ERROR ****"), missing, QStringLiteral("*** SCRIPT INICIO ****")};
    expected << SqlScript::splitLines(kUpgrade) << QStringLiteral("*** SCRIPT FINAL ****");
    QCOMPARE(memoLines(form, "logTxt"), expected);
    QCOMPARE(fileLines(db.path(form.logFileName())), expected);
    // It takes one message box and no error dialog.
    QCOMPARE(m_prompts->messages().size(), 1);
    QVERIFY(m_prompts->errors().isEmpty());
}

void TestDravonelWindow::databaseThatCannotBeOpened()
{
    // The file exists but is no database: the connection's error is logged,
    // then reading the version fails again and takes the failure path.
    TestDatabase db;
    writeFile(db.path(QStringLiteral("rota.db")), QStringLiteral("esto no es una base de datos, ni lo fue nunca"));
    db.writeSettings(QStringLiteral("PATHBD=\"%1\" NAMEBD=\"rota.db\"").arg(db.dir()));
    TfrmMain form({});
    form.show();
    form.findChild<QPlainTextEdit*>(QStringLiteral("ScriptTxt"))->setPlainText(kUpgrade);
    form.findChild<QPushButton*>(QStringLiteral("btnEjecutarArchivo"))->click();

    const QStringList log = memoLines(form, "logTxt");
    // Two error blocks: one for the failed open, one for the failed read of the version.
    QCOMPARE(log.count(QStringLiteral("*** ERROR ****")), 2);
    const qsizetype first = log.indexOf(QStringLiteral("*** ERROR ****"));
    QVERIFY2(log.at(first + 1).contains(QStringLiteral("not a database")), qPrintable(log.at(first + 1)));
    QVERIFY(!log.contains(QStringLiteral("*** PRAGMA BASE:  0")));
    QCOMPARE(m_prompts->messages().size(), 1);
    QCOMPARE(form.exitStatus(), int(TfrmMain::Failed));
}

void TestDravonelWindow::loadingCancelledOrFailing()
{
    TestDatabase db;
    // Three answers, used in order by the three clicks below.
    m_prompts->answerCancel();
    // se_fue.sql is never created, so reading fails after the log has named it.
    m_prompts->answerFile(db.path(QStringLiteral("se_fue.sql")));
    m_prompts->answerFile(db.path(QStringLiteral("latin1.sql")));
    TfrmMain form({});
    form.show();
    auto* load = form.findChild<QPushButton*>(QStringLiteral("btnCargarArchivo"));
    load->click(); // cancelled
    QCOMPARE(memoLines(form, "logTxt").size(), 1);

    load->click(); // chosen, then gone before it is read
    QCOMPARE(memoLines(form, "logTxt").constLast(),
             QStringLiteral("*** Cargando archivo: ") + db.path(QStringLiteral("se_fue.sql")));
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY2(m_prompts->errors().constFirst().contains(QStringLiteral("se_fue.sql")),
             qPrintable(m_prompts->errors().constFirst()));
    QVERIFY(memoLines(form, "ScriptTxt").isEmpty());

    QFile latin1(db.path(QStringLiteral("latin1.sql")));
    QVERIFY(latin1.open(QIODevice::WriteOnly));
    latin1.write("-- [1]\nUPDATE Clientes SET nombre = 'CAMI\xD3N';\n");
    latin1.close();
    load->click(); // not UTF-8: refused, the memo stays as it was
    QCOMPARE(m_prompts->errors().size(), 2);
    QCOMPARE(m_prompts->errors().constLast(),
             QStringLiteral("El archivo %1 no está escrito en UTF-8 (línea 2)").arg(latin1.fileName()));
    QVERIFY(memoLines(form, "ScriptTxt").isEmpty());
}

void TestDravonelWindow::unattendedWithPerson_data()
{
    QTest::addColumn<QString>("database");   // NAMEBD
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QList<int>>("terminations");

    // terminations lists the statuses the window asks to end with: 0 for success, 2 for failure
    // once the box is answered, 1 for a refused version, and none when the database is missing.
    QTest::newRow("success ends by itself") << QStringLiteral("velmora.db") << kUpgrade << 0 << 0 << QList<int>{0};
    QTest::newRow("failure waits for the box, then ends")
        << QStringLiteral("velmora.db") << QStringLiteral("-- [2]\nINSERT INTO Nada VALUES (1);") << 1 << 0
        << QList<int>{2};
    QTest::newRow("refused ends by itself")
        << QStringLiteral("velmora.db") << QStringLiteral("-- [4]\nCREATE TABLE Notas (id INTEGER);") << 0 << 0
        << QList<int>{1};
    QTest::newRow("missing database: error dialog, window stays")
        << QStringLiteral("otra.db") << kUpgrade << 0 << 1 << QList<int>{};
}

void TestDravonelWindow::unattendedWithPerson()
{
    QFETCH(QString, database);
    QFETCH(QString, script);
    QFETCH(int, messages);
    QFETCH(int, errors);
    QFETCH(QList<int>, terminations);

    TestDatabase db;
    db.writeSettings(QStringLiteral("PATHBD=\"%1\" NAMEBD=\"%2\"").arg(db.dir(), database));
    writeFile(db.path(QStringLiteral("subir.sql")), script);

    // An argument makes the run unattended; it happens while the window is shown, so every check
    // can follow show() at once.
    TfrmMain form({QStringLiteral("subir.sql")});
    // Set before show(), so the run uses the scripted prompts as if a person were at the screen.
    form.setHeadless(false);
    QSignalSpy quit(&form, &TfrmMain::terminateRequested);
    form.show();

    QCOMPARE(m_prompts->messages().size(), messages);
    QCOMPARE(m_prompts->errors().size(), errors);
    QList<int> statuses;
    for (const QList<QVariant>& call : quit)
        statuses << call.at(0).toInt();
    QCOMPARE(statuses, terminations);
    // Every row writes its log file, including the one that leaves the window open.
    QVERIFY(QFile::exists(db.path(form.logFileName())));

    if (terminations.isEmpty()) {
        // The window waits for work by hand; leaving reports the failed run.
        QCOMPARE(m_prompts->errors().constFirst(),
                 QStringLiteral("La Base de datos no existe: ") + db.path(QStringLiteral("otra.db")));
        QVERIFY(form.isVisible());
        // The script stays loaded in the memo, ready for a manual run; "Salir" then reports
        // Failed.
        QCOMPARE(memoLines(form, "ScriptTxt"), SqlScript::splitLines(script));
        form.findChild<QPushButton*>(QStringLiteral("btnSalir"))->click();
        QCOMPARE(quit.size(), 1);
        QCOMPARE(quit.at(0).at(0).toInt(), int(TfrmMain::Failed));
    }
}

QTEST_MAIN(TestDravonelWindow)
#include "test_dravonel_window.moc"
