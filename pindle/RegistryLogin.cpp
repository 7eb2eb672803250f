#include "pindle/RegistryLogin.h"

#include "pindle/SqliteCompat.h"

#include <QFile>

#include <sqlite3.h>

namespace pindle {

std::optional<QString> checkRegistryLogin(const QString& masterPath, const QString& user,
                                          const QString& password) {
    if (!QFile::exists(masterPath))
        return std::nullopt;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(masterPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return std::nullopt;
    }
    sqlite3_busy_timeout(db, 5000);
    QString stored;
    QString hash;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT username, pwhash FROM logins WHERE username = ?1 COLLATE NOCASE";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray name = user.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    if (stored.isEmpty() || !verifyPassword(hash, password))
        return std::nullopt;
    return stored;
}

} // namespace pindle
