// Runs the real dravonel program unattended on database files in a temporary
// folder and checks the exit status, the database and the log file line by line.

#include "sqlconnection.h"
#include "sqlquery.h"
#include "sqlscript.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Name under which each row's script bytes are written in the folder; the rows pass it padded as "
// script.sql " plus an extra argument, and the expected log names plain "script.sql".
const QString kScriptName = QStringLiteral("script.sql");

// A version-0 database that still lacks what the built-in script adds.
const QString kBeforeBuiltIn = QStringLiteral(
    "ALTER TABLE Clientes DROP COLUMN domicilio;"
    "UPDATE TiposContactos SET tipoContacto = 'MOVIL' WHERE idTipoContacto = 3;"
    "PRAGMA user_version = 0;");

// Declares version 2 in its first comment and raises the database to 3. The row using it expects
// exit 0, which needs the semicolon inside the quoted value not to be taken as a statement end.
const QString kUpgradeTo3 = QStringLiteral(
    "-- [2] adds the table of notes\n"
    "CREATE TABLE Notas (idNota INTEGER PRIMARY KEY, texto TEXT);\n"
    "INSERT INTO Notas (texto) VALUES ('uno; dos');\n"
    "PRAGMA user_version = 3;\n");

// One text "<count of tables named Notas> v<user_version>", for example "1 v3" after the upgrade
// ran and "0 v2" when the delivered database was left alone.
const QString kNotasState = QStringLiteral(
    "SELECT (SELECT count(*) FROM sqlite_master WHERE name = 'Notas') || ' v' || "
    "(SELECT user_version FROM pragma_user_version)");

// The third statement names a table that does not exist. The expected state "2=MAIL,10=FAX" shows
// the first two statements stay in the database and the fourth (id 11) never runs.
const QString kThirdFails = QStringLiteral(
    "-- [2]\n"
    "INSERT INTO TiposContactos (idTipoContacto, tipoContacto, bvisible) VALUES (10, 'FAX', 1);\n"
    "UPDATE TiposContactos SET tipoContacto = 'MAIL' WHERE idTipoContacto = 2;\n"
    "INSERT INTO NoExiste VALUES (1);\n"
    "INSERT INTO TiposContactos (idTipoContacto, tipoContacto, bvisible) VALUES (11, 'RADIO', 1);\n");

// Joins ids 2, 10 and 11 in id order as "id=name" with commas; an id that is absent simply drops
// out of the text.
const QString kTypesState = QStringLiteral(
    "SELECT group_concat(idTipoContacto || '=' || tipoContacto, ',') FROM "
    "(SELECT * FROM TiposContactos WHERE idTipoContacto IN (2, 10, 11) ORDER BY idTipoContacto)");

// Gives "<1 if Clientes has domicilio, else 0> <name of contact type 3>". After the built-in
// script runs on kBeforeBuiltIn the rows expect "1 CELULAR", so that script adds the column and
// renames type 3.
const QString kBuiltInState = QStringLiteral(
    "SELECT (SELECT count(*) FROM pragma_table_info('Clientes') WHERE name = 'domicilio') || ' ' || "
    "(SELECT tipoContacto FROM TiposContactos WHERE idTipoContacto = 3)");

// Splits the log into lines and insists on CR LF after every line, the last one included. Any
// breach returns a single marker line, so the QCOMPARE fails and shows why.
QStringList readLogLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable log>")};
    const QByteArray bytes = file.readAll();
    // An empty file is accepted and yields no lines: split gives one empty piece, which removeLast
    // drops.
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
        return {QStringLiteral("<log without a final CR LF>")};
    QList<QByteArray> raw = bytes.split('\n');
    raw.removeLast(); // after the final line end
    QStringList lines;
    for (QByteArray line : raw) {
        // The split was on LF only, so every piece must still end in its CR; chop(1) then strips
        // it.
        if (!line.endsWith('\r'))
            return {QStringLiteral("<line end without CR>")};
        line.chop(1);
        lines << QString::fromUtf8(line);
    }
    return lines;
}

// Runs dravonel unattended in the folder; its exit code, -1 when it did not end
// normally. What it wrote on its error output lands in `errors`.
int runDravonel(const QString& dir, const QStringList& arguments, QString* errors = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program build its window without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(DRAVONEL_EXE), arguments);
    // Two minutes at most. A hang or a crash both give -1, which matches no expected exit code.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    // Error output is read only after a normal end.
    if (errors)
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitCode();
}

// What a database is made of: its version, then every table, index and
// trigger with the statement that makes it.
QStringList schemaOf(const QString& path)
{
    SqlConnection connection;
    connection.open(path);
    QStringList lines{QStringLiteral("user_version %1").arg(connection.userVersion())};
    // Ordered by type, then name, so two databases built in different orders still compare line by
    // line; objects with a null sql give an empty text.
    SqlQuery query(connection, QStringLiteral("SELECT type || ' ' || name || ' on ' || tbl_name || ': ' ||"
                                              " ifnull(sql, '') FROM sqlite_master ORDER BY type, name"));
    for (query.open(); !query.eof(); query.next())
        lines << query.value(0).toString();
    return lines;
}

} // namespace

// QtTest runs each private slot as a test; unattendedRun_data feeds unattendedRun one row at a
// time.
class TestDravonelProcess : public QObject {
    Q_OBJECT
private slots:
    void unattendedRun_data();
    void unattendedRun();
    void deliveredUpgradeBringsVersion1ToTheStartingSchema();
};

// Each row sets up a fresh database, the optional settings and script, runs the program, and then
// checks the exit code, the log lines after its timestamp line, one query's result and a piece of
// error output. Exit codes in the rows: 0 for success or nothing to do, 1 for a refused version, 2
// for a failure.
void TestDravonelProcess::unattendedRun_data()
{
    QTest::addColumn<QString>("setupSql");  // run on the fresh database first
    QTest::addColumn<QString>("settings");  // KVO.XML attributes; %DIR% is the folder
    // A null QByteArray writes no file, while an empty but non-null one writes an empty file; the
    // rows use both.
    QTest::addColumn<QByteArray>("script"); // the bytes of script.sql; null writes no file
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("logAfterStart"); // empty: no log file at all; %DIR% and %LOG% filled in
    QTest::addColumn<QString>("stateSql");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("stderrHas");

    const QString settings = QStringLiteral("PATHBD=\"%DIR%\" NAMEBD=\"velmora.db\" NAMELIB=\"sqlite3.dll\"");
    // The second argument is there to show that only the first one is used.
    const QStringList scriptArg{QStringLiteral(" script.sql "), QStringLiteral("ignored")};
    const QString dataLine = QStringLiteral("*** DATOS extraidos de: script.sql");

    QTest::newRow("versions match: the script runs")
        << QString() << settings << kUpgradeTo3.toUtf8() << scriptArg << 0
        << QStringList{dataLine, QStringLiteral("*** PRAGMA BASE:  2")} << kNotasState << QStringLiteral("1 v3")
        << QString();

    // Database 8 and script 7: refused with exit 1, so the version stays 8 and Notas is never
    // made.
    QTest::newRow("database newer than the script: refused")
        << QStringLiteral("PRAGMA user_version = 8;") << settings
        << QByteArray("-- [7]\nCREATE TABLE Notas (idNota INTEGER PRIMARY KEY);\n") << scriptArg << 1
        << QStringList{dataLine, QStringLiteral("*** PRAGMA BASE:  8"),
                       QStringLiteral("*** ERROR >>>> PRAGMAS NO COMPATIBLES. BASE:8 -- ARCHIVO: 7")}
        << kNotasState << QStringLiteral("0 v8") << QString();

    // The empty list means no log file at all may appear, even though the exit code is 0.
    QTest::newRow("empty script file: nothing at all")
        << QString() << settings << QByteArray("") << scriptArg << 0 << QStringList() << kNotasState
        << QStringLiteral("0 v2") << QString();

    // The same expected lines serve the next row too: the path gets a single slash whether or not
    // PATHBD ends in one.
    const QStringList missing{dataLine,
                              QStringLiteral("*** ERROR >>>> La Base de datos no existe: %DIR%/noexiste.db")};
    QTest::newRow("missing database")
        << QString() << QStringLiteral("PATHBD=\"%DIR%\" NAMEBD=\"noexiste.db\"") << kUpgradeTo3.toUtf8() << scriptArg
        << 2
        << missing << kNotasState << QStringLiteral("0 v2")
        << QStringLiteral("La Base de datos no existe: %DIR%/noexiste.db");
    QTest::newRow("missing database, folder ending in a slash")
        << QString() << QStringLiteral("PATHBD=\"%DIR%/\" NAMEBD=\"noexiste.db\"") << kUpgradeTo3.toUtf8() << scriptArg
        << 2 << missing << kNotasState << QStringLiteral("0 v2")
        << QStringLiteral("La Base de datos no existe: %DIR%/noexiste.db");
    // Without settings, the empty folder and the empty name join to "/".
    QTest::newRow("no settings at all")
        << QString() << QString() << kUpgradeTo3.toUtf8() << scriptArg << 2
        << QStringList{dataLine, QStringLiteral("*** ERROR >>>> La Base de datos no existe: /")} << kNotasState
        << QStringLiteral("0 v2") << QStringLiteral("La Base de datos no existe: /");

    // A failure writes an error block, then echoes the whole script, as splitLines breaks it up,
    // between the INICIO and FINAL markers.
    QStringList thirdFails{dataLine, QStringLiteral("*** PRAGMA BASE:  2"), QStringLiteral("*** ERROR ****"),
                           QStringLiteral("no such table: NoExiste"), QStringLiteral("*** SCRIPT INICIO ****")};
    thirdFails << SqlScript::splitLines(kThirdFails) << QStringLiteral("*** SCRIPT FINAL ****");
    QTest::newRow("third statement fails: the first two stay")
        << QString() << settings << kThirdFails.toUtf8() << scriptArg << 2 << thirdFails << kTypesState
        << QStringLiteral("2=MAIL,10=FAX")
        << QStringLiteral("ERROR AL ACTUALIZAR LA BD. Información en el archivo: %LOG%");

    // The named script does not exist, so the built-in script runs; the log then has no "DATOS
    // extraidos" line.
    QTest::newRow("built-in script against version 0")
        << kBeforeBuiltIn << settings << QByteArray() << QStringList{QStringLiteral("noexiste.sql")} << 0
        << QStringList{QStringLiteral("*** PRAGMA BASE:  0")} << kBuiltInState << QStringLiteral("1 CELULAR")
        << QString();
    // A blank argument also falls back to the built-in script.
    QTest::newRow("built-in script, blank argument")
        << kBeforeBuiltIn << settings << QByteArray() << QStringList{QStringLiteral("  ")} << 0
        << QStringList{QStringLiteral("*** PRAGMA BASE:  0")} << kBuiltInState << QStringLiteral("1 CELULAR")
        << QString();
    // The built-in script declares version 0 ("ARCHIVO: 0"), so the delivered version 2 is refused
    // and stays as it was.
    QTest::newRow("built-in script against the delivered version 2: refused")
        << QString() << settings << QByteArray() << QStringList{QStringLiteral("noexiste.sql")} << 1
        << QStringList{QStringLiteral("*** PRAGMA BASE:  2"),
                       QStringLiteral("*** ERROR >>>> PRAGMAS NO COMPATIBLES. BASE:2 -- ARCHIVO: 0")}
        << kBuiltInState << QStringLiteral("1 CELULAR") << QString();
    // The ALTER fails on the column that is already there. Nothing is printed between the markers,
    // so the built-in text is not echoed, and the state is unchanged.
    QTest::newRow("built-in script against version 0 that has the column: fails, empty dump")
        << QStringLiteral("PRAGMA user_version = 0;") << settings << QByteArray()
        << QStringList{QStringLiteral("noexiste.sql")} << 2
        << QStringList{QStringLiteral("*** PRAGMA BASE:  0"), QStringLiteral("*** ERROR ****"),
                       QStringLiteral("duplicate column name: domicilio"), QStringLiteral("*** SCRIPT INICIO ****"),
                       QStringLiteral("*** SCRIPT FINAL ****")}
        << kBuiltInState << QStringLiteral("1 CELULAR")
        << QStringLiteral("ERROR AL ACTUALIZAR LA BD. Información en el archivo: %LOG%");

    const QString notUtf8 = QStringLiteral("El archivo script.sql no está escrito en UTF-8 (línea 3)");
    QTest::newRow("script in Latin-1: refused before anything runs")
        << QString() << settings
        << QByteArray("-- [2]\nCREATE TABLE Notas (idNota INTEGER PRIMARY KEY, texto TEXT);\n"
                      "INSERT INTO Notas (texto) VALUES ('CAMI\xD3N');\nPRAGMA user_version = 3;\n")
        << scriptArg << 2 << QStringList{dataLine, QStringLiteral("*** ERROR >>>> ") + notUtf8} << kNotasState
        << QStringLiteral("0 v2") << notUtf8;
}

void TestDravonelProcess::unattendedRun()
{
    QFETCH(QString, setupSql);
    QFETCH(QString, settings);
    QFETCH(QByteArray, script);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, logAfterStart);
    QFETCH(QString, stateSql);
    QFETCH(QString, state);
    QFETCH(QString, stderrHas);

    // Each row gets its own folder and database, so rows cannot see each other's files.
    TestDatabase db(false);
    if (!setupSql.isEmpty())
        db.exec(setupSql);
    // A null settings string writes no KVO.XML; "%DIR%" becomes the folder first.
    if (!settings.isNull())
        db.writeSettings(QString(settings).replace(QStringLiteral("%DIR%"), db.dir()));
    if (!script.isNull()) {
        QFile file(db.path(kScriptName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script);
    }

    QString errors;
    // errors stays empty when the process did not end normally, because runDravonel fills it only
    // after a normal exit.
    QCOMPARE(runDravonel(db.dir(), arguments, &errors), exitCode);

    const QStringList logs = QDir(db.dir()).entryList({QStringLiteral("LogVelmoraBD_*.log")}, QDir::Files);
    if (logAfterStart.isEmpty()) {
        QVERIFY2(logs.isEmpty(), qPrintable(logs.join(u' ')));
    } else {
        QCOMPARE(logs.size(), 1);
        const QString logName = logs.constFirst();
        // The log's name holds the moment of the run. It is rebuilt as "date HH:MM:SS" (digits
        // 143005 become 14:30:05) to predict the log's first line.
        static const QRegularExpression namePattern(
            QStringLiteral("^LogVelmoraBD_(\\d{4}-\\d\\d-\\d\\d)-(\\d\\d)(\\d\\d)(\\d\\d)\\.log$"));
        const QRegularExpressionMatch m = namePattern.match(logName);
        QVERIFY2(m.hasMatch(), qPrintable(logName));
        const QString stamp =
            QStringLiteral("%1 %2:%3:%4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4));

        QStringList expected{QStringLiteral("*** Carga automatica: ") + stamp};
        // Taken by value so that replace changes a copy, not the fetched list.
        for (QString line : logAfterStart)
            expected << line.replace(QStringLiteral("%DIR%"), db.dir()).replace(QStringLiteral("%LOG%"), logName);
        QCOMPARE(readLogLines(db.path(logName)), expected);
        // %LOG% is filled only here, because only rows that expect a log put it in stderrHas.
        stderrHas.replace(QStringLiteral("%LOG%"), logName);
    }
    if (!stderrHas.isEmpty())
        QVERIFY2(errors.contains(stderrHas.replace(QStringLiteral("%DIR%"), db.dir())), qPrintable(errors));

    // Checked last: the database must show the effect, or the lack of one, that the exit code
    // claims.
    QCOMPARE(db.scalar(stateSql), state);
}

void TestDravonelProcess::deliveredUpgradeBringsVersion1ToTheStartingSchema()
{
    // A workshop's database of version 1, as earlier releases delivered it, with data.
    TestDatabase db(false);
    // The fresh database is replaced by an empty file, so the version-1 schema is built from
    // nothing by velmora_v1.sql.
    QVERIFY(QFile::remove(db.dbPath()));
    QFile empty(db.dbPath());
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile version1(TestDatabase::sourceDir() + QStringLiteral("/tests/dravonel/velmora_v1.sql"));
    QVERIFY(version1.open(QIODevice::ReadOnly));
    db.exec(QString::fromUtf8(version1.readAll()));
    db.exec(QStringLiteral(
        "INSERT INTO Clientes (idCliente, nombre, bvisible) VALUES (1, 'Ana Martínez', 1);"
        "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, refPropietario, bvisible)"
        " VALUES (1, 1, 'AB123CD', 1, 1);"
        "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha, egresoFecha,"
        " bvisible) VALUES (1, 501, 1, 1, '2024-03-04', NULL, 1), (2, 502, 1, 1, '2024-03-05', '2024-03-06', 1);"
        "INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES (1, 1, x'FFD8FF00', 'Frente'),"
        " (2, 1, x'FFD8FF01', 'Atrás');"));
    // A snapshot of the work orders (a null egresoFecha shown as "-"), the images with their blobs
    // as hex, and the client names; it must match before and after the upgrade.
    const QString rows = QStringLiteral(
        "SELECT (SELECT group_concat(idOrdenDeTrabajo || '/' || nroOrden || '/' || ifnull(egresoFecha, '-'), ' ')"
        " FROM OrdenesDeTrabajo) || ' | ' || (SELECT group_concat(idImagenOT || '/' || hex(imagen) || '/' || texto,"
        " ' ') FROM ImagenesOT) || ' | ' || (SELECT group_concat(nombre) FROM Clientes)");
    const QString before = db.scalar(rows);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
    db.writeSettings(QStringLiteral("PATHBD=\"%1\" NAMEBD=\"velmora.db\" NAMELIB=\"sqlite3.dll\"").arg(db.dir()));

    // The script the build put beside the starting database, as written.
    const QString script = QDir(TestDatabase::runDir()).filePath(QStringLiteral("velmora_1_a_2.sql"));
    // The script beside the program must be byte for byte the one in the source tree, or this test
    // would check a different script.
    QFile installed(script), source(TestDatabase::sourceDir() + QStringLiteral("/data/velmora_1_a_2.sql"));
    QVERIFY(installed.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    QCOMPARE(installed.readAll(), source.readAll());

    // The script is passed by absolute path, and the log names that path.
    QCOMPARE(runDravonel(db.dir(), {script}), 0);
    const QStringList logs = QDir(db.dir()).entryList({QStringLiteral("LogVelmoraBD_*.log")}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    // mid(1) skips the timestamped first line.
    QCOMPARE(readLogLines(db.path(logs.constFirst())).mid(1),
             (QStringList{QStringLiteral("*** DATOS extraidos de: ") + script, QStringLiteral("*** PRAGMA BASE:  1")}));
    // After the upgrade, version 1 must have exactly the schema and version of the starting
    // database.
    QCOMPARE(schemaOf(db.dbPath()), schemaOf(TestDatabase::startingDatabase()));
    QCOMPARE(db.scalar(rows), before);

    // Upgraded once: the same script is refused and changes nothing.
    QCOMPARE(runDravonel(db.dir(), {script}), 1);
    // The second run, refused with exit 1, leaves the schema as the first run made it.
    QCOMPARE(schemaOf(db.dbPath()), schemaOf(TestDatabase::startingDatabase()));
}

QTEST_GUILESS_MAIN(TestDravonelProcess)
#include "test_dravonel_process.moc"
