#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

class MyADO;

// The private PostgreSQL server of one test process: started on first use by
// scripts/pg-test-server.sh in a temporary directory, on a free loopback port,
// and stopped when the process ends, however it ends (the script watches the
// process). A server that cannot start ends the process with the script's
// one-line reason: the PostgreSQL tests are never skipped.
//
// registry() is the shared PostgreSQL test registry, made once per process with
// the same subjects, seed, login and IRB as TestRegistry, so both back ends
// hold the same rows. Tests that write take a copy (copyRegistry).
class PgTestServer {
public:
    static PgTestServer& shared();

    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString admin() const { return m_admin; }

    // "postgresql://HOST:PORT/DATABASE" as the program's login takes it, and the
    // administrator's form "postgresql://ADMIN@HOST:PORT/DATABASE".
    QString serverText(const QString& database) const;
    QString adminServerText(const QString& database) const;
    // What the server has written to its log so far.
    QString serverLog() const;

    // The database of the shared registry (created on first call).
    QString registry();
    // A new database holding a copy of the shared registry; empty on failure.
    QString copyRegistry();
    // A new empty database; empty on failure.
    QString createDatabase();
    // Runs statements as the administrator in a database; false with the reason.
    bool adminExec(const QString& database, const QString& sql, QString* error = nullptr);
    // The first column of the first row of a statement run as the administrator
    // (reading what the test login may not); -1 on failure.
    qint64 adminValue(const QString& database, const QString& sql);

    // SetDataSource on a database of this server with the test login.
    int connect(MyADO& ado, const QString& database, const char* schema = "Core") const;

private:
    PgTestServer();
    bool adminRun(const QString& database, const QString& sql, QString* error, QVariant* value);
    ~PgTestServer();

    QTemporaryDir m_dir;
    QString m_host;
    int m_port = 0;
    QString m_admin;
    QString m_registry;
    int m_databases = 0;
};
