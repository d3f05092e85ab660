/*
 * Exercises SqlConnection and SqlQuery against a throwaway SQLite file whose table t is rebuilt
 * before each test and whose connection is closed after it. The tests cover parameter binding,
 * nested transactions turned into savepoints, the Transaction guard, and how a lock held by a
 * second connection surfaces as DatabaseBusy. DatabaseBusy carries a fixed Spanish message, while
 * the engine's own text is kept apart in engineText.
 */
#include "errors.h"
#include "sqlconnection.h"
#include "sqlquery.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {
// The whole message expected when a statement or a transaction start is refused for a lock. It is
// compared character for character.
const QString kBusy = QStringLiteral("Otra estación de trabajo está usando la base de datos: no se guardó ningún "
                                     "cambio. Intente de nuevo en unos segundos.");
} // namespace

class TestSql : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString dbPath;
    // Shared by every slot: init opens it on the fresh file and cleanup closes it.
    SqlConnection db;

    // Reads through db itself, so it counts rows that db's own open transaction has not committed
    // yet.
    int count(const QString& table)
    {
        SqlQuery q(db, "SELECT count(*) FROM " + table);
        q.open();
        return q.value(0).toInt();
    }

private slots:
    void init()
    {
        dbPath = dir.filePath("t.db");
        // The temporary folder lives as long as the test object, so the previous test's file must
        // go for each test to start with an empty t.
        QFile::remove(dbPath);
        sqlite3* raw = nullptr;
        // The table is made with the raw library, so SqlConnection::open is only ever given a
        // database that already exists.
        QCOMPARE(sqlite3_open(dbPath.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount REAL, day TEXT, data BLOB)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        db.open(dbPath);
    }
    void cleanup() { db.close(); }

    void openRefusesWhatIsNotADatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("text file") << "text";
    }
    void openRefusesWhatIsNotADatabase()
    {
        QFETCH(QString, kind);
        QString path = dir.filePath("other");
        if (kind == "folder") {
            path = dir.path();
        } else if (kind == "text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The text is long enough to fill a header, so the refusal comes from the content and
            // not from the file being short.
            f.write("this is not a database, just some text that is long enough to have a header");
        }
        SqlConnection other;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, other.open(path));
        QVERIFY(!other.isOpen());
        if (kind == "missing")
            QVERIFY(!QFile::exists(path)); // never creates a file
    }

    // Placeholder names differ in case from the setParam names (":ID" vs "id") and still bind. A
    // null id lets the INTEGER PRIMARY KEY assign 1, and the QDate goes through strftime as
    // 2024-03-05 and is selected back as 05/03/2024 through the alias "Dia" read as "dia".
    void parametersMatchWithoutCaseAndKeepTheirTypes()
    {
        SqlQuery ins(db, "INSERT INTO t (id, name, amount, day, data) VALUES (:ID, :Name, :amount, "
                         "strftime('%Y-%m-%d', :day), :data)");
        ins.setParam("id", QVariant());
        ins.setParam("NAME", QString::fromUtf8("Peñarol"));
        ins.setParam("Amount", 12.5);
        ins.setParam("day", QDate(2024, 3, 5));
        ins.setParam("data", QByteArray("\x00\x01", 2));
        ins.exec();
        QCOMPARE(db.lastInsertRowId(), 1);

        SqlQuery sel(db, "SELECT id, name, amount, strftime('%d/%m/%Y', day) AS Dia, data, typeof(amount) FROM t");
        sel.open();
        QVERIFY(!sel.eof());
        QCOMPARE(sel.value("ID").toLongLong(), 1);
        QCOMPARE(sel.value("name").toString(), QString::fromUtf8("Peñarol"));
        QCOMPARE(sel.value("amount").toDouble(), 12.5);
        QCOMPARE(sel.value("dia").toString(), QString("05/03/2024"));
        QCOMPARE(sel.value(4).toByteArray(), QByteArray("\x00\x01", 2));
        // A double bound with setParam is stored as REAL, not as text.
        QCOMPARE(sel.value(5).toString(), QString("real"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ins.setParam("nope", 1));
    }

    // The quoted SQL is stored as a plain value: one row exists and t still exists. The LIKE
    // pattern with wildcards and a quote matches nothing.
    void hostileTextStaysData()
    {
        SqlQuery ins(db, "INSERT INTO t (name) VALUES (:name)");
        ins.setParam("name", "x'); DROP TABLE t; --");
        ins.exec();
        SqlQuery like(db, "SELECT count(*) FROM t WHERE name LIKE '%' || :f || '%'");
        like.setParam("f", "%' OR 1=1 --");
        like.open();
        QCOMPARE(like.value(0).toInt(), 0);
        QCOMPARE(count("t"), 1);
    }

    // Rolling back at depth 2 removes only "inner". The third begin is again at depth 2, and both
    // commits leave "outer" and "inner kept", so the count is 2.
    void nestedTransactionBecomesSavepoint()
    {
        db.beginTransaction();
        SqlQuery ins(db, "INSERT INTO t (name) VALUES (:n)");
        ins.setParam("n", "outer");
        ins.exec();
        db.beginTransaction();
        QCOMPARE(db.transactionDepth(), 2);
        ins.setParam("n", "inner");
        ins.exec();
        db.rollback(); // only the inner part goes
        QCOMPARE(count("t"), 1);
        db.beginTransaction();
        ins.setParam("n", "inner kept");
        ins.exec();
        db.commit();
        db.commit();
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(count("t"), 2);
    }

    // Leaving the scope without commit rolls the insert back and brings the depth to 0. A commit
    // with no transaction open then throws.
    void transactionRollsBackUnlessCommitted()
    {
        {
            Transaction tx(db);
            db.execute("INSERT INTO t (name) VALUES ('lost')");
        }
        QCOMPARE(count("t"), 0);
        QCOMPARE(db.transactionDepth(), 0);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.commit());
    }

    // The other connection holds the write lock through an uncommitted insert. With a 100 ms busy
    // timeout, beginTransaction gives up with DatabaseBusy and leaves depth 0. Once the other
    // commits, the guard begins normally and sees its row.
    void transactionWaitsForTheWriteLockThenFailsCleanly()
    {
        SqlConnection other;
        other.open(dbPath);
        other.beginTransaction();
        other.execute("INSERT INTO t (name) VALUES ('other')");

        // Another program writes: beginning waits for the lock, then gives up
        // without leaving a transaction behind.
        db.setBusyTimeout(100);
        try {
            db.beginTransaction();
            QFAIL("began while another connection held the write lock");
        } catch (const DatabaseBusy& e) {
            QCOMPARE(e.message(), kBusy);
        }
        QCOMPARE(db.transactionDepth(), 0);

        other.commit();
        Transaction tx(db);
        QCOMPARE(count("t"), 1);
        db.execute("INSERT INTO t (name) VALUES ('mine')");
        tx.commit();
        QCOMPARE(count("t"), 2);
    }

    // The schema version is read as any statement reads: the number the file
    // holds, or the engine's error while another program keeps the file locked.
    void userVersionIsReadLikeAStatement()
    {
        // A newly created file holds version 0.
        QCOMPARE(db.userVersion(), 0);
        db.execute("PRAGMA user_version = 7");
        QCOMPARE(db.userVersion(), 7);

        SqlConnection other;
        other.open(dbPath);
        // An exclusive lock keeps even readers out, so userVersion has to report busy instead of
        // returning a number.
        other.execute("BEGIN EXCLUSIVE");
        db.setBusyTimeout(50);
        try {
            db.userVersion();
            QFAIL("read while another connection held the file");
        } catch (const DatabaseBusy& e) {
            QCOMPARE(e.message(), kBusy);
        }
        other.execute("ROLLBACK");
        QCOMPARE(db.userVersion(), 7);

        db.close();
        // Reading the version needs an open connection.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.userVersion());
    }

    // However a statement meets a lock that another connection holds, the
    // refusal is DatabaseBusy, told in Spanish; the engine's words stay apart.
    void aLockHeldElsewhereIsToldInSpanish_data()
    {
        // In the "commit" row, the holder keeps only a read open, so the insert inside db's
        // transaction goes through and the refusal comes at commit. In the "open" row, it is a
        // fresh connection that is refused.
        QTest::addColumn<QString>("holder"); // what the other connection runs
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        const QString notOpened = QStringLiteral("Otra estación de trabajo está usando la base de datos: no se pudo "
                                                 "abrir %1. Intente de nuevo en unos segundos.");
        QTest::newRow("open") << "BEGIN EXCLUSIVE" << "open" << notOpened;
        QTest::newRow("query") << "BEGIN EXCLUSIVE" << "query" << kBusy;
        QTest::newRow("statement") << "BEGIN IMMEDIATE" << "statement" << kBusy;
        QTest::newRow("sql text") << "BEGIN IMMEDIATE" << "sql text" << kBusy;
        QTest::newRow("commit") << "BEGIN; SELECT count(*) FROM t" << "commit" << kBusy;
    }
    void aLockHeldElsewhereIsToldInSpanish()
    {
        QFETCH(QString, holder);
        QFETCH(QString, step);
        QFETCH(QString, message);
        // One committed row, so a final count of 1 shows nothing from the refused step was kept.
        db.execute("INSERT INTO t (name) VALUES ('kept')");
        SqlConnection other;
        other.open(dbPath);
        other.execute(holder);
        db.setBusyTimeout(50);
        SqlConnection fresh;
        // fresh is opened only in the "open" row, and must stay closed there too.
        fresh.setBusyTimeout(50);
        SqlQuery query(db, "SELECT name FROM t");
        SqlQuery insert(db, "INSERT INTO t (name) VALUES ('lost')");
        try {
            if (step == "open") {
                fresh.open(dbPath);
            } else if (step == "query") {
                query.open();
            } else if (step == "statement") {
                insert.exec();
            } else if (step == "sql text") {
                db.execute("INSERT INTO t (name) VALUES ('lost')");
            } else {
                db.beginTransaction();
                insert.exec();
                db.commit();
            }
            QFAIL("went through while another connection held the lock");
        } catch (const DatabaseBusy& e) {
            // Fills the %1 of the open message with the database path.
            QCOMPARE(e.message(), message.arg(dbPath));
            // The engine's own text is kept apart from the Spanish message.
            QCOMPARE(e.engineText(), QStringLiteral("database is locked"));
        }
        QVERIFY(!fresh.isOpen());
        // A refused commit leaves its transaction open for the caller's rollback.
        QCOMPARE(db.transactionDepth(), step == "commit" ? 1 : 0);
        // Undoes the refused commit's pending insert before the other connection lets go.
        if (step == "commit")
            db.rollback();
        other.execute("ROLLBACK");
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(count("t"), 1);
    }

    void failingStatementReportsEngineMessage()
    {
        // The column does not exist. The error message must keep the engine's text, which names
        // it.
        SqlQuery bad(db, "SELECT nope FROM t");
        try {
            bad.open();
            QFAIL("must raise");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().contains("nope"), qPrintable(e.message()));
        }
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included below; the macro builds main without a
// GUI application.
QTEST_GUILESS_MAIN(TestSql)
#include "test_sql.moc"
