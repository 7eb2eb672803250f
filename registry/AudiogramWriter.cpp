#include "registry/AudiogramWriter.h"

#include "registry/CivilDate.h"
#include "registry/DemoLists.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace registry {

namespace {

// Method codes of aud.Method.
enum Method { VRA = 0, CpaTraditional = 1, CpaComputer = 2, Conventional = 3, ABR = 4, OAE = 5 };

// Highest level the audiometer presents, per frequency index; a threshold above
// it is stored as a no-response point at that level.
int maxAir(int freq) {
    return freq == 0 ? 90 : (freq == 10 ? 110 : 120);
}
int maxBone(int freq) {
    return freq <= 1 ? 45 : (freq == 2 ? 60 : 70);
}

// The transducer class stored with a point (the legacy conversion's "type").
int pointType(int symbol) {
    switch (symbol & 127) {
    case 1:
    case 2:
        return 1;
    case 3:
    case 4:
        return 0;
    case 5:
        return 4;
    case 7:
        return 2;
    case 6:
        return 5;
    default:
        return 3;
    }
}

double round2(double x) {
    return std::round(x * 100.0) / 100.0;
}

int wordScore(int pta, bool implanted, Rng& rng) {
    if (implanted)
        return rng.range(20, 45) * 2;
    if (pta <= 25)
        return rng.range(46, 50) * 2;
    if (pta <= 40)
        return rng.range(40, 48) * 2;
    if (pta <= 60)
        return rng.range(30, 45) * 2;
    if (pta <= 80)
        return rng.range(15, 35) * 2;
    return rng.range(0, 15) * 2;
}

std::optional<double> maybe(bool present, double value) {
    return present ? std::optional<double>(round2(value)) : std::nullopt;
}

} // namespace

struct AudiogramWriter::Test {
    int days = 0;
    int method = Conventional;
    double yearsBefore = 0;
    bool implanted[2] = {false, false};
    int ageMonths = 0;
};

bool AudiogramWriter::prepare(SqliteDb& core, QString* error) {
    const QStringList columns = {
        "TestId",    "SubjectId", "TestDate",     "TestedBy",     "Method",    "Reliability",   "Comments",
        "Recommend", "Imported",  "HearingAidsL", "HearingAidsR", "CochImpL",  "CochImpR",      "TinnitusL",
        "TinnitusR", "FullnessL", "FullnessR",    "OM",           "NoiseExp",  "HxHearingLoss", "Dizziness",
        "Sped",      "SpchLang",  "ImpressL",     "ImpressR",     "ImpressSF", "TympL",         "TympR",
        "PeakYL",    "PeakYR",    "PeakPressL",   "PeakPressR",   "ReflexL",   "ReflexR",       "ETFVolL",
        "ETFVolR",   "ETFRelL",   "ETFRelR",      "OAEL",         "OAER",      "ABRL",          "ABRR",
        "SRTR",      "SATR",      "Lev1R",        "Lev2R",        "Lev3R",     "Lev4R",         "Lev5R",
        "PC1R",      "PC2R",      "PC3R",         "PC4R",         "PC5R",      "MatR",          "SRTL",
        "SATL",      "Lev1L",     "Lev2L",        "Lev3L",        "Lev4L",     "Lev5L",         "PC1L",
        "PC2L",      "PC3L",      "PC4L",         "PC5L",         "MatL",      "SRTSF",         "SATSF"};
    return m_aud.prepareInsert(core, "aud", columns, error) &&
           m_point.prepareInsert(core, "audpts", {"TestId", "symbol", "xy", "mask", "type"}, error);
}

QString AudiogramWriter::error() const {
    return m_aud.failed() ? m_aud.error() : m_point.error();
}

std::vector<int> AudiogramWriter::write(const DemoSubject& subject, DemoContext& ctx) {
    Rng& rng = ctx.rng;
    std::vector<int> dates;
    const int earliest = subject.birthDays + 45;
    if (earliest >= ctx.today || rng.chance(0.08))
        return dates;
    dates.push_back(std::max(earliest, ctx.today - rng.range(0, 1095)));
    // Earlier tests 4 to 30 months apart; closer together for a young child,
    // so that every subject old enough has at least one.
    const int earlier = rng.range(1, 6);
    const int span = dates.front() - earliest;
    const int longest = std::min(900, span / earlier);
    for (int k = 0; k < earlier && longest >= 14; ++k)
        dates.push_back(dates.back() - rng.range(std::min(120, longest / 2), longest));
    // Oldest first, so that test ids grow with the test dates.
    for (auto it = dates.rbegin(); it != dates.rend(); ++it) {
        Test test;
        test.days = *it;
        test.yearsBefore = (dates.front() - test.days) / 365.25;
        test.ageMonths = CivilDate::monthsBetween(subject.birthDays, test.days);
        for (int e = 0; e < 2; ++e)
            test.implanted[e] = subject.implantDays[e] != 0 && subject.implantDays[e] <= test.days;
        if (test.ageMonths < 6)
            test.method = rng.chance(0.5) ? ABR : OAE;
        else if (test.ageMonths < 30)
            test.method = rng.chance(0.9) ? VRA : ABR;
        else if (test.ageMonths < 60)
            test.method = rng.chance(0.5) ? CpaTraditional : CpaComputer;
        else if (test.ageMonths < 84)
            test.method = rng.weighted({20, 10, 70}) + CpaTraditional;
        else
            test.method = Conventional;
        writeTest(subject, test, ctx);
    }
    return dates;
}

void AudiogramWriter::writeTest(const DemoSubject& subject, const Test& test, DemoContext& ctx) {
    Rng& rng = ctx.rng;
    const HearingProfile& h = subject.hearing;
    const HearingProfile::Ear* ears[2] = {&h.right, &h.left};
    m_testId = m_nextTestId++;

    int th[2][11];
    for (int e = 0; e < 2; ++e)
        for (int f = 0; f <= 10; ++f)
            th[e][f] = HearingProfile::airThreshold(*ears[e], f, test.yearsBefore, rng);

    const bool behavioural = test.method >= CpaTraditional && test.method <= Conventional;
    const bool infant = test.method == ABR || test.method == OAE;
    const bool child = test.ageMonths < 18 * 12;

    // Impression, special tests and immittance.
    std::optional<int> impress[2], impressSF, tymp[2], reflex[2], oae[2], abr[2];
    std::optional<double> peakY[2], peakPress[2], etfVol[2], etfRel[2];
    int fullness[2] = {0, 0};
    for (int e = 0; e < 2; ++e) {
        const HearingProfile::Ear& ear = *ears[e];
        impress[e] = test.method == VRA || (infant && rng.chance(0.5)) ? 4 : HearingProfile::impression(ear);
        fullness[e] = ear.shape == HearingProfile::Conductive && rng.chance(0.5);
        if (infant || (child && rng.chance(0.2))) {
            const bool pass = ear.shape == HearingProfile::Normal;
            oae[e] = pass ? 0 : 1;
            if (test.method == ABR || rng.chance(0.3))
                abr[e] = pass ? 0 : 1;
        }
    }
    if (test.method == VRA)
        impressSF = std::min(th[0][4], th[1][4]) <= 20 ? 0 : 1;
    if (!infant && rng.chance(0.7)) {
        for (int e = 0; e < 2; ++e) {
            const HearingProfile::Ear& ear = *ears[e];
            int code = 0;
            if (h.conductiveComponent(ear))
                code = rng.weighted({10, 60, 30});
            else if (rng.chance(0.06))
                code = rng.chance(0.5) ? 3 : 4;
            tymp[e] = code;
            const bool measured = code <= 1;
            peakY[e] = maybe(measured, code == 0 ? 0.3 + rng.unit() * 1.3 : rng.unit() * 0.2);
            peakPress[e] = maybe(measured, code == 0 ? rng.range(-10, 6) * 5 : rng.range(-80, -30) * 5);
            etfVol[e] =
                maybe(code <= 2, code == 2 ? 2.0 + rng.unit() * 3.0 : (child ? 0.4 : 0.9) + rng.unit());
            if (code == 2 && rng.chance(0.5))
                etfRel[e] = -rng.range(2, 20) * 5.0;
            if (code <= 1)
                reflex[e] = th[e][4] <= 40 && code == 0 ? 0 : 1;
        }
    }

    // Speech audiometry.
    std::optional<int> srt[2], sat[2], lev[2][5], pc[2][5], srtSF, satSF;
    std::optional<std::string> mat[2];
    if (behavioural && test.ageMonths >= 36) {
        for (int e = 0; e < 2; ++e) {
            const int pta = (th[e][2] + th[e][4] + th[e][6]) / 3;
            if (pta > 95 && !test.implanted[e]) {
                if (rng.chance(0.5))
                    sat[e] = std::min(pta - 10, 115) / 5 * 5;
                continue;
            }
            srt[e] = test.implanted[e] ? rng.range(4, 7) * 5 : std::max(-5, (pta / 5 + rng.range(-1, 1)) * 5);
            if (rng.chance(0.25))
                sat[e] = *srt[e] - 5;
            const int tests = 1 + (rng.chance(0.4) ? 1 + (rng.chance(0.2) ? rng.range(1, 3) : 0) : 0);
            for (int n = 0; n < tests; ++n) {
                lev[e][n] = std::min(*srt[e] + 30 + 10 * n, 110);
                pc[e][n] = wordScore(pta - 10 * n, test.implanted[e], rng);
            }
            const int material = test.ageMonths < 84 ? rng.pick(std::vector<int>{1, 2, 4})
                                                     : rng.pick(std::vector<int>{3, 8, 14});
            mat[e] = demo::kSpeechMaterials[static_cast<size_t>(material)];
        }
    }
    if (test.method == VRA) {
        satSF = std::max(0, std::min(th[0][4], th[1][4]) - 5);
        if (rng.chance(0.3))
            srtSF = *satSF + 5;
    }

    const bool implanted = test.implanted[0] || test.implanted[1];
    const std::string date = CivilDate::iso(test.days);
    const bool hasComment = rng.chance(0.5);
    const bool hasRecommendation = rng.chance(0.6);
    m_aud.insert(
        {m_testId,
         subject.id,
         date,
         rng.pick(ctx.audiologists),
         test.method,
         rng.weighted({55, 20, 15, 7, 3}),
         hasComment ? std::optional<std::string>(rng.pick(demo::kAudComments)) : std::nullopt,
         hasRecommendation ? std::optional<std::string>(rng.pick(demo::kAudRecommendations)) : std::nullopt,
         rng.chance(0.05) ? 1 : 0,
         subject.aidLeft && !test.implanted[1] ? 1 : 0,
         subject.aidRight && !test.implanted[0] ? 1 : 0,
         test.implanted[1] ? 1 : 0,
         test.implanted[0] ? 1 : 0,
         subject.tinnitus && ears[1]->shape != HearingProfile::Normal ? 1 : 0,
         subject.tinnitus && ears[0]->shape != HearingProfile::Normal ? 1 : 0,
         fullness[1],
         fullness[0],
         child && (h.conductiveComponent(h.right) || h.conductiveComponent(h.left))
             ? 1
             : (rng.chance(0.05) ? 1 : 0),
         h.right.shape == HearingProfile::NoiseNotch || rng.chance(0.05) ? 1 : 0,
         subject.familyHistory ? 1 : 0,
         rng.chance(0.05) ? 1 : 0,
         child && h.impaired() && rng.chance(0.4) ? 1 : 0,
         child && h.impaired() && rng.chance(0.5) ? 1 : 0,
         impress[1],
         impress[0],
         impressSF,
         tymp[1],
         tymp[0],
         peakY[1],
         peakY[0],
         peakPress[1],
         peakPress[0],
         reflex[1],
         reflex[0],
         etfVol[1],
         etfVol[0],
         etfRel[1],
         etfRel[0],
         oae[1],
         oae[0],
         abr[1],
         abr[0],
         srt[0],
         sat[0],
         lev[0][0],
         lev[0][1],
         lev[0][2],
         lev[0][3],
         lev[0][4],
         pc[0][0],
         pc[0][1],
         pc[0][2],
         pc[0][3],
         pc[0][4],
         mat[0],
         srt[1],
         sat[1],
         lev[1][0],
         lev[1][1],
         lev[1][2],
         lev[1][3],
         lev[1][4],
         pc[1][0],
         pc[1][1],
         pc[1][2],
         pc[1][3],
         pc[1][4],
         mat[1],
         srtSF,
         implanted ? std::optional<int>(rng.range(3, 6) * 5) : satSF});
    writePoints(subject, test, ctx, th);
}

void AudiogramWriter::writePoints(const DemoSubject& subject, const Test& test, DemoContext& ctx,
                                  int th[2][11]) {
    Rng& rng = ctx.rng;
    const HearingProfile& h = subject.hearing;
    const HearingProfile::Ear* ears[2] = {&h.right, &h.left};
    if (test.method == OAE)
        return; // emissions only: no thresholds
    const bool behavioural = test.method >= CpaTraditional && test.method <= Conventional;
    const bool insert = test.method == VRA || test.method == ABR || rng.chance(0.3);
    const bool implanted = test.implanted[0] || test.implanted[1];

    std::vector<int> freqs;
    if (test.method == ABR) {
        freqs = {2, 4, 6, 8};
    } else {
        const double extra[11] = {0.1, 1, 1, 0.3, 1, 0.3, 1, 0.4, 1, 0.3, 1};
        for (int f = 0; f <= 10; ++f)
            if (extra[f] >= 1 || rng.chance(extra[f]))
                freqs.push_back(f);
    }
    if (test.method != VRA || rng.chance(0.4)) {
        for (int e = 0; e < 2; ++e) {
            const int symbol = e == 0 ? (insert ? 2 : 1) : (insert ? 4 : 3);
            for (int f : freqs)
                point(symbol, f, th[e][f], maxAir(f), 0);
        }
    }
    if (test.method == VRA || implanted) {
        // Sound field: the better ear unaided, or the implant's aided thresholds.
        const std::vector<int> sf =
            implanted ? std::vector<int>{1, 2, 4, 6, 8, 9} : std::vector<int>{2, 4, 6, 8};
        for (int f : sf)
            point(10, f, implanted ? rng.range(4, 7) * 5 : std::min(th[0][f], th[1][f]) + rng.range(0, 2) * 5,
                  90, 0);
        if (test.method == VRA && rng.chance(0.05))
            point(11, 1, rng.range(6, 10) * 5, 120, 0);
    }
    int worst = 0;
    for (int e = 0; e < 2; ++e)
        for (int f = 2; f <= 8; ++f)
            worst = std::max(worst, th[e][f]);
    if (!behavioural || worst <= 20)
        return;
    const bool conductive = h.conductiveComponent(h.right) || h.conductiveComponent(h.left);
    std::vector<int> boneFreqs = {2, 4, 6, 8};
    if (rng.chance(0.3))
        boneFreqs.insert(boneFreqs.begin(), 1);
    for (int f : boneFreqs) {
        if (conductive) {
            // Masked bone conduction, per ear with a loss.
            for (int e = 0; e < 2; ++e)
                if (th[e][f] > 20)
                    point(e == 0 ? 5 : 7, f, HearingProfile::boneThreshold(*ears[e], th[e][f], rng),
                          maxBone(f), 1);
            continue;
        }
        const int boneRight = HearingProfile::boneThreshold(*ears[0], th[0][f], rng);
        const int bone = std::min(boneRight, HearingProfile::boneThreshold(*ears[1], th[1][f], rng));
        if (bone > maxBone(f) && f <= 2 && rng.chance(0.3))
            point(12, f, rng.range(8, 11) * 5, 130, 0); // felt, not heard
        else
            point(6, f, bone, maxBone(f), 0);
    }
}

void AudiogramWriter::point(int symbol, int freq, int db, int maxDb, int mask) {
    if (db > maxDb) {
        symbol += 128;
        db = maxDb;
    }
    const int level = (std::max(db, -5) + 5) / 5;
    m_point.insert({m_testId, symbol, 100 * freq + level, mask, pointType(symbol)});
}

} // namespace registry
