/*
 * Makes up speech test rows for one demo subject and inserts them. prepare() has to succeed before
 * write(), which draws from the random source shared through ctx, so an added or reordered draw
 * changes later data of the same seed. A failed insert shows only in error().
 */
#include "registry/SpeechTestWriter.h"

#include "registry/CivilDate.h"
#include "registry/DemoLists.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace registry {

bool SpeechTestWriter::prepare(SqliteDb& core, QString* error) {
    return m_test.prepareInsert(core, "speech",
                                {"SubjectId", "TestName", "TestDate", "AgeAtTest", "TestedBy", "Lab",
                                 "Screening", "RawScore", "StandardScore", "AgeEquivalent", "Percentile",
                                 "SD", "Other", "Comments"},
                                error);
}

void SpeechTestWriter::write(const DemoSubject& subject, DemoContext& ctx) {
    Rng& rng = ctx.rng;
    const bool impaired = subject.hearing.impaired();
    const double p = subject.child() ? (impaired ? 0.7 : 0.15) : 0.05;
    const int first = subject.birthDays + 540;
    // Subjects not older than 540 days leave before any random draw.
    if (first >= ctx.today || !rng.chance(p))
        return;
    const int count = rng.range(1, 4);
    for (int k = 0; k < count; ++k) {
        const int day = rng.range(std::max(first, ctx.today - 12 * 365), ctx.today);
        const int age = CivilDate::monthsBetween(subject.birthDays, day);
        const std::string& name = rng.pick(demo::kSpeechTests);
        const bool screen = name == "Digit Span screen";
        const int standard = impaired ? rng.range(60, 110) : rng.range(85, 125);
        // Standard 85 gives 50 - 25 = 25; 60 gives -16, raised to 1.
        const int percentile = std::clamp(50 + (standard - 100) * 5 / 3, 1, 99);
        // Age 48 with standard 75 gives 36, then up to 3 either way.
        const int equivalent = std::max(6, age * standard / 100 + rng.range(-3, 3));
        // Braces guarantee that the draws run left to right, which plain function arguments would
        // not.
        m_test.insert(
            {subject.id, name, CivilDate::iso(day), age, rng.pick(ctx.clinicians),
             rng.chance(0.7) ? "Speech Physiology" : "Infant Development Lab",
             screen ? (standard >= 85 ? "Pass" : "Fail") : "No", rng.range(5, 120), standard, equivalent,
             percentile, std::round((standard - 100) / 15.0 * 100.0) / 100.0,
             rng.chance(0.1) ? SqlValue("Retest advised") : SqlValue(std::nullopt),
             rng.chance(0.3) ? SqlValue(rng.pick(demo::kFeedbackComments)) : SqlValue(std::nullopt)});
    }
}

} // namespace registry
