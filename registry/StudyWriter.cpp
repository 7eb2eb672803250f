/*
 * Fills the staff and study tables of the demo registry with invented rows. prepare must succeed
 * first; writeStaff comes next, because it fills m_protocols, m_closedIrbs and the staff lists in
 * ctx that later steps draw from. writeHistory then uses the closed protocols, while writeStudies
 * walks the active ones and hands each dataset to writeDataset, which passes members on to
 * writeFeedback. Insert results are not checked row by row: each statement remembers its first
 * failure, and error() reports it afterwards. One generator, ctx.rng, feeds the draws, so adding,
 * removing or reordering a draw changes the rows after it.
 */
#include "registry/StudyWriter.h"

#include "registry/CivilDate.h"
#include "registry/DemoLists.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <set>

namespace registry {

namespace {

// Keeps letters only, so digits, spaces and apostrophes vanish: "O'Brien" becomes "obrien". The
// cast to unsigned char is needed because isalpha and tolower are undefined for negative char
// values.
std::string lower(const std::string& text) {
    std::string out;
    for (char c : text)
        if (std::isalpha(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The pattern may use one or both integers, as printf ignores surplus arguments. Results longer
// than 63 characters are cut off.
std::string printf2(const char* pattern, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// The year a protocol number such as "2019-0417" starts with (2019 when it has none).
int protocolYear(const std::string& irb) {
    // Reads at most four leading digits, so "2019-0417" gives 2019. A shorter run such as "417-A"
    // gives 417, which fails the range test below and falls back to 2019.
    int year = 0;
    for (size_t i = 0; i < irb.size() && i < 4 && std::isdigit(static_cast<unsigned char>(irb[i])); ++i)
        year = year * 10 + (irb[i] - '0');
    return year >= 1990 && year <= 2100 ? year : 2019;
}

// Sample filter lines from which writeDataset puts together the Query text of a dataset.
const std::vector<std::string> kQueryLines = {"Gender = Female",
                                              "Gender = Male",
                                              "Current Age (Years, Months) between 5.00 and 12.00",
                                              "Current Age (Years, Months) between 18.00 and 65.00",
                                              "Cochlear Implant = Yes",
                                              "Loss Type = Bilateral",
                                              "Right Ear Impression = Sensorineural",
                                              "Primary Language = English",
                                              "Distance from Kestwick = within 25 miles",
                                              "Right Ear AC: between 20 dB and 60 dB at 1000 Hz",
                                              "Left Ear AC: between 40 dB and No Response at 4000 Hz"};

// A time of day between the given hours, drawn hour first.
std::string dateTime(int day, int fromHour, int toHour, Rng& rng) {
    // Drawn on its own line because C++ does not fix the order in which function arguments are
    // evaluated.
    const int hour = rng.range(fromHour, toHour);
    return CivilDate::isoDateTime(day, hour, rng.range(0, 59));
}

} // namespace

// The choices writeStudies makes for one dataset before writeDataset turns them into rows. size is
// the wanted number of members, and feedbackRate is the chance that a member gets a feedback row.
struct StudyWriter::Dataset {
    std::string title;
    int releaseDay = 0;
    int size = 0;
    bool returned = false;
    double feedbackRate = 0.6;
};

StudyWriter::StudyWriter(std::string user, std::string irb)
    : m_user(std::move(user)), m_irb(std::move(irb)) {}

// Builds one insert statement per table and stops at the first that fails, leaving the rest
// unprepared. The column order here is a contract: every insert call below passes its values by
// position, so a column added or moved here must be added or moved there too.
bool StudyWriter::prepare(SqliteDb& core, QString* error) {
    return m_irbRow.prepareInsert(
               core, "Irbs", {"Irb", "ProjectTitle", "GrantNo", "PIPersId", "ApprovalDate", "ExpirationDate"},
               error) &&
           m_person.prepareInsert(
               core, "Persons",
               {"PersId", "Username", "Firstname", "Lastname", "Email", "Phone", "Irb", "Lab"}, error) &&
           m_certification.prepareInsert(core, "Certification",
                                         {"PersId", "idno", "type", "CertDate", "ExpDate"}, error) &&
           m_dataset.prepareInsert(
               core, "dataset",
               {"Irb", "Dataset", "Query", "CreatedBy", "CreatedDate", "ReleaseDate", "ReturnDate"}, error) &&
           m_request.prepareInsert(
               core, "request", {"Irb", "Title", "SubjectId", "PersId", "RequestDate", "Released"}, error) &&
           m_release.prepareInsert(
               core, "release",
               {"Irb", "Title", "SubjectId", "PersId", "RequestDate", "ReleaseDate", "ReturnDate"}, error) &&
           m_feedback.prepareInsert(core, "feedback",
                                    {"SubjectId", "Irb", "Dataset", "Contacted", "ExContact", "Participate",
                                     "ExPartic", "Date1", "Date2", "Show", "Appts", "Completed", "CallAgain",
                                     "Lab", "Done", "Sessions", "Comments", "EnteredBy", "DateEntered"},
                                    error) &&
           m_call.prepareInsert(core, "CallLog",
                                {"Irb", "Dataset", "SubjectId", "Caller", "CallDate", "Result"}, error) &&
           m_participation.prepareInsert(core, "ParticipationHistory",
                                         {"SubjectId", "Irb", "Dataset", "Participate", "Date1", "Date2"},
                                         error) &&
           m_currentStudy.prepareInsert(core, "CurrentStudy", {"SubjectId", "Irb", "StartDate", "EndDate"},
                                        error);
}

// Returns the message of the first failed statement in this fixed order, which need not be the one
// that failed first in time. Empty when none has failed.
QString StudyWriter::error() const {
    for (const SqliteStatement* s : {&m_irbRow, &m_person, &m_certification, &m_dataset, &m_request,
                                     &m_release, &m_feedback, &m_call, &m_participation, &m_currentStudy})
        if (s->failed())
            return s->error();
    return {};
}

// Works in dependent steps: staff names, protocol numbers, persons, protocol rows, certifications.
// Later steps compute person ids and list indexes from the order of earlier ones, so the steps and
// the loop counts belong together. Call it once, since it appends to the member lists.
void StudyWriter::writeStaff(DemoContext& ctx) {
    Rng& rng = ctx.rng;
    // "J. Smith, AuD": each step on its own line, so the draws keep their order.
    auto staffName = [&](double female, const char* title) {
        const bool isFemale = rng.chance(female);
        std::string name(1, rng.pick(isFemale ? demo::kFemaleNames : demo::kMaleNames)[0]);
        name += ". ";
        name += rng.pick(demo::kLastNames);
        return name + title;
    };
    for (int k = 0; k < 8; ++k)
        ctx.audiologists.push_back(staffName(0.7, ", AuD"));
    for (int k = 0; k < 6; ++k)
        ctx.clinicians.push_back(staffName(0.8, ", CCC-SLP"));
    // Surgeons carry a last name only, so they take one draw each instead of the three in
    // staffName.
    for (int k = 0; k < 5; ++k)
        ctx.surgeons.push_back("Dr. " + rng.pick(demo::kLastNames));

    // Protocol numbers: the demo login's, seven other active ones, four closed ones.
    std::set<std::string> used = {m_irb};
    // Draws again until the number is new, then records it, so no two protocols share one. The
    // year is drawn on its own line to keep the draw order fixed; 2017 and 345 give "2017-0345".
    auto protocolNumber = [&](int fromYear, int toYear) {
        std::string irb;
        do {
            const int year = rng.range(fromYear, toYear);
            irb = printf2("%04d-%04d", year, rng.range(100, 999));
        } while (used.count(irb));
        used.insert(irb);
        return irb;
    };
    std::vector<std::string> active = {m_irb};
    for (int k = 0; k < 7; ++k)
        active.push_back(protocolNumber(2015, 2024));
    for (int k = 0; k < 4; ++k)
        m_closedIrbs.push_back(protocolNumber(2004, 2011));

    // Persons: the demo login first, then a principal investigator and a
    // coordinator for each protocol.
    std::set<std::string> usernames = {lower(m_user)};
    // Person 1 is the login. The loop below then gives protocol k the ids 2k+2 and 2k+3, so
    // protocol 0 has persons 2 and 3 and protocol 7 has 16 and 17. The certifications rely on this
    // numbering.
    int persId = 1;
    m_person.insert({persId, m_user, "Demo", "Investigator", m_user + "@example.org", "608-555-0100", m_irb,
                     demo::kLabs[4]});
    m_protocols.push_back({m_irb, persId, m_user, demo::kLabs[4]});
    for (size_t k = 0; k < active.size(); ++k) {
        for (int role = 0; role < 2; ++role) {
            const bool female = rng.chance(0.5);
            const std::string first = rng.pick(female ? demo::kFemaleNames : demo::kMaleNames);
            const std::string last = rng.pick(demo::kLastNames);
            std::string username = lower(first.substr(0, 1) + last);
            // Adds a number until the name is free: a second "jsmith" becomes "jsmith2", a third
            // "jsmith3".
            for (int n = 2; usernames.count(username); ++n)
                username = lower(first.substr(0, 1) + last) + std::to_string(n);
            usernames.insert(username);
            const std::string& lab = rng.pick(demo::kLabs);
            // ++persId is safe inside the braces because a braced list is evaluated left to right.
            // persId then still holds this person's id when the protocol is recorded below.
            m_person.insert({++persId, username, first, last, username + "@example.org",
                             printf2("608-555-%02d%02d", 1, rng.range(10, 99)), active[k], lab});
            // Only the first person of each pair stands for the protocol. Protocol 0 is skipped
            // because the login already holds its entry, which keeps m_protocols[k] in step with
            // active[k].
            if (k > 0 && role == 0)
                m_protocols.push_back({active[k], persId, username, lab});
        }
    }
    // Protocols with their titles and grants; closed ones too, for the history.
    for (size_t k = 0; k < active.size() + m_closedIrbs.size(); ++k) {
        // k runs over the active protocols and then the closed ones: with 8 active, k = 9 is
        // m_closedIrbs[1].
        const bool open = k < active.size();
        const std::string& irb = open ? active[k] : m_closedIrbs[k - active.size()];
        const int month = rng.range(1, 12);
        // Days stop at 28 so that the date exists in every month.
        const int approval = CivilDate::toDays(protocolYear(irb), month, rng.range(1, 28));
        const int grant = rng.range(1000, 9999);
        // Open protocols belong to the person recorded in m_protocols, the login for the first.
        // Closed ones get a random person other than the login.
        const int pi = open ? (k == 0 ? 1 : m_protocols[k].persId) : rng.range(2, persId);
        m_irbRow.insert({irb, demo::kProjectTitles[k % demo::kProjectTitles.size()],
                         printf2("KHRC-%04d-%02d", grant, rng.range(1, 20)), pi, CivilDate::iso(approval),
                         CivilDate::iso(approval + (open ? 3650 : 1825))});
    }
    // Certifications: each person on the protocol of the person's IRB, some also
    // on a closed protocol, and the two trainings.
    for (int id = 1; id <= persId; ++id) {
        // Reverses the id numbering above: ids 2 and 3 give index 0, ids 4 and 5 give index 1.
        const std::string& irb = id == 1 ? m_irb : active[static_cast<size_t>((id - 2) / 2)];
        const int since = CivilDate::toDays(protocolYear(irb), 3, 1);
        m_certification.insert({id, irb, 0, CivilDate::iso(since), std::nullopt});
        // Ids 2 to 5 each take one of the four closed protocols in turn, so each of those has at
        // least one certified person. Later ids get a random one with a 40% chance; the short
        // circuit means the first four use no draw for it.
        if (id >= 2 && (id - 2 < static_cast<int>(m_closedIrbs.size()) || rng.chance(0.4))) {
            const std::string& closed = id - 2 < static_cast<int>(m_closedIrbs.size())
                                            ? m_closedIrbs[static_cast<size_t>(id - 2)]
                                            : rng.pick(m_closedIrbs);
            m_certification.insert({id, closed, 0,
                                    CivilDate::iso(CivilDate::toDays(protocolYear(closed), 6, 1)),
                                    CivilDate::iso(CivilDate::toDays(protocolYear(closed) + 5, 6, 1))});
        }
        // At most 1000 days back, so the first training, valid for 1095 days, has not run out by
        // ctx.today.
        const int training = ctx.today - rng.range(30, 1000);
        m_certification.insert({id, printf2("CITI-%06d", rng.range(100000, 999999)), 1,
                                CivilDate::iso(training), CivilDate::iso(training + 3 * 365)});
        // Lasts 365 days from 30 days before the other training, so it can have expired: with
        // training 400 days ago it ran out 65 days ago.
        m_certification.insert({id, printf2("HIPAA-%04d", rng.range(1000, 9999)), 2,
                                CivilDate::iso(training - 30), CivilDate::iso(training + 335)});
    }
}

// Needs the closed protocols from writeStaff. Most subjects get no rows at all.
void StudyWriter::writeHistory(const DemoSubject& subject, DemoContext& ctx) {
    Rng& rng = ctx.rng;
    const int from = std::max(CivilDate::toDays(2005, 1, 1), subject.birthDays + 3 * 365);
    const int to = CivilDate::toDays(2015, 12, 31);
    // A subject whose third birthday falls at or after the end of 2015 leaves here without using a
    // draw. The others have an 8% chance of one or two rows.
    if (from >= to || !rng.chance(0.08))
        return;
    const int rows = rng.range(1, 2);
    for (int k = 0; k < rows; ++k) {
        const int start = rng.range(from, to);
        const std::string dataset = "Cohort " + std::to_string(CivilDate::fromDays(start).year);
        m_participation.insert({subject.id, rng.pick(m_closedIrbs), dataset, rng.weighted({75, 25}),
                                CivilDate::iso(start), CivilDate::iso(start + rng.range(0, 120))});
    }
}

void StudyWriter::writeStudies(const std::vector<int>& activeSubjects, DemoContext& ctx) {
    Rng& rng = ctx.rng;
    if (activeSubjects.empty())
        return;
    for (size_t k = 0; k < m_protocols.size(); ++k) {
        const bool demoProtocol = k == 0;
        // A fresh copy for each protocol: a used title is erased from it, so titles do not repeat
        // within a protocol but may across protocols. The demo protocol takes five, so the list
        // needs at least that many.
        std::vector<std::string> titles = demo::kDatasetTitles;
        const int count = demoProtocol ? 5 : rng.range(1, 3);
        for (int d = 0; d < count; ++d) {
            Dataset dataset;
            const size_t pick = static_cast<size_t>(rng.range(0, static_cast<int>(titles.size()) - 1));
            dataset.title = titles[pick];
            titles.erase(titles.begin() + static_cast<long>(pick));
            // The demo datasets are spaced evenly, 60, 210, 360, 510 and 660 days ago; the others
            // fall at random.
            dataset.releaseDay = demoProtocol ? ctx.today - 60 - 150 * d : ctx.today - rng.range(30, 900);
            dataset.size = rng.range(12, 30);
            // The demo protocol has four open datasets, the first with complete
            // feedback (it may be returned), and one returned dataset.
            dataset.returned = demoProtocol ? d == count - 1 : rng.chance(0.15);
            dataset.feedbackRate = (demoProtocol && d == 0) || dataset.returned ? 1.0 : 0.6;
            writeDataset(m_protocols[k], dataset, activeSubjects, ctx);
        }
    }
}

void StudyWriter::writeDataset(const Protocol& protocol, const Dataset& dataset,
                               const std::vector<int>& activeSubjects, DemoContext& ctx) {
    Rng& rng = ctx.rng;
    std::vector<int> members;
    // Draws members without duplicates. The cap on attempts ends the loop when there are too few
    // active subjects: with 5 subjects and a size of 12, it stops after 120 tries with at most 5
    // members.
    for (int attempt = 0; static_cast<int>(members.size()) < dataset.size && attempt < dataset.size * 10;
         ++attempt) {
        const int id = rng.pick(activeSubjects);
        if (std::find(members.begin(), members.end(), id) == members.end())
            members.push_back(id);
    }
    std::string query = "QUERY PARAMETERS\r\n";
    const int lines = rng.range(1, 3);
    for (int n = 0; n < lines; ++n)
        query += rng.pick(kQueryLines) + "\r\n";
    // Returned 150 days after release, but not later than today: a dataset released 60 days ago
    // would get today's date. Stays empty, and so NULL, for an open dataset.
    const std::optional<std::string> returned =
        dataset.returned
            ? std::optional<std::string>(CivilDate::iso(std::min(ctx.today, dataset.releaseDay + 150)))
            : std::nullopt;
    const std::string released = CivilDate::iso(dataset.releaseDay);
    m_dataset.insert({protocol.irb, dataset.title, query, protocol.username,
                      dateTime(dataset.releaseDay, 8, 17, rng), released, returned});
    for (int id : members) {
        // Every member gets one request and one release with the same date, so requests here are
        // granted at once.
        m_request.insert({protocol.irb, dataset.title, id, protocol.persId, released, 1});
        m_release.insert({protocol.irb, dataset.title, id, protocol.persId, released, released, returned});
        if (rng.chance(dataset.feedbackRate))
            writeFeedback(protocol, dataset.title, id, dataset.releaseDay, ctx);
        // Calls are drawn apart from the feedback, so a member may have either one without the
        // other.
        if (rng.chance(0.5)) {
            const int calls = rng.range(1, 3);
            for (int c = 0; c < calls; ++c) {
                const int day = std::min(ctx.today, dataset.releaseDay + rng.range(1, 45));
                m_call.insert({protocol.irb, dataset.title, id, protocol.username, dateTime(day, 9, 16, rng),
                               rng.pick(demo::kCallResults)});
            }
        }
    }
}

void StudyWriter::writeFeedback(const Protocol& protocol, const std::string& title, int subjectId,
                                int releaseDay, DemoContext& ctx) {
    Rng& rng = ctx.rng;
    // 0 means contacted and leads on to participation, 1 means not contacted and gets a reason,
    // and 2 gets neither.
    const int contact = rng.weighted({70, 20, 10});
    // Stays -1 when the subject was not contacted; that value is stored in the feedback row and
    // keeps the subject out of the two tables at the end.
    int participated = -1;
    std::optional<std::string> exContact, exPartic, date1, date2;
    std::optional<int> show, appts, completed, callAgain, sessions;
    int start = 0;
    bool ongoing = false;
    if (contact == 0) {
        participated = rng.weighted({65, 35});
        // 0 means the subject took part, 1 that the subject did not. Fields left unset in either
        // branch are inserted as NULL.
        if (participated == 0) {
            start = std::min(ctx.today, releaseDay + rng.range(10, 120));
            date1 = CivilDate::iso(start);
            ongoing = rng.chance(0.3);
            // An ongoing study has no end date. Otherwise the end is held at today, and as start
            // is too, it cannot come before the start.
            if (!ongoing)
                date2 = CivilDate::iso(std::min(ctx.today, start + rng.range(0, 60)));
            show = rng.weighted({85, 15});
            appts = rng.weighted({60, 25, 10, 5});
            completed = rng.weighted({85, 15});
            callAgain = rng.weighted({90, 10});
            sessions = rng.range(1, 6);
        } else {
            exPartic = rng.pick(demo::kNotParticipatedReasons);
        }
    } else if (contact == 1) {
        exContact = rng.pick(demo::kNotContactedReasons);
    }
    const int entered = std::min(ctx.today, releaseDay + rng.range(20, 150));
    m_feedback.insert({subjectId, protocol.irb, title, contact, exContact, participated, exPartic, date1,
                       date2, show, appts, completed, callAgain, protocol.lab, rng.chance(0.3) ? 1 : 0,
                       sessions, rng.pick(demo::kFeedbackComments), protocol.username,
                       dateTime(entered, 8, 17, rng)});
    // A refusal is recorded as well, with both dates NULL.
    if (participated == 0 || participated == 1)
        m_participation.insert({subjectId, protocol.irb, title, participated, date1, date2});
    // date1 is set whenever participated is 0, so it can be dereferenced. Finished studies are
    // written too; only ongoing ones have a NULL EndDate.
    if (participated == 0)
        m_currentStudy.insert({subjectId, protocol.irb, *date1, date2});
}

} // namespace registry
