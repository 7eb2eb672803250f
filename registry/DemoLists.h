#pragma once

#include <string>
#include <vector>

namespace registry {

// The value lists of the demo data. Values that the program's field catalogue
// tests are spelled exactly as the catalogue lists them; names of people and
// places are common or invented ones (no real person's data).
namespace demo {

using List = std::vector<std::string>;

extern const List kFemaleNames;
extern const List kMaleNames;
extern const List kLastNames;
extern const List kStreets;
extern const List kStreetKinds;
extern const List kCities;

extern const List kRaces;       // the catalogue's "Race" values
extern const List kEthnicities; // "Ethnicity"
extern const List kLanguages;   // "Primary Language"
extern const List kSchools;     // "School District": "Home Schooled" and 11 districts
extern const List kPhoneTypes;
extern const List kContacts;
extern const List kSubjectNotes;

extern const List kAudComments;
extern const List kAudRecommendations;
extern const List kSpeechMaterials; // legacy materials codes 0..17 as text

extern const List kDegrees;    // "Degree of Deafness Prior to Implant"
extern const List kNatures;    // "Nature of Onset"
extern const List kEtiologies; // "Etiology"
extern const List kDevices;    // "Internal Device"
extern const List kProcessors; // "Processor"
extern const List kImplantStatuses;
extern const List kHospitals;
extern const List kCiConditions;

struct CiTest {
    const char* type;
    const char* name;
};
extern const std::vector<CiTest> kCiTests; // "Test Type" with a fitting "Test Name"

extern const List kSpeechTests; // "Speech Test Name"
extern const List kLabs;        // the feedback dialog's 13 labs, sorted
extern const List kProjectTitles;
extern const List kDatasetTitles;
extern const List kCallResults;
extern const List kNotContactedReasons;
extern const List kNotParticipatedReasons;
extern const List kFeedbackComments;

} // namespace demo
} // namespace registry
