#include "pindle/SqliteStreamResultSet.h"

#include "pindle/SqliteValues.h"

#include <sqlite3.h>

namespace pindle {

SqliteStreamResultSet::SqliteStreamResultSet(std::shared_ptr<Connection> connection, sqlite3_stmt* st)
    : m_connection(std::move(connection)), m_st(st), m_dateColumns(sqlitevalues::dateColumns(st)) {
    setColumnNames(sqlitevalues::columnNames(st));
    m_connection->addLiveResult(this);
}

SqliteStreamResultSet::~SqliteStreamResultSet() {
    detach();
    m_connection->removeLiveResult(this);
}

bool SqliteStreamResultSet::moveNext(ProviderError& error) {
    if (!m_st)
        return true;
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    bool ok = true;
    if (rc != SQLITE_DONE) {
        error = sqlitevalues::lastError(sqlite3_db_handle(m_st));
        ok = false;
    }
    detach(); // the end: let go of the read transaction at once
    return ok;
}

QVariant SqliteStreamResultSet::value(int column) const {
    if (!m_st || column < 0 || column >= sqlite3_column_count(m_st))
        return {};
    return sqlitevalues::column(m_st, column);
}

bool SqliteStreamResultSet::isDateColumn(int column) const {
    return column >= 0 && static_cast<size_t>(column) < m_dateColumns.size() &&
           m_dateColumns[static_cast<size_t>(column)];
}

void SqliteStreamResultSet::detach() {
    if (m_st)
        sqlite3_finalize(m_st);
    m_st = nullptr;
}

} // namespace pindle
