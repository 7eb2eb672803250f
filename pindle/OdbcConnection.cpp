#include "pindle/OdbcConnection.h"

#include "pindle/MyADO.h"
#include "pindle/OdbcResultSet.h"
#include "pindle/PostgresServer.h"
#include "pindle/RowsResultSet.h"
#include "pindle/SqlServerEncryption.h"
#include "pindle/StatementTrace.h"

#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>

namespace pindle {
namespace {

constexpr long kNoSuchProcedure = 2812;
constexpr long kCannotOpenDatabase = 4060;
// SQL Server's number for a refused old password in a password change.
constexpr long kOldPasswordWrong = 15151;
// A batch stays under SQL Server's 2,100 parameters per statement. The
// PostgreSQL driver puts the values into the text itself and knows no such
// limit: there a batch is bounded only to keep its text and results moderate.
constexpr size_t kBatchParameters = 2000;
constexpr size_t kBatchCalls = 500;
constexpr size_t kPostgresBatchParameters = 8000;
constexpr size_t kPostgresBatchCalls = 1000;
// The column of the query that closes each call's results in a batch.
const char* const kCallEnd = "pindle_call_end";

// QODBC hands out its handles as a QVariant of SQLHANDLE (a void*, whose
// meta-type name is "void*").
SQLHANDLE odbcHandle(const QVariant& handle) {
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return SQL_NULL_HANDLE;
    return *static_cast<const SQLHANDLE*>(handle.constData());
}

// Whether the source is a database server, whose ODBC driver takes a batch of
// procedure calls in one statement.
bool isBatchServer(const QSqlDatabase& db) {
    SQLHANDLE dbc = db.driver() ? odbcHandle(db.driver()->handle()) : SQL_NULL_HANDLE;
    if (dbc == SQL_NULL_HANDLE)
        return false;
    SQLCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
        return false;
    const QString dbms = QString::fromUtf8(reinterpret_cast<const char*>(name));
    return dbms.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) ||
           dbms.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive);
}

ProviderError toProviderError(const QSqlError& e) {
    // QODBC lists the native codes of several diagnostic records separated by ';'.
    const long number = e.nativeErrorCode().section(QLatin1Char(';'), 0, 0).trimmed().toLong();
    return {number, e.databaseText().isEmpty() ? e.text() : e.databaseText()};
}

} // namespace

OdbcConnection::OdbcConnection(bool postgres) : m_name(uniqueConnectionName("odbc")), m_postgres(postgres) {}

OdbcConnection::~OdbcConnection() {
    close();
}

QStringList OdbcConnection::installedDrivers() {
    QStringList drivers;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return drivers;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR description[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, direction, description, sizeof description, &descriptionLength,
                                    attributes, sizeof attributes, &attributesLength))) {
        drivers.append(QString::fromUtf8(reinterpret_cast<const char*>(description)));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return drivers;
}

QString OdbcConnection::driverName() {
    const QString configured = QSettings().value(QStringLiteral("odbc/driver")).toString();
    if (!configured.isEmpty())
        return configured;
    static const QStringList preferred = {QStringLiteral("ODBC Driver 18 for SQL Server"),
                                          QStringLiteral("ODBC Driver 17 for SQL Server"),
                                          QStringLiteral("FreeTDS")};
    const QStringList installed = installedDrivers();
    for (const QString& name : preferred)
        if (installed.contains(name, Qt::CaseInsensitive))
            return name;
    return preferred.first(); // none installed: the connection reports the missing driver
}

bool OdbcConnection::open(const QString& server, const QString& user, const QString& password,
                          const QString& database) {
    close();
    if (m_postgres)
        return openPostgres(server, user, password, database);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    db.setDatabaseName(MyADO::odbcConnectionString(driverName(), server, user, password, database) +
                       sqlServerEncryptionOptions());
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30"));
    m_open = db.open();
    if (!m_open) {
        const ProviderError e = toProviderError(db.lastError());
        fail(e.number, e.text);
        return false;
    }
    // Kept here: a worker thread may run statements, and Qt hands a connection
    // out by name only on the thread that made it.
    m_db = db;
    m_serverBatch = isBatchServer(db);
    return true;
}

bool OdbcConnection::openPostgres(const QString& server, const QString& user, const QString& password,
                                  const QString& database) {
    PostgresServer pg;
    QString error;
    const QString schema = PostgresServer::schemaFor(database);
    if (!PostgresServer::parse(server, &pg, &error) || schema.isEmpty()) {
        fail(kCannotOpenDatabase,
             error.isEmpty() ? QStringLiteral("Cannot open database \"%1\".").arg(database) : error);
        return false;
    }
    ProviderError problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        db.setDatabaseName(pg.connectionString(user, password));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30"));
        if (!db.open()) {
            const ProviderError e = toProviderError(db.lastError());
            fail(e.number, e.text);
            return false;
        }
        // The schema is a plain identifier (schemaFor), so it may stand in the text.
        QSqlQuery query(db);
        const bool asked = query.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_namespace "
                                                     "WHERE nspname IN ('%1', 'tsql')")
                                          .arg(schema)) &&
                           query.next();
        if (!asked) {
            // No answer is no "holds no registry": the connection went away
            // (or the server refused the look-up) after the login.
            const ProviderError e = toProviderError(query.lastError());
            problem = {
                e.number ? e.number : kCannotOpenDatabase,
                QStringLiteral("Logged in to the PostgreSQL database \"%1\", but it did not answer (the "
                               "connection may have been lost): %2")
                    .arg(pg.database, e.text.isEmpty() ? QStringLiteral("no answer") : e.text)};
        } else if (query.value(0).toInt() != 2)
            problem = {kCannotOpenDatabase,
                       QStringLiteral("Cannot open database \"%1\": the PostgreSQL database \"%2\" holds "
                                      "no registry.")
                           .arg(database, pg.database)};
        else if (!query.exec(QStringLiteral("SET search_path TO %1, tsql; SET DateStyle TO 'ISO, MDY'")
                                 .arg(PostgresServer::searchPath(schema))))
            problem = toProviderError(query.lastError());
        m_db = db;
        m_serverBatch = isBatchServer(db);
    }
    m_open = true;
    if (problem.text.isEmpty()) {
        m_serverText = server;
        m_user = user;
        return true;
    }
    closeConnection();
    fail(problem.number, problem.text);
    return false;
}

int OdbcConnection::setOwnPassword(const QString& oldPassword, const QString& newPassword) {
    if (!m_postgres)
        return -1;
    PostgresServer pg;
    QString error;
    if (!m_open || !PostgresServer::parse(m_serverText, &pg, &error)) {
        fail(kCannotOpenDatabase, error.isEmpty() ? QStringLiteral("Not connected.") : error);
        return 0;
    }
    bool oldIsRight = false;
    ProviderError refused;
    const QString checkName = uniqueConnectionName("password-check");
    {
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), checkName);
        check.setDatabaseName(pg.connectionString(m_user, oldPassword));
        check.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30"));
        oldIsRight = check.open();
        if (!oldIsRight)
            refused = toProviderError(check.lastError());
        check.close();
    }
    QSqlDatabase::removeDatabase(checkName);
    if (!oldIsRight) {
        // Only a refused password is the old password's fault; anything else
        // (an unreachable server) is said as it is.
        if (refused.text.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive))
            fail(kOldPasswordWrong,
                 QStringLiteral("Old (current) password incorrect for user. The password was not changed."));
        else
            fail(refused.number, refused.text);
        return 0;
    }
    // The verifier is no password: a server that logs the statement keeps
    // what it stores anyway, never the password.
    const QString verifier = PostgresServer::scramVerifier(newPassword);
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("ALTER ROLE CURRENT_USER PASSWORD '%1'").arg(verifier))) {
        const ProviderError e = toProviderError(query.lastError());
        fail(e.number, e.text);
        return 0;
    }
    return 1;
}

QString OdbcConnection::procedureLookup() const {
    // PostgreSQL's information_schema lists only the routines the login may
    // run: a procedure whose EXECUTE was revoked must not look absent there.
    if (m_postgres)
        return QStringLiteral(
            "SELECT count(*) AS n FROM pg_catalog.pg_proc p "
            "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
            "WHERE n.nspname = ANY (current_schemas(false)) AND lower(p.proname) = lower(?)");
    return Connection::procedureLookup();
}

void OdbcConnection::closeConnection() {
    m_open = false;
    // Closed through the kept handle: Qt hands a connection out by name only on
    // the thread that opened it, and a connection may be opened on a worker.
    m_db.close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

namespace {

SQLHDBC connectionHandle(const QSqlDatabase& db) {
    return db.driver() ? odbcHandle(db.driver()->handle()) : SQL_NULL_HDBC;
}

void setIsolation(const QSqlDatabase& db, SQLULEN level) {
    if (SQLHDBC hdbc = connectionHandle(db))
        SQLSetConnectAttr(hdbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(level), 0);
}

} // namespace

bool OdbcConnection::endTransaction(bool commit) {
    QSqlDatabase& db = m_db;
    const bool ended = commit ? db.commit() : db.rollback();
    if (!ended) {
        const ProviderError e = toProviderError(db.lastError());
        fail(e.number, e.text);
    }
    if (ended || !commit)
        setIsolation(db, SQL_TXN_READ_COMMITTED);
    return ended;
}

bool OdbcConnection::beginTransaction() {
    QSqlDatabase& db = m_db;
    // SQL Server: serializable, since a server lets two sessions read at once,
    // and only this level makes the later of two transactions that read the
    // same name and then both write it fail, instead of both going through. A
    // PostgreSQL registry's uspCheckDataset takes a lock on the IRB and name
    // for the rest of the transaction instead, so read committed keeps the
    // guarantee without failing honest requests that touch other names.
    setIsolation(db, m_postgres ? SQL_TXN_READ_COMMITTED : SQL_TXN_SERIALIZABLE);
    if (db.transaction())
        return true;
    const ProviderError e = toProviderError(db.lastError());
    fail(e.number, e.text);
    setIsolation(db, SQL_TXN_READ_COMMITTED);
    return false;
}

bool OdbcConnection::commitTransaction() {
    if (endTransaction(true))
        return true;
    endTransaction(false);
    return false;
}

bool OdbcConnection::rollbackTransaction() {
    return endTransaction(false);
}

std::shared_ptr<ResultSet> OdbcConnection::runProcedure(const QString& name,
                                                        const std::vector<BoundParam>& params) {
    // The name goes into the call text: only a (qualified) identifier may.
    QString text;
    if (!callText({name, params}, text)) {
        fail(kNoSuchProcedure, QStringLiteral("Could not find stored procedure '%1'.").arg(name));
        return nullptr;
    }
    return execute(text, params);
}

std::shared_ptr<ResultSet> OdbcConnection::runText(const QString& sql,
                                                   const std::vector<BoundParam>& params) {
    return execute(m_postgres ? rewriteTsqlForPostgres(sql) : sql, params);
}

void OdbcConnection::interruptStatement() {
    std::lock_guard<std::mutex> lock(m_runningMutex);
    if (m_running)
        SQLCancel(static_cast<SQLHANDLE>(m_running));
}

bool OdbcConnection::prepareAndRun(QSqlQuery& query, const QString& sql,
                                   const std::vector<BoundParam>& params, long statements) {
    countTraffic(statements);
    traceStatement("run");
    if (interrupted()) {
        failInterrupted();
        return false;
    }
    query.setForwardOnly(true);
    // Prepared first, so that the statement handle exists for a cancel while it runs.
    if (!query.prepare(sql))
        return false;
    for (const BoundParam& p : params)
        query.addBindValue(p.value);
    {
        std::lock_guard<std::mutex> lock(m_runningMutex);
        m_running = odbcHandle(query.result()->handle());
    }
    const bool ok = query.exec();
    std::lock_guard<std::mutex> lock(m_runningMutex);
    m_running = nullptr;
    return ok;
}

std::shared_ptr<ResultSet> OdbcConnection::execute(const QString& sql,
                                                   const std::vector<BoundParam>& params) {
    QSqlQuery query(m_db);
    if (!prepareAndRun(query, sql, params)) {
        if (!errors().isEmpty())
            return nullptr;
        const ProviderError e = toProviderError(query.lastError());
        fail(e.number, e.text);
        return nullptr;
    }
    // Row counts of INSERT/UPDATE statements before the rows come as results of their own.
    while (!query.isSelect() && query.nextResult()) {
    }
    if (!query.isSelect())
        return std::make_shared<RowsResultSet>();
    auto result = std::make_shared<OdbcResultSet>(shared_from_this(), std::move(query));
    ProviderError error;
    if (!result->start(error)) {
        fail(error.number, error.text);
        return nullptr;
    }
    return result;
}

bool OdbcConnection::callText(const ProcedureCall& call, QString& text) {
    static const QRegularExpression identifier(QStringLiteral(R"(^[A-Za-z_#@][\w.\[\]]*$)"));
    if (!identifier.match(call.name).hasMatch())
        return false;
    QStringList marks;
    for (size_t i = 0; i < call.params.size(); ++i)
        marks.append(QStringLiteral("?"));
    text = QStringLiteral("{call %1(%2)}").arg(call.name, marks.join(QLatin1Char(',')));
    return true;
}

std::vector<CallOutcome> OdbcConnection::runBatch(const std::vector<ProcedureCall>& calls) {
    if (!m_serverBatch)
        return Connection::runBatch(calls);
    std::vector<CallOutcome> outcomes(calls.size());
    size_t next = 0;
    while (next < calls.size()) {
        // As many calls as fit under the parameter limit, at least one.
        size_t last = next;
        size_t parameters = 0;
        while (last < calls.size() && last - next < (m_postgres ? kPostgresBatchCalls : kBatchCalls) &&
               (last == next || parameters + calls[last].params.size() <=
                                    (m_postgres ? kPostgresBatchParameters : kBatchParameters)))
            parameters += calls[last++].params.size();
        runBatchPart(calls, next, last, outcomes);
        next = last;
    }
    clearErrors();
    return outcomes;
}

void OdbcConnection::runBatchPart(const std::vector<ProcedureCall>& calls, size_t first, size_t last,
                                  std::vector<CallOutcome>& outcomes) {
    // A text statement alone runs as it runs outside a batch, failing with the same errors.
    if (last - first == 1 && calls[first].text) {
        outcomes[first] = runAlone(calls[first]);
        return;
    }
    if (sendBatch(calls, first, last, outcomes))
        return;
    if (interrupted()) {
        for (size_t i = first; i < last; ++i)
            outcomes[i] = {nullptr, {kInterrupted, QStringLiteral("Operation cancelled.")}, {}};
        return;
    }
    if (last - first == 1)
        return; // the failing call, with its error
    // The driver runs the whole text as one statement: a failing call undid
    // the others' work too. The calls go again in halves until the failing one
    // is alone, so each of the others runs once to completion.
    const size_t middle = first + (last - first) / 2;
    runBatchPart(calls, first, middle, outcomes);
    runBatchPart(calls, middle, last, outcomes);
}

bool OdbcConnection::sendBatch(const std::vector<ProcedureCall>& calls, size_t first, size_t last,
                               std::vector<CallOutcome>& outcomes) {
    for (size_t i = first; i < last; ++i)
        outcomes[i] = {};
    QString sql;
    std::vector<BoundParam> params;
    for (size_t i = first; i < last; ++i) {
        if (calls[i].text) {
            // On a line of its own: a comment at the statement's end cannot take the marker.
            sql += (m_postgres ? rewriteTsqlForPostgres(calls[i].name) : calls[i].name) +
                   QStringLiteral("\n;\nSELECT 1 AS %1;\n").arg(QLatin1String(kCallEnd));
            params.insert(params.end(), calls[i].params.begin(), calls[i].params.end());
            continue;
        }
        QString text;
        if (!callText(calls[i], text)) {
            // A name that is no identifier never reaches the server.
            if (last - first == 1)
                outcomes[i].error = {
                    kNoSuchProcedure,
                    QStringLiteral("Could not find stored procedure '%1'.").arg(calls[i].name)};
            return false;
        }
        sql += text + QStringLiteral(";\nSELECT 1 AS %1;\n").arg(QLatin1String(kCallEnd));
        params.insert(params.end(), calls[i].params.begin(), calls[i].params.end());
    }
    clearErrors();
    QSqlQuery query(m_db);
    bool ok = prepareAndRun(query, sql, params, static_cast<long>(last - first));
    size_t current = first;
    while (ok && current < last) {
        if (query.isSelect()) {
            const QSqlRecord record = query.record();
            if (record.count() == 1 &&
                record.fieldName(0).compare(QLatin1String(kCallEnd), Qt::CaseInsensitive) == 0) {
                if (!outcomes[current].rows)
                    outcomes[current].rows = std::make_shared<RowsResultSet>();
                ++current;
            } else if (!outcomes[current].rows) {
                // The call's first result with columns is its result, as for a single call.
                ProviderError error;
                outcomes[current].rows = OdbcResultSet::readAll(query, error);
                if (!outcomes[current].rows) {
                    fail(error.number, error.text);
                    ok = false;
                }
            }
        }
        if (current < last && !query.nextResult())
            ok = false;
    }
    if (ok)
        return true;
    for (size_t i = first; i < last; ++i)
        outcomes[i].rows.reset();
    if (last - first == 1)
        outcomes[first].error = errors().isEmpty() ? toProviderError(query.lastError()) : errors().first();
    clearErrors();
    return false;
}

} // namespace pindle
