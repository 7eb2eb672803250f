#include "pindle/SqliteValues.h"

#include <sqlite3.h>

namespace pindle::sqlitevalues {

QVariant column(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(st, i)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st, i));
        return QVariant(QByteArray(data, sqlite3_column_bytes(st, i)));
    }
    default:
        return {};
    }
}

QStringList columnNames(sqlite3_stmt* st) {
    QStringList names;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(st, i)));
    return names;
}

std::vector<bool> dateColumns(sqlite3_stmt* st) {
    std::vector<bool> dates;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        const QByteArray decl = QByteArray(sqlite3_column_decltype(st, i)).trimmed().toUpper();
        dates.push_back(decl == "DATE" || decl == "DATETIME" || decl == "SMALLDATETIME" ||
                        decl == "DATETIME2");
    }
    return dates;
}

bool bind(sqlite3_stmt* st, int index, const QVariant& value) {
    if (value.isNull())
        return sqlite3_bind_null(st, index) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(st, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, value.toDouble()) == SQLITE_OK;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(st, index, utf8.constData(), static_cast<int>(utf8.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

ProviderError lastError(sqlite3* db) {
    return {sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))};
}

} // namespace pindle::sqlitevalues
