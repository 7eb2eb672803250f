#include "query/QueryRunner.h"

#include "base/Frontend.h"
#include "pindle/MyADO.h"
#include "query/MatchCount.h"
#include "query/TraceFile.h"

#include <algorithm>

QueryOutcome QueryRunner::run(const QueryFieldList& params, const CriteriaPointList& points, MyADO& ado,
                              std::span<ResultEntry> results, Frontend* frontend) {
    QueryOutcome outcome;
    outcome.built = SqlBuilder::build(params, points);
    if (!outcome.built.ok) {
        if (frontend)
            frontend->message(outcome.built.error, Frontend::NoIcon);
        return outcome;
    }
    TraceFile::write(outcome.built.sql);
    outcome.ran = true;
    outcome.resultCount =
        executeCounting(ado, outcome.built, results, frontend, &outcome.matchCount, &outcome.failed);
    return outcome;
}

int QueryRunner::countMatches(MyADO& ado, const BuiltQuery& built) {
    ado.RemoveParams();
    if (!ado.RunTextQuery(SqlBuilder::countStatement(built).toUtf8().constData()) || ado.IsEOF())
        return MatchCount::kUnknown;
    return ado.GetIntField("total");
}

int QueryRunner::Execute(MyADO& ado, const QString& sql, std::span<ResultEntry> results, Frontend* frontend) {
    return fetch(ado, sql, nullptr, results, frontend, nullptr, nullptr);
}

int QueryRunner::executeCounting(MyADO& ado, const BuiltQuery& built, std::span<ResultEntry> results,
                                 Frontend* frontend, int* matchCount, bool* failed) {
    return fetch(ado, built.sql, &built, results, frontend, matchCount, failed);
}

int QueryRunner::fetch(MyADO& ado, const QString& sql, const BuiltQuery* built,
                       std::span<ResultEntry> results, Frontend* frontend, int* matchCount, bool* failed) {
    int count = 0;
    qint64 beyond = -1;
    bool listingFailed = false;
    // Off the window's thread: the window stays alive and Cancel stops the statement.
    // MyADO reports every database error itself and throws none.
    const auto work = [&] {
        const MyADO::Hold hold(ado);
        count = readRows(ado, sql, results, built ? &beyond : nullptr);
        listingFailed = count < 0;
        count = std::max(count, 0);
        // A table not filled to the brim holds every match. Otherwise the
        // rows beyond it are counted where they lie when the database can do
        // that without sending them, else by the counting statement.
        if (built && !listingFailed && count == static_cast<int>(results.size()) && beyond < 0 &&
            !ado.isCancelled())
            beyond = countMatches(ado, *built) - count;
    };
    if (frontend)
        frontend->runLong(QStringLiteral("Running the query..."), work, [&ado] { ado.cancel(); });
    else
        work();
    if (failed)
        *failed = listingFailed;
    if (matchCount)
        *matchCount = count < static_cast<int>(results.size()) ? count
                      : beyond < 0                             ? MatchCount::kUnknown
                                                               : count + static_cast<int>(beyond);
    return count;
}

int QueryRunner::readRows(MyADO& ado, const QString& sql, std::span<ResultEntry> results, qint64* beyond) {
    int count = 0;
    ado.RemoveParams();
    if (!ado.RunTextQuery(sql.toUtf8().constData()))
        return -1;
    while (!ado.IsEOF() && count < static_cast<int>(results.size())) {
        ResultEntry& entry = results[static_cast<std::size_t>(count)];
        entry.m_nSubjectId = ado.GetIntField("SubjectId");
        const int age = ado.GetIntField("age");
        entry.m_nYears = age / 12;
        entry.m_nMonths = age % 12;
        ++count;
        ado.MoveNext();
    }
    // The rows beyond those shown are never read; counted only when asked.
    if (beyond)
        *beyond = ado.IsEOF() ? 0 : ado.countRemainingRows();
    ado.closeRecordset();
    return count;
}
