// bench_grid: the data grid as the work-order search shows it, filled with every
// live order of a large database (see bench_generate): the grid's find, its quick
// filter and a click on a column title, each timed up to the grid painted, beside
//  - a bare loop over the memory table doing the same work (the floor), and
//  - the previous proxy (a fixed-string filter applied row range by row range,
//    a comparison that read and converted both cells), with the same view.
// Last, the first click on the plates beside the first click on the intake
// dates (target: 3x).
//
//   bench_grid DATABASE.db [RUNS]
//
// The previous proxy grows with the square of the rows: on more than 200,000
// rows it runs once, without warm-up, and its filter only where it leaves few
// rows (leaving most of a million takes it minutes).
#include "benchsupport.h"
#include "dbgrid.h"
#include "dmbuscarot.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

// The proxy as it was: filtering through the fixed-string pattern, and sorting
// by reading both cells and comparing them at each comparison.
class PreviousProxy : public QSortFilterProxyModel {
public:
    PreviousProxy()
    {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
        setSortRole(Qt::EditRole);
        setFilterCaseSensitivity(Qt::CaseInsensitive);
        setDynamicSortFilter(true);
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const QVariant a = left.data(sortRole());
        const QVariant b = right.data(sortRole());
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        const auto numeric = [](const QVariant& v) {
            return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
        };
        if (numeric(a) && numeric(b))
            return a.toDouble() < b.toDouble();
        if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
            return a.toDate() < b.toDate();
        const int order = m_collator.compare(a.toString(), b.toString());
        if (order != 0)
            return order < 0;
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    }

private:
    QCollator m_collator{QLocale(QLocale::Spanish, QLocale::Argentina)};
};

double elapsedMs(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void settle() { QApplication::processEvents(); }

// One line: our figure beside the bare loop's and, when timed, the previous proxy's.
void line(const QString& what, const bench::Timing& t, double previous)
{
    std::printf("%-46s ours %9.1f ms  bare %8.1f ms  ratio %5.2f", qPrintable(what), t.ours, t.raw, t.ratio());
    if (previous > 0)
        std::printf("  previous %9.1f ms (%.1fx ours)", previous, previous / std::max(t.ours, 1e-9));
    std::printf("\n");
    std::fflush(stdout);
}

// The previous proxy's time for an action: the median of `runs` when the rows
// are few, one run otherwise.
double previousTime(int runs, int rows, const std::function<void()>& setup, const std::function<void()>& act)
{
    const int n = rows > 200000 ? 1 : runs;
    std::vector<double> times;
    if (n > 1) {
        setup();
        act(); // warm-up
    }
    for (int i = 0; i < n; ++i) {
        setup();
        times.push_back(elapsedMs(act));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int run(int& argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_grid DATABASE.db [RUNS]\n");
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Environment env(argc, argv, QString::fromLocal8Bit(argv[1]));

    // Every live order, as the search's grid holds them.
    TDM_BuscarOT search;
    search.BuscarPorIngreso(QDate(1900, 1, 1), QDate(2999, 12, 31));
    MemTable& table = search.tbOT;
    const int rows = table.rowCount();
    std::printf("bench_grid on %s: %d rows, median of %d runs\n", argv[1], rows, runs);

    const QList<GridColumn> columns{{QStringLiteral("nroOrden"), QStringLiteral("Orden")},
        {QStringLiteral("marca"), QStringLiteral("Marca")}, {QStringLiteral("modelo"), QStringLiteral("Modelo")},
        {QStringLiteral("patente"), QStringLiteral("Patente")},
        {QStringLiteral("Propietario"), QStringLiteral("Propietario")},
        {QStringLiteral("ingFecha"), QStringLiteral("Ingreso")},
        {QStringLiteral("egresoFecha"), QStringLiteral("Egreso")}};
    DBGrid grid;
    grid.setTable(&table);
    grid.setColumns(columns);
    grid.resize(1000, 600);
    grid.show();
    settle();

    // The previous proxy on a view of its own over the same table.
    MemTableModel previousModel;
    previousModel.setTable(&table);
    previousModel.setColumns(columns);
    PreviousProxy previous;
    previous.setSourceModel(&previousModel);
    QTableView previousView;
    previousView.setModel(&previous);
    previousView.resize(1000, 600);

    const int owner = table.fieldIndex(QStringLiteral("Propietario"));
    bool allMet = true;

    // Quick filter ------------------------------------------------------------------------
    for (const QString& text : {QStringLiteral("gonz"), QStringLiteral("a")}) {
        int found = 0;
        const bench::Side ours{[&] {
                                   grid.clearQuickFilter();
                                   settle();
                               },
            [&] {
                grid.setQuickFilter(4, text);
                settle();
            }};
        const bench::Side bare{{}, [&] {
                                   found = 0;
                                   for (int r = 0; r < rows; ++r)
                                       found += table.displayTextAt(r, owner).contains(text, Qt::CaseInsensitive);
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        if (grid.visibleRowCount() != found)
            throw std::runtime_error("the filter and the bare loop found different rows");
        // Many rows with many gaps between them take the previous proxy minutes: not timed.
        double before = 0;
        if (rows <= 200000 || found < rows / 10) {
            previousView.show();
            before = previousTime(
                runs, rows,
                [&] {
                    previous.setFilterFixedString(QString());
                    settle();
                },
                [&] {
                    previous.setFilterKeyColumn(4);
                    previous.setFilterFixedString(text);
                    settle();
                });
            if (previous.rowCount() != found)
                throw std::runtime_error("the previous proxy found other rows");
            previous.setFilterFixedString(QString());
            previousView.hide();
        }
        line(QStringLiteral("filter Propietario \"%1\" (%2 found)").arg(text).arg(found), t, before);
        allMet &= t.ours <= 1000;
    }
    {
        const bench::Side ours{[&] {
                                   grid.setQuickFilter(4, QStringLiteral("gonz"));
                                   settle();
                               },
            [&] {
                grid.clearQuickFilter();
                settle();
            }};
        // Bare: the list of every row.
        std::vector<int> all;
        const bench::Side bare{{}, [&] {
                                   all.assign(size_t(rows), 0);
                                   std::iota(all.begin(), all.end(), 0);
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        line(QStringLiteral("filter taken off (%1 shown)").arg(grid.visibleRowCount()), t, 0);
        allMet &= t.ours <= 1000;
    }

    // Find: a text in no row, so every row is looked at --------------------------------------
    {
        bool none = true;
        const bench::Side ours{{}, [&] { none = !grid.find(4, QStringLiteral("zzz")); }};
        const bench::Side bare{
            {}, [&] {
                for (int r = 0; r < rows; ++r)
                    if (table.displayTextAt(r, owner).contains(QStringLiteral("zzz"), Qt::CaseInsensitive))
                        throw std::runtime_error("found");
            }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        if (!none)
            throw std::runtime_error("find found a row");
        line(QStringLiteral("find \"zzz\" in Propietario (every row)"), t, 0);
        allMet &= t.ours <= 1000;
    }

    // Sort by a title click --------------------------------------------------------------------
    QCollator collator{QLocale(QLocale::Spanish, QLocale::Argentina)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (const auto& [column, name] :
        {std::pair{4, "Propietario"}, std::pair{3, "Patente"}, std::pair{5, "Ingreso"}, std::pair{0, "Orden"}}) {
        const int field = grid.tableModel()->fieldOfColumn(column);
        QHeaderView* header = grid.horizontalHeader();
        const bench::Side ours{[&] {
                                   grid.clearSort();
                                   settle();
                               },
            [&] {
                header->setSortIndicator(column, Qt::AscendingOrder);
                settle();
            }};
        // Bare: each row's key once (a collation key for a text), then a sort of the rows by it.
        std::vector<int> order(static_cast<size_t>(rows));
        const bench::Side bare{{}, [&] {
                                   std::iota(order.begin(), order.end(), 0);
                                   if (table.fieldDef(field).kind == FieldKind::FixedText) {
                                       std::vector<QCollatorSortKey> keys;
                                       keys.reserve(size_t(rows));
                                       for (int r = 0; r < rows; ++r)
                                           keys.push_back(collator.sortKey(table.valueAt(r, field).toString()));
                                       std::stable_sort(order.begin(), order.end(),
                                           [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
                                   } else {
                                       std::vector<double> keys(static_cast<size_t>(rows));
                                       for (int r = 0; r < rows; ++r) {
                                           const QVariant v = table.valueAt(r, field);
                                           keys[size_t(r)] = v.typeId() == QMetaType::QDate
                                                                 ? double(v.toDate().toJulianDay())
                                                                 : v.toDouble();
                                       }
                                       std::stable_sort(order.begin(), order.end(),
                                           [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
                                   }
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        // The same order as the previous proxy gives.
        previousView.show();
        const double before = previousTime(
            std::min(runs, 3), rows,
            [&] {
                previous.sort(-1);
                settle();
            },
            [&] {
                previous.sort(column, Qt::AscendingOrder);
                settle();
            });
        for (int r = 0; r < rows; ++r)
            if (previous.mapToSource(previous.index(r, 0)).row()
                != grid.proxyModel()->mapToSource(grid.proxyModel()->index(r, 0)).row())
                throw std::runtime_error("the sort gave another order than the previous proxy");
        previous.sort(-1);
        previousView.hide();
        line(QStringLiteral("sort by \"%1\"").arg(QLatin1String(name)), t, before);
        allMet &= t.ours <= 2000;
    }

    // The first click on the plates beside the first click on the intake dates,
    // alternating in one run: a text column's ranks against a date's numbers.
    {
        QHeaderView* header = grid.horizontalHeader();
        const auto firstClick = [&](int column) {
            return bench::Side{[&] {
                                   grid.clearSort();
                                   settle();
                               },
                [&, column] {
                    header->setSortIndicator(column, Qt::AscendingOrder);
                    settle();
                }};
        };
        const bench::Timing t = bench::compare(runs, firstClick(3), firstClick(5));
        std::printf("first click on \"Patente\" %.1f ms beside \"Ingreso\" %.1f ms: %.2fx (target 3x: %s)\n", t.ours,
                    t.raw, t.ratio(), t.ratio() <= 3 ? "met" : "MISSED");
        allMet &= t.ratio() <= 3;
    }
    return allMet ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) { return bench::runGuarded("bench_grid", run, argc, argv); }
