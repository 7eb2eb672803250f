#include "app/BatchCommands.h"

#include "app/ConsoleFrontend.h"
#include "app/Doc.h"
#include "query/FieldCatalogue.h"
#include "query/MatchCount.h"
#include "query/OutputFile.h"
#include "query/QueryFile.h"
#include "query/QueryRunner.h"
#include "query/SqlBuilder.h"

#include <QFile>

namespace batch {

bool buildQueryOfFile(Context& ctx, const QString& command, BuiltQuery& built) {
    if (ctx.args.size() != 1) {
        fail(ctx, QString("query %1: exactly one query file expected").arg(command));
        return false;
    }
    CDoc& doc = *ctx.doc;
    if (!doc.ReadQueryFile(ctx.args.first()))
        return false;
    built = SqlBuilder::build(doc.m_queryParams, doc.m_criteriaPoints);
    if (!built.ok) {
        fail(ctx, QString(built.error).replace("\r\n", " "));
        return false;
    }
    return true;
}

namespace {

// Reads the query file named by the only positional argument into the lists.
bool readQueryFile(Context& ctx, QueryFieldList& params, CriteriaPointList& points) {
    if (ctx.args.size() != 1) {
        fail(ctx, "query: exactly one query file expected");
        return false;
    }
    QByteArray text;
    if (!QueryFile::load(ctx.args.first(), &text, &ctx.frontend))
        return false;
    return QueryFile::read(text, FieldCatalogue::reference(), params, points, &ctx.frontend);
}

int printSql(Context& ctx) {
    QueryFieldList params;
    CriteriaPointList points;
    if (!readQueryFile(ctx, params, points))
        return 1;
    const BuiltQuery built = SqlBuilder::build(params, points);
    if (!built.ok)
        return fail(ctx, QString(built.error).replace("\r\n", " "));
    ctx.out << built.sql << "\n";
    ctx.out << QString(built.description).replace("\r\n", "\n");
    return 0;
}

int runQuery(Context& ctx) {
    if (ctx.args.size() != 1)
        return fail(ctx, "query run: exactly one query file expected");
    CDoc& doc = *ctx.doc;
    if (!doc.ReadQueryFile(ctx.args.first()))
        return 1;
    const int messagesBefore = ctx.frontend.messageCount();
    doc.RunQuery();
    if (ctx.frontend.messageCount() != messagesBefore)
        return 1; // the statement could not be built or failed; the reason is on standard error
    ctx.err << MatchCount::text(doc.m_nResultCount, doc.m_nMatchCount) << Qt::endl;

    QString rows = "SubjectId,Years,Months\n";
    for (int i = 0; i < doc.m_nResultCount; ++i) {
        const ResultEntry& r = doc.m_results[i];
        rows += QString("%1,%2,%3\n").arg(r.m_nSubjectId).arg(r.m_nYears).arg(r.m_nMonths);
    }
    const QString csv = ctx.parser.value("csv");
    if (csv.isEmpty()) {
        ctx.out << rows;
        return 0;
    }
    QString error;
    if (!OutputFile::writeAll(csv, rows.toUtf8(), &error, OutputFile::Access::Protected))
        return fail(ctx, QString("query run: %1").arg(error));
    return 0;
}

int countQuery(Context& ctx) {
    BuiltQuery built;
    if (!buildQueryOfFile(ctx, "count", built))
        return 1;
    CDoc& doc = *ctx.doc;
    const int count = QueryRunner::countMatches(doc.m_adoCore, built);
    if (count == MatchCount::kUnknown)
        return fail(ctx, "query count: the registry could not count the subjects");
    ctx.out << count << "\n";
    return 0;
}

void csvOption(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption("csv", "Writes the rows to this file.", "OUT"));
}

} // namespace

QList<Command> queryCommands() {
    return {
        {"sql", "FILE.qry",
         "Prints the statement the Query command would run for the file, then the description.", false,
         nullptr, printSql},
        {"run", "FILE.qry [--csv OUT]",
         "Runs the query and prints SubjectId,Years,Months rows in result order (how many match in all on "
         "standard error).",
         true, csvOption, runQuery},
        {"count", "FILE.qry", "Prints how many subjects the query matches in all.", true, nullptr,
         countQuery},
    };
}

} // namespace batch
