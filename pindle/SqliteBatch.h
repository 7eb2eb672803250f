#pragma once

#include "pindle/ProviderError.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pindle {

class RowsResultSet;

// Runs one or more statements (split at ';' by SQLite itself) as one unit: all
// inside a savepoint that is rolled back when any statement fails. The rows of
// the last statement that has result columns become the result, read into memory
// before the savepoint is released.
class SqliteBatch {
public:
    // Binds the parameters of one prepared statement; false with the error filled.
    using Binder = std::function<bool(sqlite3_stmt* st, ProviderError& error)>;

    // A last check before the work is kept; false (with the error filled) rolls it back.
    using Check = std::function<bool(ProviderError& error)>;

    SqliteBatch(sqlite3* db, Binder binder, Check check = {})
        : m_db(db), m_binder(std::move(binder)), m_check(std::move(check)) {}

    // The result (empty when no statement has result columns), or null on failure.
    std::shared_ptr<RowsResultSet> run(const QByteArray& sql, ProviderError& error);
    // The same for statements prepared once and kept by the caller: each is reset
    // after its run. Without `savepoint` (statements that only read) the
    // statements run as they stand.
    std::shared_ptr<RowsResultSet> runPrepared(const std::vector<sqlite3_stmt*>& statements, bool savepoint,
                                               ProviderError& error);

private:
    bool begin(ProviderError& error);
    bool finish(ProviderError& error);
    bool runStatement(sqlite3_stmt* st, std::shared_ptr<RowsResultSet>& result, ProviderError& error);
    void rollback();

    sqlite3* m_db;
    Binder m_binder;
    Check m_check;
};

} // namespace pindle
