#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QGuiApplication;

namespace bench {

// A temporary current directory holding a copy of the benchmark database and a
// KVO.XML naming it, so the measured saves never change the database given on
// the command line; DM_General is created on it and connected. It makes the GUI
// application (offscreen unless QT_QPA_PLATFORM says otherwise) unless there is one.
class Environment {
public:
    // Makes the GUI application unless one exists. Raises std::runtime_error
    // when the database cannot be copied or connected.
    Environment(int& argc, char** argv, const QString& database);
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    const QString& databaseCopy() const { return m_copy; }

private:
    std::unique_ptr<QGuiApplication> m_app;
    QTemporaryDir m_dir;
    QString m_copy;
    QString m_previousDir;
};

// One side of a comparison: an untimed setup, then the timed body.
struct Side {
    std::function<void()> setup;
    std::function<void()> body;
};

struct Timing {
    double ours = 0; // median milliseconds, the program's own layer
    double raw = 0;  // median milliseconds, the raw sqlite3 C API
    double ratio() const { return raw > 0 ? ours / raw : 0; }
};

// One warm-up of each side, then `runs` alternating runs of each; medians.
// With `repeat` > 1 each run calls the body that many times and the figures
// are per call, for operations too short to time one by one.
Timing compare(int runs, const Side& ours, const Side& raw, int repeat = 1);

// Prints one line "what  ours ms  raw ms  ratio (target)" and says whether the
// target was met. A target of 0 prints the ratio only.
bool report(const QString& what, const Timing& timing, double target);

// A figure of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 when unknown.
long statusKb(const char* key);
// Starts the process's peak resident memory (VmHWM) afresh from what it holds now.
void resetPeakMemory();

// Runs a benchmark's main body; an error is printed under the program's name
// and gives exit status 2.
int runGuarded(const char* program, int (*run)(int&, char**), int& argc, char** argv);

} // namespace bench
