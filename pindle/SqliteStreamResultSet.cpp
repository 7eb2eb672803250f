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
    if (!m_st) {
        if (m_next < m_buffer.size())
            ++m_next;
        return true;
    }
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
    if (!m_st) {
        if (m_next >= m_buffer.size() || column < 0 || column >= m_buffer[m_next].size())
            return {};
        return m_buffer[m_next].at(column);
    }
    if (column < 0 || column >= sqlite3_column_count(m_st))
        return {};
    return sqlitevalues::column(m_st, column);
}

void SqliteStreamResultSet::settle() {
    if (!m_st)
        return;
    const int columns = sqlite3_column_count(m_st);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(sqlitevalues::column(m_st, c));
        m_buffer.push_back(std::move(row));
        rc = sqlite3_step(m_st);
    }
    m_next = 0;
    detach();
}

qint64 SqliteStreamResultSet::countRemaining() {
    if (!m_st) {
        const qint64 remaining = m_next < m_buffer.size() ? static_cast<qint64>(m_buffer.size() - m_next) : 0;
        m_next = m_buffer.size();
        return remaining;
    }
    qint64 remaining = 1; // the current row
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(m_st)) == SQLITE_ROW)
        ++remaining;
    detach();
    // Interrupted or failed: the number is not known.
    return rc == SQLITE_DONE ? remaining : -1;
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
