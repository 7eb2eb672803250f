#pragma once

#include "registry/SqliteDb.h"

#include <QString>

namespace registry {

// Fills Core and Aud with the deterministic synthetic demo data: subjects,
// audiograms (current, earlier and legacy), implant and speech data, protocols,
// persons and released datasets with their follow-up. The same seed gives the
// same rows; the data is "as of" a fixed day, not of the day it is made.
class DemoDataGenerator {
public:
    DemoDataGenerator(int subjects, quint32 seed, QString user, QString irb);

    // Writes everything inside the callers' open transactions.
    bool generate(SqliteDb& core, SqliteDb& aud, QString* error);

private:
    int m_subjects;
    quint32 m_seed;
    QString m_user;
    QString m_irb;
};

} // namespace registry
