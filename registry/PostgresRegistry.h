#pragma once

#include "registry/AuditListing.h"
#include "registry/Registry.h"

#include <QString>
#include <QStringList>

class QTextStream;

// A PostgreSQL registry server: the same registry as the embedded one (schema,
// procedures as functions, demo data of the same seed) in an existing database,
// plus the investigator's login role with least rights.
namespace registry {

// Whether the text names a PostgreSQL server ("postgresql://...").
bool isPostgresServer(const QString& text);

// Builds the registry in the database of options.dir, a text
// "postgresql://ADMIN@HOST[:PORT]/DATABASE": connects as ADMIN (password from
// PGPASSWORD or the PostgreSQL password file), refuses a database that holds
// tables or a registry unless force is set (which drops the registry's schemas),
// creates the schemas core, aud and tsql with the same rows as an embedded
// registry of the same subjects and seed, and the login role options.user with
// options.password (sent as a SCRAM verifier, never as the password itself).
// All in one transaction: on failure nothing is left behind.
bool createOnPostgres(const CreateOptions& options, QString* error, QTextStream* log = nullptr);

// The procedures of the registry on the server with their parameters,
// "uspName @a integer, @b character varying", sorted by name.
bool postgresProcedureSignatures(const QString& server, QStringList* signatures, QString* error);

// Writes the audit trail of the registry on the server as listAudit writes
// the embedded one's, reading it as the administrator in the text.
bool listPostgresAudit(const QString& server, const AuditFilter& filter, QTextStream& out, QString* error);

// The SCRAM-SHA-256 verifier of a password, as PostgreSQL stores it
// ("SCRAM-SHA-256$4096:SALT$STOREDKEY:SERVERKEY"), with the given salt.
QString scramVerifier(const QString& password, const QByteArray& salt, int iterations = 4096);

// The statements of an SQL script: split at semicolons outside literals,
// quoted names, dollar-quoted bodies and comments.
QStringList splitSqlScript(const QString& script);

} // namespace registry
