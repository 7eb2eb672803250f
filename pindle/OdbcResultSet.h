#pragma once

#include "pindle/Connection.h"
#include "pindle/ResultSet.h"

#include <QSqlQuery>

#include <memory>
#include <vector>

namespace pindle {

class RowsResultSet;

// The rows of an ODBC statement, fetched one by one (forward only).
class OdbcResultSet : public ResultSet, public LiveResult {
public:
    OdbcResultSet(std::shared_ptr<Connection> connection, QSqlQuery query);
    ~OdbcResultSet() override;

    // The rows of the query's current result, read to their end; null with the
    // error filled when fetching failed.
    static std::shared_ptr<RowsResultSet> readAll(QSqlQuery& query, ProviderError& error);

    // Moves onto the first row; false with the error filled when fetching failed.
    bool start(ProviderError& error);

    bool eof() const override { return !m_onRow; }
    bool moveNext(ProviderError& error) override;
    QVariant value(int column) const override;
    bool isDateColumn(int column) const override;
    void detach() override;
    // Reads the current and the remaining rows into memory and closes the
    // statement: a server without multiple active result sets refuses the next
    // statement while rows of this one are pending.
    void settle() override;

private:
    bool fetch(ProviderError& error);

    std::shared_ptr<Connection> m_connection;
    QSqlQuery m_query;
    std::vector<bool> m_dateColumns;
    bool m_onRow = false;
    // After settle(): the rows from the current one on, and the current index.
    std::vector<QList<QVariant>> m_buffer;
    size_t m_next = 0;
    bool m_settled = false;
};

} // namespace pindle
