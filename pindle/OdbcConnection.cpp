#include "pindle/OdbcConnection.h"

#include "pindle/MyADO.h"
#include "pindle/OdbcResultSet.h"
#include "pindle/PostgresServer.h"
#include "pindle/RowsResultSet.h"

#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <sql.h>
#include <sqlext.h>

namespace pindle {
namespace {

constexpr long kNoSuchProcedure = 2812;
constexpr long kCannotOpenDatabase = 4060;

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
    db.setDatabaseName(MyADO::OdbcConnectionString(driverName(), server, user, password, database));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30"));
    m_open = db.open();
    if (!m_open) {
        const ProviderError e = toProviderError(db.lastError());
        fail(e.number, e.text);
    }
    return m_open;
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
        if (!query.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_namespace "
                                       "WHERE nspname IN ('%1', 'tsql')")
                            .arg(schema)) ||
            !query.next() || query.value(0).toInt() != 2)
            problem = {kCannotOpenDatabase,
                       QStringLiteral("Cannot open database \"%1\": the PostgreSQL database \"%2\" holds "
                                      "no registry.")
                           .arg(database, pg.database)};
        else if (!query.exec(
                     QStringLiteral("SET search_path TO %1, tsql; SET DateStyle TO 'ISO, MDY'").arg(schema)))
            problem = toProviderError(query.lastError());
    }
    m_open = true;
    if (problem.text.isEmpty())
        return true;
    closeConnection();
    fail(problem.number, problem.text);
    return false;
}

void OdbcConnection::closeConnection() {
    m_open = false;
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::shared_ptr<ResultSet> OdbcConnection::runProcedure(const QString& name,
                                                        const std::vector<BoundParam>& params) {
    // The name goes into the call text: only a (qualified) identifier may.
    static const QRegularExpression identifier(QStringLiteral(R"(^[A-Za-z_#@][\w.\[\]]*$)"));
    if (!identifier.match(name).hasMatch()) {
        fail(kNoSuchProcedure, QStringLiteral("Could not find stored procedure '%1'.").arg(name));
        return nullptr;
    }
    QStringList marks;
    for (size_t i = 0; i < params.size(); ++i)
        marks.append(QStringLiteral("?"));
    return execute(QStringLiteral("{call %1(%2)}").arg(name, marks.join(QLatin1Char(','))), params, true);
}

std::shared_ptr<ResultSet> OdbcConnection::runText(const QString& sql,
                                                   const std::vector<BoundParam>& params) {
    return execute(m_postgres ? rewriteTsqlForPostgres(sql) : sql, params, !params.empty());
}

std::shared_ptr<ResultSet> OdbcConnection::execute(const QString& sql, const std::vector<BoundParam>& params,
                                                   bool prepare) {
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.setForwardOnly(true);
    bool ok;
    if (prepare) {
        ok = query.prepare(sql);
        for (const BoundParam& p : params)
            query.addBindValue(p.value);
        ok = ok && query.exec();
    } else {
        ok = query.exec(sql);
    }
    if (!ok) {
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

} // namespace pindle
