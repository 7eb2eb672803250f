#include "records/CohortCsv.h"

#include "records/CohortSummary.h"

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
    out += QStringLiteral("\nage_from,age_to,n\n");
    for (const CohortAgeBin& bin : summary.ageBins())
        out += QStringLiteral("%1,%2,%3\n").arg(bin.from).arg(bin.to).arg(bin.n);
    out += QStringLiteral("\ngender,n\n");
    for (const CohortGender& g : summary.genders)
        out += field(CohortSummary::genderText(g.sex)) + QStringLiteral(",%1\n").arg(g.n);
    return out;
}

} // namespace CohortCsv
