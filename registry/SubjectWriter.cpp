/*
 * Invents the subjects of the demo registry one at a time and writes each with its family links.
 * After prepare, write is called once per subject: it either adds a sibling to the household in
 * m_home or closes that household and starts another. Address, phone, school and last name come
 * from m_home, which is how siblings share them. Sibling links are written only when a household
 * closes, so finish must follow the last write. Failed inserts stay in the statements until
 * error() is asked.
 */
#include "registry/SubjectWriter.h"

#include "registry/CivilDate.h"
#include "registry/DemoLists.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace registry {

namespace {

// The pattern must take the integer first and then up to two strings; unused ones are ignored.
// Text beyond 159 characters is cut off.
std::string format(const char* pattern, int a, const std::string& b = {}, const std::string& c = {}) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b.c_str(), c.c_str());
    return text;
}

std::string phone(Rng& rng) {
    static const int areas[] = {608, 414, 920, 715};
    char text[32];
    std::snprintf(text, sizeof text, "%d-555-01%02d", areas[rng.range(0, 3)], rng.range(0, 99));
    return text;
}

// Keeps letters only, in lower case, so a name with a space or apostrophe still fits in a mail
// address.
std::string mailName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (std::isalpha(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string firstName(Rng& rng, bool female) {
    return rng.pick(female ? demo::kFemaleNames : demo::kMaleNames);
}

// Null when the index lies past the end of the list, which write turns into a NULL column. The
// pointer refers into the list itself.
const std::string* entry(const std::vector<std::string>& list, int index) {
    return index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

} // namespace

// The column order must match the value list at the end of write, which is bound by position. The
// names go into the SQL as spelled here, so they have to match the table's.
bool SubjectWriter::prepare(SqliteDb& core, QString* error) {
    const QStringList columns = {"SubjectId",     "Unit",
                                 "Status",        "Lastname",
                                 "Firstname",     "BirthDate",
                                 "Sex",           "Race",
                                 "Ethnicity",     "PrimaryLang",
                                 "Bilingual",     "School",
                                 "Address",       "City",
                                 "State",         "Zip",
                                 "Phone1",        "Phone1Type",
                                 "Phone2",        "Phone2Type",
                                 "Email",         "Parent",
                                 "Contact",       "DZone",
                                 "Availiability", "Workday",
                                 "Evenings",      "Weekends",
                                 "LongTerm",      "ShortTerm",
                                 "PatImpression", "ScreeningImpr",
                                 "LossType",      "CochlearImplant",
                                 "Cochlear",      "CurrentSpeech",
                                 "PastSpeech",    "Notes",
                                 "DateEntry",     "DateInitial",
                                 "DateLast",      "DateUpdate",
                                 "EnteredBy",     "LastDateofConsent"};
    return m_subject.prepareInsert(core, "Subjects", columns, error) &&
           m_relative.prepareInsert(core, "Relatives", {"SubjectId", "RelativeId", "Relationship"}, error);
}

// A failed subject insert takes precedence over a failed relative insert; empty when neither
// failed.
QString SubjectWriter::error() const {
    return m_subject.failed() ? m_subject.error() : m_relative.error();
}

// Replaces m_home completely, including its member list, so closeHousehold has to run first or the
// sibling links of the previous family are lost. size counts the subjects still to come, the one
// being written included.
void SubjectWriter::startHousehold(DemoContext& ctx, int size) {
    Rng& rng = ctx.rng;
    m_home = Household();
    m_home.remaining = size;
    m_home.lastname = rng.pick(demo::kLastNames);
    const bool mother = rng.chance(0.7);
    m_home.parent = firstName(rng, mother) + " " + m_home.lastname;
    const int number = rng.range(100, 9999);
    const std::string& street = rng.pick(demo::kStreets);
    m_home.address = format("%d %s %s", number, street, rng.pick(demo::kStreetKinds));
    if (rng.chance(0.05))
        m_home.address += format(", Apt %d", rng.range(1, 40));
    m_home.city = rng.pick(demo::kCities);
    m_home.state = rng.chance(0.85) ? "WI" : rng.pick(std::vector<std::string>{"IL", "MN", "IA"});
    m_home.zip = rng.range(53000, 54999);
    m_home.dzone = rng.weighted({40, 30, 20, 10});
    m_home.phone = rng.chance(0.01) ? "0" : phone(rng);
    m_home.phoneType = rng.pick(demo::kPhoneTypes);
    m_home.email = rng.chance(0.75)
                       ? mailName(m_home.parent.substr(0, m_home.parent.find(' '))) + "." +
                             mailName(m_home.lastname) + format("%d@example.org", rng.range(1, 99))
                       : std::string();
    // The first school has a fixed 5% share and the next eleven divide the rest, so the list needs
    // at least twelve entries.
    m_home.school =
        rng.chance(0.05) ? demo::kSchools[0] : demo::kSchools[static_cast<size_t>(rng.range(1, 11))];
}

// Writes each pair in both directions: three members give six rows, a single member none. Clearing
// the list afterwards makes a second call harmless.
void SubjectWriter::closeHousehold() {
    for (int a : m_home.members)
        for (int b : m_home.members)
            if (a != b)
                m_relative.insert({a, b, "Sibling"});
    m_home.members.clear();
    m_home.remaining = 0;
}

// The last household has no successor to close it, so without this call its sibling links would be
// missing.
void SubjectWriter::finish() {
    closeHousehold();
}

DemoSubject SubjectWriter::write(int id, DemoContext& ctx) {
    Rng& rng = ctx.rng;
    DemoSubject s;
    s.id = id;
    // Places left in the current household mean that this subject is a sibling in it.
    const bool sibling = m_home.remaining > 0;
    if (sibling) {
        const int direction = rng.chance(0.5) ? 1 : -1;
        // Born 300 to 2000 days before or after the previous sibling, then held between 30 days
        // and 17 * 365 days old so that the sibling is still a child. If the last one was born 200
        // days ago and the draw is +300, the result is 30 days ago.
        s.birthDays = std::min(ctx.today - 30, m_home.lastBirthDays + direction * rng.range(300, 2000));
        s.birthDays = std::max(s.birthDays, ctx.today - 17 * 365);
    } else {
        closeHousehold();
        const bool child = rng.chance(0.42);
        // Adult age bands are 18-32, 33-47, 48-62 and 63-92, the last widened by 15 years. The
        // band is drawn for children too, though they don't use it.
        const int band = rng.weighted({35, 30, 25, 10});
        const int age =
            child ? rng.range(0, 17) : rng.range(18 + 15 * band, 32 + 15 * band + (band == 3 ? 15 : 0));
        // Whole years of 365.25 days plus up to 364 days since the last birthday: age 40 gives
        // 14610 to 14974 days.
        s.birthDays = ctx.today - age * 36525 / 100 - rng.range(0, 364);
        // Only children can start a household of two or three; adults are alone in theirs.
        startHousehold(ctx, child && rng.chance(0.15) ? rng.range(2, 3) : 1);
    }
    m_home.remaining--;
    m_home.lastBirthDays = s.birthDays;
    m_home.members.push_back(id);
    s.ageYears = static_cast<int>((ctx.today - s.birthDays) / 365.25);
    s.female = rng.chance(0.5);
    s.firstname = firstName(rng, s.female);
    s.lastname = m_home.lastname;
    s.status = rng.weighted({95, 3, 2});
    if (rng.chance(0.9))
        s.unit = 40000 + id;
    s.hearing = HearingProfile::random(rng, s.ageYears);
    const HearingProfile& h = s.hearing;
    // Ears with normal hearing or a conductive loss get no aid and use no draw; profound losses
    // get one more often than the rest.
    auto aided = [&](const HearingProfile::Ear& ear) {
        return ear.shape != HearingProfile::Normal && ear.shape != HearingProfile::Conductive &&
               rng.chance(ear.shape == HearingProfile::Profound ? 0.8 : 0.55);
    };
    s.aidRight = aided(h.right);
    s.aidLeft = aided(h.left);
    s.tinnitus = !s.child() && h.impaired() && rng.chance(0.3);
    s.familyHistory = rng.chance(h.implantUser && s.child() ? 0.45 : 0.15);
    std::string cochlear;
    if (h.implantUser) {
        const int first =
            s.child() ? s.birthDays + rng.range(12, 60) * 30 : ctx.today - rng.range(1, 15) * 365;
        // The first implant is at least 60 days old and the second at least 30. A separate second
        // operation therefore always falls later, even when the limit moves it, and the comparison
        // of days below can tell the two cases apart.
        const int firstDay = std::min(first, ctx.today - 60);
        const bool simultaneous = rng.chance(0.4);
        const int second =
            std::min(simultaneous ? firstDay : firstDay + rng.range(1, 6) * 365, ctx.today - 30);
        const bool rightFirst = rng.chance(0.5);
        // Index 0 is the right ear and 1 the left. An ear gets the second date only if both are
        // implanted and the other came first; a single implant always gets the first date.
        if (h.right.implanted)
            s.implantDays[0] = h.left.implanted && !rightFirst ? second : firstDay;
        if (h.left.implanted)
            s.implantDays[1] = h.right.implanted && rightFirst ? second : firstDay;
        // With one implanted ear the value is "None"; subjects without an implant get NULL in the
        // insert.
        if (h.right.implanted && h.left.implanted)
            cochlear = s.implantDays[0] == s.implantDays[1] ? "Simultaneous" : "Sequential";
        else
            cochlear = "None";
    }

    const int race = rng.weighted({1, 6, 13, 4, 1, 62, 5, 8});
    const int ethnicity = rng.weighted({12, 83, 5});
    // Ten weights, so kLanguages needs at least ten entries. Ethnicity 0 switches to language 1 in
    // 40% of cases.
    int language = rng.weighted({80, 10, 2, 2, 1, 1, 1, 1, 1, 1});
    if (ethnicity == 0 && rng.chance(0.4))
        language = 1;
    const std::string& lang = demo::kLanguages[static_cast<size_t>(language)];
    static const char* const answers[3] = {"Yes", "No", "Unknown"};
    const char* bilingual =
        language != 0 ? (rng.chance(0.7) ? answers[0] : answers[2]) : answers[rng.weighted({8, 82, 10})];
    // Children from 3 years on get the household's school, younger ones none, and one adult in
    // five a random one.
    const bool schoolAge = s.ageYears >= 3 && s.child();
    const bool hasSchool = schoolAge || (!s.child() && rng.chance(0.2));
    const bool hasPhone2 = rng.chance(0.5);
    const std::string phone2 = hasPhone2 ? phone(rng) : std::string();
    const std::string phone2Type =
        hasPhone2 ? rng.pick(std::vector<std::string>{"Cell", "Work"}) : std::string();
    std::string email = m_home.email;
    // Children keep the household's address; an adult gets a personal one, or none in a quarter of
    // cases.
    if (!s.child())
        email = rng.chance(0.75) ? mailName(s.firstname) + "." + mailName(s.lastname) +
                                       format("%d@example.com", rng.range(1, 99))
                                 : std::string();
    // The order matches availNames and the five columns from Workday to ShortTerm. The values 1,
    // 0, 1, 0, 0 give the text "Workday, Weekends".
    const int avail[5] = {rng.chance(0.4), rng.chance(0.4), rng.chance(0.4), rng.chance(0.3),
                          rng.chance(0.3)};
    static const char* const availNames[5] = {"Workday", "Evenings", "Weekends", "Longterm", "Shortterm"};
    std::string availability;
    for (int k = 0; k < 5; ++k)
        if (avail[k])
            availability += (availability.empty() ? "" : ", ") + std::string(availNames[k]);

    const char* impression = h.impaired() ? "Hearing Impaired" : "Normal Hearing";
    // Null without a hearing loss. The insert has to test for that, because SqlValue builds a
    // string view from the pointer, which is undefined for null.
    const char* lossType =
        !h.impaired() ? nullptr
                      : (rng.chance(0.05) ? "Unknown" : (h.bilateral() ? "Bilateral" : "Unilateral"));
    const bool needsTherapy = s.child() && h.impaired();
    const char* current = answers[needsTherapy ? rng.weighted({50, 40, 10}) : rng.weighted({3, 87, 10})];
    const char* past = answers[needsTherapy ? rng.weighted({60, 30, 10}) : rng.weighted({8, 82, 10})];
    const bool hasNote = rng.chance(0.2);

    // Entry is up to 25 years back but not before the age of 30 days: for a child 730 days old, a
    // draw of 5000 gives 700 days ago. The last visit is kept from falling before the entry.
    s.entryDays = std::max(s.birthDays + 30, ctx.today - rng.range(0, 25 * 365));
    const int last = std::max(s.entryDays, ctx.today - rng.range(0, 730));
    const int update = rng.range(s.entryDays, ctx.today);
    int consent = s.entryDays;
    // Consent is renewed in steps of three years with a 70% chance each, and stops before reaching
    // today. An entry 4000 days ago can move to 2905, 1810 and at most 715 days ago.
    while (consent + 3 * 365 < ctx.today && rng.chance(0.7))
        consent += 3 * 365;

    // The values follow the column list in prepare. Text is only viewed, but the temporaries live
    // until the call ends. Some values are drawn inside the braces, which are evaluated left to
    // right, so moving a line also changes the draws. ctx.audiologists must have been filled by
    // StudyWriter::writeStaff.
    m_subject.insert(
        {s.id,
         s.unit,
         s.status,
         s.lastname,
         s.firstname,
         CivilDate::iso(s.birthDays),
         s.female ? "Female" : "Male",
         entry(demo::kRaces, race) ? SqlValue(*entry(demo::kRaces, race)) : SqlValue(std::nullopt),
         entry(demo::kEthnicities, ethnicity) ? SqlValue(*entry(demo::kEthnicities, ethnicity))
                                              : SqlValue(std::nullopt),
         lang,
         bilingual,
         hasSchool ? SqlValue(s.child() ? m_home.school : rng.pick(demo::kSchools)) : SqlValue(std::nullopt),
         m_home.address,
         m_home.city,
         m_home.state,
         m_home.zip,
         m_home.phone,
         m_home.phoneType,
         phone2,
         phone2Type,
         email,
         s.child() ? m_home.parent : std::string(),
         rng.pick(demo::kContacts),
         m_home.dzone,
         availability,
         avail[0],
         avail[1],
         avail[2],
         avail[3],
         avail[4],
         impression,
         rng.chance(0.8) ? SqlValue(impression) : SqlValue(std::nullopt),
         lossType ? SqlValue(lossType) : SqlValue(std::nullopt),
         h.implantUser ? "Yes" : "No",
         h.implantUser ? SqlValue(cochlear) : SqlValue(std::nullopt),
         current,
         past,
         hasNote ? SqlValue(rng.pick(demo::kSubjectNotes)) : SqlValue(std::nullopt),
         CivilDate::iso(s.entryDays),
         CivilDate::iso(s.entryDays),
         CivilDate::iso(last),
         CivilDate::iso(update),
         rng.pick(ctx.audiologists),
         CivilDate::iso(consent)});
    // Returned even if the insert failed, so the caller has to check error().
    return s;
}

} // namespace registry
