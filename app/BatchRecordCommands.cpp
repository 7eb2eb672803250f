#include "app/BatchCommands.h"

#include "app/AudChartInputs.h"
#include "app/ConsoleFrontend.h"
#include "app/Doc.h"
#include "query/OutputFile.h"
#include "query/SqlBuilder.h"
#include "records/CohortChart.h"
#include "records/CohortCsv.h"
#include "records/CohortSummary.h"

#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSize>

namespace batch {

namespace {

constexpr int kMaxSide = 10000; // pixels; a larger picture is a typing slip

// "WxH" with both sides from 1 to kMaxSide; an invalid size when malformed.
QSize parseSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    const int w = match.captured(1).toInt();
    const int h = match.captured(2).toInt();
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return {};
    return {w, h};
}

// A whole number from 0 up, or -1.
int parseCount(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

// The picture as a PNG file that replaces path only when completely written;
// a subject's or a cohort's data, so a new file is the owner's alone.
bool writePng(const QString& path, const QImage& image, QString* error) {
    OutputFile file(path, OutputFile::Access::Protected);
    if (!file.open()) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(file.device(), "png");
    if (!writer.write(image)) {
        *error = QString("cannot write %1: %2").arg(path, writer.errorString());
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

int audiogram(Context& ctx) {
    if (ctx.args.size() != 1)
        return usageError(ctx, "query audiogram: exactly one subject id expected");
    bool ok = false;
    const int id = ctx.args.first().toInt(&ok);
    if (!ok || id <= 0)
        return usageError(ctx, QString("query audiogram: not a subject id: %1").arg(ctx.args.first()));
    const QString out = ctx.parser.value("png");
    if (out.isEmpty())
        return usageError(ctx, "query audiogram: --png OUT is required");
    QSize size(800, 600);
    if (ctx.parser.isSet("size")) {
        size = parseSize(ctx.parser.value("size"));
        if (!size.isValid())
            return usageError(ctx,
                              QString("query audiogram: --size must be WxH from 1x1 to %1x%1").arg(kMaxSide));
    }
    int steps = 0;
    if (ctx.parser.isSet("prev")) {
        steps = parseCount(ctx.parser.value("prev"));
        if (steps < 0)
            return usageError(ctx, "query audiogram: --prev must be a whole number from 0 up");
    }

    CDoc& doc = *ctx.doc;
    const int errorsBefore = ctx.frontend.errorCount();
    doc.SelectResultSubject(QString::number(id));
    if (doc.m_subject.m_nSubjectId != id)
        return fail(ctx, QString("query audiogram: no subject %1").arg(id));
    for (int i = 0; i < steps; ++i)
        doc.OnAudPrev();
    // A registry that failed on the way may leave another audiogram in place:
    // the previous picture stays.
    if (ctx.frontend.errorCount() > errorsBefore)
        return fail(ctx, QString("query audiogram: the registry failed while reading subject %1; nothing was "
                                 "written")
                             .arg(id));

    // The result view's own steps, on a picture of the view's size.
    AudChartInputs::prepareResult(doc);
    const QImage image =
        CAudiogramChart(size.width(), size.height()).renderImage(AudChartInputs::result(doc));
    QString error;
    if (!writePng(out, image, &error))
        return fail(ctx, QString("query audiogram: %1").arg(error));
    return 0;
}

int cohort(Context& ctx) {
    if (ctx.args.size() != 1)
        return usageError(ctx, "query cohort: exactly one query file expected");
    QSize size(1000, 600);
    if (ctx.parser.isSet("size")) {
        size = parseSize(ctx.parser.value("size"));
        if (!size.isValid())
            return usageError(ctx,
                              QString("query cohort: --size must be WxH from 1x1 to %1x%1").arg(kMaxSide));
    }
    BuiltQuery built;
    if (const int code = buildQueryOfFile(ctx, built))
        return code;
    CDoc& doc = *ctx.doc;
    CohortSummary summary;
    if (!CohortQuery::load(doc.m_adoCore, SqlBuilder::matchingSubjects(built), summary))
        return fail(ctx, "query cohort: the cohort could not be read from the registry");

    const QString png = ctx.parser.value("png");
    const QString csv = ctx.parser.value("csv");
    if (!png.isEmpty()) {
        QString error;
        if (!writePng(png, CCohortChart(size.width(), size.height()).renderImage(&summary), &error))
            return fail(ctx, QString("query cohort: %1").arg(error));
    }
    const QString numbers = CohortCsv::format(summary);
    if (!csv.isEmpty()) {
        QString error;
        if (!OutputFile::writeAll(csv, numbers.toUtf8(), &error, OutputFile::Access::Protected))
            return fail(ctx, QString("query cohort: %1").arg(error));
    } else if (png.isEmpty()) {
        ctx.out << numbers;
    }
    return 0;
}

void cohortOptions(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption("png", "Writes the picture to this PNG file.", "OUT"));
    parser.addOption(QCommandLineOption("size", "Size of the picture in pixels (default 1000x600).", "WxH"));
    parser.addOption(QCommandLineOption("csv",
                                        "Writes the numbers to this file (standard output when neither "
                                        "--png nor --csv is given).",
                                        "OUT"));
}

void audiogramOptions(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption("png", "Writes the picture to this PNG file.", "OUT"));
    parser.addOption(QCommandLineOption("size", "Size of the picture in pixels (default 800x600).", "WxH"));
    parser.addOption(QCommandLineOption("prev", "Steps back in the audiogram history first.", "N"));
}

} // namespace

// The record sub-commands; the audiogram report printing joins them here.
QList<Command> recordCommands() {
    return {
        {"audiogram", "SUBJECTID --png OUT [--size WxH] [--prev N]",
         "Draws the subject's audiogram as the audiogram view does (N steps back in its history).", true,
         audiogramOptions, audiogram},
        {"cohort", "FILE.qry [--png OUT] [--size WxH] [--csv OUT]",
         "Summarises every subject the query matches: thresholds of the latest audiograms, ages and genders.",
         true, cohortOptions, cohort},
    };
}

} // namespace batch
