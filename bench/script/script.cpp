// bench_script: dravonel running a large upgrade script, beside the sqlite3
// command-line shell running the same file on an identical database.
//
//   bench_script [MEGABYTES] [RUNS] [DRAVONEL]
//
// Defaults: 50 MB, 5 runs, the dravonel of this build (another one, an older
// build for instance, can be named instead).
//
// The script declares the starting database's version and, inside one
// transaction, changes the schema a little and inserts many rows; both sides
// must finish with the same rows and user_version 3.
#include "benchsupport.h"
#include "errors.h"
#include "sqlconnection.h"
#include "sqlquery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::array<const char*, 8> kArticles = {"Filtro de aceite", "Pastillas de freno", "Bujía de encendido",
                                                  "Correa de distribución", "Amortiguador delantero",
                                                  "Lámpara H4 halógena", "Aceite 10W-40 sintético",
                                                  "Junta de tapa de cilindros"};
constexpr std::array<const char*, 6> kNotes = {"precio de lista", "aumento del proveedor", "oferta de temporada",
                                               "cambio de marca", "ajuste por inflación", "compra por mayor"};

// An upgrade script of at least `bytes` bytes, always the same for the same size.
QByteArray makeScript(qint64 bytes)
{
    // The script opens a transaction, adds the column ubicacion with default '' so that the
    // existing articles get '', and creates HistorialPrecios before any insert refers to it.
    QByteArray script =
        "-- [2] Prueba: altas masivas con algunos cambios de esquema\n"
        "BEGIN;\n"
        "ALTER TABLE Articulos ADD COLUMN ubicacion TEXT DEFAULT '';\n"
        "CREATE TABLE HistorialPrecios (idHistorial INTEGER PRIMARY KEY, refArticulo INTEGER, fecha TEXT, "
        "precio REAL, nota TEXT);\n";
    // The tail builds the index only after the inserts. The UPDATE reaches only rows still holding
    // '', because every inserted article sets 'Estante N'. The version is set after COMMIT,
    // outside the transaction.
    const QByteArray tail = "CREATE INDEX ixHistorialArticulo ON HistorialPrecios (refArticulo);\n"
                            "UPDATE Articulos SET ubicacion = 'Depósito' WHERE ubicacion = '';\n"
                            "COMMIT;\n"
                            "PRAGMA user_version = 3;\n";
    // The reserve covers the target size plus some slack, so that the appends below seldom
    // reallocate; the loop can overshoot `bytes` by up to one statement.
    script.reserve(bytes + 4096);
    // The loop stops once the body plus the tail reaches `bytes`, so the result is never shorter
    // than asked for. Because the text depends only on i, the same size always gives the same
    // script.
    for (qint64 i = 1; script.size() + tail.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Every third i makes a price-history row, the rest make articles. For example, i = 3
        // gives refArticulo 1, date '2024-04-04', price 100 + 3/7 = 100.43 and the note kNotes[3].
        if (i % 3 == 0) {
            script += "INSERT INTO HistorialPrecios (refArticulo, fecha, precio, nota) VALUES (" +
                      QByteArray::number(i / 3) + ", '2024-" + QByteArray::number(1 + i % 12).rightJustified(2, '0') +
                      "-" + QByteArray::number(1 + i % 28).rightJustified(2, '0') + "', " +
                      QByteArray::number(100 + double(i % 100000) / 7, 'f', 2) + ", '" + kNotes[size_t(i % 6)] +
                      "');\n";
        } else {
            // For i = 1 this gives code 'B0000001', description 'Pastillas de freno modelo 1',
            // stock 1, cost 50 + 1/3 = 50.33, date '2023-11-02', price 90 + 1/2 = 90.50 and
            // 'Estante 1'. Each code is distinct, because i is.
            script += "INSERT INTO Articulos (codigo, descripcion, stockActual, stockMinimo, costo, fechaCosto, "
                      "bvisible, preciopublico, ubicacion) VALUES ('B" + n.rightJustified(7, '0') + "', '" +
                      kArticles[size_t(i % 8)] + " modelo " + n + "', " + QByteArray::number(i % 40) + ", 2, " +
                      QByteArray::number(50 + double(i % 9973) / 3, 'f', 2) + ", '2023-11-" +
                      QByteArray::number(1 + i % 28).rightJustified(2, '0') + "', 1, " +
                      QByteArray::number(90 + double(i % 9973) / 2, 'f', 2) + ", 'Estante " +
                      QByteArray::number(i % 30) + "');\n";
        }
    }
    return script + tail;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write raises just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw Error(QStringLiteral("no se puede escribir %1").arg(path));
}

// Starts a program in a folder and waits for it; raises unless it ends with the status expected.
void run(const QString& program, const QStringList& args, const QString& folder, const QString& input = QString(),
         int expected = 0)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // Standard output is discarded, but standard error is kept so that a failure message can
    // include it.
    process.setStandardOutputFile(QProcess::nullDevice());
    // sqlite3 reads the script from its standard input, while dravonel gets the script's path as
    // an argument and no input file.
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    process.start(program, args);
    // A timeout of -1 waits with no limit; a crash or any other exit code raises.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != expected)
        throw Error(QStringLiteral("%1 falló (estado %2): %3")
                        .arg(program)
                        .arg(process.exitCode())
                        .arg(QString::fromLocal8Bit(process.readAllStandardError())));
}

// The peak resident memory of one run of the program in a folder, in megabytes.
double peakMemoryMb(const QString& program, const QStringList& args, const QString& folder)
{
    // The function uses fork and wait4 rather than QProcess, because wait4 returns the child's
    // rusage. The encoded words must outlive argv, which points into their buffers.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& arg : args)
        words.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // execv needs argv to end with a null pointer.
    argv.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);
    const pid_t child = ::fork();
    // In the child, the process moves to the folder, sends stdout and stderr to /dev/null and
    // replaces itself with the program. execv takes the path as given, with no PATH search. If any
    // step fails, the child exits with 127.
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (::chdir(where.constData()) == 0 && null >= 0 && ::dup2(null, 1) >= 0 && ::dup2(null, 2) >= 0)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    // Only a normal exit is required here; the exit code itself is not checked.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status))
        throw Error(QStringLiteral("%1 no terminó").arg(program));
    // On Linux ru_maxrss is reported in kilobytes, so dividing by 1024 gives megabytes.
    return double(usage.ru_maxrss) / 1024;
}

// The log file of dravonel's last run in the folder, whole.
QByteArray lastLog(const QString& folder)
{
    // The logs are sorted by name and the last one in that order is taken.
    const QStringList logs = QDir(folder).entryList({QStringLiteral("LogVelmoraBD_*.log")}, QDir::Files, QDir::Name);
    // With no logs, value(-1) yields an empty name; the isEmpty test below then raises before
    // anything is read.
    QFile file(QDir(folder).filePath(logs.value(logs.size() - 1)));
    if (logs.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("dravonel no dejó su registro"));
    return file.readAll();
}

// What the script left: the database's version and its row counts.
QString outcome(const QString& database)
{
    SqlConnection connection;
    connection.open(database);
    // The result is one text such as "3 A H" (version, articles, history rows), so the two sides
    // can be compared as plain strings.
    SqlQuery query(connection, QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version) || ' ' || "
                                              "(SELECT count(*) FROM Articulos) || ' ' || "
                                              "(SELECT count(*) FROM HistorialPrecios)"));
    query.open();
    return query.value(0).toString();
}

int benchScript(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // toLongLong gives 0 for text that is not a number, and the check below rejects 0.
    const qint64 megabytes = args.size() > 1 ? args.at(1).toLongLong() : 50;
    const int runs = args.size() > 2 ? args.at(2).toInt() : 5;
    const QString program = args.size() > 3 ? args.at(3) : QStringLiteral(DRAVONEL_EXE);
    if (megabytes <= 0 || runs <= 0)
        throw Error(QStringLiteral("uso: bench_script [MEGABYTES] [RUNS] [DRAVONEL]"));

    QTemporaryDir dir;
    if (!dir.isValid())
        throw Error(QStringLiteral("no se puede crear una carpeta temporal"));
    const QString scriptPath = dir.filePath(QStringLiteral("script.sql"));
    // Megabytes here are decimal: 50 gives 50,000,000 bytes.
    const QByteArray script = makeScript(megabytes * 1000 * 1000);
    writeFile(scriptPath, script);
    // The settings file points PATHBD, with its trailing slash, and NAMEBD at bench.db in this
    // folder. That way dravonel, started in the folder, opens the same database the shell does.
    writeFile(dir.filePath(QStringLiteral("KVO.XML")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Varendal PATHBD=\"" + dir.path().toUtf8() +
                  "/\" NAMEBD=\"bench.db\" NAMELIB=\"sqlite3.dll\"/>\n");
    const QString database = dir.filePath(QStringLiteral("bench.db"));
    // The setup runs before every run. It replaces the database with a copy of the starting one
    // and makes it owner-writable, since the copy may keep the source's permissions. It also
    // deletes earlier logs so lastLog sees only the latest run.
    const auto freshDatabase = [&] {
        QFile::remove(database);
        if (!QFile::copy(QStringLiteral(TALLER_STARTING_DB), database) ||
            !QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner))
            throw Error(QStringLiteral("no se puede copiar la base de partida"));
        for (const QString& log : QDir(dir.path()).entryList({QStringLiteral("LogVelmoraBD_*.log")}))
            QFile::remove(dir.filePath(log));
    };

    // The variable is set in this process's environment, which the started programs inherit.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QString ours, shell;
    const bench::Side dravonel{freshDatabase, [&] {
                                   run(program, {scriptPath}, dir.path());
                                   ours = outcome(database);
                               }};
    const bench::Side sqlite3{freshDatabase, [&] {
                                  run(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database}, dir.path(),
                                      scriptPath);
                                  shell = outcome(database);
                              }};
    std::printf("script of %.1f MB, %lld lines; starting database %s\n", double(script.size()) / 1e6,
                static_cast<long long>(script.count('\n')), TALLER_STARTING_DB);
    const bench::Timing timing = bench::compare(runs, dravonel, sqlite3);
    // Both sides must agree, and the version must be 3, which only the script's last line sets.
    if (ours != shell || !ours.startsWith(QLatin1String("3 ")))
        throw Error(QStringLiteral("resultados distintos: dravonel %1, sqlite3 %2").arg(ours, shell));
    const bool met = bench::report(QStringLiteral("dravonel script.sql (raw: sqlite3 -bail db < script.sql)"),
                                   timing, 1.5);

    // The same script failing at its last statement: dravonel logs the error
    // and then the whole script, beside its successful run.
    const QByteArray failing =
        script.left(script.lastIndexOf('\n', script.size() - 2) + 1) + "INSERT INTO TablaQueNoExiste VALUES (1);\n";
    const QString failingPath = dir.filePath(QStringLiteral("falla.sql"));
    writeFile(failingPath, failing);
    // The failing run must end with exit code 2; any other status raises.
    const bench::Side fails{freshDatabase, [&] { run(program, {failingPath}, dir.path(), QString(), 2); }};
    const bench::Side succeeds{freshDatabase, [&] { run(program, {scriptPath}, dir.path()); }};
    const bench::Timing failure = bench::compare(runs, fails, succeeds);
    // Its log: the start, the script's source and the versions, the error, then the script between its markers.
    freshDatabase();
    fails.body();
    const QByteArray log = lastLog(dir.path());
    // The log uses CRLF line ends, so the expected copy of the script has each '\n' turned into
    // "\r\n".
    const QByteArray dump = "\r\n*** ERROR ****\r\nno such table: TablaQueNoExiste\r\n*** SCRIPT INICIO ****\r\n"
                            + QByteArray(failing).replace('\n', "\r\n") + "*** SCRIPT FINAL ****\r\n";
    // The dump itself holds the script's n lines plus 5 line ends, so requiring n + 7 leaves
    // exactly two line ends before it.
    if (!log.startsWith("*** Carga automatica: ") || !log.contains("\r\n*** DATOS extraidos de: ")
        || !log.endsWith(dump) || log.count("\r\n") != failing.count('\n') + 7)
        throw Error(QStringLiteral("el registro del script fallido no es el esperado"));
    const bool fast = bench::report(
        QStringLiteral("dravonel falla.sql (raw: the same script succeeding)"), failure, 1.5);
    // Each memory run starts from a fresh copy, just like the timed runs.
    freshDatabase();
    const double failingMb = peakMemoryMb(program, {failingPath}, dir.path());
    freshDatabase();
    const double succeedingMb = peakMemoryMb(program, {scriptPath}, dir.path());
    std::printf("log of the failed run: %.1f MB; peak resident memory: failing %.0f MB, succeeding %.0f MB\n",
                double(log.size()) / 1e6, failingMb, succeedingMb);
    // The exit code is 0 only when both the speed targets are met.
    return met && fast ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runGuarded("bench_script", benchScript, argc, argv);
}
