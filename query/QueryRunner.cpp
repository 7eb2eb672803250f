#include "query/QueryRunner.h"

#include "base/Frontend.h"
#include "pindle/MyADO.h"
#include "query/MatchCount.h"
#include "query/TraceFile.h"

QueryOutcome QueryRunner::Run(const QueryFieldList& params, const CriteriaPointList& points, MyADO& ado,
                              std::span<ResultEntry> results, Frontend* frontend) {
    QueryOutcome outcome;
    outcome.built = SqlBuilder::Build(params, points);
    if (!outcome.built.ok) {
        if (frontend)
            frontend->message(outcome.built.error, Frontend::NoIcon);
        return outcome;
    }
    TraceFile::Write(outcome.built.sql);
    outcome.ran = true;
    outcome.resultCount = Execute(ado, outcome.built.sql, results, frontend);
    // A table not filled to the brim holds every match: no need to count.
    outcome.matchCount = outcome.resultCount < static_cast<int>(results.size())
                             ? outcome.resultCount
                             : CountMatches(ado, outcome.built);
    return outcome;
}

int QueryRunner::CountMatches(MyADO& ado, const BuiltQuery& built) {
    ado.RemoveParams();
    if (!ado.RunTextQuery(SqlBuilder::CountStatement(built).toUtf8().constData()) || ado.IsEOF())
        return MatchCount::kUnknown;
    return ado.GetIntField("total");
}

int QueryRunner::Execute(MyADO& ado, const QString& sql, std::span<ResultEntry> results, Frontend* frontend) {
    int count = 0;
    // Off the window's thread: the window stays alive and Cancel stops the statement.
    // MyADO reports every database error itself and throws none.
    const auto work = [&] { count = ReadRows(ado, sql, results); };
    if (frontend)
        frontend->runLong(QStringLiteral("Running the query..."), work, [&ado] { ado.Cancel(); });
    else
        work();
    return count;
}

int QueryRunner::ReadRows(MyADO& ado, const QString& sql, std::span<ResultEntry> results) {
    int count = 0;
    ado.RemoveParams();
    if (!ado.RunTextQuery(sql.toUtf8().constData()))
        return 0;
    while (!ado.IsEOF() && count < static_cast<int>(results.size())) {
        ResultEntry& entry = results[static_cast<std::size_t>(count)];
        entry.m_nSubjectId = ado.GetIntField("SubjectId");
        const int age = ado.GetIntField("age");
        entry.m_nYears = age / 12;
        entry.m_nMonths = age % 12;
        ++count;
        ado.MoveNext();
    }
    // The rows beyond those shown are never read.
    ado.CloseRecordset();
    return count;
}
