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

int openableQueryFile(Context& ctx) {
    if (ctx.args.size() != 1)
        return usageError(ctx, QString("query %1: exactly one query file expected").arg(ctx.name));
    const QString path = ctx.args.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(ctx, QString("query %1: %2: %3").arg(ctx.name, path, file.errorString()));
    // The file's own messages ("Invalid File Format!") say which file they are about.
    ctx.frontend.setMessagePrefix(QString("query %1: %2: ").arg(ctx.name, path));
    return 0;
}

int buildQueryOfFile(Context& ctx, BuiltQuery& built) {
    if (const int code = openableQueryFile(ctx))
        return code;
    CDoc& doc = *ctx.doc;
    const bool read = doc.ReadQueryFile(ctx.args.first());
    ctx.frontend.setMessagePrefix(QString());
    if (!read)
        return 1;
    built = SqlBuilder::build(doc.m_queryParams, doc.m_criteriaPoints);
    if (!built.ok)
        return fail(ctx, QString(built.error).replace("\r\n", " "));
    return 0;
}

namespace {

// Reads the query file named by the only positional argument into the lists;
// 0, or the exit code of the failure it reported.
int readQueryFile(Context& ctx, QueryFieldList& params, CriteriaPointList& points) {
    if (const int code = openableQueryFile(ctx))
        return code;
    QByteArray text;
    const bool read = QueryFile::load(ctx.args.first(), &text, &ctx.frontend) &&
                      QueryFile::read(text, FieldCatalogue::reference(), params, points, &ctx.frontend);
    ctx.frontend.setMessagePrefix(QString());
    return read ? 0 : 1;
}

int printSql(Context& ctx) {
    QueryFieldList params;
    CriteriaPointList points;
    if (const int code = readQueryFile(ctx, params, points))
        return code;
    const BuiltQuery built = SqlBuilder::build(params, points);
    if (!built.ok)
        return fail(ctx, QString(built.error).replace("\r\n", " "));
    ctx.out << built.sql << "\n";
    ctx.out << QString(built.description).replace("\r\n", "\n");
    return 0;
}

int runQuery(Context& ctx) {
    if (const int code = openableQueryFile(ctx))
        return code;
    CDoc& doc = *ctx.doc;
    const bool read = doc.ReadQueryFile(ctx.args.first());
    ctx.frontend.setMessagePrefix(QString());
    if (!read)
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
    if (const int code = buildQueryOfFile(ctx, built))
        return code;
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
