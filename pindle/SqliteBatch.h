#pragma once

#include "pindle/ProviderError.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pindle {

class ColumnTable;
class RowsResultSet;

// A statement prepared once and kept by its caller, with the columns of its
// results: made at its first run and shared by the result sets of every later
// one (made again only if SQLite had to prepare the statement again).
struct PreparedStatement {
    sqlite3_stmt* st = nullptr;
    std::shared_ptr<const ColumnTable> columns;
    int preparedAgain = 0; // the statement's re-prepare count when the columns were made
};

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
    std::shared_ptr<RowsResultSet> runPrepared(std::vector<PreparedStatement>& statements, bool savepoint,
                                               ProviderError& error);

private:
    bool begin(ProviderError& error);
    bool finish(ProviderError& error);
    // Without `kept`, the columns are made for this one run.
    bool runStatement(sqlite3_stmt* st, PreparedStatement* kept, std::shared_ptr<RowsResultSet>& result,
                      ProviderError& error);
    void rollback();

    sqlite3* m_db;
    Binder m_binder;
    Check m_check;
};

} // namespace pindle
