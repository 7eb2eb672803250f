#include "records/CohortCsv.h"

#include "base/CsvWriter.h"
#include "records/CohortSummary.h"

namespace CohortCsv {

namespace {

// A level as a number (it may be -5 dB HL), or the text "NR" or nothing.
void level(CsvWriter& csv, int levelIndex) {
    if (levelIndex == LevelHistogram::kEmpty || levelIndex == LevelHistogram::kNoResponse)
        csv.text(levelText(levelIndex));
    else
        csv.number(LevelCode::hearingLevel(levelIndex));
}

} // namespace

QString levelText(int levelIndex) {
    if (levelIndex == LevelHistogram::kEmpty)
        return QString();
    if (levelIndex == LevelHistogram::kNoResponse)
        return QStringLiteral("NR");
    return QString::number(LevelCode::hearingLevel(levelIndex));
}

QString format(const CohortSummary& summary) {
    CsvWriter csv(CsvWriter::LineEnd::Lf);
    csv.texts({"subjects", "with_audiogram", "without_audiogram", "age_unknown"}).endRecord();
    csv.number(summary.total)
        .number(summary.withAudiogram)
        .number(summary.withoutAudiogram())
        .number(summary.ageUnknown)
        .endRecord()
        .endRecord();
    csv.texts({"frequency", "ear", "n", "p10", "median", "p90", "no_response"}).endRecord();
    for (int f = 0; f < LevelCode::kFrequencyCount; ++f) {
        for (int ear : {CohortSummary::Right, CohortSummary::Left}) {
            const LevelHistogram& h = summary.thresholds[ear][f];
            csv.number(LevelCode::frequencyHz(f))
                .text(QLatin1String(ear == CohortSummary::Right ? "right" : "left"))
                .number(h.Count());
            for (int percent : {10, 50, 90})
                level(csv, h.percentile(percent));
            csv.number(h.noResponse()).endRecord();
        }
    }
    csv.endRecord().texts({"age_from", "age_to", "n"}).endRecord();
    for (const CohortAgeBin& bin : summary.ageBins())
        csv.number(bin.from).number(bin.to).number(bin.n).endRecord();
    csv.endRecord().texts({"gender", "n"}).endRecord();
    // The genders are the registry's own texts: guarded like any other.
    for (const CohortGender& g : summary.genders)
        csv.text(CohortSummary::genderText(g.sex)).number(g.n).endRecord();
    return csv.toString();
}

} // namespace CohortCsv
