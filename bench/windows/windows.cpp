// bench_windows: the windows of quimbral as their user meets them, on a large
// database (see bench_generate), each step beside the raw statement that reads
// the same rows through the sqlite3 C API.
//
//   bench_windows DATABASE.db [RUNS]
#include "windowbench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int run(int& argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_windows DATABASE.db [RUNS]\n");
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 9;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Environment env(argc, argv, QString::fromLocal8Bit(argv[1]));
    const bench::RawDatabase db(env.databaseCopy());

    std::printf("bench_windows on %s, median of %d runs\n", argv[1], runs);
    bool allMet = windowbench::articulos(db, runs);
    allMet &= windowbench::marcasModelos(db, runs);
    allMet &= windowbench::ordenes(db, runs);
    allMet &= windowbench::buscarCliente(db, runs);
    allMet &= windowbench::buscarVehiculo(db, runs);
    allMet &= windowbench::clienteAE(db, runs);
    allMet &= windowbench::ordenDeTrabajo(db, runs);
    return allMet ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runGuarded("bench_windows", run, argc, argv);
}
