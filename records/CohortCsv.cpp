#include "records/CohortCsv.h"

#include "records/CohortSummary.h"

#include <cmath>

namespace CohortCsv {

namespace {

// Doubles quotes and quotes a value that needs it (a gender as stored).
QString field(const QString& value) {
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')))
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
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
    QString out = QStringLiteral("subjects,with_audiogram,without_audiogram,age_unknown\n");
    out += QStringLiteral("%1,%2,%3,%4\n\n")
               .arg(summary.total)
               .arg(summary.withAudiogram)
               .arg(summary.withoutAudiogram())
               .arg(summary.ageUnknown);
    out += QStringLiteral("frequency,ear,n,p10,median,p90,no_response\n");
    for (int f = 0; f < LevelCode::kFrequencyCount; ++f) {
        for (int ear : {CohortSummary::Right, CohortSummary::Left}) {
            const LevelHistogram& h = summary.thresholds[ear][f];
            out += QStringLiteral("%1,%2,%3,%4,%5,%6,%7\n")
                       .arg(LevelCode::frequencyHz(f))
                       .arg(QLatin1String(ear == CohortSummary::Right ? "right" : "left"))
                       .arg(h.Count())
                       .arg(levelText(h.percentile(10)), levelText(h.percentile(50)),
                            levelText(h.percentile(90)))
                       .arg(h.noResponse());
        }
    }
    // The WHO grade of the better ear and the PTA4 of each ear in the same
    // bands; lower_bound counts those whose PTA4 took a no-response point.
    out += QStringLiteral("\nwho_grade,pta4_from,pta4_below,better_ear_n,better_ear_lower_bound,right_n,"
                          "right_lower_bound,left_n,left_lower_bound\n");
    for (int g = 0; g < Hearing::kGradeCount; ++g) {
        const auto grade = static_cast<Hearing::Grade>(g);
        const auto limit = [](double db) { return std::isfinite(db) ? QString::number(db) : QString(); };
        const CohortSummary::Band& b = summary.grades[g];
        const CohortSummary::Band& r = summary.pta4[CohortSummary::Right][g];
        const CohortSummary::Band& l = summary.pta4[CohortSummary::Left][g];
        out += QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9\n")
                   .arg(field(Hearing::gradeName(grade)), limit(Hearing::gradeFloor(grade)),
                        g + 1 < Hearing::kGradeCount
                            ? limit(Hearing::gradeFloor(static_cast<Hearing::Grade>(g + 1)))
                            : QString())
                   .arg(b.n)
                   .arg(b.lowerBound)
                   .arg(r.n)
                   .arg(r.lowerBound)
                   .arg(l.n)
                   .arg(l.lowerBound);
    }
    out += QStringLiteral("no PTA4,,,%1,,%2,,%3,\n")
               .arg(summary.ungraded)
               .arg(summary.pta4Absent[CohortSummary::Right])
               .arg(summary.pta4Absent[CohortSummary::Left]);
    out += QStringLiteral("\nunilateral\n%1\n").arg(summary.unilateral);
    out += QStringLiteral("\nage_from,age_to,n\n");
    for (const CohortAgeBin& bin : summary.ageBins())
        out += QStringLiteral("%1,%2,%3\n").arg(bin.from).arg(bin.to).arg(bin.n);
    out += QStringLiteral("\ngender,n\n");
    for (const CohortGender& g : summary.genders)
        out += field(CohortSummary::genderText(g.sex)) + QStringLiteral(",%1\n").arg(g.n);
    return out;
}

} // namespace CohortCsv
