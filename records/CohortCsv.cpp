#include "records/CohortCsv.h"

#include "records/CohortSummary.h"

namespace CohortCsv {

namespace {

// Doubles quotes and quotes a value that needs it (a gender as stored).
QString Field(const QString& value) {
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')))
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QString LevelText(int levelIndex) {
    if (levelIndex == LevelHistogram::kEmpty)
        return QString();
    if (levelIndex == LevelHistogram::kNoResponse)
        return QStringLiteral("NR");
    return QString::number(LevelCode::HearingLevel(levelIndex));
}

QString Format(const CohortSummary& summary) {
    QString out = QStringLiteral("subjects,with_audiogram,without_audiogram,age_unknown\n");
    out += QStringLiteral("%1,%2,%3,%4\n\n")
               .arg(summary.total)
               .arg(summary.withAudiogram)
               .arg(summary.WithoutAudiogram())
               .arg(summary.ageUnknown);
    out += QStringLiteral("frequency,ear,n,p10,median,p90,no_response\n");
    for (int f = 0; f < LevelCode::kFrequencyCount; ++f) {
        for (int ear : {CohortSummary::Right, CohortSummary::Left}) {
            const LevelHistogram& h = summary.thresholds[ear][f];
            out += QStringLiteral("%1,%2,%3,%4,%5,%6,%7\n")
                       .arg(LevelCode::FrequencyHz(f))
                       .arg(QLatin1String(ear == CohortSummary::Right ? "right" : "left"))
                       .arg(h.Count())
                       .arg(LevelText(h.Percentile(10)), LevelText(h.Percentile(50)),
                            LevelText(h.Percentile(90)))
                       .arg(h.NoResponse());
        }
    }
    out += QStringLiteral("\nage_from,age_to,n\n");
    for (const CohortAgeBin& bin : summary.AgeBins())
        out += QStringLiteral("%1,%2,%3\n").arg(bin.from).arg(bin.to).arg(bin.n);
    out += QStringLiteral("\ngender,n\n");
    for (const CohortGender& g : summary.genders)
        out += Field(CohortSummary::GenderText(g.sex)) + QStringLiteral(",%1\n").arg(g.n);
    return out;
}

} // namespace CohortCsv
