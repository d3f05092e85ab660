// bench_windows: the windows of quimbral as their user meets them, on a large
// database (see bench_generate), each step beside the raw statement that reads
// the same rows through the sqlite3 C API.
//
//   bench_windows DATABASE.db [RUNS [WINDOW]]
//
// WINDOW runs the part of one window alone (the usage message lists them), e.g.
// to time a change in alternating processes.
#include "windowbench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

int run(int& argc, char** argv)
{
    using Part = bool (*)(const bench::RawDatabase&, int);
    const std::vector<std::pair<std::string, Part>> parts{
        {"articulos", windowbench::articulos},
        {"marcasmodelos", windowbench::marcasModelos},
        {"ordenes", windowbench::ordenes},
        {"buscarcliente", windowbench::buscarCliente},
        {"buscarvehiculo", windowbench::buscarVehiculo},
        {"clienteae", windowbench::clienteAE},
        {"ordentrabajo", windowbench::ordenDeTrabajo},
    };
    const std::string only = argc == 4 ? argv[3] : "";
    const bool known = std::any_of(parts.begin(), parts.end(), [&](const auto& part) { return part.first == only; });
    if (argc < 2 || argc > 4 || (!only.empty() && !known)) {
        std::fprintf(stderr, "usage: bench_windows DATABASE.db [RUNS [WINDOW]]\nWINDOW:");
        for (const auto& part : parts)
            std::fprintf(stderr, " %s", part.first.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const int runs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 9;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Environment env(argc, argv, QString::fromLocal8Bit(argv[1]));
    const bench::RawDatabase db(env.databaseCopy());

    std::printf("bench_windows on %s, median of %d runs\n", argv[1], runs);
    bool allMet = true;
    for (const auto& [name, part] : parts)
        if (only.empty() || name == only)
            allMet &= part(db, runs);
    return allMet ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runGuarded("bench_windows", run, argc, argv);
}
