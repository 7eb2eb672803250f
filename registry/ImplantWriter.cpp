#include "registry/ImplantWriter.h"

#include "registry/CivilDate.h"
#include "registry/DemoLists.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace registry {

namespace {

// A device of the implant's era (index into demo::devices).
int deviceFor(int surgeryDays, Rng& rng) {
    const int year = CivilDate::fromDays(surgeryDays).year;
    if (year < 1995)
        return rng.pick(std::vector<int>{0, 6, 9});
    if (year < 2003)
        return rng.pick(std::vector<int>{1, 2, 3, 5, 7, 8, 10, 11});
    return rng.pick(std::vector<int>{4, 8, 12, 13, 14});
}

// A processor that goes with the device.
const std::string& processorFor(const std::string& device, Rng& rng) {
    if (device.rfind("Clarion", 0) == 0)
        return demo::kProcessors[static_cast<size_t>(rng.range(0, 6))];
    if (device.rfind("Med-El", 0) == 0)
        return demo::kProcessors[static_cast<size_t>(rng.range(7, 8))];
    if (device == "Ineraid")
        return demo::kProcessors[14];
    return demo::kProcessors[static_cast<size_t>(rng.range(9, 17))];
}

} // namespace

bool ImplantWriter::prepare(SqliteDb& core, QString* error) {
    return m_data.prepareInsert(core, "cidata",
                                {"SubjectId", "DurationPriorL", "DurationPriorR", "DegreePriorL",
                                 "DegreePriorR", "NatureL", "NatureR", "EtiologyL", "EtiologyR", "HAL", "HAR",
                                 "HaTimeL", "HaTimeR", "DurationUnaidedL", "DurationUnaidedR", "Processor1",
                                 "Processor2"},
                                error) &&
           m_device.prepareInsert(core, "cidevice",
                                  {"SubjectId", "Ear", "Device", "Positioner", "SurgeryDate", "AgeAtImplant",
                                   "StimDate", "Status", "Surgeon", "Hospital", "XDate"},
                                  error) &&
           m_speech.prepareInsert(
               core, "cispeech",
               {"SubjectId", "DataType", "TestType", "TestName", "Score", "TimeIS", "Condition"}, error);
}

QString ImplantWriter::error() const {
    for (const SqliteStatement* s : {&m_data, &m_device, &m_speech})
        if (s->failed())
            return s->error();
    return {};
}

void ImplantWriter::write(const DemoSubject& subject, DemoContext& ctx) {
    if (!subject.hearing.implantUser)
        return;
    Rng& rng = ctx.rng;
    // History per ear (index 0 right, 1 left); only implanted ears have one.
    std::optional<int> durationPrior[2], aid[2], aidTime[2], unaided[2];
    std::optional<std::string> degree[2], nature[2], etiology[2], processor[2];
    const bool congenital = subject.child() && rng.chance(0.6);
    const std::string sharedEtiology = rng.pick(demo::kEtiologies);
    int firstSurgery = 0;
    for (int e = 0; e < 2; ++e) {
        const int surgery = subject.implantDays[e];
        if (!surgery)
            continue;
        firstSurgery = firstSurgery ? std::min(firstSurgery, surgery) : surgery;
        const int ageAtImplant = std::max(1, CivilDate::monthsBetween(subject.birthDays, surgery));
        durationPrior[e] = congenital ? ageAtImplant : rng.range(6, std::max(6, std::min(ageAtImplant, 360)));
        degree[e] = demo::kDegrees[static_cast<size_t>(rng.weighted({10, 15, 30, 45}))];
        nature[e] = congenital ? demo::kNatures[3] : demo::kNatures[static_cast<size_t>(rng.range(0, 2))];
        if (rng.chance(0.5))
            etiology[e] = sharedEtiology;
        aid[e] = rng.chance(0.8) ? 1 : 0;
        aidTime[e] = *aid[e] ? rng.range(1, *durationPrior[e]) : 0;
        unaided[e] = *durationPrior[e] - *aidTime[e];
    }
    int devices = 0;
    for (int e = 0; e < 2; ++e) {
        const int surgery = subject.implantDays[e];
        if (!surgery)
            continue;
        const std::string& device = demo::kDevices[static_cast<size_t>(deviceFor(surgery, rng))];
        processor[devices++] = processorFor(device, rng);
        const bool positioner = device.rfind("Clarion 1.2", 0) == 0 || device == "Clarion CII";
        const int status = rng.weighted({90, 6, 4});
        const int explant = std::min(ctx.today, surgery + rng.range(1, 5) * 365);
        m_device.insert({subject.id, e == 0 ? "Right" : "Left", device,
                         positioner ? std::optional<int>(rng.chance(0.5) ? 0 : 1) : std::optional<int>(1),
                         CivilDate::iso(surgery), CivilDate::monthsBetween(subject.birthDays, surgery),
                         CivilDate::iso(surgery + rng.range(21, 42)),
                         demo::kImplantStatuses[static_cast<size_t>(status)], rng.pick(ctx.surgeons),
                         rng.pick(demo::kHospitals),
                         status == 2 ? SqlValue(CivilDate::iso(explant)) : SqlValue(std::nullopt)});
    }
    m_data.insert({subject.id, durationPrior[1], durationPrior[0], degree[1], degree[0], nature[1], nature[0],
                   etiology[1], etiology[0], aid[1], aid[0], aidTime[1], aidTime[0], unaided[1], unaided[0],
                   processor[0], processor[1]});

    // Speech perception: before the implant with hearing aids, then at the usual
    // intervals after initial stimulation, improving with time.
    const bool both = subject.implantDays[0] && subject.implantDays[1];
    const int pre = rng.range(1, 2);
    for (int k = 0; k < pre; ++k) {
        const demo::CiTest& test = rng.pick(demo::kCiTests);
        m_speech.insert({subject.id, "Pre Implant", test.type, test.name,
                         std::round(rng.unit() * 300.0) / 10.0, 0, rng.chance(0.5) ? "HA only" : "Unaided"});
    }
    for (int months : {3, 6, 12, 24, 36, 60}) {
        if (firstSurgery + months * 30 > ctx.today)
            break;
        const int tests = rng.range(1, 2);
        for (int k = 0; k < tests; ++k) {
            const demo::CiTest& test = rng.pick(demo::kCiTests);
            const double score = std::min(100.0, 20.0 + months * 1.2 + rng.unit() * 40.0);
            m_speech.insert({subject.id, "Post Implant", test.type, test.name,
                             std::round(score * 10.0) / 10.0, months,
                             both ? "Bilateral CI" : (rng.chance(0.6) ? "CI only" : "CI + HA")});
        }
    }
}

} // namespace registry
