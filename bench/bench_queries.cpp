// Times the Query command's statement for every catalogue field (with and
// without NOT) and for typical audiometric criteria on a registry, reading at
// most 500 rows as the program does. Prints the slowest first.
//
//   QUERY_PASSWORD=... bench_queries --server DIR --user U
#include "BenchSupport.h"
#include "pindle/MyADO.h"
#include "query/CriteriaGrid.h"
#include "query/FieldCatalogue.h"
#include "query/QueryParams.h"
#include "query/QueryRunner.h"
#include "query/SqlBuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {

struct Timing {
    QString name;
    double ms;
    int rows;
};

ResultEntry g_results[kResultCapacity];

Timing timeQuery(MyADO& ado, const QString& name, const QueryFieldList& params,
                 const CriteriaPointList& points) {
    const BuiltQuery built = SqlBuilder::build(params, points);
    // The best of three runs: the first also warms the connection's page cache.
    double best = 1e12;
    int rows = -1;
    for (int run = 0; run < 3 && built.ok; ++run) {
        QElapsedTimer timer;
        timer.start();
        rows = QueryRunner::Execute(ado, built.sql, g_results, nullptr);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return {name, best, rows};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    bench::addLoginOptions(parser);
    parser.addOption({"only", "Times only the queries whose name contains this text.", "TEXT"});
    parser.process(app);
    QTextStream out(stdout);

    MyADO ado;
    if (!bench::logIn(ado, parser)) {
        out << "Login Failed!\n";
        return 1;
    }

    const QString only = parser.value("only");
    const auto wanted = [&](const QString& name) { return only.isEmpty() || name.contains(only); };
    QList<Timing> timings;
    for (const CQueryField& e : FieldCatalogue::reference()) {
        for (bool notFlag : {false, true}) {
            ParamInput in;
            in.notFlag = notFlag;
            in.lower = e.m_strMin.isEmpty() ? "0" : e.m_strMin;
            in.upper = e.m_strMax.isEmpty() ? "100" : e.m_strMax;
            in.selectionText = e.m_values.value(0, "53705");
            in.selectionIndex = 0;
            QueryFieldList params;
            if (!QueryParams::add(params, &e, in, nullptr))
                continue;
            const QString name = (notFlag ? "NOT " : "") + e.m_strLabel;
            if (wanted(name))
                timings.append(timeQuery(ado, name, params, {}));
        }
    }

    // Criteria: a flat 20-40 dB band at 1000 Hz and a sloping loss over 2-4 kHz.
    struct Band {
        const char* name;
        QList<QPair<int, int>> minMax; // level codes of each frequency's min and max
    };
    const QList<Band> bands = {
        {"criteria: AC right 1000 Hz 20-40 dB", {{405, 409}}},
        {"criteria: AC right 2000-4000 Hz 40-80 dB", {{609, 617}, {709, 717}, {809, 817}}},
        {"criteria: AC left 500 Hz 0-20 dB", {{201, 205}}},
    };
    for (const Band& band : bands) {
        CriteriaPointList points;
        const int ear = QString(band.name).contains("left") ? EAR_LEFT : EAR_RIGHT;
        for (const auto& [min, max] : band.minMax) {
            points.append(bench::point(AC_MIN, ear, min));
            points.append(bench::point(AC_MAX, ear, max));
        }
        if (wanted(band.name))
            timings.append(timeQuery(ado, band.name, {}, points));
    }

    std::sort(timings.begin(), timings.end(), [](const Timing& a, const Timing& b) { return a.ms > b.ms; });
    for (const Timing& t : timings)
        out << QString("%1 ms  %2 rows  %3\n").arg(t.ms, 8, 'f', 1).arg(t.rows, 4).arg(t.name);
    return 0;
}
