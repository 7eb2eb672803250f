#pragma once

#include "pindle/ProviderError.h"

#include <QByteArray>

#include <functional>
#include <memory>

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

private:
    bool runStatement(sqlite3_stmt* st, std::shared_ptr<RowsResultSet>& result, ProviderError& error);
    void rollback();

    sqlite3* m_db;
    Binder m_binder;
    Check m_check;
};

} // namespace pindle
