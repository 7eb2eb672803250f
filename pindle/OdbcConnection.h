#pragma once

#include "pindle/Connection.h"

#include <QSqlDatabase>
#include <QStringList>

#include <mutex>

namespace pindle {

// A database on an SQL Server, or a PostgreSQL registry server, reached through
// ODBC (Qt's QODBC driver). Stored procedures run as "{call name(?,...)}" with
// positional parameters; result sets that only report row counts are skipped up
// to the first one with columns.
//
// On PostgreSQL ("postgresql://HOST[:PORT]/DATABASE") the database argument
// names the registry's schema ("Core" is "core"): the connection works in it,
// with the registry's T-SQL functions (schema "tsql") next on its path, and
// reads dates written M/D/YYYY. A server database without that schema is
// refused at login. Text statements are rewritten only where PostgreSQL cannot
// parse T-SQL (rewriteTsqlForPostgres).
class OdbcConnection : public Connection {
public:
    explicit OdbcConnection(bool postgres = false);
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
    // On a database server: the calls go as one batch of "{call}"s (and text
    // statements), each followed by a marker query, and the result sets come back in order (one
    // round trip per 500 calls, 1,000 on PostgreSQL). A failing call undoes the whole batch's work on
    // the server, so the batch is sent again in halves until the failing call
    // is alone (a few more round trips, only when something failed).
    // Other ODBC sources run the calls one by one.
    std::vector<CallOutcome> runBatch(const std::vector<ProcedureCall>& calls) override;
    QString sourceName() const override { return QStringLiteral("Pindle ODBC"); }
    // On a PostgreSQL registry server: the old password is checked by logging
    // in with it on a connection of its own, and the new one is set as a SCRAM
    // verifier computed here, so that neither password is ever part of a
    // statement (which a server may log).
    int setOwnPassword(const QString& oldPassword, const QString& newPassword) override;

    // The driver to use: the setting "odbc/driver", else the first installed of
    // the SQL Server drivers this program knows.
    static QString driverName();
    // The drivers the ODBC driver manager knows.
    static QStringList installedDrivers();

protected:
    void closeConnection() override;
    QString procedureLookup() const override;
    void interruptStatement() override;

private:
    bool openPostgres(const QString& server, const QString& user, const QString& password,
                      const QString& database);
    bool endTransaction(bool commit);
    std::shared_ptr<ResultSet> execute(const QString& sql, const std::vector<BoundParam>& params);
    // Runs calls [first, last), each to completion or failed with its own error.
    void runBatchPart(const std::vector<ProcedureCall>& calls, size_t first, size_t last,
                      std::vector<CallOutcome>& outcomes);
    // Sends calls [first, last) in one statement; false when any of them failed
    // (then none of them is kept, and only a single call's error is known).
    bool sendBatch(const std::vector<ProcedureCall>& calls, size_t first, size_t last,
                   std::vector<CallOutcome>& outcomes);
    bool prepareAndRun(QSqlQuery& query, const QString& sql, const std::vector<BoundParam>& params,
                       long statements = 1);
    static bool callText(const ProcedureCall& call, QString& text);

    QString m_name;
    QSqlDatabase m_db;
    bool m_postgres = false;
    // The PostgreSQL server text and login of the open connection (no password).
    QString m_serverText;
    QString m_user;
    bool m_open = false;
    // Whether the source is a database server that takes batches of calls.
    bool m_serverBatch = false;
    // The statement handle of the running statement, for SQLCancel from another thread.
    void* m_running = nullptr;
    std::mutex m_runningMutex;
};

} // namespace pindle
