#pragma once

#include "registry/SqliteDb.h"

namespace registry {

// Creates, for every DATE or DATETIME column of every table, the triggers that
// turn a date/time text written into the column into ISO form (tdate_iso, which
// also rejects a text that is no date with SQL Server's conversion error). The
// comparison uses BINARY on purpose: under TDATE "3/5/2024" equals "2024-03-05".
class DateTriggers {
public:
    // Returns the number of triggers made, or -1 with the reason in error.
    static int create(SqliteDb& db, QString* error);
};

} // namespace registry
