#pragma once

#include "pindle/PindleExport.h"

#include <QString>

namespace pindle {

// A PostgreSQL registry server named as
// "postgresql://[USER@]HOST[:PORT]/DATABASE[?sslmode=MODE][&sslrootcert=PATH]",
// reached through ODBC. The text is read as a URL: MODE is one of disable,
// prefer (the default: encrypted when the server offers it), require,
// verify-ca and verify-full; PATH the file of the certificate authorities that
// verify the server. The setting "odbc/postgresRequireSsl" (true) makes
// require the site's minimum: a weaker mode is raised to it. The registry lives in one PostgreSQL database:
// the schema "core" for the program's "Core" database, "aud" for "Aud", and "tsql" for the SQL Server
// functions the program's statements call.
struct PINDLE_EXPORT PostgresServer {
    QString user; // the login in the text, if any (the registry tool's administrator)
    QString host;
    int port = 5432;
    QString database;
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert;

    static bool isServerText(const QString& text);
    // Reads a server text; false with the reason in error when it is not one.
    static bool parse(const QString& text, PostgresServer* server, QString* error);

    // The ODBC driver: the setting "odbc/postgresDriver", "PostgreSQL Unicode" by default.
    static QString driverName();
    // Whether the site requires encrypted connections (the setting "odbc/postgresRequireSsl").
    static bool sslRequired();
    // The ODBC connection string of this server for a login: the values
    // brace-quoted as MyADO::odbcConnectionString quotes them, without its blank
    // before "server=", followed by the port.
    QString connectionString(const QString& login, const QString& password) const;
    // The schema that holds the program's database of that name ("Core" -> "core"),
    // empty when the name is no plain identifier.
    static QString schemaFor(const QString& database);
    // The schemas a statement of that database's schema finds its tables in:
    // for "core" the schema "masked" first, whose Subjects shows the login the
    // contact columns it may see (the table core.Subjects shows it none).
    static QString searchPath(const QString& schema);

    // The SCRAM-SHA-256 verifier of a password, as PostgreSQL stores it
    // ("SCRAM-SHA-256$4096:SALT$STOREDKEY:SERVERKEY"), with the given salt (a
    // random one of 16 bytes when empty). A role's password set as this text is
    // stored as it stands: the password itself never reaches the server.
    static QString scramVerifier(const QString& password, const QByteArray& salt = {}, int iterations = 4096);
};

// Rewrites a T-SQL statement of the program so that PostgreSQL parses it: the
// date-part word of datediff( and the type word of convert( become texts (the
// registry's tsql functions take them so), and [bracketed] names become quoted
// names in lower case, as unquoted names fold. String literals, quoted names and
// comments stay as written.
PINDLE_EXPORT QString rewriteTsqlForPostgres(const QString& sql);

} // namespace pindle
