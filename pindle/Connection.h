#pragma once

#include "pindle/Command.h"
#include "pindle/ProviderError.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pindle {

class ResultSet;

// A result set that still reads from the open connection (a pending statement
// or query) and must let go of it before the connection closes.
class LiveResult {
public:
    virtual ~LiveResult() = default;
    virtual void detach() = 0;
};

// What one call of a batch gave: its rows (held in memory, independent of the
// connection) or, when it failed, null and the error. A failed text statement
// also keeps every error, as running it alone would have left them.
struct CallOutcome {
    std::shared_ptr<ResultSet> rows;
    ProviderError error;
    QList<ProviderError> errors;
};

// Statements and round trips sent on a connection since it opened.
struct TrafficCount {
    long statements = 0;
    long roundTrips = 0;
};

// One connection to a database, embedded (SQLite) or SQL Server (ODBC). Every
// failure leaves the provider's errors in errors() until the next operation.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    virtual ~Connection();

    virtual bool open(const QString& server, const QString& user, const QString& password,
                      const QString& database) = 0;
    virtual bool isOpen() const = 0;
    // Finishes every live result set and closes the connection.
    void close();

    // A statement's result set (possibly empty), or null on failure.
    virtual std::shared_ptr<ResultSet> runProcedure(const QString& name,
                                                    const std::vector<BoundParam>& params) = 0;
    virtual std::shared_ptr<ResultSet> runText(const QString& sql, const std::vector<BoundParam>& params) = 0;

    // Runs every call in order; a failing call does not stop the others. The
    // default runs them one by one; back ends override it with a cheaper path.
    virtual std::vector<CallOutcome> runBatch(const std::vector<ProcedureCall>& calls);
    // Runs one call of a batch alone, a text statement exactly as runText runs
    // it, and keeps its rows in memory.
    CallOutcome runAlone(const ProcedureCall& call);

    // Stops the statement running on this connection, from any thread: it fails
    // with the back end's error, and so does every later statement until
    // resetInterrupt(). Safe to call when nothing runs.
    void interrupt() {
        m_interrupted = true;
        interruptStatement();
    }
    void resetInterrupt() { m_interrupted = false; }
    bool interrupted() const { return m_interrupted; }

    // One thread at a time: the thread that claims the connection has it until
    // it releases every claim; meanwhile a claim from another thread is
    // refused. Claims nest within their thread.
    bool claim();
    void release();

    const TrafficCount& traffic() const { return m_traffic; }
    // How often the procedure statements the connection keeps prepared had to
    // be prepared again (0 where nothing is kept prepared here).
    virtual long preparedAgain() const { return 0; }

    // Whether the database has the stored procedure, asked without reporting
    // anything: 1 it has, 0 it answered that it has not, -1 the look-up failed
    // (a lost connection, a damaged registry): no answer at all. On a server the
    // look-up goes through the catalogue (names compared without letter case).
    virtual int hasProcedure(const QString& name);

    // Changes the login's own password where the back end does it without a
    // procedure: 1 changed, 0 refused or failed (the reason in errors()), -1 not
    // this back end's way (the registry's uspSetPassword does it).
    virtual int setOwnPassword(const QString& oldPassword, const QString& newPassword) {
        Q_UNUSED(oldPassword);
        Q_UNUSED(newPassword);
        return -1;
    }

    // One transaction around the statements that follow, until commit or
    // rollback; a procedure run inside it joins it. The embedded registry takes
    // its write lock at the start, so two sessions' transactions never interleave.
    virtual bool beginTransaction() = 0;
    virtual bool commitTransaction() = 0;
    // Also true when there was no transaction left to roll back.
    virtual bool rollbackTransaction() = 0;

    // "Pindle SQLite" or "Pindle ODBC": the source named in error reports.
    virtual QString sourceName() const = 0;

    const QList<ProviderError>& errors() const { return m_errors; }
    void clearErrors() { m_errors.clear(); }

    void addLiveResult(LiveResult* r) { m_live.push_back(r); }
    void removeLiveResult(LiveResult* r);

protected:
    virtual void closeConnection() = 0;
    // The procedure look-up of hasProcedure: one parameter (the name), one row
    // holding the number of procedures of that name.
    virtual QString procedureLookup() const;
    // Asks the back end to stop the statement it is running (called from any thread).
    virtual void interruptStatement() {}
    // The error of a statement refused because the work was interrupted.
    void failInterrupted() { fail(kInterrupted, QStringLiteral("Operation cancelled.")); }
    static constexpr long kInterrupted = 3617; // SQL Server's "attention" (cancel) number
    void fail(long number, const QString& text) { m_errors.append({number, text}); }
    // Counts statements sent in one round trip to the database.
    void countTraffic(long statements, long roundTrips = 1) {
        m_traffic.statements += statements;
        m_traffic.roundTrips += roundTrips;
    }
    // A connection name that no other connection of the process uses.
    static QString uniqueConnectionName(const char* prefix);

private:
    QList<ProviderError> m_errors;
    std::vector<LiveResult*> m_live;
    TrafficCount m_traffic;
    std::atomic<bool> m_interrupted{false};
    std::mutex m_claimMutex;
    std::thread::id m_claimant;
    int m_claims = 0;
};

} // namespace pindle
