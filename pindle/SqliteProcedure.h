#pragma once

#include "pindle/Command.h"
#include "pindle/ProviderError.h"
#include "pindle/SqliteBatch.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pindle {

class RowsResultSet;

// A stored procedure of the embedded registry, as kept in its sys_procedures
// table: the ordered parameter list ("@subjectid int, @name varchar(50)",
// SQL Server's syntax including "= default") and a body of SQLite statements
// that use the parameters by their @names. A connection loads each procedure
// once: its body is rewritten and prepared on the first run and the prepared
// statements serve every later call.
class SqliteProcedure {
public:
    SqliteProcedure() = default;
    SqliteProcedure(const SqliteProcedure&) = delete;
    SqliteProcedure& operator=(const SqliteProcedure&) = delete;
    ~SqliteProcedure();

    struct Parameter {
        QString name; // with its '@'
        QString type; // lower case, e.g. "varchar(50)"
        std::optional<QVariant> defaultValue;
    };

    // Reads the procedure; nullopt with SQL Server's "Could not find" error when there is none.
    static std::shared_ptr<SqliteProcedure> load(sqlite3* db, const QString& name, ProviderError& error);
    // Parses a parameter list; nullopt when it is malformed.
    static std::optional<QList<Parameter>> parseParameters(const QString& list);
    // The value converted to the declared type as SQL Server converts a bound
    // parameter (text to number or date, dates to ISO text, varchar(n) cut to n).
    static std::optional<QVariant> coerce(const QVariant& value, const QString& type, ProviderError& error);

    // Runs the body with the positional arguments bound to the declared names.
    // A body that only reads runs without a savepoint of its own.
    std::shared_ptr<RowsResultSet> run(sqlite3* db, const std::vector<BoundParam>& args,
                                       ProviderError& error);

    const QString& name() const { return m_name; }
    const QList<Parameter>& parameters() const { return m_parameters; }
    // How often SQLite had to prepare the body's statements again since they
    // were first prepared (a schema change, or a plan that depended on a bound value).
    int reprepareCount() const;

private:
    bool bindStatement(sqlite3_stmt* st, const QList<QVariant>& values, ProviderError& error) const;
    std::optional<QList<QVariant>> arguments(const std::vector<BoundParam>& args, ProviderError& error) const;
    // Prepares every statement of the body once; false when one cannot be
    // prepared ahead (it names something an earlier statement creates), and
    // the body then runs from its text on every call.
    bool prepare(sqlite3* db);
    void finalize();

    QString m_name;
    QList<Parameter> m_parameters;
    QByteArray m_body; // rewritten for SQLite
    bool m_triedPrepare = false;
    bool m_readOnly = false;
    std::vector<PreparedStatement> m_statements;
};

} // namespace pindle
