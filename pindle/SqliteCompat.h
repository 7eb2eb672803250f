#pragma once

#include "pindle/PindleExport.h"

#include <QString>

struct sqlite3;

// The T-SQL compatibility layer of the embedded registry. Every connection to a
// registry database (the program's and the registry tool's) installs it before
// its first statement.
namespace pindle {

// Registers on the connection: the functions datediff(part, a, b), getdate(),
// convert(type, value[, style]), tdate_iso(text) (a date/time text in any
// accepted form to ISO-8601; raises SQL Server's conversion error otherwise),
// suser_sname() (the login of the connection), set_login_password(old, new)
// (changes the login's Argon2id hash in master.sqlite of registryDir), and the
// collation TDATE that orders date texts chronologically whatever their form.
// loginUser and registryDir may be empty (the registry tool).
PINDLE_EXPORT bool installSqliteCompat(sqlite3* db, const QString& loginUser, const QString& registryDir);

// Rewrites T-SQL text so that SQLite parses it: quotes the date-part word of
// datediff( and the type word of convert(, and whatever else the layer needs.
PINDLE_EXPORT QString rewriteTsql(const QString& sql);

// Argon2id (libsodium crypto_pwhash_str) hash and check of a login password.
PINDLE_EXPORT QString hashPassword(const QString& password);
PINDLE_EXPORT bool verifyPassword(const QString& hash, const QString& password);

} // namespace pindle
