#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace registry {

// An open SQLite database file. The registry tool writes through the C API
// directly: prepared statements in one transaction are what makes a 100,000
// subject registry quick to build.
class SqliteDb {
public:
    SqliteDb() = default;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb();

    // Creates (or opens) the file; false with the reason in error.
    bool open(const QString& path, QString* error);
    void close();
    sqlite3* handle() const { return m_db; }

    // Runs one or more statements; false with SQLite's message in error.
    bool exec(const QString& sql, QString* error);
    // The single integer of a one-row, one-column query (-1 when there is none).
    qint64 scalar(const QString& sql);
    QString lastError() const;

private:
    sqlite3* m_db = nullptr;
};

// A column value of a row to insert: NULL, integer, real or text. Text is viewed,
// not copied, so it must outlive the insert call (temporaries of the same full
// expression do).
struct SqlValue {
    enum Kind { Null, Integer, Real, Text };
    Kind kind = Null;
    int64_t integer = 0;
    double real = 0.0;
    std::string_view text;

    SqlValue(std::nullopt_t) {}
    SqlValue(int v) : kind(Integer), integer(v) {}
    SqlValue(int64_t v) : kind(Integer), integer(v) {}
    SqlValue(double v) : kind(Real), real(v) {}
    SqlValue(const char* v) : kind(Text), text(v) {}
    SqlValue(std::string_view v) : kind(Text), text(v) {}
    SqlValue(const std::string& v) : kind(Text), text(v) {}
    SqlValue(const std::optional<int>& v) : kind(v ? Integer : Null), integer(v.value_or(0)) {}
    SqlValue(const std::optional<double>& v) : kind(v ? Real : Null), real(v.value_or(0.0)) {}
    SqlValue(const std::optional<std::string>& v) : kind(v ? Text : Null) {
        if (v)
            text = *v;
    }
};

// One prepared statement, bound by position and reused row after row.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    bool prepare(SqliteDb& db, const QString& sql, QString* error);
    // Prepares "INSERT INTO table (columns) VALUES (?, ...)".
    bool prepareInsert(SqliteDb& db, const QString& table, const QStringList& columns, QString* error);

    // Binding by 1-based position; each returns *this so rows read as one line.
    SqliteStatement& bind(int index, int64_t value);
    SqliteStatement& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    SqliteStatement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    SqliteStatement& bindNull(int index);

    // Binds the values to positions 1, 2, ... and runs the statement; a value
    // count that differs from the statement's parameters is an error.
    bool insert(std::initializer_list<SqlValue> values);

    // Executes a writing statement and resets it for the next row. The first
    // failure is remembered; later calls do nothing.
    bool run();
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    sqlite3* m_db = nullptr;
    QString m_error;
};

} // namespace registry
