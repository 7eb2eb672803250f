#pragma once

#include "pindle/Connection.h"
#include "pindle/ResultSet.h"

#include <QSqlQuery>

#include <memory>
#include <vector>

namespace pindle {

// The rows of an ODBC statement, fetched one by one (forward only).
class OdbcResultSet : public ResultSet, public LiveResult {
public:
    OdbcResultSet(std::shared_ptr<Connection> connection, QSqlQuery query);
    ~OdbcResultSet() override;

    // Moves onto the first row; false with the error filled when fetching failed.
    bool start(ProviderError& error);

    bool eof() const override { return !m_onRow; }
    bool moveNext(ProviderError& error) override;
    QVariant value(int column) const override;
    bool isDateColumn(int column) const override;
    void detach() override;

private:
    bool fetch(ProviderError& error);

    std::shared_ptr<Connection> m_connection;
    QSqlQuery m_query;
    std::vector<bool> m_dateColumns;
    bool m_onRow = false;
};

} // namespace pindle
