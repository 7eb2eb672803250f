#pragma once

#include "pindle/Connection.h"

#include <QHash>

#include <atomic>

struct sqlite3;
struct sqlite3_stmt;

namespace pindle {

class SqliteProcedure;

// A database of an embedded registry: the directory `server` holds master.sqlite
// (the logins) and one DATABASE.sqlite per database. "Aud" opens read-only.
// Text statements run after the T-SQL rewrite; stored procedures come from the
// database's sys_procedures table.
class SqliteConnection : public Connection {
public:
    SqliteConnection();
    ~SqliteConnection() override;

    bool open(const QString& server, const QString& user, const QString& password,
              const QString& database) override;
    bool isOpen() const override { return m_db != nullptr; }
    std::shared_ptr<ResultSet> runProcedure(const QString& name,
                                            const std::vector<BoundParam>& params) override;
    std::shared_ptr<ResultSet> runText(const QString& sql, const std::vector<BoundParam>& params) override;
    // A tight loop over the procedures this connection has already prepared,
    // all inside one savepoint (one read snapshot, one lock).
    std::vector<CallOutcome> runBatch(const std::vector<ProcedureCall>& calls) override;
    // Opens another database of the registry this connection is logged in to,
    // with the same login, without checking its password again.
    bool openSibling(const SqliteConnection& verified, const QString& database);
    int hasProcedure(const QString& name) override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QString sourceName() const override { return QStringLiteral("Pindle SQLite"); }
    long preparedAgain() const override;

    // Whether a server text names an embedded registry rather than an SQL Server:
    // an existing directory, or anything written as a path.
    static bool isRegistryPath(const QString& server);

protected:
    void closeConnection() override;
    void interruptStatement() override;

private:
    bool openDatabase(const QString& server, const QString& login, const QString& database);
    std::shared_ptr<SqliteProcedure> procedure(const QString& name, ProviderError& error);
    // The statement text after the T-SQL rewrite, kept for texts run again.
    QByteArray rewritten(const QString& sql);
    bool openFile(const QString& path, bool readOnly);
    bool configure(const QString& login, const QString& dir, bool readOnly);
    void failOpening(long number, const QString& text);
    // Runs a statement without parameters or rows; false after recording the error.
    bool exec(const char* sql);
    std::shared_ptr<ResultSet> runSingle(sqlite3_stmt* st, const std::vector<BoundParam>& params);

    QString m_name;
    QString m_fileName; // of the database being opened
    sqlite3* m_db = nullptr;
    // The open database, for interrupt() from another thread.
    std::atomic<sqlite3*> m_running{nullptr};
    // How often a running statement asks whether it was interrupted (in
    // virtual machine instructions: a few microseconds).
    static constexpr int kProgressOpcodes = 1000;
    static int stopWhenInterrupted(void* connection);
    QString m_server;
    QString m_login;
    QHash<QString, std::shared_ptr<SqliteProcedure>> m_procedures; // by lower-case name
    QHash<QString, QByteArray> m_rewritten;
};

} // namespace pindle
