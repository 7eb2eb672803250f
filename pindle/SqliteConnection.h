#pragma once

#include "pindle/Connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pindle {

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
    bool hasProcedure(const QString& name) override;
    QString sourceName() const override { return QStringLiteral("Pindle SQLite"); }

    // Whether a server text names an embedded registry rather than an SQL Server:
    // an existing directory, or anything written as a path.
    static bool isRegistryPath(const QString& server);

protected:
    void closeConnection() override;

private:
    bool openFile(const QString& path, bool readOnly);
    bool configure(const QString& login, const QString& dir, bool readOnly);
    void failOpening(long number, const QString& text);
    std::shared_ptr<ResultSet> runSingle(sqlite3_stmt* st, const std::vector<BoundParam>& params);

    QString m_name;
    QString m_fileName; // of the database being opened
    sqlite3* m_db = nullptr;
};

} // namespace pindle
