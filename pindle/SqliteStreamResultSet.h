#pragma once

#include "pindle/Connection.h"
#include "pindle/ResultSet.h"

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace pindle {

// The rows of a text query read one by one from the pending statement, so that
// a query matching a hundred thousand subjects costs only the rows read. The
// statement is finalised at the end of its rows, when the result set is
// dropped, or when the connection closes.
class SqliteStreamResultSet : public ResultSet, public LiveResult {
public:
    // `st` has just been stepped onto its first row.
    SqliteStreamResultSet(std::shared_ptr<Connection> connection, sqlite3_stmt* st);
    ~SqliteStreamResultSet() override;

    bool eof() const override { return m_st == nullptr && m_next >= m_buffer.size(); }
    bool moveNext(ProviderError& error) override;
    QVariant value(int column) const override;
    bool isDateColumn(int column) const override;
    void detach() override;
    // Reads the current and the remaining rows into memory and finalises the
    // statement: an open statement would hold its read snapshot, and later
    // statements on the connection would miss rows other connections commit.
    void settle() override;
    // Steps through the rest of the statement without reading a column.
    qint64 countRemaining() override;

private:
    std::shared_ptr<Connection> m_connection;
    sqlite3_stmt* m_st;
    std::vector<bool> m_dateColumns;
    // After settle(): the rows from the current one on, and the current index.
    std::vector<QList<QVariant>> m_buffer;
    size_t m_next = 0;
};

} // namespace pindle
