#include "registry/DemoLists.h"

#include "base/SiteLists.h"

namespace registry::demo {

const List kFemaleNames = {"Mary",     "Patricia", "Jennifer",  "Linda",   "Elizabeth", "Barbara", "Susan",
                           "Jessica",  "Sarah",    "Karen",     "Nancy",   "Lisa",      "Betty",   "Margaret",
                           "Sandra",   "Ashley",   "Emily",     "Donna",   "Michelle",  "Carol",   "Amanda",
                           "Melissa",  "Deborah",  "Stephanie", "Rebecca", "Laura",     "Sharon",  "Cynthia",
                           "Kathleen", "Amy",      "Angela",    "Anna",    "Emma",      "Olivia",  "Sophia",
                           "Isabella", "Mia",      "Ava",       "Chloe",   "Grace",     "Lily",    "Maria",
                           "Rosa",     "Mei",      "Nia",       "Hannah",  "Zoe",       "Leah"};

const List kMaleNames = {"James",  "Robert",  "John",   "Michael", "David",   "William", "Richard", "Joseph",
                         "Thomas", "Charles", "Daniel", "Matthew", "Anthony", "Mark",    "Donald",  "Steven",
                         "Paul",   "Andrew",  "Joshua", "Kenneth", "Kevin",   "Brian",   "George",  "Timothy",
                         "Ronald", "Jason",   "Edward", "Jeffrey", "Ryan",    "Jacob",   "Ethan",   "Noah",
                         "Liam",   "Lucas",   "Mason",  "Logan",   "Samuel",  "Henry",   "Owen",    "Carlos",
                         "Jose",   "Wei",     "Kofi",   "Ahmed",   "Tyler",   "Nathan",  "Caleb",   "Isaac"};

const List kLastNames = {"Smith",    "Johnson",   "Williams", "Brown",     "Jones",    "Garcia",   "Miller",
                         "Davis",    "Rodriguez", "Martinez", "Hernandez", "Lopez",    "Gonzalez", "Wilson",
                         "Anderson", "Thomas",    "Taylor",   "Moore",     "Jackson",  "Martin",   "Lee",
                         "Perez",    "Thompson",  "White",    "Harris",    "Sanchez",  "Clark",    "Ramirez",
                         "Lewis",    "Robinson",  "Walker",   "Young",     "Allen",    "King",     "Wright",
                         "Scott",    "Torres",    "Nguyen",   "Hill",      "Flores",   "Green",    "Adams",
                         "Nelson",   "Baker",     "Hall",     "Rivera",    "Campbell", "Mitchell", "Carter",
                         "Roberts",  "Olson",     "Schmidt",  "Mueller",   "Larson",   "Vang",     "Xiong",
                         "Chen",     "Wang",      "Kim",      "Park",      "O'Brien",  "Peterson"};

const List kStreets = {"Oak",     "Maple",   "Cedar",  "Elm",    "Pine",     "Birch",   "Willow",
                       "Lake",    "Hill",    "Park",   "Meadow", "River",    "Spring",  "Sunset",
                       "Prairie", "Orchard", "Mill",   "Church", "School",   "Forest",  "Highland",
                       "Ridge",   "Valley",  "Harbor", "Aspen",  "Chestnut", "Juniper", "Linden"};

const List kStreetKinds = {"St", "Ave", "Rd", "Dr", "Ln", "Ct", "Way", "Blvd"};

const List kCities = {"Kestwick",    "North Kestwick", "Alder Creek", "Birchfield",     "Cedar Hollow",
                      "East Marlow", "Fenwick",        "Granton",     "Harlow Springs", "Lakeshore",
                      "Millbrook",   "Oakridge",       "Pine Bluff",  "Westbury"};

const List kRaces = {"American Indian or Alaskan Native",
                     "Asian",
                     "Black or African American",
                     "More Than One",
                     "Native Hawaiian or Other Pacific Islander",
                     "White",
                     "Other"};

const List kEthnicities = {"Hispanic or Latino", "Not Hispanic or Latino"};

const List kLanguages = {"English", "Spanish", "Chinese", "Mong",     "French",
                         "German",  "Italian", "Swahili", "Japanese", "Korean"};

// Schools and labs are the program's own lists, so that queries and the
// feedback dialog find the demo registry's values.
const List kSchools = [] {
    List out{"Home Schooled"};
    for (const QString& district : site::schoolDistricts())
        out.push_back(district.toStdString());
    return out;
}();

const List kPhoneTypes = {"Home", "Cell", "Work"};

const List kContacts = {"Phone", "Email", "Mail", "Any"};

const List kSubjectNotes = {"Prefers morning appointments.",
                            "Parent asks to be called after 5 pm.",
                            "Interpreter needed for visits.",
                            "Wears hearing aids, bring spare batteries.",
                            "Interested in cochlear implant research.",
                            "Moved, new address confirmed by phone.",
                            "Do not call on weekends, please.",
                            "Travels often; e-mail first.",
                            "Sibling also enrolled in the registry.",
                            "Needs parking pass for visits."};

const List kAudComments = {"Good reliability throughout.",
                           "Responses consistent with previous test.",
                           "Child fatigued toward the end of testing.",
                           "Results suggest middle ear involvement.",
                           "Patient reports difficulty hearing in noise.",
                           "Thresholds stable compared with last visit.",
                           "Conditioned play audiometry used, good cooperation.",
                           "Masking used for bone conduction."};

const List kAudRecommendations = {"Annual audiological evaluation.",
                                  "Medical referral to ENT.",
                                  "Continue hearing aid use; recheck in 6 months.",
                                  "Hearing protection in noisy settings.",
                                  "Cochlear implant candidacy evaluation.",
                                  "Recheck after treatment of middle ear fluid.",
                                  "Preferential seating in the classroom.",
                                  "No further testing needed at this time."};

const List kSpeechMaterials = {"",    "NU-CHIPS", "WIPI",    "NU-6",      "PBK-50", "CCT",
                               "MTS", "HAVE",     "w-22",    "SERT",      "GASP",   "OTHER",
                               "DNT", "CNT",      "NU-6(S)", "NU-6(1/2)", "SIN",    "A/B Words"};

const List kDegrees = {"Moderate-Profound", "Severe", "Severe-Profound", "Profound"};

const List kNatures = {"Progressive", "Sudden from NH", "Sudden from established SNHL", "Congenital"};

const List kEtiologies = {"Menieres",  "CMV", "Rubella",    "Otosclerosis",
                          "T-bone fx", "EVA", "Meningitis", "Connexin 26"};

const List kDevices = {"Clarion 1.0 RBP",
                       "Clarion 1.2 EBP (S-series)",
                       "Clarion 1.2 Hi-Focus",
                       "Clarion 1.2 RBP",
                       "Clarion 90k",
                       "Clarion CII",
                       "Ineraid",
                       "Med-El Combi 40",
                       "Med-El Combi 40+",
                       "Nucleus 22",
                       "Nucleus 24k",
                       "Nucleus 24M",
                       "Nucleus 24R(CS)",
                       "Nucleus Freedom 24RE(CA)",
                       "Nucleus Freedom 24RE(ST)"};

const List kProcessors = {"Clarion 1.0",          "Clarion 1.2",     "Clarion Auria",    "Clarion CII BTE",
                          "Clarion Platinum BTE", "Clarion PSP",     "Clarion S-series", "Med-El CIS-Pro+",
                          "Med-El Tempo+",        "Nucleus 22 3G",   "Nucleus 24 3G",    "Nucleus Esprit 22",
                          "Nucleus Esprit 24",    "Nucleus Freedom", "Nucleus MSP",      "Nucleus Spectra",
                          "Nucleus SPrint",       "Nucleus WSP"};

const List kImplantStatuses = {"In Use", "In Situ/Non-Use", "Explanted"};

const List kHospitals = {"Kestwick University Hospital", "Kestwick Children's Hospital",
                         "Lakeshore Regional Medical Center"};

const List kCiConditions = {"CI only", "CI + HA", "Bilateral CI", "HA only", "Unaided"};

const std::vector<CiTest> kCiTests = {{"Discrimination", "ESP"},
                                      {"Parent Inventory", "GASP"},
                                      {"Phoneme Recognition", "CNC phonemes"},
                                      {"Sentence Recognition", "CID Sentences"},
                                      {"Sentence Recognition", "BKB-SIN"},
                                      {"Sentence Recognition", "CUNY, Noise"},
                                      {"Sentence Recognition", "CUNY, Quiet"},
                                      {"Sentence Recognition", "HINT-C"},
                                      {"Sentence Recognition", "HINT, Noise"},
                                      {"Sentence Recognition", "HINT, Quiet"},
                                      {"Sentence Recognition", "CUNY"},
                                      {"Sentence Recognition", "HINT"},
                                      {"Word Identification", "WIPI"},
                                      {"Word Recognition", "CNC words"},
                                      {"Word Recognition", "PBK"},
                                      {"Word Recognition", "CNC"},
                                      {"Word Recognition", "NU-6"},
                                      {"Word Recognition", "W-22"}};

const List kSpeechTests = {"Test of Auditory Comprehension",
                           "MLU",
                           "PSL-4",
                           "Rosetti",
                           "CASL",
                           "CELF",
                           "Oral Written Language Scales",
                           "Digit Span screen",
                           "Speech Intelligibility Measure",
                           "Preschool Language Assessment Instrument",
                           "Test of Problem Solving",
                           "MacArthur Communication Development Inventory",
                           "PPVT-III",
                           "PPVT-IV",
                           "Expressive One Word Vocab Test",
                           "GFTA",
                           "GFTA-II",
                           "BBQSPS"};

const List kLabs = [] {
    List out;
    for (const QString& lab : site::labs())
        out.push_back(lab.toStdString());
    return out;
}();

const List kProjectTitles = {"Speech perception in noise in children with hearing loss",
                             "Long-term outcomes of pediatric cochlear implantation",
                             "Noise-induced hearing loss in young adults",
                             "Balance function after vestibular injury",
                             "Hearing aid benefit in older listeners",
                             "Genetics of congenital hearing loss",
                             "Language development in infants with mild hearing loss",
                             "Binaural processing with two cochlear implants",
                             "Middle ear disease and early speech development",
                             "Tinnitus and sound sensitivity in adults"};

const List kDatasetTitles = {"Pilot cohort",
                             "Children with SNHL",
                             "Adults with CI",
                             "Noise exposure group",
                             "Normal hearing controls",
                             "Conductive loss follow-up",
                             "Bilateral CI users",
                             "Spring recruitment",
                             "Infant screening referrals",
                             "Older adults, hearing aids",
                             "Summer session",
                             "Replication sample"};

const List kCallResults = {"Left message with parent.",          "Scheduled first visit.",
                           "No answer, will try again.",         "Number disconnected.",
                           "Interested, sending consent forms.", "Declined, too busy this semester.",
                           "Asked to call back next week.",      "Rescheduled appointment."};

const List kNotContactedReasons = {"Phone number disconnected.", "No answer after three calls.",
                                   "Moved, no forwarding address.", "Letter returned as undeliverable."};

const List kNotParticipatedReasons = {"Not interested.", "Schedule conflict.",
                                      "Did not meet inclusion criteria.", "Lives too far away.",
                                      "Parent declined."};

const List kFeedbackComments = {
    "", "", "Very cooperative.", "Would like results mailed.", "Needed two visits.", "Brought sibling along.",
    ""};

} // namespace registry::demo
