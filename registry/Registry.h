#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// The embedded reference registry: a directory holding master.sqlite (logins),
// Core.sqlite and Aud.sqlite, made by create() with the schema, the stored
// procedures, one login with its person and IRB, and deterministic demo data.
namespace registry {

struct CreateOptions {
    QString dir;
    int subjects = 200;
    quint32 seed = 1;
    QString user;
    QString password;
    QString irb; // empty: defaultIrb()
    bool force = false;
};

// The IRB protocol of the demo login when none is given.
QString defaultIrb();

// Builds the registry in options.dir. Refuses a directory that already holds a
// registry unless force is set. On failure nothing of the new registry is left
// behind and error holds one line. The log receives progress and, at the end,
// the number of rows of every table.
bool create(const CreateOptions& options, QString* error, QTextStream* log = nullptr);

// Every stored procedure with its parameters, "uspName @a int, @b varchar(50)",
// sorted by name.
QStringList procedureSignatures();

// The names of the three database files of a registry directory.
QStringList databaseFiles();

} // namespace registry
