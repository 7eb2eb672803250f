#include "app/BatchCommands.h"

#include "app/ConsoleFrontend.h"
#include "app/Doc.h"
#include "release/AuditTrail.h"
#include "release/CsvExport.h"
#include "release/ReleasedDataset.h"
#include "release/ReleasedDatasetLoader.h"
#include "release/ReleasedListModel.h"

namespace batch {

namespace {

int listDatasets(Context& ctx) {
    if (!ctx.args.isEmpty())
        return usageError(ctx, "query datasets: no arguments expected");
    ReleasedDatasetLoader loader(ctx.doc->m_adoCore, ctx.doc->m_strIrb);
    ctx.out << CsvExport::record({"Dataset", "Subjects"}) << "\n";
    for (const DatasetSummary& d : loader.datasetsByIrb())
        ctx.out << CsvExport::record({d.title, QString::number(d.subjects)}) << "\n";
    return 0;
}

int exportDataset(Context& ctx) {
    const QStringList named = namedDatasets(ctx.parser);
    if (ctx.args.size() + named.size() != 1)
        return usageError(ctx, "query export: exactly one dataset name expected");
    const QString name = named.isEmpty() ? ctx.args.first() : named.first();
    CDoc& doc = *ctx.doc;
    ReleasedDatasetLoader loader(doc.m_adoCore, doc.m_strIrb);
    bool known = false;
    for (const DatasetSummary& d : loader.datasetsByIrb())
        known = known || d.title == name;
    if (!known)
        return fail(ctx,
                    QString("query export: no released dataset \"%1\" in IRB %2").arg(name, doc.m_strIrb));

    // The same rows and the same file as the released data list's Save command.
    const int errorsBefore = ctx.frontend.errorCount();
    ReleasedListModel model;
    ReleasedDataset dataset(model);
    dataset.m_strDatasetName = name;
    dataset.load(loader);
    // A registry that failed half-way gives an export without some of its
    // rows: the previous file stays, and nothing is printed.
    if (ctx.frontend.errorCount() > errorsBefore)
        return fail(
            ctx,
            QString("query export: the registry failed while reading \"%1\"; nothing was written").arg(name));
    const QByteArray bytes = CsvExport::build(dataset.m_strDatasetName, dataset.m_strDatasetParams, model);
    // Recorded before the contact data is printed or takes the file's place.
    auto record = [&] {
        return AuditTrail::record(doc.m_adoCore, doc.frontend(), AuditTrail::Action::Export, doc.m_strIrb,
                                  name, model.subjectIds());
    };
    const QString csv = ctx.parser.value("csv");
    if (csv.isEmpty()) {
        if (!record())
            return 1;                        // the reason is on standard error
        ctx.out << QString::fromUtf8(bytes); // the stream writes UTF-8, line breaks untouched
        // An export that did not reach its reader failed (it stays recorded:
        // the trail may hold an access too many, never one too few).
        return deliverOutput(ctx) ? 0 : 1;
    }
    bool recorded = true;
    QString error;
    if (!CsvExport::write(csv, bytes, &error, [&] { return recorded = record(); }))
        return recorded ? fail(ctx, QString("query export: %1").arg(error)) : 1;
    return 0;
}

void exportOptions(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption("csv", "Writes the export to this file.", "OUT"));
    addDatasetOptions(parser, "The dataset to export, instead of the DATASET argument.", DatasetOptions::One);
}

} // namespace

QList<Command> releaseCommands() {
    return {
        {"datasets", "", "Prints the IRB's released datasets: title and number of subjects.", true, nullptr,
         listDatasets},
        {"export", "DATASET | --dataset NAME [--csv OUT]",
         "Writes the released data list export of the dataset (to standard output "
         "without --csv).",
         true, exportOptions, exportDataset},
    };
}

} // namespace batch
