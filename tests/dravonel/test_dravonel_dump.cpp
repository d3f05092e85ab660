// The failure report of dravonel: the log file names the error and then holds
// the whole script, one line per line of the script memo, whether the memo was
// filled (a person at the screen) or not (a run that ends by itself without
// one), and whatever someone typed into the log memo.

#include "../../updsql/frm_main.h"
#include "scriptedprompts.h"
#include "sqlscript.h"
#include "testdatabase.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

namespace {

// The log file's lines after its first (the start, stamped with the time).
QStringList logAfterStart(const TfrmMain& form)
{
    QFile file(form.logFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no log>")};
    QByteArray bytes = file.readAll();
    if (!bytes.endsWith("\r\n"))
        return {QStringLiteral("<no final CR LF>")};
    bytes.chop(1); // every line, the last too, ends in CR
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n'))
        lines << (line.endsWith('\r') ? QString::fromUtf8(line.chopped(1)) : QStringLiteral("<LF without CR>"));
    return lines.mid(1);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

} // namespace

class TestDravonelDump : public QObject {
    Q_OBJECT
    ScriptedPrompts* prompts = nullptr;

private slots:
    void init() { prompts = &ScriptedPrompts::install(); }
    void cleanup() { Prompts::install(nullptr); }

    void unattendedFailureLogsTheWholeScript_data()
    {
        QTest::addColumn<QByteArray>("script"); // the file's bytes; its last statement fails
        QTest::addColumn<QStringList>("lines"); // the script's lines in the log
        const QStringList plain{"-- [2]", "CREATE TABLE Notas (id INTEGER);", "INSERT INTO Nada VALUES (1);"};
        QTest::newRow("final line end") << QByteArray("-- [2]\nCREATE TABLE Notas (id INTEGER);\n"
                                                      "INSERT INTO Nada VALUES (1);\n")
                                        << plain;
        QTest::newRow("no final line end") << QByteArray("-- [2]\nCREATE TABLE Notas (id INTEGER);\n"
                                                         "INSERT INTO Nada VALUES (1);")
                                           << plain;
        QTest::newRow("CR LF and lone CR") << QByteArray("-- [2]\r\nCREATE TABLE Notas (id INTEGER);\r"
                                                         "INSERT INTO Nada VALUES (1);\r\n")
                                           << plain;
        QTest::newRow("blank lines, a final blank line")
            << QByteArray("-- [2]\n\nCREATE TABLE Notas (id INTEGER);\n   \nINSERT INTO Nada VALUES (1);\n\n")
            << QStringList{"-- [2]", "", "CREATE TABLE Notas (id INTEGER);", "   ", "INSERT INTO Nada VALUES (1);", ""};
        QTest::newRow("accents, a no-break space and a tab")
            << QByteArray("-- [2] cami\xC3\xB3n\n-- a\xC2\xA0" "b\tc\nINSERT INTO Nada VALUES ('\xC3\xB1');\n")
            << QStringList{QStringLiteral("-- [2] camión"), QStringLiteral("-- a") + QChar(QChar::Nbsp) + "b\tc",
                           QStringLiteral("INSERT INTO Nada VALUES ('ñ');")};
    }
    void unattendedFailureLogsTheWholeScript()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, lines);
        QStringList expected{QStringLiteral("*** DATOS extraidos de: subir.sql"), QStringLiteral("*** PRAGMA BASE:  2"),
                             QStringLiteral("*** ERROR ****"), QStringLiteral("no such table: Nada"),
                             QStringLiteral("*** SCRIPT INICIO ****")};
        expected << lines << QStringLiteral("*** SCRIPT FINAL ****");

        for (const bool person : {false, true}) {
            TestDatabase db;
            writeFile(db.path(QStringLiteral("subir.sql")), script);
            TfrmMain form({QStringLiteral("subir.sql")});
            form.setHeadless(!person);
            form.show();
            QCOMPARE(form.exitStatus(), int(TfrmMain::Failed));
            QCOMPARE(prompts->messages().size(), person ? 1 : 0);
            QCOMPARE(logAfterStart(form), expected);
            if (person) { // the memo shows what the file holds, no-break spaces too
                QStringList shown;
                const QTextDocument* log = form.findChild<QPlainTextEdit*>(QStringLiteral("logTxt"))->document();
                for (QTextBlock block = log->begin(); block.isValid(); block = block.next())
                    shown << block.text();
                QCOMPARE(shown.mid(1), expected);
            }
        }
    }

    // The log memo can be typed in; the file holds what it holds.
    void textTypedIntoTheLogMemoIsInTheFile()
    {
        TestDatabase db;
        TfrmMain form({});
        form.show();
        auto* log = form.findChild<QPlainTextEdit*>(QStringLiteral("logTxt"));
        log->appendPlainText(QStringLiteral("Prueba del martes"));
        form.findChild<QPlainTextEdit*>(QStringLiteral("ScriptTxt"))->setPlainText(QStringLiteral("-- [4]\nSELECT 1;"));
        form.findChild<QPushButton*>(QStringLiteral("btnEjecutarArchivo"))->click();
        QCOMPARE(logAfterStart(form),
                 (QStringList{"Prueba del martes", "*** PRAGMA BASE:  2",
                              "*** ERROR >>>> PRAGMAS NO COMPATIBLES. BASE:2 -- ARCHIVO: 4"}));
    }
};

QTEST_MAIN(TestDravonelDump)
#include "test_dravonel_dump.moc"
