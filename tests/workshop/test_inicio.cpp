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
#include <QTimer>
#include <QtTest>
#include <memory>

class TestInicio : public QObject {
    Q_OBJECT

    static QString readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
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
        QCOMPARE(::joinDataPath(folder, "velmora.db"), path);
    }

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
        TestDatabase db(false);
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        prompts.answerCancel();
        QCOMPARE(EjecutarQuimbral(), 1);
        QCOMPARE(prompts.shown("openFile").size(), 1);
        const FileRequest request = prompts.shown("openFile").first().request;
        QCOMPARE(request.title, QString("Abrir Base de Datos"));
        QCOMPARE(request.fileName, QString("velmora.db"));
        QCOMPARE(request.filter, QString("Base de Datos|*.db|Todos los archivos|*.*"));
        QCOMPARE(QDir(request.initialFolder), QDir(QCoreApplication::applicationDirPath()));
        QCOMPARE(prompts.errors(), QStringList{"Error al abrir la BD: /"});
        QVERIFY(!DM_General);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmMain*>(w)); // no main window was made
        QVERIFY(!QFile::exists(db.path("KVO.XML")));
    }

    void folderInsteadOfFileAsksForTheFile()
    {
        TestDatabase db;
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
        text.write("esto no es una base de datos, solo texto suficiente para una cabecera de archivo");
        text.close();
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        prompts.answerFile(db.path("notas.db"));
        QVERIFY(!CrearDatosGenerales());
        QCOMPARE(prompts.errors().size(), 1);
        QVERIFY2(prompts.errors().first().contains("notas.db"), qPrintable(prompts.errors().first()));
        const QString settings = readFile(db.path("KVO.XML"));
        QVERIFY2(settings.contains(QString("PATHBD=\"%1/\"").arg(db.dir())), qPrintable(settings));
        QVERIFY(settings.contains("NAMEBD=\"notas.db\""));
        QVERIFY(settings.contains("NAMELIB=\"sqlite3.dll\""));
    }

    void pickedFileConnectsAndReplacesTheLibraryName()
    {
        TestDatabase db;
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

    void settingsThatCannotBeWrittenAreReportedAtTheEnd()
    {
        auto db = std::make_unique<TestDatabase>();
        ScriptedPrompts& prompts = ScriptedPrompts::install();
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

    void malformedSettingsEndTheStart()
    {
        TestDatabase db;
        QFile f(db.path("KVO.XML"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<Varendal PATHBD=\"x\" <");
        f.close();
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        QCOMPARE(EjecutarQuimbral(), 1);
        QCOMPARE(prompts.errors().size(), 1);
        QVERIFY2(prompts.errors().first().contains("KVO.XML"), qPrintable(prompts.errors().first()));
        QVERIFY(prompts.shown("openFile").isEmpty());
        QCOMPARE(readFile(db.path("KVO.XML")), QString("<Varendal PATHBD=\"x\" <")); // left as it was
    }
};

QTEST_MAIN(TestInicio)
#include "test_inicio.moc"
