#pragma once

#include "pindle/ProviderError.h"

#include <QStringList>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Moving values between Qt and SQLite statements.
namespace pindle::sqlitevalues {

// The column's value: qlonglong, double, QString, QByteArray, or null for NULL.
QVariant column(sqlite3_stmt* st, int i);
QStringList columnNames(sqlite3_stmt* st);
// For each column, whether it is declared DATE, DATETIME, SMALLDATETIME or DATETIME2.
std::vector<bool> dateColumns(sqlite3_stmt* st);
// Binds an int, double, text (or null) value at the 1-based index.
bool bind(sqlite3_stmt* st, int index, const QVariant& value);
// The connection's last error.
ProviderError lastError(sqlite3* db);

} // namespace pindle::sqlitevalues
