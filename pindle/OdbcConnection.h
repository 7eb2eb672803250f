#pragma once

#include "pindle/Connection.h"

#include <QStringList>

namespace pindle {

// A database on an SQL Server reached through ODBC (Qt's QODBC driver). Stored
// procedures run as "{call name(?,...)}" with positional parameters; result
// sets that only report row counts are skipped up to the first one with columns.
class OdbcConnection : public Connection {
public:
    OdbcConnection();
    ~OdbcConnection() override;

    bool open(const QString& server, const QString& user, const QString& password,
              const QString& database) override;
    bool isOpen() const override { return m_open; }
    std::shared_ptr<ResultSet> runProcedure(const QString& name,
                                            const std::vector<BoundParam>& params) override;
    std::shared_ptr<ResultSet> runText(const QString& sql, const std::vector<BoundParam>& params) override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QString sourceName() const override { return QStringLiteral("Pindle ODBC"); }

    // The driver to use: the setting "odbc/driver", else the first installed of
    // the SQL Server drivers this program knows.
    static QString driverName();
    // The drivers the ODBC driver manager knows.
    static QStringList installedDrivers();

protected:
    void closeConnection() override;

private:
    bool endTransaction(bool commit);
    std::shared_ptr<ResultSet> execute(const QString& sql, const std::vector<BoundParam>& params,
                                       bool prepare);

    QString m_name;
    bool m_open = false;
};

} // namespace pindle
