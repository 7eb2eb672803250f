// Times filling the released data list with 500 rows, the most a dataset
// lists: the model alone, a plain table view on it, and the list view that
// fits each column to its heading and longest cell as the rows arrive. The
// last difference is what fitting costs; it is paid once per load, never
// while painting.
//
//   bench_releasedlist   (no registry needed; runs offscreen)
#include "records/Subject.h"
#include "release/ReleaseColumns.h"
#include "release/ReleaseEntry.h"
#include "release/ReleasedListModel.h"
#include "release/WidestCells.h"
#include "release/ui/ListRelease.h"

#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Rows with the lengths of real contact data, every one a little different.
QList<QStringList> makeRows(int count) {
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i) {
        CSubject s;
        s.m_nSubjectId = 1000 + i;
        s.m_strLastname = QStringLiteral("Lastname%1").arg(i);
        s.m_strFirstname = QStringLiteral("Firstname");
        s.m_strSex = i % 2 ? QStringLiteral("Male") : QStringLiteral("Female");
        s.m_strBirth = QStringLiteral("04/%1/1990").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        s.m_nAge = 12 * (5 + i % 60);
        s.m_strPhone1Type = QStringLiteral("Home");
        s.m_strPhone1 = QStringLiteral("(555) 555-%1").arg(i, 4, 10, QLatin1Char('0'));
        s.m_strEmail = QStringLiteral("person.number%1@example-hospital.org").arg(i);
        s.m_strAddress = QStringLiteral("%1 North Westminster Boulevard").arg(100 + i);
        s.m_strCity = QStringLiteral("Kestwick");
        s.m_strState = QStringLiteral("WI");
        s.m_strZip = QStringLiteral("53%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        s.m_strSchool = QStringLiteral("Kestwick Metropolitan School District");
        s.m_strRace = QStringLiteral("Native Hawaiian or Other Pacific Islander");
        s.m_strNotes = QStringLiteral("Prefers a call after six. ").repeated(1 + i % 4);
        rows.append(ReleaseColumns::cells(s, i % 3 == 0, i % 2));
    }
    return rows;
}

void fill(ReleasedListModel& model, const QList<QStringList>& rows) {
    model.clear();
    for (const QStringList& cells : rows)
        model.appendRow(std::make_unique<CSubject>(), cells, STATUS_NONE);
}

void BM_ModelAlone(benchmark::State& state) {
    const QList<QStringList> rows = makeRows(static_cast<int>(state.range(0)));
    ReleasedListModel model;
    for (auto _ : state)
        fill(model, rows);
}
BENCHMARK(BM_ModelAlone)->Arg(500)->Unit(benchmark::kMillisecond);

// The same rows in a plain table view: what the view costs without fitting.
void BM_PlainTableView(benchmark::State& state) {
    const QList<QStringList> rows = makeRows(static_cast<int>(state.range(0)));
    ReleasedListModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(1500, 800);
    view.show();
    for (auto _ : state)
        fill(model, rows);
}
BENCHMARK(BM_PlainTableView)->Arg(500)->Unit(benchmark::kMillisecond);

// Measuring the cells alone, as the list does for each row that arrives.
void BM_MeasureCells(benchmark::State& state) {
    const QList<QStringList> rows = makeRows(static_cast<int>(state.range(0)));
    const QFontMetrics metrics = QTableView().fontMetrics();
    WidestCells widest(ReleaseColumns::Count);
    for (auto _ : state) {
        widest.clear();
        for (int r = 0; r < rows.size(); ++r)
            benchmark::DoNotOptimize(widest.measure(r, rows.at(r), metrics));
    }
}
BENCHMARK(BM_MeasureCells)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ListFittingColumns(benchmark::State& state) {
    const QList<QStringList> rows = makeRows(static_cast<int>(state.range(0)));
    CListRelease list(nullptr);
    list.resize(1500, 800);
    list.show();
    for (auto _ : state)
        fill(list.listModel(), rows);
}
BENCHMARK(BM_ListFittingColumns)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
