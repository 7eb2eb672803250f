#pragma once

#include "registry/Rng.h"

namespace registry {

// The hearing of one demo subject: a threshold shape per ear, from which every
// audiogram of the subject is drawn (older ones with less progression).
class HearingProfile {
public:
    enum Shape { Normal, Sloping, NoiseNotch, Conductive, Mixed, Profound };

    struct Ear {
        Shape shape = Normal;
        int severity = 0;    // dB added to the shape's base curve
        int progression = 0; // dB lost per year (progressive losses)
        bool implanted = false;
    };

    Ear right;
    Ear left;
    bool implantUser = false;

    // A plausible profile for a subject of the given age in years.
    static HearingProfile random(Rng& rng, int ageYears);

    bool impaired() const { return right.shape != Normal || left.shape != Normal; }
    bool bilateral() const { return right.shape != Normal && left.shape != Normal; }
    bool conductiveComponent(const Ear& ear) const { return ear.shape == Conductive || ear.shape == Mixed; }

    // Air- and bone-conduction thresholds in dB HL at frequency index 0..10
    // (125..8000 Hz), yearsBefore years before the newest audiogram, rounded to
    // 5 dB with a test-to-test jitter.
    static int airThreshold(const Ear& ear, int freq, double yearsBefore, Rng& rng);
    static int boneThreshold(const Ear& ear, int air, Rng& rng);

    // 0 normal, 1 conductive, 2 sensorineural, 3 mixed: the audiogram's
    // impression code for the ear.
    static int impression(const Ear& ear);
};

} // namespace registry
