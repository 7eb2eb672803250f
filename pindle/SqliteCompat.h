#pragma once

#include "pindle/PindleExport.h"

#include <QString>

struct sqlite3;

// The T-SQL compatibility layer of the embedded registry. Every connection to a
// registry database (the program's and the registry tool's) installs it before
// its first statement.
namespace pindle {

// Registers on the connection:
// - datediff(part, a, b): SQL Server's count of part boundaries crossed from a to
//   b; parts yy/yyyy/year, qq/q/quarter, mm/m/month, dd/d/day, hh/hour,
//   mi/n/minute, ss/s/second; NULL when a date is NULL;
// - getdate(): the local time as "YYYY-MM-DD HH:MM:SS";
// - convert(type, value[, style]): to char/varchar/nchar/nvarchar(n) (a date
//   text in style 101 "MM/DD/YYYY", 100 or 0 "Mon dd yyyy hh:miAM", 23
//   "YYYY-MM-DD" or 120 "YYYY-MM-DD HH:MM:SS"; other values as text; cut to n,
//   30 without a size, never padded), to int types, float types, and
//   date/datetime (ISO text), with SQL Server's error texts;
// - tdate_iso(text): a date/time text in any accepted form ("M/D/YYYY",
//   "MM/DD/YYYY" (or with '-' or a backslash for '/'), "YYYY-MM-DD[ HH:MM[:SS]]", "M/D/YYYY h:mm[:ss] AM",
//   "M/D/YYYY HH:MM[:SS]", "Mon dd yyyy hh:mmAM") to "YYYY-MM-DD", or
//   "YYYY-MM-DD HH:MM:SS" when a time was written; SQL Server's "Conversion
//   failed when converting date and/or time from character string." otherwise;
//   NULL stays NULL;
// - suser_sname(): the login of the connection;
// - set_login_password(old, new): checks old against the login's hash in
//   master.sqlite of registryDir and stores the Argon2id hash of new; returns 1;
//   raises "Old (current) password incorrect for user. The password was not
//   changed." on a wrong old password (not usable from triggers or views);
// - the collation TDATE: date texts in any accepted form compare
//   chronologically (two forms of the same moment are equal); texts that are no
//   dates sort after all dates, byte by byte among themselves;
// - the collation TTEXT: texts compared without regard to letter case and with
//   trailing blanks ignored, as SQL Server's default collation compares them;
// - the aggregate group_min_counts (see SqliteGroupMin.h).
// loginUser and registryDir may be empty (the registry tool).
PINDLE_EXPORT bool installSqliteCompat(sqlite3* db, const QString& loginUser, const QString& registryDir);

// Rewrites T-SQL text so that SQLite parses it: quotes the date-part word of
// datediff( and the type word of convert( ("varchar(10)" whole). String
// literals, quoted and [bracketed] names and comments are left untouched.
PINDLE_EXPORT QString rewriteTsql(const QString& sql);

// Argon2id (libsodium crypto_pwhash_str) hash and check of a login password.
PINDLE_EXPORT QString hashPassword(const QString& password);
PINDLE_EXPORT bool verifyPassword(const QString& hash, const QString& password);

} // namespace pindle
