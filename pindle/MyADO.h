#pragma once

#include "pindle/PindleExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace pindle {
class Connection;
class Command;
class ResultSet;
struct ProcedureCall;
struct BoundParam;
struct ProviderError;
} // namespace pindle

// One database connection with one reusable command and one current result set.
//
// Every statement follows the same pattern: bind the input parameters in the
// procedure's order, run, walk the rows with IsEOF/MoveNext reading columns by
// name, then RemoveParams. Parameters stay bound until RemoveParams.
//
// The server text chooses the back end: "postgresql://HOST[:PORT]/DATABASE" is
// a PostgreSQL registry server reached through ODBC (driver from the setting
// "odbc/postgresDriver", "PostgreSQL Unicode" by default; the user name and
// password are the server's own login; see OdbcConnection). An existing directory, or any text
// written as a path (containing '/'), is an embedded registry (SQLite): its
// master.sqlite checks the login on every SetDataSource, DATABASE.sqlite is
// opened ("Aud" read-only), procedures come from its sys_procedures table.
// Anything else is an SQL Server reached through ODBC (driver from the setting
// "odbc/driver", else the first installed of "ODBC Driver 18 for SQL Server",
// "ODBC Driver 17 for SQL Server", "FreeTDS"; login timeout 30 s).
//
// Errors are not thrown: they are reported through the error sink (message boxes
// in the windowed program, a recorder in tests, standard error in batch mode) and
// the operation returns 0 / "" / -1 / -1.0. Nothing is reported before the first
// successful SetDataSource of the instance.
//
// Reports, one sink call per message box:
// - a failed statement or connection: one "Error number: %x\t%s\n" per provider
//   error (the database's native error number in hex and its text), then one
//   COM-style text: "Error\n", "Code = %08lx\n", the code's message ("IDispatch
//   error #3092" for a failed statement), the source ("Pindle SQLite", "Pindle
//   ODBC" or "Pindle") and the description, the last three run together;
// - a missing column, a value that is no number, or reading past the last row:
//   the COM-style text alone.
// Provider errors are shown once: a later report does not repeat them.
// A NULL column reads as "" or -1 / -1.0 without any report.
//
// Values read as text: trailing white space trimmed, leading kept; a date
// (QDate/QDateTime from ODBC, or on SQLite a date text in a column declared
// DATE, DATETIME, SMALLDATETIME or DATETIME2) as "MM/DD/YYYY", followed by
// " h:mm:ss AM" / " h:mm:ss PM" when its time is not midnight, as ADO shows a
// datetime on a US system; "01/01/1900" then reads as "" (the registry's
// placeholder for a missing date). Numbers from text are parsed; fractions read
// by GetIntField round half to even.
//
// IsEOF without a current result set is -1 (true) and MoveNext does nothing.
//
// Batches: bind a call's parameters as for RunStoredProcedure, then
// addBatchCall queues the call (and removes the parameters); runBatch sends
// every queued call at once (one round trip on a server, a tight loop on the
// embedded registry) and selectBatchResult(i) makes the i-th call's rows the
// current result set. A failing call is reported once, naming the call; the
// other calls still run and their rows still arrive.
//
// addBatchText queues a text statement (one complete statement, its values
// bound as for RunTextQuery) in the same way. Its failure is reported exactly
// as RunTextQuery reports it, when selectBatchResult selects it, so that the
// reports come in the order of the statements run one by one: select every
// text statement's result, in order.
//
// One thread at a time: while a statement runs on one thread (or a Hold keeps
// the connection for its work), a statement from another thread is refused
// with a report ("Operation cannot be performed while executing
// asynchronously.") and fails; parameters, rows and batches are not touched
// from the other thread meanwhile (a refused read gives "" / -1, IsEOF true).
// Only cancel, clearCancel and isCancelled may come from any thread.
class PINDLE_EXPORT MyADO {
public:
    // Receives one complete error text per report.
    using ErrorSink = std::function<void(const QString& text)>;

    MyADO();
    MyADO(const MyADO& other);
    MyADO& operator=(const MyADO& other);
    virtual ~MyADO();

    int SetDataSource(const char* server, const char* user, const char* password, const char* database);
    int RunStoredProcedure(const char* name);
    int RunTextQuery(const char* sql);

    void BindIntParam(const QString& name, int value);
    void BindStringParam(const QString& name, const QString& value);
    void BindFloatParam(const QString& name, float value);
    void RemoveParams();

    QString GetStringField(const char* column);
    int GetIntField(const char* column);
    float GetFloatField(const char* column);

    int IsEOF();
    void MoveNext();
    int IsConnected() const;
    // Whether the connection is to an embedded registry (a local file, opened
    // without round trips) rather than a server; its statements may use the
    // functions the embedded registry adds (see SqliteCompat.h).
    int isEmbedded() const;
    // Why the last SetDataSource failed, for the person logging in: empty when
    // it succeeded or when the server refused the user name or password (which
    // of the two stays unsaid); otherwise the provider's texts (a damaged or
    // missing database, a read-only or full registry, an unreachable server).
    QString connectFailureCause() const { return m_strConnectFailure; }
    // Whether the connected database has the stored procedure; asked without any
    // error report: 1 it has, 0 the database answered that it has not, -1 no
    // answer (not connected, a lost connection, a damaged registry).
    int hasProcedure(const char* name);
    // Whether the current row has a column of that name; nothing is reported.
    int hasField(const char* column);
    // Whether the last statement or batch failed for a reason that running the
    // whole transaction again may not meet: a serialization failure, a
    // deadlock, a lock table that other sessions exhausted. 0 after a success.
    int lastFailureTransient() const { return m_bLastTransient; }
    // While held, this object's error reports are kept instead of shown;
    // holdReports(false) shows the kept ones, or drops them with discard (a
    // failure that a repeat has made good).
    void holdReports(bool hold, bool discard = false);

    // Changes the login's own password where the back end does it itself (a
    // PostgreSQL registry server: the old password checked by logging in with
    // it, the new one sent as a SCRAM verifier, neither inside a statement).
    // 1 changed; 0 refused or failed, reported as a failed statement is; -1 when
    // the registry's procedure uspSetPassword is the way.
    int setOwnPassword(const QString& oldPassword, const QString& newPassword);

    // One transaction around the statements between beginTrans and commitTrans
    // (or rollbackTrans), as ADO's connection has them: all of them are kept, or
    // none. 1 on success; 0 after reporting the failure. A failed commitTrans
    // has rolled everything back.
    int beginTrans();
    int commitTrans();
    int rollbackTrans();

    // Closes the connection (the owner calls this before destruction).
    void Close();

    // Opens another database of the server `verified` is logged in to, with its
    // login: on an embedded registry without checking the password again. 0
    // (without a report) when `verified` is no embedded registry connection.
    int setDataSourceFrom(const MyADO& verified, const char* database);

    // Batched procedure calls (see above).
    void addBatchCall(const char* procedure);
    void addBatchText(const char* sql);
    int batchCallCount() const;
    // 1 when every call ran, 0 when one or more failed (each reported once).
    int runBatch();
    // 1 and the call's rows current, or 0 (the current result set unchanged)
    // when the call failed or there is no such call.
    int selectBatchResult(int index);

    // Drops the current result set without reading its remaining rows.
    void closeRecordset();
    // How many rows the current result set has from the current one on,
    // counted where they are (the embedded registry steps through them without
    // reading a value); -1 when only fetching them would tell (a server's
    // rows), when there is no result set, or when counting failed. The result
    // set is at its end afterwards.
    qint64 countRemainingRows();

    // Stops the running statement, from any thread: it fails without a report,
    // and so does every statement after it until clearCancel.
    void cancel();
    void clearCancel();
    int isCancelled() const;

    // Statements and round trips sent since SetDataSource (a batch counts each
    // of its calls as a statement; the embedded registry makes no round trips).
    long statements() const;
    long roundTrips() const;
    // How often the stored procedures' statements that the connection keeps
    // prepared had to be prepared again (the embedded registry; 0 on a server).
    long preparedAgain() const;

    // Keeps the connection for the calling thread's work (its statements and
    // the reading of their rows) from construction to destruction: meanwhile
    // every use of it from another thread is refused. Holds nest.
    class PINDLE_EXPORT Hold {
    public:
        explicit Hold(MyADO& ado);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        // False when another thread had the connection already.
        bool held() const { return m_held; }

    private:
        std::shared_ptr<pindle::Connection> m_connection;
        bool m_held = false;
    };

    // Observes what the back ends send ("run", "settle"), for tests and benchmarks.
    static void setStatementTrace(std::function<void(const char* event)> trace);

    // The process-wide error sink; without one, errors go to standard error.
    static void setErrorSink(ErrorSink sink);

    // The ODBC connection string for the given values, with ';' and '}' brace-quoted.
    static QString odbcConnectionString(const QString& driver, const QString& server, const QString& user,
                                        const QString& password, const QString& database);

protected:
    void PrintProviderError();
    void PrintComError(long code, const QString& source, const QString& description);
    // Reports a failing (negative 32-bit) code as a COM error; nothing is raised.
    void TESTHR(long hr);

private:
    class Use;
    // The report of a statement refused because another thread has the connection.
    void reportBusy();
    int run(const QString& text, bool procedure);
    int transaction(bool (pindle::Connection::*step)());
    void bind(const QString& name, const QVariant& value);
    // The current result set when it has a row and the column, else null after reporting.
    const pindle::ResultSet* currentRow(const char* column);
    void reportConversion(int status, const char* column, const QVariant& value);
    void reportProviderFailure(long code);
    // One report of a failed statement: its provider errors, then the COM-style text.
    void reportFailure(long code, const QList<pindle::ProviderError>& errors);
    void addBatch(const char* text, bool textStatement);
    // Reports and refuses a statement whose bound texts the registry cannot store.
    bool refusedText(const std::vector<pindle::BoundParam>& params);
    bool ready();

    std::shared_ptr<pindle::Connection> m_pConnection;
    std::shared_ptr<pindle::Command> m_pCommand;
    std::shared_ptr<pindle::ResultSet> m_pRecordset;
    int m_bConnected = 0;
    std::shared_ptr<std::vector<pindle::ProcedureCall>> m_pBatch;
    struct BatchResult;
    std::shared_ptr<std::vector<BatchResult>> m_pBatchResults;
    QString m_strConnectFailure;
    int m_bLastTransient = 0;
    std::shared_ptr<QStringList> m_pHeldReports;
    // Shows one report, or keeps it while reports are held.
    void report(const QString& text);
    void reportProviderErrors(const QList<pindle::ProviderError>& errors);
};
