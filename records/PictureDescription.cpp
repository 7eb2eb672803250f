#include "records/PictureDescription.h"

#include "records/Audiogram.h"
#include "records/CohortSummary.h"
#include "records/LevelCode.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace {

// The measurements by symbol code (AudSymbol), as the chart's key names them.
QString measurementName(int base) {
    static const char* const kNames[] = {
        "",
        "Right ear air conduction",
        "Right ear air conduction, insert earphone",
        "Left ear air conduction",
        "Left ear air conduction, insert earphone",
        "Right ear bone conduction, masked",
        "Bone conduction, unmasked",
        "Left ear bone conduction, masked",
        "Right ear no response",
        "Left ear no response",
        "Sound field",
        "Single response",
        "Vibrotactile",
    };
    return base > 0 && base <= AudSymbol::kCount ? QString::fromLatin1(kNames[base]) : QString();
}

QString level(int frequencyIndex, int levelIndex, bool noResponse) {
    const QString at = QStringLiteral("%1 Hz ").arg(LevelCode::frequencyHz(frequencyIndex));
    const QString db = QStringLiteral("%1 dB").arg(LevelCode::hearingLevel(levelIndex));
    return at + (noResponse ? QStringLiteral("no response at ") + db : db);
}

QString sentence(const QString& subject, const QStringList& parts) {
    return subject + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// A threshold percentile as the cohort picture draws it.
QString percentileText(const LevelHistogram& h, int percent) {
    const int index = h.percentile(percent);
    if (index == LevelHistogram::kNoResponse)
        return QStringLiteral("no response");
    return QStringLiteral("%1 dB").arg(LevelCode::hearingLevel(index));
}

} // namespace

namespace PictureDescription {

QString audiogram(const CAudiogram* audiogram) {
    if (!audiogram)
        return QStringLiteral("Audiogram grid, no subject chosen.");
    if (!audiogram->m_bFound)
        return QStringLiteral("No audiogram.");
    QStringList text{QStringLiteral("Audiogram of %1.").arg(audiogram->m_testInfo.TestDate)};
    std::map<int, QStringList> byKind; // symbol code -> points in frequency order
    QList<const CAudPoint*> points;
    int earlier = 0;
    for (const CAudPoint& point : audiogram->m_points) {
        if (point.recent)
            points.append(&point);
        else
            ++earlier;
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const CAudPoint* a, const CAudPoint* b) { return a->x < b->x; });
    for (const CAudPoint* p : points)
        byKind[AudSymbol::base(p->symbol)].append(level(p->x, p->y, AudSymbol::isNoResponse(p->symbol)));
    for (const auto& [kind, parts] : byKind)
        if (!measurementName(kind).isEmpty())
            text << sentence(measurementName(kind), parts);
    if (points.isEmpty())
        text << QStringLiteral("No points measured in this test.");
    if (earlier == 1)
        text << QStringLiteral("1 point of an earlier test shown grey.");
    else if (earlier > 1)
        text << QStringLiteral("%1 points of earlier tests shown grey.").arg(earlier);
    return text.join(QLatin1Char(' '));
}

QString cohort(const CohortSummary* summary) {
    if (!summary)
        return QStringLiteral("Cohort picture, no query run yet.");
    QStringList text{QStringLiteral("Cohort of %1 subjects, %2 without an audiogram.")
                         .arg(summary->total)
                         .arg(summary->withoutAudiogram())};
    for (int ear : {CohortSummary::Right, CohortSummary::Left}) {
        QStringList parts;
        for (int f = 0; f < LevelCode::kFrequencyCount; ++f) {
            const LevelHistogram& h = summary->thresholds[ear][f];
            if (h.Count() > 0)
                parts << QStringLiteral("%1 Hz %2 (10th to 90th percentile %3 to %4, %5 subjects)")
                             .arg(LevelCode::frequencyHz(f))
                             .arg(percentileText(h, 50), percentileText(h, 10), percentileText(h, 90))
                             .arg(h.Count());
        }
        const QString name = ear == CohortSummary::Right ? QStringLiteral("Right ear median air conduction")
                                                         : QStringLiteral("Left ear median air conduction");
        if (!parts.isEmpty())
            text << sentence(name, parts);
    }
    if (!summary->ageYears.isEmpty())
        text << QStringLiteral("Ages %1 to %2 years.")
                    .arg(summary->ageYears.firstKey())
                    .arg(summary->ageYears.lastKey());
    QStringList genders;
    for (const CohortGender& g : summary->genders)
        genders << QStringLiteral("%1 %2").arg(CohortSummary::genderText(g.sex)).arg(g.n);
    if (!genders.isEmpty())
        text << sentence(QStringLiteral("Genders"), genders);
    return text.join(QLatin1Char(' '));
}

} // namespace PictureDescription
