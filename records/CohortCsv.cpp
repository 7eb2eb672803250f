#include "records/CohortCsv.h"

#include "base/CsvWriter.h"
#include "records/CohortSummary.h"

#include <cmath>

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
    // The WHO grade of the better ear and the PTA4 of each ear in the same
    // bands; lower_bound counts those whose PTA4 took a no-response point.
    csv.endRecord()
        .texts({"who_grade", "pta4_from", "pta4_below", "better_ear_n", "better_ear_lower_bound", "right_n",
                "right_lower_bound", "left_n", "left_lower_bound"})
        .endRecord();
    const auto limit = [&csv](double db) {
        if (std::isfinite(db))
            csv.decimal(db);
        else
            csv.text(QString());
    };
    for (int g = 0; g < Hearing::kGradeCount; ++g) {
        const auto grade = static_cast<Hearing::Grade>(g);
        const CohortSummary::Band& b = summary.grades[g];
        const CohortSummary::Band& r = summary.pta4[CohortSummary::Right][g];
        const CohortSummary::Band& l = summary.pta4[CohortSummary::Left][g];
        csv.text(Hearing::gradeName(grade));
        limit(Hearing::gradeFloor(grade));
        if (g + 1 < Hearing::kGradeCount)
            limit(Hearing::gradeFloor(static_cast<Hearing::Grade>(g + 1)));
        else
            csv.text(QString());
        csv.number(b.n)
            .number(b.lowerBound)
            .number(r.n)
            .number(r.lowerBound)
            .number(l.n)
            .number(l.lowerBound);
        csv.endRecord();
    }
    csv.texts({"no PTA4", "", ""}).number(summary.ungraded).text(QString());
    csv.number(summary.pta4Absent[CohortSummary::Right]).text(QString());
    csv.number(summary.pta4Absent[CohortSummary::Left]).text(QString()).endRecord();
    csv.endRecord().text(QStringLiteral("unilateral")).endRecord().number(summary.unilateral).endRecord();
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
