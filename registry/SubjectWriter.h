#pragma once

#include "registry/DemoSubject.h"
#include "registry/SqliteDb.h"

#include <string>
#include <vector>

namespace registry {

// Makes the demo subjects one after the other and writes them into Subjects.
// Children sometimes come as households of two or three siblings that share
// surname, parent, address and phone; their Relatives rows are written when the
// household is complete.
class SubjectWriter {
public:
    bool prepare(SqliteDb& core, QString* error);
    DemoSubject write(int id, DemoContext& ctx);
    // Writes the Relatives rows of a household still open.
    void finish();
    QString error() const;

private:
    struct Household {
        int remaining = 0;
        int lastBirthDays = 0;
        std::string lastname, parent, address, city, state, phone, phoneType, email;
        int zip = 0;
        int dzone = 0;
        std::string school;
        std::vector<int> members;
    };

    void startHousehold(DemoContext& ctx, int size);
    void closeHousehold();

    SqliteStatement m_subject;
    SqliteStatement m_relative;
    Household m_home;
};

} // namespace registry
