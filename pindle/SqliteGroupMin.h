#pragma once

struct sqlite3;

namespace pindle {

// Registers the aggregate group_min_counts(grp, value, key1[, key2[, key3]])
// on the connection (installSqliteCompat does so on every registry database).
// It reads rows that arrive group by group (all rows with one grp together,
// as an ORDER BY on grp gives them), keeps the smallest value of each key
// within a group, and returns how many groups had each key with each smallest
// value: a JSON array of [key1, ..., smallest value, groups], ordered by the
// keys and then the value ("[]" without rows). Every argument must be an
// integer; a row with a NULL argument counts for nothing; a group that
// reappears after another one began fails the statement.
//
// A minimum per group and a histogram of the minima in one pass, without the
// sort that a two-level GROUP BY needs: on a million rows that sort is most of
// the statement's time.
bool installGroupMinCounts(sqlite3* db);

} // namespace pindle
