#pragma once

#include "registry/HearingProfile.h"
#include "registry/Rng.h"

#include <optional>
#include <string>
#include <vector>

namespace registry {

// What the demo data writers share about one subject while it is generated.
struct DemoSubject {
    int id = 0;
    int birthDays = 0; // day number (CivilDate)
    int ageYears = 0;
    bool female = false;
    int status = 0;
    std::optional<int> unit;
    std::string firstname;
    std::string lastname;
    HearingProfile hearing;
    bool aidRight = false;
    bool aidLeft = false;
    bool tinnitus = false;
    bool familyHistory = false;
    int implantDays[2] = {0, 0}; // surgery dates of the right and left implant; 0 = none
    int entryDays = 0;

    bool child() const { return ageYears < 18; }
};

// The state the writers share: the random source, the day the demo data is
// "as of", and the staff names that tests are signed with.
struct DemoContext {
    explicit DemoContext(uint64_t seed) : rng(seed) {}

    Rng rng;
    int today = 0;
    std::vector<std::string> audiologists;
    std::vector<std::string> clinicians;
    std::vector<std::string> surgeons;
};

} // namespace registry
