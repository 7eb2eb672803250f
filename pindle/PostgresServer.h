#pragma once

#include "pindle/PindleExport.h"

#include <QString>

namespace pindle {

// A PostgreSQL registry server named as "postgresql://[USER@]HOST[:PORT]/DATABASE",
// reached through ODBC. The registry lives in one PostgreSQL database: the
// schema "core" for the program's "Core" database, "aud" for "Aud", and "tsql"
// for the SQL Server functions the program's statements call.
struct PINDLE_EXPORT PostgresServer {
    QString user; // the login in the text, if any (the registry tool's administrator)
    QString host;
    int port = 5432;
    QString database;

    static bool isServerText(const QString& text);
    // Reads a server text; false with the reason in error when it is not one.
    static bool parse(const QString& text, PostgresServer* server, QString* error);

    // The ODBC driver: the setting "odbc/postgresDriver", "PostgreSQL Unicode" by default.
    static QString driverName();
    // The ODBC connection string of this server for a login: the values
    // brace-quoted as MyADO::odbcConnectionString quotes them, without its blank
    // before "server=", followed by the port.
    QString connectionString(const QString& login, const QString& password) const;
    // The schema that holds the program's database of that name ("Core" -> "core"),
    // empty when the name is no plain identifier.
    static QString schemaFor(const QString& database);
};

// Rewrites a T-SQL statement of the program so that PostgreSQL parses it: the
// date-part word of datediff( and the type word of convert( become texts (the
// registry's tsql functions take them so), and [bracketed] names become quoted
// names in lower case, as unquoted names fold. String literals, quoted names and
// comments stay as written.
PINDLE_EXPORT QString rewriteTsqlForPostgres(const QString& sql);

} // namespace pindle
