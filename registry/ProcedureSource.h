#pragma once

#include <QString>
#include <QStringList>

namespace registry {

// One stored procedure as written in its SQL source file:
//
//   -- what it does (any number of comment lines)
//   CREATE PROCEDURE uspName @a int, @b varchar(50)
//   AS
//   <one or more SQLite statements separated by ';', using @a and @b>
//
// The registry tool stores name, parameter list and body in sys_procedures; the
// embedded back end binds the positional parameters to the declared names.
struct ProcedureSource {
    QString name;
    QString params;         // normalised: "@a int, @b varchar(50)"; empty without parameters
    QStringList paramNames; // "@a", "@b" in order
    QString body;

    // The signature as the registry tool prints it: "uspName @a int, @b varchar(50)".
    QString signature() const;

    // Parses a source file's text. Fails (with the reason) on a missing header, a
    // malformed parameter, a parameter the body never uses, or an @name in the
    // body that is not declared exactly so (SQLite parameter names are
    // case-sensitive).
    static bool parse(const QString& text, ProcedureSource* out, QString* error);
};

} // namespace registry
