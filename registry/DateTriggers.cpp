#include "registry/DateTriggers.h"

#include <QStringList>

#include <sqlite3.h>

namespace registry {

namespace {

QStringList column(sqlite3* db, const QString& sql, int index) {
    QStringList values;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)));
    sqlite3_finalize(stmt);
    return values;
}

} // namespace

int DateTriggers::create(SqliteDb& db, QString* error) {
    const QStringList tables =
        column(db.handle(),
               QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                              "name NOT LIKE 'sqlite_%' ORDER BY name"),
               0);
    int made = 0;
    for (const QString& table : tables) {
        const QStringList names =
            column(db.handle(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(table), 1);
        const QStringList types =
            column(db.handle(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(table), 2);
        for (qsizetype i = 0; i < names.size() && i < types.size(); ++i) {
            const QString type = types[i].toUpper();
            if (type != u"DATE" && type != u"DATETIME")
                continue;
            const QString& col = names[i];
            const QString when =
                QStringLiteral("WHEN NEW.%1 IS NOT NULL AND NEW.%1 COLLATE BINARY IS NOT tdate_iso(NEW.%1)")
                    .arg(col);
            const QString action =
                QStringLiteral("BEGIN UPDATE %1 SET %2 = tdate_iso(NEW.%2) WHERE rowid = NEW.rowid; END")
                    .arg(table, col);
            const QString sql =
                QStringLiteral("CREATE TRIGGER tdate_%1_%2_insert AFTER INSERT ON %1 %3 %4;"
                               "CREATE TRIGGER tdate_%1_%2_update AFTER UPDATE OF %2 ON %1 %3 %4;")
                    .arg(table, col, when, action);
            if (!db.exec(sql, error)) {
                *error = QStringLiteral("date triggers of %1.%2: %3").arg(table, col, *error);
                return -1;
            }
            made += 2;
        }
    }
    return made;
}

} // namespace registry
