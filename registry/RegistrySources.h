#pragma once

#include "registry/ProcedureSource.h"
#include "registry/SqliteDb.h"

#include <QList>
#include <QString>

namespace registry {

// The SQL sources built into the tool (schema scripts under sql/, one file per
// stored procedure under procedures/), so that it works from any directory.
class RegistrySources {
public:
    // The text of sql/<name>.sql; empty with the reason in error when missing.
    static QString script(const QString& name, QString* error);
    // Every procedure, sorted by name (letter case ignored, as the registry sorts).
    static bool procedures(QList<ProcedureSource>* out, QString* error);
    // Stores the procedures in sys_procedures after checking that every
    // statement of every body compiles against the schema.
    static bool installProcedures(SqliteDb& core, const QList<ProcedureSource>& procedures, QString* error);
};

} // namespace registry
