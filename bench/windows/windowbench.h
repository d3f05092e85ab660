#pragma once

#include "benchsupport.h"
#include "rawsql.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>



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

bool articulos(const bench::RawDatabase& db, int runs);
bool marcasModelos(const bench::RawDatabase& db, int runs);
bool ordenes(const bench::RawDatabase& db, int runs);
bool ordenDeTrabajo(const bench::RawDatabase& db, int runs);

} // namespace windowbench
