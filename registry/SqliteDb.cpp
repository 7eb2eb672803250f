/*
 * Wraps an SQLite connection and a prepared statement, each releasing its handle on destruction. A
 * statement remembers its first failure: run() and insert() then do nothing and return false until
 * prepare() clears it, so a caller can write many rows and look at error() once. It also keeps the
 * raw handle of its database for error messages, so that connection must stay open while the
 * statement runs.
 */
#include "registry/SqliteDb.h"

#include <sqlite3.h>

namespace registry {

SqliteDb::~SqliteDb() {
    close();
}

bool SqliteDb::open(const QString& path, QString* error) {
    close();
    const QByteArray file = path.toUtf8();
    // NOMUTEX leaves out SQLite's locking, so two threads must not use this connection at the same
    // time.
    if (sqlite3_open_v2(file.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // Read the message before close(): it belongs to the handle, which SQLite usually provides
        // even when opening fails and which still has to be closed.
        if (error)
            *error = QStringLiteral("cannot create %1: %2").arg(path, lastError());
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    return true;
}

void SqliteDb::close() {
    // close_v2 tolerates statements not yet finalized and frees the connection after the last of
    // them.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Runs several statements in turn and stops at the first error; outside a transaction the earlier
// ones stay in effect.
bool SqliteDb::exec(const QString& sql, QString* error) {
    char* message = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : "unknown SQLite error");
    sqlite3_free(message);
    return false;
}

qint64 SqliteDb::scalar(const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // Stays -1 if the query fails or yields no row; a NULL result reads as 0.
    qint64 value = -1;
    if (sqlite3_prepare_v2(m_db, text.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

QString SqliteDb::lastError() const {
    return QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

bool SqliteStatement::prepare(SqliteDb& db, const QString& sql, QString* error) {
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_db = db.handle();
    m_error.clear();
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), -1, &m_stmt, nullptr) == SQLITE_OK)
        return true;
    m_error = db.lastError();
    if (error)
        *error = m_error;
    return false;
}

bool SqliteStatement::prepareInsert(SqliteDb& db, const QString& table, const QStringList& columns,
                                    QString* error) {
    // For logins with two columns this builds "INSERT INTO logins (username, pwhash) VALUES (?,
    // ?)". Names enter the SQL unquoted, so they must be valid as they stand.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return prepare(db,
                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   error);
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
    sqlite3_bind_double(m_stmt, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
    // TRANSIENT makes SQLite copy the text, so the caller's bytes may go once this returns.
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

bool SqliteStatement::insert(std::initializer_list<SqlValue> values) {
    if (failed() || !m_stmt)
        return false;
    // SQLite treats an unbound parameter as NULL, so too few values would otherwise be stored
    // without an error.
    if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(m_stmt)) {
        m_error = QStringLiteral("%1 values for %2 columns in: %3")
                      .arg(values.size())
                      .arg(sqlite3_bind_parameter_count(m_stmt))
                      .arg(QString::fromUtf8(sqlite3_sql(m_stmt)));
        return false;
    }
    // SQLite numbers parameters from 1.
    int index = 1;
    for (const SqlValue& v : values) {
        switch (v.kind) {
        case SqlValue::Null:
            bindNull(index);
            break;
        case SqlValue::Integer:
            bind(index, v.integer);
            break;
        case SqlValue::Real:
            bind(index, v.real);
            break;
        case SqlValue::Text:
            bind(index, v.text);
            break;
        }
        ++index;
    }
    return run();
}

bool SqliteStatement::run() {
    if (failed() || !m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    // A reset alone keeps the bound values, which could then slip into the next row.
    sqlite3_clear_bindings(m_stmt);
    return !failed();
}

} // namespace registry
