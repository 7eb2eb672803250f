#include "pindle/SqliteBatch.h"

#include "pindle/ColumnTable.h"
#include "pindle/RowsResultSet.h"
#include "pindle/SqliteValues.h"

#include <sqlite3.h>

namespace pindle {

bool SqliteBatch::begin(ProviderError& error) {
    if (sqlite3_exec(m_db, "SAVEPOINT pindle_batch", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    error = sqlitevalues::lastError(m_db);
    return false;
}

bool SqliteBatch::finish(ProviderError& error) {
    if (m_check && !m_check(error)) {
        rollback();
        return false;
    }
    if (sqlite3_exec(m_db, "RELEASE pindle_batch", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlitevalues::lastError(m_db);
        rollback();
        return false;
    }
    return true;
}

std::shared_ptr<RowsResultSet> SqliteBatch::runPrepared(std::vector<PreparedStatement>& statements,
                                                        bool savepoint, ProviderError& error) {
    if (savepoint && !begin(error))
        return nullptr;
    auto result = std::make_shared<RowsResultSet>();
    for (PreparedStatement& kept : statements) {
        const bool ok = runStatement(kept.st, &kept, result, error);
        sqlite3_reset(kept.st);
        sqlite3_clear_bindings(kept.st);
        if (!ok) {
            if (savepoint)
                rollback();
            return nullptr;
        }
    }
    if (savepoint && !finish(error))
        return nullptr;
    return result;
}

std::shared_ptr<RowsResultSet> SqliteBatch::run(const QByteArray& sql, ProviderError& error) {
    if (!begin(error))
        return nullptr;
    auto result = std::make_shared<RowsResultSet>();
    const char* next = sql.constData();
    const char* const end = sql.constData() + sql.size();
    while (next < end) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(m_db, next, static_cast<int>(end - next), &st, &tail) != SQLITE_OK) {
            error = sqlitevalues::lastError(m_db);
            rollback();
            return nullptr;
        }
        next = tail;
        if (!st)
            continue; // blanks or a comment after the last ';'
        const bool ok = runStatement(st, nullptr, result, error);
        sqlite3_finalize(st);
        if (!ok) {
            rollback();
            return nullptr;
        }
    }
    if (!finish(error))
        return nullptr;
    return result;
}

namespace {

std::shared_ptr<const ColumnTable> makeColumns(sqlite3_stmt* st) {
    return std::make_shared<const ColumnTable>(sqlitevalues::columnNames(st), sqlitevalues::dateColumns(st));
}

// The statement's columns as they are after its first step (which prepares it
// again when it has to), taken from those kept when it still has them.
std::shared_ptr<const ColumnTable> columnsOf(sqlite3_stmt* st, PreparedStatement* kept) {
    if (!kept)
        return makeColumns(st);
    const int preparedAgain = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!kept->columns || kept->preparedAgain != preparedAgain) {
        kept->columns = makeColumns(st);
        kept->preparedAgain = preparedAgain;
    }
    return kept->columns;
}

} // namespace

bool SqliteBatch::runStatement(sqlite3_stmt* st, PreparedStatement* kept,
                               std::shared_ptr<RowsResultSet>& result, ProviderError& error) {
    if (!m_binder(st, error))
        return false;
    int rc = sqlite3_step(st);
    const int columns = sqlite3_column_count(st);
    std::shared_ptr<RowsResultSet> rows;
    if (columns > 0 && (rc == SQLITE_ROW || rc == SQLITE_DONE))
        rows = std::make_shared<RowsResultSet>(columnsOf(st, kept));
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        if (!rows)
            continue;
        QList<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(sqlitevalues::column(st, i));
        rows->appendRow(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        error = sqlitevalues::lastError(m_db);
        return false;
    }
    if (rows)
        result = rows;
    return true;
}

void SqliteBatch::rollback() {
    // Some failures (a full disk, for one) already ended the transaction.
    if (sqlite3_get_autocommit(m_db))
        return;
    sqlite3_exec(m_db, "ROLLBACK TO pindle_batch", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "RELEASE pindle_batch", nullptr, nullptr, nullptr);
}

} // namespace pindle
