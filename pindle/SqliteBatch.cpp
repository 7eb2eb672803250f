#include "pindle/SqliteBatch.h"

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

std::shared_ptr<RowsResultSet> SqliteBatch::runPrepared(const std::vector<sqlite3_stmt*>& statements,
                                                        bool savepoint, ProviderError& error) {
    if (savepoint && !begin(error))
        return nullptr;
    auto result = std::make_shared<RowsResultSet>();
    for (sqlite3_stmt* st : statements) {
        const bool ok = runStatement(st, result, error);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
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
        const bool ok = runStatement(st, result, error);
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

bool SqliteBatch::runStatement(sqlite3_stmt* st, std::shared_ptr<RowsResultSet>& result,
                               ProviderError& error) {
    if (!m_binder(st, error))
        return false;
    const int columns = sqlite3_column_count(st);
    std::shared_ptr<RowsResultSet> rows;
    if (columns > 0)
        rows = std::make_shared<RowsResultSet>(sqlitevalues::columnNames(st), sqlitevalues::dateColumns(st));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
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
