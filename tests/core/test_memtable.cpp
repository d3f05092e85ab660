/*
 * Tests MemTable, the in-memory table: how fields are declared, how loadFrom copies rows in from
 * an SqlQuery, how values convert to each field kind, and how the record cursor moves through its
 * Browse and Insert states. initTestCase builds a small SQLite file in a temporary directory with
 * raw sqlite3 calls and then opens it through SqlConnection. Every test that reads rows queries
 * that one shared connection, while each test builds its own MemTable, mostly through declare.
 * Text follows the program's own form: a comma as the decimal mark, dots grouping thousands, and
 * dates day first. Refused values raise FieldError.
 */
#include "errors.h"
#include "memtable.h"
#include "sqlconnection.h"
#include "sqlquery.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

class TestMemTable : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and closes before the temporary directory is
    // removed.
    SqlConnection db;

    // Seven fields in a fixed order, and tests rely on that order: valueAt(row, 1) reads codigo. A
    // FixedText size of 5 cuts longer text to five characters. Setting currency on precio is what
    // makes its displayText carry the money mark.
    static void declare(MemTable& t)
    {
        t.addField("id", FieldKind::Integer);
        t.addField("codigo", FieldKind::FixedText, 5);
        t.addField("notas", FieldKind::Memo);
        t.addField("precio", FieldKind::Float).currency = true;
        t.addField("fecha", FieldKind::Date);
        t.addField("hora", FieldKind::Time);
        t.addField("foto", FieldKind::Blob);
    }

private slots:
    // The columns differ from the declared fields in case (ID, Codigo) and in type (notas is
    // BLOB), and extra has no field at all. Row 2 is all NULL, and row 3 gives precio as the text
    // '7'.
    void initTestCase()
    {
        const QString path = dir.filePath("m.db");
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw,
                     "CREATE TABLE a (ID INTEGER PRIMARY KEY, Codigo TEXT, notas BLOB, precio REAL, fecha TEXT, "
                     "hora TEXT, foto BLOB, extra TEXT);"
                     "INSERT INTO a VALUES (1, 'ABCDEFG', 'nota', 10.5, '2024-03-05', '14:30:07', x'FFD8', 'x');"
                     "INSERT INTO a VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
                     "INSERT INTO a VALUES (3, 'ñandú', 'n', '7', '2024-12-31', NULL, NULL, NULL);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        // Opened only after the raw handle is closed, so the file already holds all three rows.
        db.open(path);
    }

    void copyInFollowsTheRules()
    {
        MemTable t("t");
        declare(t);
        int handlerRuns = 0;
        // The handler sets a default for notas and counts its runs, to show that it runs once per
        // loadFrom and not once per row.
        t.setAfterInsert([&](MemTable& m) {
            ++handlerRuns;
            m.setValue("notas", "default");
        });
        // strftime rewrites the stored ISO date as day/month/year text, and the alias FECHA
        // differs in case from the field fecha. The copy-in must therefore match names without
        // regard to case and read day-first text. The column extra has no field and is skipped.
        SqlQuery q(db, "SELECT id, codigo, notas, precio, strftime('%d/%m/%Y', fecha) AS FECHA, "
                       "strftime('%H:%M:%S', hora) AS hora, foto, extra FROM a ORDER BY id");
        q.open();
        t.loadFrom(q);
        QCOMPARE(t.recordCount(), 3);
        QCOMPARE(handlerRuns, 1); // once per load: a new record's defaults are the same for every row
        QCOMPARE(t.recNo(), 0);
        QCOMPARE(t.state(), MemTable::State::Browse);
        QVERIFY(t.bof()); // on the first record, as after first()
        QVERIFY(!t.eof());

        QCOMPARE(t.field("codigo").asString(), QString("ABCDE")); // cut to the field's size
        QCOMPARE(t.field("fecha").asDate(), QDate(2024, 3, 5));   // day first
        QCOMPARE(t.field("hora").asTime(), QTime(14, 30, 7));
        QCOMPARE(t.field("foto").asBytes(), QByteArray("\xFF\xD8", 2));
        // The field is looked up as PRECIO. Its display shows the money mark, a blank, a comma as
        // the decimal mark and two decimals: 10.5 becomes "$ 10,50".
        QCOMPARE(t.field("PRECIO").displayText(), QString("$ 10,50"));

        t.next();
        QVERIFY(t.field("codigo").isNull());
        QVERIFY(t.field("fecha").isNull());
        QVERIFY(t.field("notas").isNull()); // the column's null replaces the default

        t.next();
        QCOMPARE(t.field("codigo").asString(), QString::fromUtf8("ñandú"));
        QCOMPARE(t.field("precio").asFloat(), 7.0); // text passes through conversion
        QCOMPARE(t.field("fecha").asDate(), QDate(2024, 12, 31));

        // A field the statement does not bring keeps the handler's default in every row.
        SqlQuery keys(db, "SELECT id FROM a ORDER BY id");
        keys.open();
        // A second load adds to the three rows already there instead of replacing them, so 3 + 3
        // gives 6 records, and the handler runs for the second time.
        t.loadFrom(keys);
        QCOMPARE(handlerRuns, 2);
        QCOMPARE(t.recordCount(), 6);
        // Rows 3 to 5 are the ones the second load brought.
        for (int row = 3; row < 6; ++row)
            QCOMPARE(t.valueAt(row, t.fieldIndex("notas")).toString(), QStringLiteral("default"));
    }

    // readOnDemand receives the table and a row index, not the current record, so the callback
    // reads id through valueAt for that row.
    void blobReadOnDemandIsReadAtEachAskingAndNeverKept()
    {
        MemTable t("t");
        t.addField("id", FieldKind::Integer);
        t.addField("codigo", FieldKind::FixedText, 5);
        QList<int> asked; // the records whose picture was read, in order
        t.addField("foto", FieldKind::Blob).readOnDemand = [&](const MemTable& table, int row) {
            const int id = table.valueAt(row, table.fieldIndex("id")).toInt();
            asked << id;
            // The null returned for id 2 means no picture is stored, and displayTextAt then gives
            // empty text.
            return id == 2 ? QVariant() : QVariant(QStringLiteral("foto %1").arg(id)); // text becomes bytes
        };

        // The statement leaves the picture out: the copy-in reads none.
        SqlQuery list(db, "SELECT id, codigo FROM a ORDER BY id");
        list.open();
        t.loadFrom(list);
        QCOMPARE(t.recordCount(), 3);
        QVERIFY(asked.isEmpty());

        // Every reading reads it again; nothing is kept.
        const int f = t.fieldIndex("foto");
        // The recorded order traces each read: valueAt(2) asks for id 3, the two field reads at
        // current record 0 ask for id 1 twice, displayTextAt(0) asks for 1 again and
        // displayTextAt(1) asks for 2. That gives {3, 1, 1, 1, 2}.
        QCOMPARE(t.valueAt(2, f), QVariant(QByteArray("foto 3")));
        QCOMPARE(t.field("foto").asBytes(), QByteArray("foto 1"));
        QCOMPARE(t.field("foto").asBytes(), QByteArray("foto 1"));
        // A stored picture displays as "(BLOB)", yet producing that text still calls the callback.
        QCOMPARE(t.displayTextAt(0, f), QStringLiteral("(BLOB)"));
        QCOMPARE(t.displayTextAt(1, f), QString()); // no picture stored
        QCOMPARE(asked, (QList<int>{3, 1, 1, 1, 2}));

        // An edit undone leaves it unread; a value given replaces it.
        asked.clear();
        // Neither edit nor cancel fetches the picture, even though cancel must bring back the
        // record as it was before the edit.
        t.edit();
        t.setValue("codigo", "X");
        t.cancel();
        QVERIFY(asked.isEmpty());
        // Once a value is set and posted, it is read back directly and readOnDemand is not called.
        t.setValue("foto", QByteArray("nueva"));
        t.post();
        QCOMPARE(t.field("foto").asBytes(), QByteArray("nueva"));
        QVERIFY(asked.isEmpty());

        // A statement that brings the column fills it as ever.
        SqlQuery whole(db, "SELECT id, foto FROM a WHERE id = 1");
        whole.open();
        // clear empties the table first, so the single loaded row is the current record.
        t.clear();
        t.loadFrom(whole);
        // When the query brings the column, its bytes are stored, and reading them calls no
        // callback.
        QCOMPARE(t.field("foto").asBytes(), QByteArray("\xFF\xD8", 2));
        QVERIFY(asked.isEmpty());
    }

    // The default locale is switched to US English only while the text is parsed. "04/03/2024"
    // must still be read day first, as 4 March, so parsing does not follow the default locale.
    void datesIgnoreTheSystemLocale()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        MemTable t("t");
        declare(t);
        t.append();
        t.field("fecha").setAsString("04/03/2024");
        QLocale::setDefault(saved);
        QCOMPARE(t.field("fecha").asDate(), QDate(2024, 3, 4));
        QCOMPARE(t.field("fecha").asString(), QString("04/03/2024"));
    }

    void duplicateColumnNamesCopyWithoutError()
    {
        MemTable t("t");
        declare(t);
        // Joining a to itself repeats every column name once from a and once from b. The copy-in
        // must accept the repeats, and id is 1 whichever copy it takes.
        SqlQuery q(db, "SELECT a.*, b.* FROM a JOIN a AS b ON b.id = a.id WHERE a.id = 1");
        q.open();
        t.loadFrom(q);
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.field("id").asInteger(), 1);
    }

    // Each row gives what is typed and either the value stored or a refusal. Refused rows expect
    // FieldError and a field left null. A dot only groups thousands: "1.000" is 1000, while
    // "12.25" is refused for precio. "1,5" is a fraction and is refused for id, and so is 1
    // shifted left 40 places, as too large. Empty text gives null for id but stays empty text for
    // codigo.
    void conversions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("int from text") << "id" << QVariant("42") << QVariant(42) << false;
        QTest::newRow("int from bad text") << "id" << QVariant("12a") << QVariant() << true;
        QTest::newRow("int from fraction") << "id" << QVariant(2.5) << QVariant() << true;
        QTest::newRow("int too large") << "id" << QVariant(qint64(1) << 40) << QVariant() << true;
        QTest::newRow("int from empty") << "id" << QVariant("") << QVariant() << false;
        QTest::newRow("int grouped") << "id" << QVariant("1.000") << QVariant(1000) << false;
        QTest::newRow("int from a fraction in text") << "id" << QVariant("1,5") << QVariant() << true;
        QTest::newRow("float comma") << "precio" << QVariant("1.234,50") << QVariant(1234.5) << false;
        QTest::newRow("float dot is no decimal mark") << "precio" << QVariant("12.25") << QVariant() << true;
        QTest::newRow("float bad") << "precio" << QVariant("doce") << QVariant() << true;
        QTest::newRow("date iso") << "fecha" << QVariant("2024-03-05") << QVariant(QDate(2024, 3, 5)) << false;
        QTest::newRow("date impossible") << "fecha" << QVariant("31/02/2024") << QVariant() << true;
        QTest::newRow("time short") << "hora" << QVariant("8:05") << QVariant(QTime(8, 5)) << false;
        QTest::newRow("text cut") << "codigo" << QVariant("123456789") << QVariant("12345") << false;
        QTest::newRow("text empty stays empty") << "codigo" << QVariant("") << QVariant("") << false;
        // The cut never leaves half of a character that takes two UTF-16 units.
        QTest::newRow("text cut before a pair") << "codigo" << QVariant(QString::fromUtf8("abcd\U0001F697"))
                                                << QVariant("abcd") << false;
        // "abc" plus the pair is five UTF-16 units, which fits exactly. "abcd" plus the pair is
        // six units, so the cut drops back to four rather than keep half of the pair.
        QTest::newRow("text cut after a pair") << "codigo" << QVariant(QString::fromUtf8("abc\U0001F697xyz"))
                                               << QVariant(QString::fromUtf8("abc\U0001F697")) << false;
    }
    void conversions()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        QFETCH(bool, refused);
        MemTable t("t");
        declare(t);
        // append puts a fresh null record in Insert state, so a refusal can be checked against
        // null.
        t.append();
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(FieldError, t.setValue(field, input));
            QVERIFY(t.value(field).isNull()); // the old value stays
        } else {
            t.setValue(field, input);
            QCOMPARE(t.value(field), stored);
        }
    }

    // What a statement gives, as the copy-in stores it: read from the column
    // whatever its kind; stored numbers are not held to what may be typed.
    void copyInReadsEveryStoredForm_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("date as shown") << "fecha" << "'05/03/2024'" << QVariant(QDate(2024, 3, 5)) << false;
        QTest::newRow("date as stored") << "fecha" << "'2024-03-05'" << QVariant(QDate(2024, 3, 5)) << false;
        QTest::newRow("date with a time") << "fecha" << "'2024-03-05 10:20:00'" << QVariant(QDate(2024, 3, 5))
                                          << false;
        QTest::newRow("date with blanks") << "fecha" << "' 5/3/2024 '" << QVariant(QDate(2024, 3, 5)) << false;
        QTest::newRow("date impossible") << "fecha" << "'31/02/2024'" << QVariant() << true;
        QTest::newRow("date stored impossible") << "fecha" << "'2024-02-31'" << QVariant() << true;
        // A bare number is refused as a date, even one shaped like year, month and day.
        QTest::newRow("date from a number") << "fecha" << "20240305" << QVariant() << true;
        QTest::newRow("whole number as money") << "precio" << "7" << QVariant(7.0) << false;
        QTest::newRow("money as text") << "precio" << "'1.234,50'" << QVariant(1234.5) << false;
        // Three decimals in text are accepted for a money field on copy-in, because stored numbers
        // are not held to what may be typed.
        QTest::newRow("money of three decimals as text") << "precio" << "'0,125'" << QVariant(0.125) << false;
        QTest::newRow("money as bad text") << "precio" << "'doce'" << QVariant() << true;
        // 3.0 comes in as an SQL real, and since it is whole it is stored as the integer 3.
        QTest::newRow("whole fraction as id") << "id" << "3.0" << QVariant(3) << false;
        QTest::newRow("fraction as id") << "id" << "2.5" << QVariant() << true;
        QTest::newRow("id too large") << "id" << "1099511627776" << QVariant() << true;
        QTest::newRow("id as grouped text") << "id" << "'1.000'" << QVariant(1000) << false;
        // A real copied into the Memo field becomes text in the program's form, with a comma: 1.5
        // becomes "1,5".
        QTest::newRow("number as text") << "notas" << "1.5" << QVariant(QStringLiteral("1,5")) << false;
        QTest::newRow("text cut") << "codigo" << "'ABCDEFG'" << QVariant(QStringLiteral("ABCDE")) << false;
        QTest::newRow("null") << "precio" << "NULL" << QVariant() << false;
    }

    void copyInReadsEveryStoredForm()
    {
        QFETCH(QString, field);
        QFETCH(QString, expression);
        QFETCH(QVariant, stored);
        QFETCH(bool, refused);
        MemTable t("t");
        declare(t);
        // A first row that fits, then the value.
        SqlQuery q(db, field == QLatin1String("id")
                           ? QStringLiteral("SELECT 0 AS id UNION ALL SELECT %1").arg(expression)
                           : QStringLiteral("SELECT 1 AS id, NULL AS %2 UNION ALL SELECT 2, %1").arg(expression, field));
        q.open();
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(FieldError, t.loadFrom(q));
            QCOMPARE(t.recordCount(), 1); // the row before it stays
            return;
        }
        t.loadFrom(q);
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(t.valueAt(1, t.fieldIndex(field)), stored);
    }

    // A record appended with nothing set is counted by rowCount until the cursor moves. first()
    // then drops it, taking the row count from 2 to 1.
    void untouchedNewRecordDisappearsOnMove()
    {
        MemTable t("t");
        declare(t);
        t.append();
        t.setValue("id", 1);
        t.post();
        t.append(); // no handler, nothing set
        QCOMPARE(t.rowCount(), 2);
        t.first();
        QCOMPARE(t.rowCount(), 1);

        t.setAfterInsert([](MemTable& m) { m.setValue("id", 9); });
        t.append(); // the handler's defaults count as a change
        t.first();
        QCOMPARE(t.recordCount(), 2);
    }

    // Every way of leaving a pending new record keeps it when something was set
    // and drops it when nothing was, as moving does.
    void leavingANewRecord_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<int>("records");
        // Expected counts: the one posted record, plus the pending one if it was touched, plus one
        // more for the "append" path (id 3), plus the three rows of the "load" path.
        for (const char* how : {"first", "next", "append", "load"}) {
            const int added = QString(how) == "append" ? 1 : 0;
            const int loaded = QString(how) == "load" ? 3 : 0;
            QTest::addRow("%s untouched", how) << how << false << 1 + added + loaded;
            QTest::addRow("%s touched", how) << how << true << 2 + added + loaded;
        }
    }
    void leavingANewRecord()
    {
        QFETCH(QString, how);
        QFETCH(bool, touched);
        QFETCH(int, records);
        MemTable t("t");
        declare(t);
        t.append();
        t.setValue("id", 1);
        t.post();
        t.append();
        if (touched)
            t.setValue("codigo", "N");
        if (how == "first") {
            t.first();
        } else if (how == "next") {
            t.next();
        } else if (how == "append") {
            // Appending again settles the pending record first, keeping it or dropping it, before
            // the new one is posted with id 3.
            t.append();
            t.setValue("id", 3);
            t.post();
        } else {
            SqlQuery q(db, "SELECT id FROM a ORDER BY id");
            q.open();
            // loadFrom settles the pending record first, then adds the three rows of a.
            t.loadFrom(q);
        }
        QCOMPARE(t.recordCount(), records);
        // Every way of leaving ends in Browse, whether the record was kept or dropped.
        QCOMPARE(t.state(), MemTable::State::Browse);
    }

    void valueThatDoesNotFitKeepsTheRowsBeforeIt()
    {
        MemTable t("t");
        t.addField("id", FieldKind::Integer);
        t.addField("precio", FieldKind::Float);
        QSignalSpy reset(&t, &MemTable::dataReset);
        // The second row's 'diez' is refused, so the third row is never copied.
        SqlQuery q(db, "SELECT 1 AS id, '10' AS precio UNION ALL SELECT 2, 'diez' UNION ALL SELECT 3, '30'");
        q.open();
        QVERIFY_THROWS_EXCEPTION(FieldError, t.loadFrom(q));
        QCOMPARE(t.recordCount(), 1); // the half-copied record is not left behind
        QCOMPARE(t.field("id").asInteger(), 1);
        QCOMPARE(t.field("precio").asFloat(), 10.0);
        QCOMPARE(t.state(), MemTable::State::Browse);
        QCOMPARE(reset.count(), 1); // views learn of the rows that did arrive
        t.next();
        // With one record, a single next reaches eof.
        QVERIFY(t.eof());
    }

    // The ends of the table as loops see them: "while not eof: next" and
    // "last; while not bof: prior" visit every record once, and none when empty.
    void loopsVisitEveryRecordOnce_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    void loopsVisitEveryRecordOnce()
    {
        QFETCH(int, records);
        MemTable t("t");
        declare(t);
        // Each append posts the record before it, and the final post posts the last one. With zero
        // records, post runs on a table with nothing pending.
        for (int i = 1; i <= records; ++i) {
            t.append();
            t.setValue("id", i);
        }
        t.post();
        // Stepping off an empty table never leaves either end.
        MemTable empty("e");
        declare(empty);
        // On an empty table, next and prior leave bof and eof both true.
        empty.next();
        QVERIFY(empty.eof() && empty.bof());
        empty.prior();
        QVERIFY(empty.eof() && empty.bof());

        QList<int> forward, backward;
        t.first();
        while (!t.eof()) {
            forward << t.field("id").asInteger();
            t.next();
        }
        t.last();
        while (!t.bof()) {
            backward.prepend(t.field("id").asInteger());
            t.prior();
        }
        QList<int> expected;
        for (int i = 1; i <= records; ++i)
            expected << i;
        QCOMPARE(forward, expected);
        QCOMPARE(backward, expected);
    }

    void recordCountLeavesOutANewRecordNotYetPosted()
    {
        MemTable t("t");
        declare(t);
        t.setAfterInsert([](MemTable& m) { m.setValue("id", 1); });
        // The handler fills id, but the record is still pending. recordCount leaves it out while
        // rowCount counts it.
        t.edit(); // an empty table appends
        QCOMPARE(t.recordCount(), 0);
        QCOMPARE(t.rowCount(), 1);
        t.post();
        QCOMPARE(t.recordCount(), 1);
        t.append();
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.rowCount(), 2);
        // cancel drops the new row entirely, not only its values.
        t.cancel();
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.rowCount(), 1);
    }

    void cancelRestoresAnEdit()
    {
        MemTable t("t");
        declare(t);
        t.append();
        t.setValue("codigo", "A");
        t.post();
        t.edit();
        t.setValue("codigo", "B");
        // cancel puts back the value the record had before edit, here "A".
        t.cancel();
        QCOMPARE(t.field("codigo").asString(), QString("A"));
        QCOMPARE(t.state(), MemTable::State::Browse);
    }

    void editOnEmptyTableAppendsWithDefaults()
    {
        MemTable t("t");
        declare(t);
        t.setAfterInsert([](MemTable& m) { m.setValue("precio", 0.0); });
        t.edit();
        QCOMPARE(t.rowCount(), 1);
        QCOMPARE(t.state(), MemTable::State::Insert);
        QCOMPARE(t.field("precio").asFloat(), 0.0);
        QVERIFY(t.field("id").isNull());
    }

    // Trace: insert on the empty table gives [B]. append posts B and adds C, and post gives [B,
    // C]. moveTo(1) and the edit change C to c. insert posts that edit and puts a new row before
    // it, giving [B, new, c] with recNo 1 and the handler's notas. That row becomes X.
    void insertGoesBeforeTheCurrentRecord()
    {
        MemTable t("t");
        declare(t);
        t.setAfterInsert([](MemTable& m) { m.setValue("notas", "nuevo"); });
        t.insert(); // an empty table: the new record is the only one
        t.setValue("codigo", "B");
        t.append();
        t.setValue("codigo", "C");
        t.post();
        t.moveTo(1);
        t.edit();
        t.setValue("codigo", "c");
        t.insert(); // posts the edit first
        QCOMPARE(t.state(), MemTable::State::Insert);
        QCOMPARE(t.recNo(), 1);
        QCOMPARE(t.field("notas").asString(), QString("nuevo"));
        t.setValue("codigo", "X");
        t.post();
        QStringList codes;
        // Column 1 is codigo, following the order in declare.
        for (int row = 0; row < t.rowCount(); ++row)
            codes << t.valueAt(row, 1).toString();
        QCOMPARE(codes, QStringList({"B", "X", "c"}));
    }

    // Rows start as A, B, C. Removing B while it is being edited drops the edit with it and leaves
    // C current. Removing C, the last row, makes A current. A pending new record is dropped, as by
    // cancel. Removing A empties the table, and a further remove changes nothing.
    void removeDeletesTheCurrentRecord()
    {
        MemTable t("t");
        declare(t);
        for (const char* code : {"A", "B", "C"}) {
            t.append();
            t.setValue("codigo", code);
        }
        t.post();
        t.moveTo(1);
        t.edit();
        t.setValue("codigo", "b");
        t.remove(); // the edit goes with its record
        QCOMPARE(t.state(), MemTable::State::Browse);
        QCOMPARE(t.rowCount(), 2);
        QCOMPARE(t.field("codigo").asString(), QString("C"));
        t.remove(); // the last one: the one before becomes current
        QCOMPARE(t.field("codigo").asString(), QString("A"));
        t.append();
        t.remove(); // a new record is dropped as by cancel
        QCOMPARE(t.rowCount(), 1);
        QCOMPARE(t.field("codigo").asString(), QString("A"));
        t.remove();
        QVERIFY(t.isEmpty());
        // An empty table has no current record: recNo is -1, and the table sits at both ends.
        QCOMPARE(t.recNo(), -1);
        QVERIFY(t.eof() && t.bof());
        t.remove(); // nothing to delete
        QVERIFY(t.isEmpty());
    }

    void missingFieldIsNamed()
    {
        MemTable t("tbX");
        declare(t);
        try {
            t.field("nada");
            QFAIL("must raise");
        } catch (const FieldError& e) {
            // The error text names the missing field.
            QVERIFY(e.message().contains("nada"));
        }
    }

    // In a format, each # is an optional digit, so trailing decimal zeros disappear, while each 0
    // forces a digit. A dot in the format comes out as a comma. Four # after the dot round 1.23456
    // to "1,2346". An empty format gives the general form.
    void floatFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 1234.5 << "###############.##" << "1234,5";
        QTest::newRow("whole") << 15000.0 << "###############.##" << "15000";
        QTest::newRow("rounded") << 1.23456 << "###############.####" << "1,2346";
        QTest::newRow("general") << 0.1 << "" << "0,1";
        QTest::newRow("fixed") << 2.0 << "0.00" << "2,00";
    }
    void floatFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatFloat(value, format), text);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestMemTable)
#include "test_memtable.moc"
