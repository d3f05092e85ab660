#pragma once

#include "benchsupport.h"
#include "dbgrid.h"
#include "rawsql.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// The windows' benchmarks: each times a window as its user meets it, beside the
// raw sqlite3 C API reading the same rows with the same statement, and returns
// whether every figure met its target.
namespace windowbench {

constexpr double kTarget = 2.0;

// Lets the window lay itself out and paint what it shows.
inline void settle()
{
    QApplication::processEvents();
}

// The named child of a window; raises when it has none.
template <class T>
T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("the window has no ") + name);
    return found;
}

// Rows in the model of the window's grid.
inline int rowsShown(QWidget& window, const char* grid = "RxDBGrid1")
{
    return child<DBGrid>(window, grid)->model()->rowCount();
}

// Enter pressed in a control, as the user presses it to search.
inline void pressEnter(QWidget* control)
{
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(control, &enter);
}

// Times an operation of a window twice: up to the grid (rows read, in the memory
// table and in the grid's model, which is what the target is about) and painted
// (the first paint after it, whose cost is Qt's text layout of the visible cells,
// whatever the number of rows). Says whether the first met the target (0: none).
inline bool compareToGrid(const QString& what, int runs, const std::function<void()>& setup,
                          const std::function<void()>& act, const bench::Side& raw, double target = kTarget)
{
    const bool met = bench::report(what, bench::compare(runs, {setup, act}, raw), target);
    const std::function<void()> painted = [&] {
        act();
        settle();
    };
    bench::report(QStringLiteral("  painted"), bench::compare(runs, {setup, painted}, raw), 0);
    return met;
}

// A search in an open window: Enter in its edit holding the text, timed as
// compareToGrid does, beside the raw statement with the text bound to its
// parameter. Raises when the two read different rows; prints how many they read
// and the engine's plan.
inline bool searchKeystroke(const bench::RawDatabase& db, int runs, QWidget& window, QLineEdit* edit,
                            const QString& what, const QString& text, const QString& sql, const char* param,
                            const char* rowsName)
{
    edit->setText(text);
    bench::Statement raw(db, sql);
    const int key = raw.param(param);
    const std::string bound = text.toStdString();
    std::vector<bench::Row> rows;
    // Both sides drop the rows of the search before, which is the same search.
    const bench::Side bare{{}, [&] {
                               rows.clear();
                               bench::bindText(raw, key, bound);
                               raw.readAll(rows);
                           }};
    const bool met = compareToGrid(QStringLiteral("search %1 \"%2\"").arg(what, text), runs, {},
                                   [&] { pressEnter(edit); }, bare);
    if (rowsShown(window) != int(rows.size()))
        throw std::runtime_error("the search and the raw statement read different rows");
    std::printf("    %zu %s; plan: %s\n", rows.size(), rowsName, bench::plan(db, sql).c_str());
    return met;
}

bool articulos(const bench::RawDatabase& db, int runs);
bool marcasModelos(const bench::RawDatabase& db, int runs);
bool ordenes(const bench::RawDatabase& db, int runs);
bool buscarCliente(const bench::RawDatabase& db, int runs);
bool buscarVehiculo(const bench::RawDatabase& db, int runs);
bool clienteAE(const bench::RawDatabase& db, int runs);
bool ordenDeTrabajo(const bench::RawDatabase& db, int runs);

} // namespace windowbench
