// The script runner: the engine decides where statements end, they run one at
// a time in order, and the first failure stops the run with the rest unrun.

#include "errors.h"
#include "sqlconnection.h"
#include "sqlquery.h"
#include "sqlscript.h"
#include "testdatabase.h"

#include <QFile>
#include <QtTest>
#include <sqlite3.h>

namespace {

// Runs sql and collects the first column of every row as text, in the order the query returns
// them, by walking the open/eof/next loop of SqlQuery; a query with no rows gives an empty list.
QStringList column(SqlConnection& connection, const QString& sql)
{
    SqlQuery query(connection, sql);
    QStringList values;
    for (query.open(); !query.eof(); query.next())
        values << query.value(0).toString();
    return values;
}

} // namespace

// QtTest runs each slot that has a _data twin once per row of that twin, fetching the columns by
// name with QFETCH.
class TestSqlScript : public QObject {
    Q_OBJECT
private slots:
    void splitAndJoinLines_data();
    void splitAndJoinLines();
    void loadFromFile();
    void refusesTextThatIsNotUtf8_data();
    void refusesTextThatIsNotUtf8();
    void statements_data();
    void statements();
    void stopsAtFirstFailure_data();
    void stopsAtFirstFailure();
    void largeScriptIsNeverCopiedWhole();
};

// Each row pairs a text with the lines it must split into. A break ends a line rather than
// starting one, so "a\n" is one line while "a\n\n" is two, the second empty. CRLF, a lone CR and a
// lone LF each count as one break, so "\r\n\r\na" gives two empty lines before "a".
void TestSqlScript::splitAndJoinLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one line") << QStringLiteral("a") << QStringList{"a"};
    QTest::newRow("final break starts no line") << QStringLiteral("a\n") << QStringList{"a"};
    QTest::newRow("mixed line ends") << QStringLiteral("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("empty last line") << QStringLiteral("a\n\n") << QStringList{"a", ""};
    QTest::newRow("one empty line") << QStringLiteral("\n") << QStringList{""};
    QTest::newRow("empty lines first") << QStringLiteral("\r\n\r\na") << QStringList{"", "", "a"};
}

void TestSqlScript::splitAndJoinLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SqlScript::splitLines(text), lines);
    // Also checks that joinLines undoes splitLines for every row: joining the expected list and
    // splitting it again must give the same list, including the empty list and lists ending in an
    // empty line.
    QCOMPARE(SqlScript::splitLines(SqlScript::joinLines(lines)), lines);
}

void TestSqlScript::loadFromFile()
{
    TestDatabase db(false);
    QFile file(db.path(QStringLiteral("bom.sql")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte-order mark and ends its lines with CRLF. The expected
    // lines show that the mark is dropped, the two-byte sequence is read as the ñ of "año", and
    // each CR goes with its break.
    file.write("\xEF\xBB\xBF-- [3] a\xC3\xB1o\r\nSELECT 1;\r\n");
    file.close();

    SqlScript script;
    script.loadFromFile(file.fileName());
    QCOMPARE(script.lines(), (QStringList{QStringLiteral("-- [3] año"), QStringLiteral("SELECT 1;")}));
    QCOMPARE(script.firstLine(), QStringLiteral("-- [3] año"));

    // The error for a missing file must name its full path.
    const QString missing = db.path(QStringLiteral("noexiste.sql"));
    try {
        script.loadFromFile(missing);
        QFAIL("a missing file was read");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
    }
    // The two lines from the earlier successful load must survive the failed one.
    QCOMPARE(script.lineCount(), 2); // a failed load keeps the old script
}

// Each row holds raw file bytes and the number, counted from 1 after splitting on any line end, of
// the first line that is not valid UTF-8; 0 marks a text that must load.
void TestSqlScript::refusesTextThatIsNotUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line"); // the first bad one; 0: the text is UTF-8

    QTest::newRow("Latin-1 letter") << QByteArray("-- [1]\nINSERT INTO t VALUES ('CAMI\xD3N');\n") << 2;
    QTest::newRow("Windows-1252 quote after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF-- [1]\r\n\r\nSELECT '\x93x\x94';\r\n") << 3;
    QTest::newRow("lines ending in CR only") << QByteArray("-- [1]\rSELECT 1;\rSELECT '\xF1';\r") << 3;
    // A multibyte sequence cut off by the end of the file is refused on the line where it started.
    QTest::newRow("sequence cut at the end") << QByteArray("SELECT 1;\nSELECT 'a\xC3") << 2;
    QTest::newRow("overlong encoding of /") << QByteArray("SELECT '\xC0\xAF';") << 1;
    QTest::newRow("encoded surrogate") << QByteArray("SELECT '\xED\xA0\x80';") << 1;
    // The replacement character itself, when properly encoded, is ordinary text and must load
    // unchanged next to the Ó.
    QTest::newRow("replacement character written in UTF-8 is text")
        << QByteArray("SELECT '\xEF\xBF\xBD \xC3\x93';") << 0;
}

void TestSqlScript::refusesTextThatIsNotUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);

    TestDatabase db(false);
    const QString path = db.path(QStringLiteral("script.sql"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    // Starting from a script that holds "kept" lets the refusal cases show that a failed load
    // leaves the old lines in place.
    SqlScript script(QStringList{QStringLiteral("kept")});
    if (line == 0) {
        script.loadFromFile(path);
        QVERIFY(script.text().contains(QStringLiteral("\uFFFD Ó")));
        return;
    }
    try {
        script.loadFromFile(path);
        QFAIL("a text that is not UTF-8 was read");
    } catch (const Error& e) {
        // The message must match exactly, with the file's path and the line number from the row.
        QCOMPARE(e.message(),
                 QStringLiteral("El archivo %1 no está escrito en UTF-8 (línea %2)").arg(path).arg(line));
    }
    QCOMPARE(script.lines(), QStringList{QStringLiteral("kept")});
}

// Each row runs a script against a fresh table t. It gives the number of statements execute must
// report and the values of t afterwards, in rowid order.
void TestSqlScript::statements_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("rows"); // of t, in insertion order

    QTest::newRow("plain statements") << QStringLiteral("INSERT INTO t VALUES ('a');\nINSERT INTO t VALUES ('b');")
                                      << 2 << QStringList{"a", "b"};
    // A semicolon inside a quoted string, including one after a doubled quote as in 'it''s', must
    // not end a statement.
    QTest::newRow("semicolon inside a string")
        << QStringLiteral("INSERT INTO t VALUES ('a;b');INSERT INTO t VALUES ('it''s; c');") << 2
        << QStringList{"a;b", "it's; c"};
    // A count of 2 shows that the leading comment line is not a statement of its own. The
    // semicolons inside the comment and in the trailing note split nothing.
    QTest::newRow("first line is a comment sent with the first statement")
        << QStringLiteral("-- [3] version line; with a semicolon\nINSERT INTO t VALUES ('a'); -- note; here\n"
                          "INSERT INTO t VALUES ('b');")
        << 2 << QStringList{"a", "b"};
    QTest::newRow("semicolon inside a block comment")
        << QStringLiteral("/* one; two */ INSERT INTO t VALUES ('a');") << 1 << QStringList{"a"};
    // The semicolons in the trigger body belong to CREATE TRIGGER, so there are two statements.
    // The final insert fires the trigger because new.x is 'a', which adds two rows after 'a' in
    // rowid order.
    QTest::newRow("trigger body with semicolons")
        << QStringLiteral("CREATE TRIGGER tr AFTER INSERT ON t WHEN new.x = 'a' BEGIN\n"
                          "  INSERT INTO t VALUES ('by trigger');\n  INSERT INTO t VALUES ('again');\nEND;\n"
                          "INSERT INTO t VALUES ('a');")
        << 2 << QStringList{"a", "by trigger", "again"};
    QTest::newRow("last statement without a semicolon")
        << QStringLiteral("INSERT INTO t VALUES ('a');\nINSERT INTO t VALUES ('b')\n") << 2 << QStringList{"a", "b"};
    // Empty statements such as ";;" and a trailing comment are not counted, so only the single
    // insert makes 1.
    QTest::newRow("empty statements and a closing comment")
        << QStringLiteral(";;\nINSERT INTO t VALUES ('a');;\n-- end") << 1 << QStringList{"a"};
    QTest::newRow("only comments") << QStringLiteral("-- [1]\n/* nothing */\n") << 0 << QStringList();
    // Each statement must be prepared only after the previous one has run, or u would not exist
    // yet; count(*) is 1, so the inserted row reads "u1".
    QTest::newRow("later statement uses a table made earlier")
        << QStringLiteral("CREATE TABLE u (y);\nINSERT INTO u VALUES (1);\n"
                          "INSERT INTO t SELECT 'u' || count(*) FROM u;")
        << 3 << QStringList{"u1"};
    // A SELECT still counts as a statement even though its rows go nowhere.
    QTest::newRow("rows of a select are dropped")
        << QStringLiteral("SELECT 1 UNION SELECT 2;\nINSERT INTO t VALUES ('a');") << 2 << QStringList{"a"};
    QTest::newRow("UTF-8 text") << QStringLiteral("INSERT INTO t VALUES ('ñandú €');") << 1
                                << QStringList{QStringLiteral("ñandú €")};
}

void TestSqlScript::statements()
{
    QFETCH(QString, script);
    QFETCH(int, count);
    QFETCH(QStringList, rows);

    // A new database for each row keeps the rows of t limited to what that script wrote.
    TestDatabase db(false);
    SqlConnection connection;
    connection.open(db.dbPath());
    connection.execute(QStringLiteral("CREATE TABLE t (x TEXT);"));

    // The return value of execute is the number of statements run, which is compared with the
    // row's count.
    QCOMPARE(SqlScript(SqlScript::splitLines(script)).execute(connection), count);
    QCOMPARE(column(connection, QStringLiteral("SELECT x FROM t ORDER BY rowid")), rows);
}

// Each row gives a text that the DatabaseError's message must contain. It also gives the rows of t
// written before the failing statement, which proves the later statements never ran.
void TestSqlScript::stopsAtFirstFailure_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("unknown table")
        << QStringLiteral("INSERT INTO t VALUES ('a');\nINSERT INTO t VALUES ('b');\nINSERT INTO nada VALUES (1);\n"
                          "INSERT INTO t VALUES ('d');")
        << QStringLiteral("no such table: nada") << QStringList{"a", "b"};
    QTest::newRow("syntax error")
        << QStringLiteral("INSERT INTO t VALUES ('a');\nINSERT INTO t VALUES ('b');\nINSRT INTO t VALUES ('c');\n"
                          "INSERT INTO t VALUES ('d');")
        << QStringLiteral("near \"INSRT\": syntax error") << QStringList{"a", "b"};
    // The third statement is valid SQL but breaks the NOT NULL rule at run time. It still stops
    // the run.
    QTest::newRow("constraint fails while running")
        << QStringLiteral("INSERT INTO t VALUES ('a');\nINSERT INTO t VALUES ('b');\nINSERT INTO t VALUES (NULL);\n"
                          "INSERT INTO t VALUES ('d');")
        << QStringLiteral("NOT NULL constraint failed: t.x") << QStringList{"a", "b"};
    // The run must stop at the embedded NUL, with a message containing "NUL", instead of going on
    // past it; only 'a' is stored.
    QTest::newRow("NUL character is not passed over")
        << QStringLiteral("INSERT INTO t VALUES ('a');") + QChar(0) + QStringLiteral("INSERT INTO t VALUES ('b');")
        << QStringLiteral("NUL") << QStringList{"a"};
}

void TestSqlScript::stopsAtFirstFailure()
{
    QFETCH(QString, script);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);

    TestDatabase db(false);
    SqlConnection connection;
    connection.open(db.dbPath());
    // The NOT NULL on x is what makes the constraint row fail.
    connection.execute(QStringLiteral("CREATE TABLE t (x TEXT NOT NULL);"));

    try {
        // Statements that ran before the failure stay applied; the expected rows show that nothing
        // is rolled back.
        SqlScript(SqlScript::splitLines(script)).execute(connection);
        QFAIL("the script did not fail");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(column(connection, QStringLiteral("SELECT x FROM t ORDER BY rowid")), rows);
}

void TestSqlScript::largeScriptIsNeverCopiedWhole()
{
    // Copying the rest of the script for every statement makes a run take time
    // that grows with the square of the script's size; the engine's largest
    // single allocation shows whether it copied the text it was given.
    QStringList lines{QStringLiteral("-- [1]"), QStringLiteral("BEGIN;")};
    for (int i = 0; i < 40000; ++i)
        lines << QStringLiteral("INSERT INTO t VALUES ('fila %1 con texto de relleno para ocupar lugar');").arg(i);
    lines << QStringLiteral("COMMIT;");
    const SqlScript script(lines);
    // The size is measured in UTF-8, roughly 70 bytes per insert times 40000 lines, which clears
    // the 2 000 000 floor checked next.
    const qsizetype size = script.text().toUtf8().size();
    QVERIFY(size > 2'000'000);

    TestDatabase db(false);
    SqlConnection connection;
    connection.open(db.dbPath());
    connection.execute(QStringLiteral("CREATE TABLE t (x TEXT);"));
    sqlite3_int64 current = 0;
    sqlite3_int64 largest = 0;
    // A reset flag of 1 sets the high-water mark of the largest single allocation request back to
    // the current value, so the later read covers only what execute asked for.
    QCOMPARE(sqlite3_status64(SQLITE_STATUS_MALLOC_SIZE, &current, &largest, 1), SQLITE_OK);

    // 40002 is the 40000 inserts plus BEGIN and COMMIT; the comment line adds nothing.
    QCOMPARE(script.execute(connection), 40002);

    QCOMPARE(sqlite3_status64(SQLITE_STATUS_MALLOC_SIZE, &current, &largest, 0), SQLITE_OK);
    // The largest single allocation must stay below an eighth of the script's size, for example
    // under about 360 000 bytes for a 2.9 MB script. This shows that no copy of the whole
    // remaining text was handed to the engine.
    QVERIFY2(largest < size / 8, qPrintable(QStringLiteral("largest allocation %1 bytes").arg(largest)));
    // All 40000 inserts were committed.
    QCOMPARE(column(connection, QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("40000")});
}

QTEST_GUILESS_MAIN(TestSqlScript)
#include "test_sqlscript.moc"
