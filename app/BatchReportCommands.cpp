#include "app/BatchCommands.h"

#include "app/ConsoleFrontend.h"
#include "app/Doc.h"
#include "base/CommandLine.h"
#include "release/AuditTrail.h"
#include "reports/AvailableDatasets.h"
#include "reports/DemographicsReport.h"
#include "reports/InclusionReport.h"
#include "reports/ReportPrinter.h"
#include "reports/ReportText.h"
#include "reports/ReportTexts.h"
#include "reports/SubjectReport.h"

#include <QDate>

#include <optional>

namespace batch {

namespace {

constexpr char kName[] = "query report";

// The --dataset and --datasets names, each of which must be a dataset of the
// login's IRB; 0, or the exit code of the failure it reported.
int includedDatasets(Context& ctx, QStringList& included) {
    included = namedDatasets(ctx.parser);
    if (included.isEmpty())
        return usageError(ctx, QString("%1: --dataset NAME or --datasets A,B expected").arg(kName));
    const QStringList available = loadAvailableDatasets(ctx.doc->m_adoCore, ctx.doc->m_strIrb);
    for (const QString& name : included)
        if (!available.contains(name, Qt::CaseInsensitive))
            return fail(ctx, QString("%1: IRB %2 has no dataset \"%3\"").arg(kName, ctx.doc->m_strIrb, name));
    return 0;
}

// The --from or --to date in the report's MM/DD/YYYY form, from either of the
// command line's date forms; empty when the option is not given.
std::optional<QString> optionDate(Context& ctx, const QString& option) {
    if (!ctx.parser.isSet(option))
        return QString();
    const QDate date = cli::parseDate(ctx.parser.value(option));
    if (!date.isValid())
        return std::nullopt;
    return date.toString("MM/dd/yyyy");
}

int writeReport(Context& ctx, const QString& title, const QStringList& included, const ReportRows& rows) {
    const QString pdf = ctx.parser.value("pdf");
    if (pdf.isEmpty()) {
        ctx.out << ReportText::format(title, included, rows);
        return 0;
    }
    QString error;
    if (!ReportPrinter::writePdf(pdf, title, rows, &error))
        return fail(ctx, QString("%1: %2").arg(kName, error));
    return 0;
}

int runReport(Context& ctx) {
    const QString kind = ctx.args.size() == 1 ? ctx.args.first() : QString();
    if (kind != "subjects" && kind != "demographics" && kind != "inclusion")
        return usageError(ctx, QString("%1: subjects, demographics or inclusion expected").arg(kName));
    const bool demographics = kind == "demographics";
    if (!demographics && (ctx.parser.isSet("from") || ctx.parser.isSet("to")))
        return usageError(ctx, QString("%1: --from and --to apply to demographics only").arg(kName));
    const std::optional<QString> from = optionDate(ctx, "from");
    const std::optional<QString> to = optionDate(ctx, "to");
    if (!from || !to)
        return usageError(ctx, QString("%1: --from and --to take dates as %2").arg(kName, cli::kDateForms));
    const ReportDateRange range{*from, *to};
    QStringList included;
    if (const int code = includedDatasets(ctx, included))
        return code;

    CDoc& doc = *ctx.doc;
    bool complete = false;
    if (kind == "inclusion") {
        const InclusionReport::Table table =
            InclusionReport::Count(doc.m_adoCore, doc.m_strIrb, included, &complete);
        if (!complete)
            return fail(ctx, QString("%1: the report could not be read from the registry").arg(kName));
        return writeReport(ctx, reporttexts::kInclusionTitle, included, InclusionReport::rows(table));
    }
    QHash<QString, QList<int>> ids;
    const ReportRows rows =
        demographics ? DemographicsReport::build(doc.m_adoCore, doc.m_strIrb, included, range, &complete)
                     : SubjectReport::build(doc.m_adoCore, doc.m_strIrb, included, QDate::currentDate(),
                                            &complete, &ids);
    if (!complete)
        return fail(ctx, QString("%1: the report could not be read from the registry").arg(kName));
    // Recorded before the report is printed or written; not recorded, not output.
    if (!AuditTrail::recordEach(doc.m_adoCore, doc.frontend(), AuditTrail::Action::Report, doc.m_strIrb,
                                included, ids))
        return 1; // the reason is on standard error
    return writeReport(ctx, demographics ? reporttexts::kDemographicsTitle : reporttexts::kSubjectTitle,
                       included, rows);
}

void reportOptions(QCommandLineParser& parser) {
    addDatasetOptions(parser, "A dataset of the IRB to report on.", DatasetOptions::SeveralOrCommaList);
    parser.addOption(QCommandLineOption(
        "from", QString("Demographics: first participation start date (%1).").arg(cli::kDateForms), "D"));
    parser.addOption(
        QCommandLineOption("to",
                           QString("Demographics: last participation start date (%1); none means no limit.")
                               .arg(cli::kDateForms),
                           "D"));
    parser.addOption(QCommandLineOption("pdf", "Writes the printed pages to this PDF file.", "OUT"));
}

} // namespace

QList<Command> reportCommands() {
    return {
        {"report",
         "subjects|demographics|inclusion --dataset A [--dataset B ...] [--from D --to D] [--pdf OUT]",
         "Prints the subject list, the demographic summary or the inclusion enrollment table of the IRB's "
         "datasets, as text or printed pages.",
         true, reportOptions, runReport},
    };
}

} // namespace batch
