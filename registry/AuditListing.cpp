#include "registry/AuditListing.h"

#include "pindle/SqliteCompat.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <sqlite3.h>

namespace registry {

namespace {

QString columnText(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? QString::fromUtf8(text) : QString();
}

void bindText(sqlite3_stmt* st, int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

bool listAudit(const QString& dir, const AuditFilter& filter, QTextStream& out, QString* error) {
    const QString path = QDir(dir).filePath(QStringLiteral("Core.sqlite"));
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1 holds no registry").arg(dir);
        return false;
    }
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    sqlite3_stmt* st = nullptr;
    // The bounds are bound as ISO texts; the column's collation compares dates.
    const char* sql = "SELECT AuditTime, Login, Irb, Action, Dataset, SubjectIds FROM AuditTrail "
                      "WHERE (?1 IS NULL OR AuditTime >= ?1) AND (?2 IS NULL OR AuditTime < ?2) "
                      "AND (?3 IS NULL OR Login = ?3) ORDER BY AuditId";
    const bool ok = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                    pindle::installSqliteCompat(db, QString(), QString()) &&
                    sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    if (!ok) {
        *error = QStringLiteral("cannot read the audit trail of %1: %2")
                     .arg(dir, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return false;
    }
    if (filter.from.isValid())
        bindText(st, 1, filter.from.toString(Qt::ISODate));
    if (filter.to.isValid())
        bindText(st, 2, filter.to.addDays(1).toString(Qt::ISODate));
    if (!filter.user.isEmpty())
        bindText(st, 3, filter.user);
    out << "Time\tLogin\tIRB\tAction\tDataset\tSubjects\n";
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList fields;
        for (int c = 0; c < 6; ++c)
            fields << columnText(st, c).replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        out << fields.join(u'\t') << '\n';
    }
    const bool done = rc == SQLITE_DONE;
    if (!done)
        *error = QStringLiteral("cannot read the audit trail of %1: %2")
                     .arg(dir, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return done;
}

} // namespace registry
