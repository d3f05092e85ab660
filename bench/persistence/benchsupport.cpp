/*
 * Provides the shared benchmark setup and timing. Environment copies the given database into a
 * temporary folder, writes a settings file pointing at that copy, makes the folder the working
 * directory and creates the global data module; its destructor deletes the module and restores the
 * previous directory. compare takes two Sides, each an optional untimed setup plus a timed body,
 * runs each once as a warm-up, then alternates them for the requested runs and returns both
 * medians. report prints one aligned line and checks the ratio against a target, and runGuarded
 * turns a thrown error into a message and exit code 2.
 */
#include "benchsupport.h"

#include "busycursor.h"
#include "dmGeneral.h"
#include "errors.h"
#include "settingskeys.h"

#include <QDir>
#include <QFile>
#include "localtime.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bench {

Environment::Environment(int& argc, char** argv, const QString& database) : m_previousDir(QDir::currentPath())
{
#ifdef __GLIBC__
    // Keep freed memory in the process: otherwise every run pays for returning
    // a hundred megabytes to the system and faulting them in again, and that
    // noise (large on a virtual machine) swamps what is being measured.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
    // The global data module builds its image lists, which need a GUI application;
    // a benchmark of windows has made its widget application already.
    fixLocalTimeZone(); // as the program does at its start
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) // a benchmark of windows makes its QApplication first
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    installBusyCursor(); // statements pay for the busy cursor, as in the program

    if (!QFile::exists(database))
        throw std::runtime_error("no such database: " + database.toStdString());
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    m_copy = m_dir.filePath(QStringLiteral("bench.db"));
    // All later work uses the copy, so the given file is never written.
    if (!QFile::copy(database, m_copy))
        throw std::runtime_error("cannot copy " + database.toStdString());
    // Makes the copy owner-writable even when the source file was read-only.
    QFile::setPermissions(m_copy, QFile::ReadOwner | QFile::WriteOwner);

    XmlConfig settings(m_dir.filePath(QStringLiteral("KVO.XML")), QStringLiteral("Varendal"));
    // The trailing slash matters because the path and the name are stored as separate settings.
    Settings::write(settings, Settings::PATHBD, m_dir.path() + QLatin1Char('/'));
    Settings::write(settings, Settings::NAMEBD, QStringLiteral("bench.db"));
    Settings::write(settings, Settings::NAMELIB, QStringLiteral("sqlite3.dll"));
    Settings::write(settings, Settings::CK_UPD, 0);
    try {
        settings.flush();
    } catch (const Error& e) {
        throw std::runtime_error(e.message().toStdString());
    }

    // The data module is created with the temporary folder as the working directory, where KVO.XML
    // was just written.
    QDir::setCurrent(m_dir.path());
    try {
        DM_General = new TDM_General;
        DM_General->DataModuleCreate();
    } catch (const Error& e) {
        throw std::runtime_error(e.message().toStdString());
    }
}

Environment::~Environment()
{
    // The module is deleted while the temporary folder is still the working directory; the
    // directory is restored afterwards.
    delete DM_General;
    DM_General = nullptr;
    QDir::setCurrent(m_previousDir);
}

namespace {

double elapsedMs(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // For example, {3,1,2} gives 2, {4,1,3,2} gives (2+3)/2 = 2.5, and an empty list gives 0.
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double timedRun(const Side& side, int repeat)
{
    if (side.setup)
        side.setup();
    // Setup stays outside the clock, and the result is per repetition: 50 ms over a repeat of 5
    // gives 10.
    return elapsedMs([&] {
               for (int i = 0; i < repeat; ++i)
                   side.body();
           }) /
           repeat;
}

} // namespace

Timing compare(int runs, const Side& ours, const Side& raw, int repeat)
{
    repeat = std::max(1, repeat);
    // These warm-up results are discarded. Alternating the two sides afterwards spreads any drift
    // evenly over both.
    timedRun(ours, repeat);
    timedRun(raw, repeat);
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(timedRun(ours, repeat));
        b.push_back(timedRun(raw, repeat));
    }
    return {median(a), median(b)};
}

bool report(const QString& what, const Timing& timing, double target)
{
    // A target of zero or less means no target, so the line always counts as met.
    const bool met = target <= 0 || timing.ratio() <= target;
    // Short operations in microseconds, the rest in milliseconds.
    const bool micro = timing.ours < 1 && timing.raw < 1;
    const double scale = micro ? 1000 : 1;
    const char* unit = micro ? "us" : "ms";
    std::printf("%-52s %10.3f %s  raw %10.3f %s  ratio %5.2f", qPrintable(what), timing.ours * scale, unit,
                timing.raw * scale, unit, timing.ratio());
    if (target > 0)
        std::printf("  (target %.1fx: %s)", target, met ? "met" : "MISSED");
    std::printf("\n");
    std::fflush(stdout);
    return met;
}

long statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    // A line such as "VmHWM:   123456 kB" yields 123456; a missing file or key yields 0.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to this file resets the peak resident set size that VmHWM reports.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

int runGuarded(const char* program, int (*run)(int&, char**), int& argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
    }
    return 2;
}

} // namespace bench
