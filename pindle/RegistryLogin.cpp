#include "pindle/RegistryLogin.h"

#include "pindle/SqliteCompat.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindle {

namespace {

QString sqliteCause(sqlite3* db, const QString& path) {
    return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), db ? QString::fromUtf8(sqlite3_errmsg(db))
                                                                       : QStringLiteral("out of memory"));
}

} // namespace

QString standInPasswordHash() {
    // The same algorithm and costs as hashPassword, a fixed salt and digest.
    static const QString hash = [] {
        const QByteArray salt(crypto_pwhash_SALTBYTES, '\x5a');
        const QByteArray digest(32, '\xa5');
        return QStringLiteral("$argon2id$v=19$m=%1,t=%2,p=1$%3$%4")
            .arg(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)
            .arg(crypto_pwhash_OPSLIMIT_INTERACTIVE)
            .arg(QString::fromLatin1(salt.toBase64(QByteArray::OmitTrailingEquals)),
                 QString::fromLatin1(digest.toBase64(QByteArray::OmitTrailingEquals)));
    }();
    return hash;
}

RegistryLogin checkRegistryLogin(const QString& masterPath, const QString& user, const QString& password,
                                 const PasswordVerifier& verify) {
    RegistryLogin result;
    struct stat info {};
    if (::stat(QFile::encodeName(masterPath).constData(), &info) != 0 && errno == EACCES) {
        // The directory is there but does not let this user in: no "missing".
        result.cause = QStringLiteral("%1: permission denied (this user may not open the registry directory)")
                           .arg(masterPath);
        return result;
    }
    if (!QFileInfo(masterPath).isFile()) {
        result.cause = QStringLiteral("%1 is missing: the directory holds no registry").arg(masterPath);
        return result;
    }
    if (::access(QFile::encodeName(masterPath).constData(), R_OK) != 0 && errno == EACCES) {
        result.cause = QStringLiteral("%1: permission denied").arg(masterPath);
        return result;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(masterPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        result.cause = sqliteCause(db, masterPath);
        sqlite3_close_v2(db);
        return result;
    }
    sqlite3_busy_timeout(db, 5000);
    QString stored;
    QString hash;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT username, pwhash FROM logins WHERE username = ?1 COLLATE NOCASE";
    bool read = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    if (read) {
        const QByteArray name = user.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        read = rc == SQLITE_ROW || rc == SQLITE_DONE;
    }
    if (!read)
        result.cause = sqliteCause(db, masterPath);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    if (!read)
        return result;
    // Unknown or not: one full password check.
    const bool known = !stored.isEmpty() && !hash.isEmpty();
    const QString& against = known ? hash : standInPasswordHash();
    const bool matches = verify ? verify(against, password) : verifyPassword(against, password);
    if (!known || !matches) {
        result.outcome = RegistryLogin::Refused;
        return result;
    }
    result.outcome = RegistryLogin::Accepted;
    result.name = stored;
    return result;
}

} // namespace pindle
