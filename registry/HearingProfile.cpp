#include "registry/HearingProfile.h"

#include <algorithm>
#include <cmath>

namespace registry {

namespace {

HearingProfile::Ear randomEar(Rng& rng, HearingProfile::Shape shape) {
    HearingProfile::Ear ear;
    ear.shape = shape;
    switch (shape) {
    case HearingProfile::Normal:
        ear.severity = rng.range(0, 2) * 5;
        break;
    case HearingProfile::Sloping:
        ear.severity = rng.range(3, 8) * 5;
        ear.progression = rng.range(0, 3);
        break;
    case HearingProfile::NoiseNotch:
        ear.severity = rng.range(8, 12) * 5;
        ear.progression = rng.range(0, 2);
        break;
    case HearingProfile::Conductive:
        ear.severity = rng.range(5, 9) * 5;
        break;
    case HearingProfile::Mixed:
        ear.severity = rng.range(5, 9) * 5;
        ear.progression = rng.range(0, 2);
        break;
    case HearingProfile::Profound:
        ear.severity = rng.range(18, 23) * 5;
        ear.progression = rng.range(0, 2);
        break;
    }
    return ear;
}

int roundTo5(double db) {
    return static_cast<int>(std::lround(db / 5.0)) * 5;
}

} // namespace

HearingProfile HearingProfile::random(Rng& rng, int ageYears) {
    HearingProfile p;
    const bool child = ageYears < 18;
    // Normal, sloping, noise notch, conductive, mixed, profound, implant user.
    const int kind = child ? rng.weighted({40, 14, 2, 22, 3, 7, 12}) : rng.weighted({38, 26, 14, 6, 5, 4, 7});
    if (kind == 6) {
        p.implantUser = true;
        p.right = randomEar(rng, Profound);
        p.left = randomEar(rng, Profound);
        const int sides = rng.weighted({50, 30, 20}); // one implant (right or left), two implants
        p.right.implanted = sides != 1;
        p.left.implanted = sides != 0;
        return p;
    }
    const Shape shape = static_cast<Shape>(kind);
    p.right = randomEar(rng, shape);
    p.left = randomEar(rng, shape);
    if (shape != Normal && rng.chance(0.2)) {
        // A unilateral loss: the other ear hears normally.
        const bool rightNormal = rng.chance(0.5);
        (rightNormal ? p.right : p.left) = randomEar(rng, Normal);
    }
    return p;
}

int HearingProfile::airThreshold(const Ear& ear, int freq, double yearsBefore, Rng& rng) {
    double db = 0;
    switch (ear.shape) {
    case Normal:
        db = ear.severity + rng.range(-1, 2) * 5;
        return std::clamp(roundTo5(db), -5, 20);
    case Sloping:
        db = ear.severity + std::max(0, freq - 3) * 7.5;
        break;
    case NoiseNotch: {
        static const int notch[11] = {0, 0, 0, 0, 0, 5, 10, 35, 100, 70, 35};
        db = 10 + (ear.severity - 10) * notch[freq] / 100.0;
        break;
    }
    case Conductive:
        // Middle-ear losses fluctuate from visit to visit and are worst in the lows.
        db = ear.severity + (freq <= 2 ? 5 : 0) + rng.range(-2, 1) * 5;
        break;
    case Mixed:
        db = ear.severity + 20 + std::max(0, freq - 4) * 5;
        break;
    case Profound:
        db = ear.severity + std::max(0, freq - 4) * 5;
        break;
    }
    db -= ear.progression * yearsBefore;
    db += rng.range(-1, 1) * 5;
    return std::clamp(roundTo5(db), -5, 130);
}

int HearingProfile::boneThreshold(const Ear& ear, int air, Rng& rng) {
    int db = air;
    switch (ear.shape) {
    case Conductive:
        db = rng.range(0, 3) * 5;
        break;
    case Mixed:
        db = air - rng.range(4, 6) * 5;
        break;
    default:
        db = air + rng.range(-1, 0) * 5;
        break;
    }
    return std::clamp(db, -5, 130);
}

int HearingProfile::impression(const Ear& ear) {
    switch (ear.shape) {
    case Normal:
        return 0;
    case Conductive:
        return 1;
    case Mixed:
        return 3;
    default:
        return 2;
    }
}

} // namespace registry
