#pragma once

#include "registry/DemoSubject.h"
#include "registry/SqliteDb.h"

#include <string>
#include <vector>

namespace registry {

// Writes the people and studies of the demo registry: IRB protocols,
// investigators (the demo login's person first) with their certifications, and
// for every protocol released datasets with requests, feedback, phone calls,
// participation history and current studies.
class StudyWriter {
public:
    StudyWriter(std::string user, std::string irb);

    bool prepare(SqliteDb& core, QString* error);
    // Protocols, persons and certifications; also names the staff that sign tests.
    void writeStaff(DemoContext& ctx);
    // Participation of a subject in closed studies of earlier years.
    void writeHistory(const DemoSubject& subject, DemoContext& ctx);
    // Datasets of every protocol over the active subjects.
    void writeStudies(const std::vector<int>& activeSubjects, DemoContext& ctx);
    QString error() const;

private:
    struct Protocol {
        std::string irb;
        int persId = 0;
        std::string username;
        std::string lab;
    };
    struct Dataset;

    void writeDataset(const Protocol& protocol, const Dataset& dataset,
                      const std::vector<int>& activeSubjects, DemoContext& ctx);
    void writeFeedback(const Protocol& protocol, const std::string& title, int subjectId, int releaseDay,
                       DemoContext& ctx);

    std::string m_user;
    std::string m_irb;
    std::vector<Protocol> m_protocols; // active protocols, the demo login's first
    std::vector<std::string> m_closedIrbs;
    SqliteStatement m_irbRow;
    SqliteStatement m_person;
    SqliteStatement m_certification;
    SqliteStatement m_dataset;
    SqliteStatement m_request;
    SqliteStatement m_release;
    SqliteStatement m_feedback;
    SqliteStatement m_call;
    SqliteStatement m_participation;
    SqliteStatement m_currentStudy;
};

} // namespace registry
