// Start-up of the program: settings file, database connection and their failures.
#include "dbpath.h"
#include "dmGeneral.h"
#include "frm_main.h"
#include "inicio.h"
#include "scriptedprompts.h"
#include "testdatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

// Each test builds its own TestDatabase and gets a ScriptedPrompts from install(); the checks then
// read what that object recorded: dialogs offered through shown() and messages through errors().
class TestInicio : public QObject {
    Q_OBJECT

    static QString readFile(const QString& path)
    {
        QFile f(path);
        // If the file cannot be opened, this returns an empty string, so a settings file that was
        // never written fails the later contains() checks.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    // Whether or not the folder already ends in a slash or a backslash, exactly one separator sits
    // before the name. An empty folder still gets one, which gives "/velmora.db".
    void joinDataPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("without slash") << "/datos" << "/datos/velmora.db";
        QTest::newRow("with slash") << "/datos/" << "/datos/velmora.db";
        QTest::newRow("with backslash") << "C:\\datos\\" << "C:\\datos\\velmora.db";
        QTest::newRow("empty") << "" << "/velmora.db";
    }
    void joinDataPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        // The global-scope qualifier is needed because this slot has the same name and, inside the
        // class, would hide the free function.
        QCOMPARE(::joinDataPath(folder, "velmora.db"), path);
    }

    // Uses the settings TestDatabase writes by default. The database and the library are both
    // expected in the test folder, and the settings must stay unmodified because nothing was
    // asked.
    void configuredDatabaseOpensWithoutAsking()
    {
        TestDatabase db;
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        auto general = CrearDatosGenerales();
        QVERIFY(general);
        QVERIFY(general->cnxBase.isOpen());
        QCOMPARE(general->cnxBase.path(), db.dbPath());
        QCOMPARE(general->cnxBase.libraryLocation(), db.path("sqlite3.dll"));
        QVERIFY(prompts.shown().isEmpty());
        QVERIFY(!general->configXML.isModified());
    }

    void noSettingsAndCancelledDialogEndsTheStart()
    {
        // The check at the end expects no KVO.XML here, so start-up has no settings and must offer
        // the file dialog.
        TestDatabase db(false);
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        prompts.answerCancel();
        // EjecutarQuimbral returns 1 when the start is abandoned.
        QCOMPARE(EjecutarQuimbral(), 1);
        QCOMPARE(prompts.shown("openFile").size(), 1);
        const FileRequest request = prompts.shown("openFile").first().request;
        QCOMPARE(request.title, QString("Abrir Base de Datos"));
        QCOMPARE(request.fileName, QString("velmora.db"));
        QCOMPARE(request.filter, QString("Base de Datos|*.db|Todos los archivos|*.*"));
        // Comparing as QDir rather than as strings lets two spellings of the same folder match.
        QCOMPARE(QDir(request.initialFolder), QDir(QCoreApplication::applicationDirPath()));
        // After the cancel, folder and name are both empty. They join to "/", as in the
        // joinDataPath "empty" row, so the error names "/".
        QCOMPARE(prompts.errors(), QStringList{"Error al abrir la BD: /"});
        // The start stops before the shared data module or the main window exist.
        QVERIFY(!DM_General);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmMain*>(w)); // no main window was made
        // A cancelled dialog leaves no settings file behind.
        QVERIFY(!QFile::exists(db.path("KVO.XML")));
    }

    void folderInsteadOfFileAsksForTheFile()
    {
        TestDatabase db;
        // PATHBD names the folder itself and NAMEBD is empty, so the joined path is the folder
        // plus "/". That is a directory, not a database, so the error shows db.dir() + "/".
        db.writeSettings(QString("PATHBD=\"%1\" NAMEBD=\"\"").arg(db.dir()));
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        prompts.answerCancel();
        QVERIFY(!CrearDatosGenerales());
        QCOMPARE(prompts.errors(), QStringList{"Error al abrir la BD: " + db.dir() + "/"});
    }

    void pickedFileIsStoredEvenWhenItCannotBeOpened()
    {
        TestDatabase db(false);
        QFile text(db.path("notas.db"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // This is plain text, long enough to fill a file header but not a database, so the open
        // after the pick fails.
        text.write("esto no es una base de datos, solo texto suficiente para una cabecera de archivo");
        text.close();
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        prompts.answerFile(db.path("notas.db"));
        QVERIFY(!CrearDatosGenerales());
        QCOMPARE(prompts.errors().size(), 1);
        QVERIFY2(prompts.errors().first().contains("notas.db"), qPrintable(prompts.errors().first()));
        // Even though the open failed, the picked folder (with a trailing slash), the file name
        // and the default library name must be in KVO.XML.
        const QString settings = readFile(db.path("KVO.XML"));
        QVERIFY2(settings.contains(QString("PATHBD=\"%1/\"").arg(db.dir())), qPrintable(settings));
        QVERIFY(settings.contains("NAMEBD=\"notas.db\""));
        QVERIFY(settings.contains("NAMELIB=\"sqlite3.dll\""));
    }

    void pickedFileConnectsAndReplacesTheLibraryName()
    {
        TestDatabase db;
        // These settings point nowhere and name a different library. After the pick, PATHBD must
        // take the picked folder and NAMELIB must go back to "sqlite3.dll".
        db.writeSettings("PATHBD=\"/no/existe\" NAMEBD=\"x.db\" NAMELIB=\"otra.so\"");
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        prompts.answerFile(db.dbPath());
        auto general = CrearDatosGenerales();
        QVERIFY(general);
        QCOMPARE(general->cnxBase.path(), db.dbPath());
        QCOMPARE(general->configXML.getValue("NAMELIB", ""), QString("sqlite3.dll"));
        QCOMPARE(general->configXML.getValue("PATHBD", ""), db.dir() + "/");
        QVERIFY(prompts.errors().isEmpty());
    }

    void databaseOfAnotherKindEndsTheStart_data()
    {
        QTest::addColumn<QString>("setupSql"); // run on the configured file; null: the file is emptied
        QTest::addColumn<QString>("error");    // %1: the file's path
        const QString foreign = "El archivo %1 no es una base de datos del taller: no tiene ninguna de sus tablas";
        QTest::newRow("empty file") << QString() << foreign;
        // Drops the twelve workshop tables listed here and adds an unrelated one. The expected
        // message says none of the workshop's tables remain.
        QTest::newRow("another program's database")
            << "DROP TABLE Articulos; DROP TABLE Clientes; DROP TABLE CondicionIVA; DROP TABLE Contactos; "
               "DROP TABLE TiposContactos; DROP TABLE ListasPrecios; DROP TABLE ModelosVehiculos; "
               "DROP TABLE MarcasVehiculos; DROP TABLE Vehiculos; DROP TABLE OrdenesDeTrabajoMontos; "
               "DROP TABLE OrdenesDeTrabajo; DROP TABLE ImagenesOT; CREATE TABLE facturas (id INTEGER PRIMARY KEY);"
            << foreign;
        // Tables dropped in the order ImagenesOT, ListasPrecios are expected in the message as
        // ListasPrecios, ImagenesOT, so the listing does not follow drop order.
        QTest::newRow("two tables missing")
            << "DROP TABLE ImagenesOT; DROP TABLE ListasPrecios;"
            << "La base de datos %1 está incompleta: le faltan las tablas ListasPrecios, ImagenesOT";
        // Clientes is renamed through a temporary name to upper case. A null error means start-up
        // must accept it as the same table.
        QTest::newRow("names in other case are the same tables") << "ALTER TABLE Clientes RENAME TO c_tmp; ALTER TABLE c_tmp RENAME TO CLIENTES;"
                                                                 << QString();
    }
    void databaseOfAnotherKindEndsTheStart()
    {
        QFETCH(QString, setupSql);
        QFETCH(QString, error);
        TestDatabase db;
        // resize(0) empties the file while keeping it in place.
        if (setupSql.isNull())
            QVERIFY(QFile(db.dbPath()).resize(0));
        else
            db.exec(setupSql);
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        // A null error means the check must pass and the start must go ahead with no message.
        if (error.isNull()) {
            QVERIFY(CrearDatosGenerales());
            QVERIFY(prompts.errors().isEmpty());
            return;
        }
        QCOMPARE(EjecutarQuimbral(), 1);
        QCOMPARE(prompts.errors(), QStringList{error.arg(db.dbPath())});
        // A database of the wrong kind ends the start; it does not offer to pick another file.
        QVERIFY(prompts.shown("openFile").isEmpty());
        QVERIFY(!DM_General);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmMain*>(w)); // the error instead of the main window
        if (setupSql.isNull())
            QCOMPARE(QFileInfo(db.dbPath()).size(), 0); // nothing was written into it
    }

    void settingsThatCannotBeWrittenAreReportedAtTheEnd()
    {
        auto db = std::make_unique<TestDatabase>();
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        // With a delay of 0, this runs once the event loop that EjecutarQuimbral drives is going,
        // while the main window is up. Deleting the folder and then closing the main window makes
        // the final write of KVO.XML fail. That failure must be reported once and the run must
        // return 1.
        QTimer::singleShot(0, [&] {
            // The folder disappears while the program runs: the settings cannot be written back.
            QDir(db->dir()).removeRecursively();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<TfrmMain*>(w))
                    main->close();
        });
        QCOMPARE(EjecutarQuimbral(), 1);
        QCOMPARE(prompts.errors().size(), 1);
        QVERIFY2(prompts.errors().first().contains("KVO.XML"), qPrintable(prompts.errors().first()));
    }

    // A settings file that cannot be read ends the start with the reader's
    // message, in Spanish; one that is a FIFO does so at once instead of
    // waiting for a writer forever.
    void unreadableSettingsEndTheStart_data()
    {
        QTest::addColumn<QByteArray>("text"); // null: a FIFO
        QTest::addColumn<QString>("reason");
        QTest::newRow("malformed") << QByteArray("<Varendal PATHBD=\"x\" <") << "el texto no es XML bien formado";
        QTest::newRow("FIFO") << QByteArray() << "no es un archivo común sino una tubería (FIFO)";
        // The attribute refers to a SYSTEM entity. The reader must reject it rather than load the
        // referenced file.
        QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE Varendal [<!ENTITY x SYSTEM \"/etc/hostname\">]><Varendal PATHBD=\"&x;\"/>")
            << "un atributo se refiere a una entidad externa, que no se lee";
    }
    void unreadableSettingsEndTheStart()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        TestDatabase db;
        if (text.isNull()) {
            // mkfifo fails when the path already exists, so the settings file written by
            // TestDatabase is removed first. The 0 return means the FIFO was made.
            QFile::remove(db.path("KVO.XML"));
            QCOMPARE(::mkfifo(QFile::encodeName(db.path("KVO.XML")).constData(), 0644), 0);
        } else {
            QFile f(db.path("KVO.XML"));
            // Truncate makes the row's bytes the whole file.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        QCOMPARE(EjecutarQuimbral(), 1);
        QCOMPARE(prompts.errors().size(), 1);
        QVERIFY2(prompts.errors().first().contains("KVO.XML"), qPrintable(prompts.errors().first()));
        QVERIFY2(prompts.errors().first().contains(reason), qPrintable(prompts.errors().first()));
        QVERIFY(prompts.shown("openFile").isEmpty());
        if (!text.isNull())
            QCOMPARE(readFile(db.path("KVO.XML")).toUtf8(), text); // left as it was
    }
};

QTEST_MAIN(TestInicio)
#include "test_inicio.moc"
