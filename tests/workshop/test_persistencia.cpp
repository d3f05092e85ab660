// The generic record helpers of the global data module, on the real schema.
#include "dmGeneral.h"
#include "errors.h"
#include "testdatabase.h"

#include <QProcess>
#include <QtTest>
#include <memory>

namespace {

// Reads fechaCosto back as day/month/year text, while the insert and update below wrap the bound
// value in strftime('%Y-%m-%d', ...); loadedRecordRoundTrips checks that a loaded date is still
// stored as 2024-03-05 after a save.
const char* const selArticulo =
    "SELECT idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, "
    "strftime('%d/%m/%Y', fechaCosto) AS fechaCosto, Notas, bVisible, precioPublico "
    "FROM Articulos WHERE idArticulo = :idArticulo";
// The key is bound like every other column; a new record keeps a null idArticulo, and the database
// picks the row id, which the tests read from lastInsertRowId.
const char* const insArticulo =
    "INSERT INTO Articulos (idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, fechaCosto, Notas, "
    "bVisible, precioPublico) VALUES (:idArticulo, :codigo, :descripcion, :stockActual, :stockMinimo, :costo, "
    "strftime('%Y-%m-%d', :fechaCosto), :Notas, :bVisible, :precioPublico)";
const char* const updArticulo =
    "UPDATE Articulos SET codigo = :codigo, descripcion = :descripcion, stockActual = :stockActual, "
    "stockMinimo = :stockMinimo, costo = :costo, fechaCosto = strftime('%Y-%m-%d', :fechaCosto), Notas = :Notas, "
    "bVisible = :bVisible, precioPublico = :precioPublico WHERE idArticulo = :idArticulo";

// An articles module in miniature: the table, its statements, and the load step.
struct Articulos {
    // The three statements use DM_General->cnxBase in their initializers, so an Articulos may only
    // be built after init has set DM_General and run DataModuleCreate.
    MemTable tb{"tbArticulos"};
    SqlQuery sel{DM_General->cnxBase, selArticulo};
    SqlQuery ins{DM_General->cnxBase, insArticulo};
    SqlQuery upd{DM_General->cnxBase, updArticulo};

    Articulos()
    {
        tb.addField("idArticulo", FieldKind::Integer);
        // Width 5: a longer stored codigo such as 'ABCDEFGH' comes back as 'ABCDE', and that cut
        // value is what a later save writes.
        tb.addField("codigo", FieldKind::FixedText, 5);
        tb.addField("descripcion", FieldKind::FixedText, 2000);
        tb.addField("stockActual", FieldKind::Float);
        tb.addField("stockMinimo", FieldKind::Float);
        tb.addField("costo", FieldKind::Float);
        tb.addField("fechaCosto", FieldKind::Date);
        tb.addField("notas", FieldKind::Memo);
        tb.addField("bVisible", FieldKind::Integer);
        tb.addField("preciopublico", FieldKind::Float);
        // Defaults for each appended record. A record that holds only these still counts as
        // changed and is saved, which is why untouchedNewRecordIsNotSaved clears the handler
        // first.
        tb.setAfterInsert([](MemTable& t) {
            t.setValue("stockActual", 0.0);
            t.setValue("bVisible", 1);
        });
    }
    // Refreshes the table, closes sel before binding the new key so the query is reopened with it,
    // and copies its rows. When no row matches, as with key 999, the table ends with one new
    // record in Insert state carrying the after-insert defaults.
    void load(int id)
    {
        DM_General->Refrescar(tb);
        sel.close();
        sel.setParam("idArticulo", id);
        sel.open();
        tb.loadFrom(sel);
        sel.close();
        tb.edit();
    }
    // Hands the select, insert and update statements, the table and its key field to GuardarTabla.
    // In the tests, a record with a null key is inserted and one loaded by key is updated. Any
    // failure raises Error, prefixed "Error Grabar Datos - ", and rolls back every record.
    void save() { DM_General->GuardarTabla(sel, ins, upd, tb, "idArticulo"); }
};

} // namespace

class TestPersistencia : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // DM_General is a raw pointer to this object, so the object must outlive every Articulos built
    // in a test.
    std::unique_ptr<TDM_General> general;

private slots:
    // Each test gets a fresh database and data module; the global pointer is set before
    // DataModuleCreate runs.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        general = std::make_unique<TDM_General>();
        DM_General = general.get();
        general->DataModuleCreate();
    }
    void cleanup()
    {
        // Destroyed in reverse order of creation: the module and its connection go before the
        // database they use.
        general.reset();
        db.reset();
    }

    void newRecordIsInsertedAndKeepsItsEmptyKey()
    {
        Articulos a;
        a.tb.append();
        a.tb.setValue("codigo", "F01");
        a.tb.setValue("fechaCosto", QDate(2024, 3, 5));
        a.save();
        // The key in memory stays null after the insert; the new id is read from the connection
        // instead.
        QVERIFY(a.tb.field("idArticulo").isNull());
        const qint64 id = DM_General->cnxBase.lastInsertRowId();
        QVERIFY(id > 0);
        QCOMPARE(db->scalar(QString("SELECT fechaCosto FROM Articulos WHERE idArticulo = %1").arg(id)), QString("2024-03-05"));
        // bvisible was never set by the test; the 1 comes from the after-insert default.
        QCOMPARE(db->scalar(QString("SELECT bvisible FROM Articulos WHERE idArticulo = %1").arg(id)), QString("1"));
        // The saved record stays the current and only one.
        QCOMPARE(a.tb.recNo(), 0);
        QCOMPARE(a.tb.recordCount(), 1);
    }

    void nullRule()
    {
        // A null fixed text is written "-", an empty one stays empty, null memos and numbers stay null.
        Articulos a;
        a.tb.append();
        a.tb.setValue("descripcion", "");
        a.save();
        const QString id = QString::number(DM_General->cnxBase.lastInsertRowId());
        QCOMPARE(db->scalar("SELECT codigo FROM Articulos WHERE idArticulo = " + id), QString("-"));
        QCOMPARE(db->scalar("SELECT quote(descripcion) FROM Articulos WHERE idArticulo = " + id), QString("''"));
        QCOMPARE(db->scalar("SELECT quote(notas) FROM Articulos WHERE idArticulo = " + id), QString("NULL"));
        QCOMPARE(db->scalar("SELECT quote(costo) FROM Articulos WHERE idArticulo = " + id), QString("NULL"));
        QCOMPARE(db->scalar("SELECT quote(fechaCosto) FROM Articulos WHERE idArticulo = " + id), QString("NULL"));
    }

    void loadedRecordRoundTrips()
    {
        // Positional insert in the same column order as selArticulo; the 8-character codigo is
        // longer than the field's width of 5.
        db->exec("INSERT INTO Articulos VALUES (7, 'ABCDEFGH', 'Filtro', 3, 1, 10.5, '2024-03-05', 'nota', 1, 20)");
        Articulos a;
        a.load(7);
        QCOMPARE(a.tb.state(), MemTable::State::Edit);
        QCOMPARE(a.tb.field("codigo").asString(), QString("ABCDE")); // cut on load
        QCOMPARE(a.tb.field("fechaCosto").asDate(), QDate(2024, 3, 5));
        QCOMPARE(a.tb.field("fechaCosto").asString(), QString("05/03/2024"));
        a.tb.setValue("stockActual", 2.5);
        a.save();
        QCOMPARE(db->scalar("SELECT stockActual || '|' || codigo || '|' || fechaCosto FROM Articulos WHERE idArticulo = 7"),
                 QString("2.5|ABCDE|2024-03-05"));
        // One row after the save proves the update path was taken for key 7.
        QCOMPARE(db->scalar("SELECT count(*) FROM Articulos"), QString("1")); // updated, not inserted
    }

    void loadOfMissingOrDeletedKeys()
    {
        db->exec("INSERT INTO Articulos (idArticulo, codigo, bvisible) VALUES (3, 'X', 0)");
        Articulos a;
        a.load(3); // soft-deleted rows still load by key
        QCOMPARE(a.tb.recordCount(), 1);
        QCOMPARE(a.tb.field("codigo").asString(), QString("X"));
        QCOMPARE(a.tb.field("bVisible").asInteger(), 0);

        a.load(999); // no such row: one new record with the defaults
        QCOMPARE(a.tb.rowCount(), 1);
        QCOMPARE(a.tb.state(), MemTable::State::Insert);
        QVERIFY(a.tb.field("idArticulo").isNull());
        QCOMPARE(a.tb.field("bVisible").asInteger(), 1);
    }

    void failingRecordRollsBackEverythingAndStaysCurrent()
    {
        // Only the middle record of the three fails, so the first insert must be undone as well.
        db->exec("CREATE TRIGGER rechazo BEFORE INSERT ON Articulos WHEN NEW.codigo = 'MALO' "
                 "BEGIN SELECT RAISE(ABORT, 'codigo rechazado'); END");
        Articulos a;
        for (const char* code : {"BIEN1", "MALO", "BIEN2"}) {
            a.tb.append();
            a.tb.setValue("codigo", code);
        }
        // Posts the last append, so all three records are in the table before the save.
        a.tb.post();
        try {
            a.save();
            QFAIL("the save must fail");
        } catch (const Error& e) {
            QVERIFY2(e.message().startsWith("Error Grabar Datos - "), qPrintable(e.message()));
            QVERIFY2(e.message().contains("codigo rechazado"), qPrintable(e.message()));
        }
        QCOMPARE(db->scalar("SELECT count(*) FROM Articulos"), QString("0"));
        // Record 1, the rejected one, stays current, and all three stay in memory for another try.
        QCOMPARE(a.tb.recNo(), 1);
        QCOMPARE(a.tb.recordCount(), 3);
        // No transaction is left open after the failure.
        QCOMPARE(DM_General->cnxBase.transactionDepth(), 0);

        db->exec("DROP TRIGGER rechazo");
        // The same table saves without change once the trigger is gone, inserting all three.
        a.save(); // the window can save again
        QCOMPARE(db->scalar("SELECT count(*) FROM Articulos"), QString("3"));
    }

    void missingFieldFailsTheSave()
    {
        Articulos a;
        // :sinCampo names no field of the table; the error message has to name it.
        SqlQuery insExtra(DM_General->cnxBase, "INSERT INTO Articulos (idArticulo, codigo) VALUES (:idArticulo, :sinCampo)");
        a.tb.append();
        a.tb.setValue("codigo", "A");
        try {
            DM_General->GuardarTabla(a.sel, insExtra, a.upd, a.tb, "idArticulo");
            QFAIL("must raise");
        } catch (const Error& e) {
            QVERIFY(e.message().startsWith("Error Grabar Datos - "));
            QVERIFY(e.message().contains("sinCampo"));
        }
    }

    void untouchedNewRecordIsNotSaved()
    {
        Articulos a;
        // With no defaults, the appended record holds no values at all.
        a.tb.setAfterInsert({});
        a.tb.append();
        a.save();
        // The empty record is dropped from the table, not only left out of the database.
        QCOMPARE(a.tb.recordCount(), 0);
        QCOMPARE(db->scalar("SELECT count(*) FROM Articulos"), QString("0"));
    }

    void twoSavesFormOneUnit()
    {
        Articulos a;
        a.tb.append();
        a.tb.setValue("codigo", "UNO");
        // Inside an outer transaction the save does not commit; the caller's rollback undoes its
        // insert.
        DM_General->cnxBase.beginTransaction();
        a.save();
        DM_General->cnxBase.rollback();
        QCOMPARE(db->scalar("SELECT count(*) FROM Articulos"), QString("0"));
    }

    void twoProgramsSaveAtOnce()
    {
        // Another quimbral, dravonel or a backup writing at the same time: each
        // save waits for the other's lock instead of failing at once.
        constexpr int saves = 150;
        // Two writer processes each insert 150 rows, one with code PA and one with PB, into the
        // same database. Each must end normally with exit code 0 within 120 s, and every row of
        // each must be there.
        QProcess writers[2];
        const QStringList codes{"PA", "PB"};
        for (int i = 0; i < 2; ++i)
            writers[i].start(ESCRITOR_EXE, {db->dir(), QString::number(saves), codes[i]});
        for (QProcess& w : writers) {
            QVERIFY2(w.waitForFinished(120000), "a writer did not end");
            QCOMPARE(w.exitStatus(), QProcess::NormalExit);
            QVERIFY2(w.exitCode() == 0, w.readAllStandardError().constData());
        }
        for (const QString& code : codes)
            QCOMPARE(db->scalar("SELECT count(*) FROM Articulos WHERE codigo = '" + code + "'"),
                     QString::number(saves));
    }

    void fechaISO_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << QDate(2024, 3, 5) << "2024-03-05";
        QTest::newRow("two digits") << QDate(2025, 12, 31) << "2025-12-31";
        // A year below 1000 keeps three digits; only month and day are padded.
        QTest::newRow("short year") << QDate(999, 1, 9) << "999-01-09";
    }
    void fechaISO()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(TDM_General::FechaISO(date), text);
    }

    void marcaTiempo_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        // The milliseconds are dropped, not rounded: 14:30:07.999 gives 143007.
        QTest::newRow("afternoon") << QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7, 999)) << "IngresoOT20240305143007";
        QTest::newRow("morning") << QDateTime(QDate(2024, 1, 9), QTime(8, 5, 3)) << "IngresoOT20240109080503";
    }
    void marcaTiempo()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        // TDM_General::now is a replaceable static function; the real one is put back after the
        // comparison.
        const auto saved = TDM_General::now;
        TDM_General::now = [now] { return now; };
        QCOMPARE(TDM_General::MarcaTiempo("IngresoOT"), text);
        TDM_General::now = saved;
    }

    void base64AStream_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("plain") << "SG9sYQ==" << QByteArray("Hola");
        QTest::newRow("blanks and breaks") << "SG9s\r\n YQ==" << QByteArray("Hola");
        QTest::newRow("no padding") << "SG9sYQ" << QByteArray("Hola");
    }
    void base64AStream()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // The buffer starts with other content; the decoded bytes must replace it completely and
        // leave the position at 0, even for empty input.
        QBuffer stream;
        stream.setData("old content");
        TDM_General::Base64AStream(text, stream);
        QCOMPARE(stream.data(), bytes);
        QCOMPARE(stream.pos(), 0);
    }
};

// QTEST_MAIN creates the application and runs every private slot, each test between init and
// cleanup.
QTEST_MAIN(TestPersistencia)
#include "test_persistencia.moc"
