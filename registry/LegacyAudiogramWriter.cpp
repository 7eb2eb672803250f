#include "registry/LegacyAudiogramWriter.h"

#include "registry/CivilDate.h"
#include "registry/DemoLists.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace registry {

namespace {

// The legacy symbol code of a symbol of the registry (the inverse of the
// conversion the program applies when it reads "Aud").
int legacySymbol(int symbol) {
    static const int codes[13] = {0, 1, 3, 2, 4, 5, 7, 6, 10, 11, 9, 8, 12};
    const bool noResponse = symbol > 128;
    const int base = codes[symbol & 127];
    return noResponse ? base + 128 : base;
}

double round2(double x) {
    return std::round(x * 100.0) / 100.0;
}

const int kFirstLegacyDay = CivilDate::toDays(1985, 1, 1);
const int kLastLegacyDay = CivilDate::toDays(2005, 12, 31);

} // namespace

bool LegacyAudiogramWriter::prepare(SqliteDb& aud, QString* error) {
    return m_info.prepareInsert(aud, "Info", {"PatientIndex", "PatientNum", "Date", "Testedby"}, error) &&
           m_other.prepareInsert(aud, "Other", {"PatientIndex", "Reliability", "Method", "Comment", "Recomm"},
                                 error) &&
           m_immit.prepareInsert(aud, "Immit",
                                 {"PatientIndex", "TympNormR", "TympNormL", "TympPeakYL", "TympPeakYR",
                                  "TympAnormLVal", "TympAnormRVal", "TestedL", "TestedR", "DecayL", "DecayR",
                                  "EFTVolL", "EFTVolR", "EFTRelL", "EFTRelR"},
                                 error) &&
           m_impress.prepareInsert(aud, "Impress",
                                   {"PatientIndex", "normal_r", "normal_l", "normal_sf", "conductive_r",
                                    "conductive_l", "conductive_sf", "sensorineural_r", "sensorineural_l",
                                    "sensorineural_sf", "mixed_r", "mixed_l", "mixed_sf", "undetermined_r",
                                    "undetermined_l", "undetermined_sf"},
                                   error) &&
           m_special.prepareInsert(aud, "Special",
                                   {"PatientIndex", "tinnitus_r", "tinnitus_l", "fullness_r", "fullness_l",
                                    "hearing_aids_r", "hearing_aids_l", "dizziness", "hx_of_om",
                                    "hx_of_noise_exp", "enrolled_sped", "enrolled_speech", "famhx"},
                                   error) &&
           m_speech.prepareInsert(aud, "Speech",
                                  {"PatientIndex", "sata", "srta", "lev1a", "lev2a", "pc1a", "pc2a", "mata",
                                   "satb", "srtb", "lev1b", "lev2b", "pc1b", "pc2b", "matb", "satc", "srtc",
                                   "matc"},
                                  error) &&
           m_point.prepareInsert(aud, "newpoints", {"PatientIndex", "symbol", "x", "y", "mask"}, error);
}

QString LegacyAudiogramWriter::error() const {
    for (const SqliteStatement* s :
         {&m_info, &m_other, &m_immit, &m_impress, &m_special, &m_speech, &m_point})
        if (s->failed())
            return s->error();
    return {};
}

void LegacyAudiogramWriter::write(const DemoSubject& subject, const std::vector<int>& coreDates,
                                  DemoContext& ctx) {
    Rng& rng = ctx.rng;
    const int first = std::max(kFirstLegacyDay, subject.birthDays + 365 * 3);
    if (!subject.unit || first >= kLastLegacyDay || !rng.chance(0.45))
        return;
    std::vector<int> days;
    const int count = rng.range(1, 3);
    for (int k = 0; k < count; ++k)
        days.push_back(rng.range(first, kLastLegacyDay));
    if (!coreDates.empty() && rng.chance(0.1))
        days.push_back(coreDates.back());
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    for (int day : days)
        writeTest(subject, day, ctx);
}

void LegacyAudiogramWriter::writeTest(const DemoSubject& subject, int days, DemoContext& ctx) {
    Rng& rng = ctx.rng;
    const int index = m_nextIndex++;
    const HearingProfile& h = subject.hearing;
    const HearingProfile::Ear* ears[2] = {&h.right, &h.left};
    const double yearsBefore = (ctx.today - days) / 365.25 / 3.0;
    int th[2][11];
    for (int e = 0; e < 2; ++e)
        for (int f = 0; f <= 10; ++f)
            th[e][f] = HearingProfile::airThreshold(*ears[e], f, yearsBefore, rng);

    m_info.insert({index, *subject.unit, CivilDate::iso(days), rng.pick(ctx.audiologists)});
    // Legacy methods: 0 conventional, 1 play audiometry, 2 VRA, 3 computer play; 9 was never mapped.
    const int ageMonths = CivilDate::monthsBetween(subject.birthDays, days);
    const int method =
        rng.chance(0.03) ? 9 : (ageMonths < 30 ? 2 : (ageMonths < 72 ? (rng.chance(0.5) ? 1 : 3) : 0));
    m_other.insert(
        {index, rng.weighted({55, 20, 15, 7, 3}), method,
         rng.chance(0.5) ? std::optional<std::string>(rng.pick(demo::kAudComments)) : std::nullopt,
         rng.chance(0.5) ? std::optional<std::string>(rng.pick(demo::kAudRecommendations)) : std::nullopt});

    if (rng.chance(0.8)) {
        // Legacy tympanogram codes: 1 normal, 2 abnormal, 3 DNT, 4 CNT, 5 tube/perforation.
        int tymp[2];
        for (int e = 0; e < 2; ++e)
            tymp[e] = h.conductiveComponent(*ears[e]) ? rng.pick(std::vector<int>{2, 2, 5})
                                                      : (rng.chance(0.05) ? 3 : 1);
        auto peakY = [&](int t) { return round2(t == 1 ? 0.3 + rng.unit() * 1.2 : rng.unit() * 0.2); };
        auto press = [&](int t) {
            return static_cast<double>(t == 1 ? rng.range(-10, 5) * 5 : rng.range(-80, -30) * 5);
        };
        auto vol = [&](int t) { return round2(t == 5 ? 2.0 + rng.unit() * 3 : 0.5 + rng.unit() * 1.3); };
        auto release = [&](int t) {
            return t == 5 && rng.chance(0.5) ? round2(-rng.range(2, 20) * 5 - 0.5) : -1.0;
        };
        const int testedL = th[1][4] <= 40 && tymp[1] == 1;
        const int testedR = th[0][4] <= 40 && tymp[0] == 1;
        m_immit.insert({index, tymp[0], tymp[1], peakY(tymp[1]), peakY(tymp[0]), press(tymp[1]),
                        press(tymp[0]), testedL, testedR, testedL ? 0 : rng.range(0, 2),
                        testedR ? 0 : rng.range(0, 2), vol(tymp[1]), vol(tymp[0]), release(tymp[1]),
                        release(tymp[0])});
    }

    int flags[2][5] = {}; // normal, conductive, sensorineural, mixed, undetermined
    for (int e = 0; e < 2; ++e)
        flags[e][rng.chance(0.05) ? 4 : HearingProfile::impression(*ears[e])] = 1;
    const bool soundField = ageMonths < 60;
    const bool sfNormal = std::min(th[0][4], th[1][4]) <= 20;
    m_impress.insert({index, flags[0][0], flags[1][0], soundField && sfNormal ? 1 : 0, flags[0][1],
                      flags[1][1], 0, flags[0][2], flags[1][2], soundField && !sfNormal ? 1 : 0, flags[0][3],
                      flags[1][3], 0, flags[0][4], flags[1][4], 0});
    m_special.insert({index, subject.tinnitus ? 1 : 0, subject.tinnitus ? 1 : 0,
                      h.conductiveComponent(h.right) && rng.chance(0.5) ? 1 : 0,
                      h.conductiveComponent(h.left) && rng.chance(0.5) ? 1 : 0, subject.aidRight ? 1 : 0,
                      subject.aidLeft ? 1 : 0, rng.chance(0.05) ? 1 : 0,
                      h.conductiveComponent(h.right) || h.conductiveComponent(h.left) ? 1 : 0,
                      h.right.shape == HearingProfile::NoiseNotch ? 1 : 0,
                      subject.child() && h.impaired() && rng.chance(0.4) ? 1 : 0,
                      subject.child() && h.impaired() && rng.chance(0.5) ? 1 : 0,
                      subject.familyHistory ? 1 : 0});

    if (ageMonths >= 36) {
        std::optional<int> sat[2], srt[2], lev1[2], lev2[2], pc1[2], pc2[2], mat[2];
        for (int e = 0; e < 2; ++e) {
            const int pta = (th[e][2] + th[e][4] + th[e][6]) / 3;
            if (pta > 95)
                continue;
            srt[e] = std::max(-5, pta / 5 * 5);
            sat[e] = rng.chance(0.3) ? std::optional<int>(*srt[e] - 5) : std::nullopt;
            lev1[e] = std::min(*srt[e] + 40, 110);
            pc1[e] = std::clamp(100 - std::max(0, pta - 20) - rng.range(0, 4) * 2, 0, 100);
            if (rng.chance(0.3)) {
                lev2[e] = std::min(*lev1[e] + 10, 110);
                pc2[e] = std::clamp(*pc1[e] + rng.range(-4, 4) * 2, 0, 100);
            }
            mat[e] = rng.range(0, 17);
        }
        m_speech.insert({index, sat[0], srt[0], lev1[0], lev2[0], pc1[0], pc2[0], mat[0], sat[1], srt[1],
                         lev1[1], lev2[1], pc1[1], pc2[1], mat[1], std::nullopt, std::nullopt, std::nullopt});
    }

    // Thresholds: air conduction both ears (TDH), bone conduction for a loss.
    const int freqs[] = {1, 2, 4, 6, 8, 10};
    for (int e = 0; e < 2; ++e) {
        for (int f : freqs) {
            const int maxDb = f == 10 ? 110 : 120;
            const bool noResponse = th[e][f] > maxDb;
            const int db = std::min(th[e][f], maxDb);
            const int symbol = (e == 0 ? 1 : 3) + (noResponse ? 128 : 0);
            m_point.insert({index, legacySymbol(symbol), f, (db + 5) / 5, 0});
        }
    }
    if (h.impaired()) {
        for (int f : {2, 4, 6, 8}) {
            if (h.conductiveComponent(h.right) || h.conductiveComponent(h.left)) {
                for (int e = 0; e < 2; ++e)
                    if (th[e][f] > 20)
                        m_point.insert(
                            {index, legacySymbol(e == 0 ? 5 : 7), f,
                             (std::min(HearingProfile::boneThreshold(*ears[e], th[e][f], rng), 70) + 5) / 5,
                             1});
            } else {
                const int bone = std::min(th[0][f], th[1][f]);
                const bool noResponse = bone > 70;
                m_point.insert(
                    {index, legacySymbol(6 + (noResponse ? 128 : 0)), f, (std::min(bone, 70) + 5) / 5, 0});
            }
        }
    }
}

} // namespace registry
