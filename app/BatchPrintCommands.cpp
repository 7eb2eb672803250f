#include "app/BatchCommands.h"

#include "app/ConsoleFrontend.h"
#include "app/Doc.h"
#include "records/AudiogramLoaders.h"
#include "records/AudiogramReport.h"
#include "records/SubjectLoaders.h"
#include "release/AuditTrail.h"
#include "release/ReleaseEntry.h"
#include "release/ReleasedDatasetLoader.h"

#include <memory>
#include <vector>

namespace batch {

namespace {

// The dataset of the login's IRB that holds the subject released and not
// returned; empty when there is none. Contact data reaches no one else.
QString releasedDatasetOf(ReleasedDatasetLoader& loader, int subjectId) {
    for (const DatasetSummary& d : loader.datasetsByIrb())
        if (loader.subjectIds(d.title, kReleaseCapacity).contains(subjectId))
            return d.title;
    return {};
}

int print(Context& ctx) {
    const QString pdf = ctx.parser.value("pdf");
    if (pdf.isEmpty())
        return usageError(ctx, "query print: --pdf OUT is required");
    CDoc& doc = *ctx.doc;
    QList<int> ids;
    // The subjects printed from each dataset, for the audit trail.
    QList<QPair<QString, QList<int>>> printed;
    const QStringList datasets = namedDatasets(ctx.parser);
    if (!datasets.isEmpty()) {
        if (!ctx.args.isEmpty())
            return usageError(ctx, "query print: give a subject id or --dataset, not both");
        // Each dataset's released subjects, in the released list's order.
        ReleasedDatasetLoader loader(doc.m_adoCore, doc.m_strIrb);
        for (const QString& name : datasets) {
            QString query;
            const QList<int> members =
                loader.loadQuery(name, query) ? loader.subjectIds(name, kReleaseCapacity) : QList<int>();
            if (members.isEmpty())
                return fail(ctx, QString("query print: no released subjects in dataset %1").arg(name));
            ids += members;
            printed.append({name, members});
        }
    } else {
        bool ok = false;
        const int id = ctx.args.value(0).toInt(&ok);
        if (ctx.args.size() != 1 || !ok || id <= 0)
            return usageError(ctx, "query print: one subject id expected");
        ReleasedDatasetLoader loader(doc.m_adoCore, doc.m_strIrb);
        const QString dataset = releasedDatasetOf(loader, id);
        if (dataset.isEmpty())
            return fail(
                ctx, QString("query print: subject %1 is not released to IRB %2").arg(id).arg(doc.m_strIrb));
        ids.append(id);
        printed.append({dataset, {id}});
    }

    // Each page is the released subject's view of the audiogram, as the
    // released views print it: the subjects' rows, then their audiograms,
    // each kind in one batch.
    std::vector<std::unique_ptr<CAudiogram>> audiograms;
    std::vector<std::unique_ptr<CSubject>> subjects;
    QList<CAudiogram*> audiogramTargets;
    QList<CSubject*> subjectTargets;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        audiograms.push_back(std::make_unique<CAudiogram>());
        subjects.push_back(std::make_unique<CSubject>());
        audiogramTargets.append(audiograms.back().get());
        subjectTargets.append(subjects.back().get());
    }
    const int errorsBefore = ctx.frontend.errorCount();
    const QList<bool> found = loadSubjectRows(doc.m_adoCore, ids, subjectTargets);
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (!found[i])
            return fail(ctx, QString("query print: subject %1 not found").arg(ids[i]));
    loadAudiograms(doc.m_adoCore, ids, audiogramTargets);
    // Pages without their audiograms are no printout: the previous file stays.
    if (ctx.frontend.errorCount() > errorsBefore)
        return fail(ctx, "query print: the registry failed while reading the subjects; nothing was written");
    QList<ReportPage> pages;
    for (qsizetype i = 0; i < ids.size(); ++i)
        pages.append({audiogramTargets[i], subjectTargets[i]});
    // Recorded once the PDF is complete and before it takes the target's place.
    bool recorded = true;
    const auto record = [&] {
        for (const auto& [dataset, members] : printed)
            if (!AuditTrail::record(doc.m_adoCore, doc.frontend(), AuditTrail::Action::Print, doc.m_strIrb,
                                    dataset, members))
                return recorded = false;
        return true;
    };
    QString error;
    if (!CAudiogramReport::writePdf(pdf, pages, &error, record))
        return recorded ? fail(ctx, "query print: " + error) : 1;
    return 0;
}

void printOptions(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption("pdf", "The PDF file to write.", "OUT"));
    addDatasetOptions(parser, "Prints every released subject of the dataset.", DatasetOptions::Several);
}

} // namespace

QList<Command> printCommands() {
    return {{"print", "SUBJECTID --pdf OUT | --dataset NAME [--dataset NAME ...] --pdf OUT",
             "Writes the printed one-page audiogram report of a subject, or of every subject of a dataset.",
             true, printOptions, print}};
}

} // namespace batch
