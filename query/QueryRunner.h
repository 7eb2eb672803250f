#pragma once

#include "query/CriteriaPoint.h"
#include "query/QueryField.h"
#include "query/ResultEntry.h"
#include "query/SqlBuilder.h"

#include <QString>

#include <span>

class Frontend;
class MyADO;

// What a Query produced, for the document to take over.
struct QueryOutcome {
    bool ran = false;    // false: stopped before running (message shown); keep the old results
    bool failed = false; // ran, but the statement failed (MyADO has said why); keep the old results
    BuiltQuery built;    // statement, description, join flags, m_bHasCriteria
    int resultCount = 0; // valid entries written to the result table (when ran)
    // How many subjects match in all; MatchCount::kUnknown when the count failed.
    int matchCount = 0;
};

// The Query command without the document: builds the statement, stops with a
// message when it cannot be built, writes the trace file, runs the statement
// and reads at most results.size() rows of "SubjectId" and "age".
class QueryRunner {
public:
    static QueryOutcome run(const QueryFieldList& params, const CriteriaPointList& points, MyADO& ado,
                            std::span<ResultEntry> results, Frontend* frontend);

    // Runs a statement and reads its rows into results; returns the number
    // read (0 when the statement failed: the database layer has reported it,
    // and a stale result set is not read).
    static int Execute(MyADO& ado, const QString& sql, std::span<ResultEntry> results, Frontend* frontend);
    // Execute the built statement and find how many subjects it matches in
    // all (matchCount; MatchCount::kUnknown when that failed): on the embedded
    // registry by stepping through the listing's rows beyond the table, on a
    // server by the counting statement.
    // failed, when given, tells whether the statement failed (0 rows read).
    static int executeCounting(MyADO& ado, const BuiltQuery& built, std::span<ResultEntry> results,
                               Frontend* frontend, int* matchCount, bool* failed = nullptr);

    // How many subjects the built query matches in all, by one counting
    // statement over the same conditions; MatchCount::kUnknown when it failed.
    static int countMatches(MyADO& ado, const BuiltQuery& built);

private:
    static int fetch(MyADO& ado, const QString& sql, const BuiltQuery* built, std::span<ResultEntry> results,
                     Frontend* frontend, int* matchCount, bool* failed);
    // Execute's work, on whichever thread runs it: the rows read, -1 when the
    // statement failed. beyond: where to count the rows after those read (-1: not known).
    static int readRows(MyADO& ado, const QString& sql, std::span<ResultEntry> results, qint64* beyond);
};
