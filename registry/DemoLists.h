#pragma once

#include <string>
#include <vector>

namespace registry {

// The value lists of the demo data. Values that the program's field catalogue
// tests are spelled exactly as the catalogue lists them; names of people and
// places are common or invented ones (no real person's data).
namespace demo {

using List = std::vector<std::string>;

extern const List femaleNames;
extern const List maleNames;
extern const List lastNames;
extern const List streets;
extern const List streetKinds;
extern const List cities;

extern const List races;       // the catalogue's "Race" values
extern const List ethnicities; // "Ethnicity"
extern const List languages;   // "Primary Language"
extern const List schools;     // "School District": "Home Schooled" and 11 districts
extern const List phoneTypes;
extern const List contacts;
extern const List subjectNotes;

extern const List audComments;
extern const List audRecommendations;
extern const List speechMaterials; // legacy materials codes 0..17 as text

extern const List degrees;    // "Degree of Deafness Prior to Implant"
extern const List natures;    // "Nature of Onset"
extern const List etiologies; // "Etiology"
extern const List devices;    // "Internal Device"
extern const List processors; // "Processor"
extern const List implantStatuses;
extern const List hospitals;
extern const List ciConditions;

struct CiTest {
    const char* type;
    const char* name;
};
extern const std::vector<CiTest> ciTests; // "Test Type" with a fitting "Test Name"

extern const List speechTests; // "Speech Test Name"
extern const List labs;        // the feedback dialog's 13 labs, sorted
extern const List projectTitles;
extern const List datasetTitles;
extern const List callResults;
extern const List notContactedReasons;
extern const List notParticipatedReasons;
extern const List feedbackComments;

} // namespace demo
} // namespace registry
