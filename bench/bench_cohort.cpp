// Times, for a few typical queries on a registry: the listing statement as the
// Query command reads it (at most 500 rows), the same with the count of all
// matches as the Query command finds it (and what the count adds to the
// listing's time), the counting statement alone (what a server back end runs
// for the count), and the whole cohort picture (its three statements, the
// percentiles and the painting).
//
//   QUERY_PASSWORD=... bench_cohort --server DIR --user U
#include "BenchSupport.h"
#include "pindle/MyADO.h"
#include "query/CriteriaPoint.h"
#include "query/FieldCatalogue.h"
#include "query/QueryParams.h"
#include "query/QueryRunner.h"
#include "query/SqlBuilder.h"
#include "records/CohortChart.h"
#include "records/CohortSummary.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

ResultEntry g_results[kResultCapacity];

// The best of three runs in milliseconds: the first also warms the page cache.
double best(const std::function<void()>& work) {
    double fastest = 1e12;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

struct Case {
    QString name;
    QueryFieldList params;
    CriteriaPointList points;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    out.push_back({"empty query", {}, {}});
    Case female{"Gender = Female", {}, {}};
    ParamInput in;
    in.selectionText = "Female";
    QueryParams::add(female.params, FieldCatalogue::findByExpr(FieldCatalogue::reference(), "Subjects.Sex"),
                     in, nullptr);
    out.push_back(std::move(female));
    Case notch{"right AC 4000 Hz 40-70 dB", {}, {}};
    notch.points.append(bench::point(AC_MIN, EAR_RIGHT, 809));
    notch.points.append(bench::point(AC_MAX, EAR_RIGHT, 815));
    out.push_back(std::move(notch));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    bench::addLoginOptions(parser);
    parser.addOption({"size", "Picture size (default 1000x600).", "WxH"});
    parser.process(app);
    QTextStream out(stdout);

    MyADO ado;
    if (!bench::logIn(ado, parser)) {
        out << "Login Failed!\n";
        return 1;
    }
    const QStringList size =
        parser.value("size").isEmpty() ? QStringList{"1000", "600"} : parser.value("size").split('x');
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();

    out << QString("%1 %2 %3 %4 %5 %6 %7\n")
               .arg("query", -28)
               .arg("list ms", 9)
               .arg("+count ms", 10)
               .arg("count %", 8)
               .arg("stmt ms", 8)
               .arg("cohort ms", 10)
               .arg("matched", 8);
    for (const Case& c : cases()) {
        const BuiltQuery built = SqlBuilder::build(c.params, c.points);
        if (!built.ok) {
            out << c.name << ": " << built.error << "\n";
            continue;
        }
        int matched = 0;
        const double list = best([&] { QueryRunner::Execute(ado, built.sql, g_results, nullptr); });
        const double counted =
            best([&] { QueryRunner::executeCounting(ado, built, g_results, nullptr, &matched); });
        const double countStatement = best([&] { QueryRunner::countMatches(ado, built); });
        const QString matching = SqlBuilder::matchingSubjects(built);
        const double cohort = best([&] {
            CohortSummary summary;
            CohortQuery::load(ado, matching, summary);
            CCohortChart(width, height).renderImage(&summary);
        });
        // Each statement of the picture alone, to see where its time goes.
        const auto statement = [&](const QString& sql) {
            return best([&] {
                ado.RemoveParams();
                ado.RunTextQuery(sql.toUtf8().constData());
                while (!ado.IsEOF())
                    ado.MoveNext();
            });
        };
        const double ages = statement(CohortQuery::demographicStatement(matching));
        const double tested = statement(CohortQuery::testedStatement(matching));
        // The thresholds as the picture reads them on this back end, and by
        // the set-based statement that the servers run.
        const double thresholds =
            statement(ado.isEmbedded() ? CohortQuery::embeddedThresholdStatement(matching)
                                       : CohortQuery::thresholdStatement(matching));
        const double setBased = statement(CohortQuery::thresholdStatement(matching));
        out << QString("%1 %2 %3 %4 %5 %6 %7  (ages %8, tested %9, thresholds %10, set-based %11)\n")
                   .arg(c.name, -28)
                   .arg(list, 9, 'f', 1)
                   .arg(counted, 10, 'f', 1)
                   .arg(100.0 * (counted - list) / std::max(list, 0.001), 8, 'f', 1)
                   .arg(countStatement, 8, 'f', 1)
                   .arg(cohort, 10, 'f', 1)
                   .arg(matched, 8)
                   .arg(ages, 0, 'f', 1)
                   .arg(tested, 0, 'f', 1)
                   .arg(thresholds, 0, 'f', 1)
                   .arg(setBased, 0, 'f', 1);
        out.flush();
    }
    return 0;
}
