#include "registry/PostgresRegistry.h"

#include "pindle/PostgresServer.h"
#include "pindle/SqliteCompat.h"
#include "registry/RegistrySources.h"
#include "registry/SqliteDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <sqlite3.h>

namespace registry {

namespace {

// Rows per INSERT statement of the bulk copy, and the text size that ends one early.
constexpr int kRowsPerInsert = 1000;
constexpr qsizetype kInsertChars = 1 << 20;

void note(QTextStream* log, const QString& line) {
    if (log) {
        *log << line << '\n';
        log->flush();
    }
}

QString sqlError(const QSqlError& e) {
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return text.simplified();
}

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString quoteLiteral(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The administrator's connection, with its own name; removed with the object.
class AdminConnection {
public:
    AdminConnection() : m_name(QStringLiteral("registry-admin-") + QUuid::createUuid().toString()) {}
    ~AdminConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    bool open(const pindle::PostgresServer& server, QString* error) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        // No password from the program: the driver's client library reads
        // PGPASSWORD or the password file itself when none is given.
        const QString password = qEnvironmentVariable("PGPASSWORD");
        db.setDatabaseName(server.connectionString(server.user, password));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30"));
        if (!db.open()) {
            *error = QStringLiteral("cannot connect to %1 on %2:%3 as %4: %5")
                         .arg(server.database, server.host)
                         .arg(server.port)
                         .arg(server.user, sqlError(db.lastError()));
            return false;
        }
        return exec(QStringLiteral("SET client_min_messages TO warning"), error) &&
               exec(QStringLiteral("SET standard_conforming_strings TO on"), error) &&
               exec(QStringLiteral("SET DateStyle TO 'ISO, MDY'"), error);
    }

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    bool exec(const QString& sql, QString* error) {
        QSqlQuery query(db());
        if (query.exec(sql))
            return true;
        *error = sqlError(query.lastError()) + QStringLiteral(" (in: ") + sql.simplified().left(120) +
                 QStringLiteral(")");
        return false;
    }

    bool execScript(const QString& script, QString* error) {
        for (const QString& statement : splitSqlScript(script))
            if (!exec(statement, error))
                return false;
        return true;
    }

    qint64 scalar(const QString& sql, QString* error) {
        QSqlQuery query(db());
        if (!query.exec(sql) || !query.next()) {
            *error = sqlError(query.lastError());
            return -1;
        }
        return query.value(0).toLongLong();
    }

private:
    QString m_name;
};

QString source(const QString& path, QString* error) {
    QFile file(QStringLiteral(":/registry/postgres/") + path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("built-in source postgres/%1 is missing").arg(path);
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

bool runSource(AdminConnection& admin, const QString& path, QString* error) {
    const QString sql = source(path, error);
    return !sql.isEmpty() && admin.execScript(sql, error);
}

// A value of the current SQLite row as a PostgreSQL literal.
void appendLiteral(QString& out, sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        out += QLatin1String("NULL");
        break;
    case SQLITE_INTEGER:
        out += QString::number(sqlite3_column_int64(stmt, column));
        break;
    case SQLITE_FLOAT:
        out += QString::number(sqlite3_column_double(stmt, column), 'g', 17);
        break;
    default:
        out +=
            quoteLiteral(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                           sqlite3_column_bytes(stmt, column)));
        break;
    }
}

// Copies every row of one table of the embedded registry into the schema.
bool copyTable(SqliteDb& from, const QString& table, const QString& schema, AdminConnection& admin,
               qint64* copied, QString* error) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray select = QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8();
    if (sqlite3_prepare_v2(from.handle(), select.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        *error = from.lastError();
        return false;
    }
    QStringList columns;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
    const QString head =
        QStringLiteral("INSERT INTO %1.%2 (%3) VALUES ").arg(schema, table, columns.join(u", "));
    QString sql;
    int rows = 0;
    bool ok = true;
    *copied = 0;
    auto flush = [&] {
        ok = rows == 0 || admin.exec(sql, error);
        *copied += rows;
        sql.clear();
        rows = 0;
    };
    while (ok && sqlite3_step(stmt) == SQLITE_ROW) {
        sql += rows == 0 ? head : QStringLiteral(", ");
        sql += QLatin1Char('(');
        for (int c = 0; c < columns.size(); ++c) {
            if (c)
                sql += QLatin1Char(',');
            appendLiteral(sql, stmt, c);
        }
        sql += QLatin1Char(')');
        if (++rows >= kRowsPerInsert || sql.size() >= kInsertChars)
            flush();
    }
    if (ok)
        flush();
    sqlite3_finalize(stmt);
    return ok;
}

QStringList sqliteTables(SqliteDb& db) {
    QStringList tables;
    sqlite3_stmt* stmt = nullptr;
    // In the order of creation, so that referenced tables are filled first.
    sqlite3_prepare_v2(db.handle(),
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                       "AND name <> 'sys_procedures' ORDER BY rowid",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return tables;
}

bool copyDatabase(const QString& file, const QString& schema, AdminConnection& admin, QString* error,
                  QTextStream* log) {
    SqliteDb db;
    if (!db.open(file, error) || !pindle::installSqliteCompat(db.handle(), QString(), QString()))
        return false;
    for (const QString& table : sqliteTables(db)) {
        qint64 rows = 0;
        if (!copyTable(db, table, schema, admin, &rows, error)) {
            *error = QStringLiteral("copying %1.%2: %3").arg(schema, table, *error);
            return false;
        }
        note(log, QStringLiteral("%1 %2").arg(schema + u'.' + table, -32).arg(rows, 10));
    }
    return true;
}

// Identity columns continue after the copied ids.
bool resetIdentities(AdminConnection& admin, QString* error) {
    QSqlQuery query(admin.db());
    if (!query.exec(
            QStringLiteral("SELECT table_schema, table_name, column_name FROM information_schema.columns "
                           "WHERE is_identity = 'YES' AND table_schema IN ('core', 'aud')"))) {
        *error = sqlError(query.lastError());
        return false;
    }
    QStringList statements;
    while (query.next()) {
        const QString table = query.value(0).toString() + u'.' + query.value(1).toString();
        const QString column = query.value(2).toString();
        statements << QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                     "coalesce(max(%2), 0) + 1, false) FROM %1")
                          .arg(table, column);
    }
    for (const QString& sql : statements)
        if (!admin.exec(sql, error))
            return false;
    return true;
}

bool createProcedures(AdminConnection& admin, QString* error) {
    const QDir dir(QStringLiteral(":/registry/postgres/procedures"));
    const QStringList files =
        dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (files.isEmpty()) {
        *error = QStringLiteral("no built-in PostgreSQL procedures");
        return false;
    }
    for (const QString& file : files)
        if (!runSource(admin, QStringLiteral("procedures/") + file, error)) {
            *error = file + QStringLiteral(": ") + *error;
            return false;
        }
    return true;
}

bool createLogin(AdminConnection& admin, const pindle::PostgresServer& server, const CreateOptions& options,
                 QString* error) {
    const QString role = quoteIdentifier(options.user);
    const QString verifier = quoteLiteral(scramVerifier(options.password, {}));
    QString problem;
    const qint64 exists =
        admin.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = %1")
                         .arg(quoteLiteral(options.user)),
                     &problem);
    if (exists < 0) {
        *error = problem;
        return false;
    }
    const QString grants = source(QStringLiteral("grants.sql"), error);
    return !grants.isEmpty() &&
           admin.exec(QStringLiteral("%1 ROLE %2 LOGIN PASSWORD %3")
                          .arg(exists ? QStringLiteral("ALTER") : QStringLiteral("CREATE"), role, verifier),
                      error) &&
           admin.exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2")
                          .arg(quoteIdentifier(server.database), role),
                      error) &&
           admin.execScript(QString(grants).replace(QLatin1String("INVESTIGATOR"), role), error);
}

bool emptyEnough(AdminConnection& admin, const pindle::PostgresServer& server, bool force, QString* error) {
    const qint64 objects = admin.scalar(
        QStringLiteral("SELECT (SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                       "ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'v', 'm', 'p') "
                       "AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                       "AND n.nspname NOT LIKE 'pg\\_%') + "
                       "(SELECT count(*) FROM pg_catalog.pg_namespace WHERE nspname IN ('core', 'aud', "
                       "'tsql', 'masked'))"),
        error);
    if (objects < 0)
        return false;
    if (objects == 0)
        return true;
    if (!force) {
        *error = QStringLiteral("the database %1 is not empty (use --force to replace the registry in it)")
                     .arg(server.database);
        return false;
    }
    return admin.exec(QStringLiteral("DROP SCHEMA IF EXISTS core, aud, tsql, masked CASCADE"), error);
}

bool fill(AdminConnection& admin, const pindle::PostgresServer& server, const CreateOptions& options,
          QString* error, QTextStream* log) {
    QTemporaryDir work;
    CreateOptions embedded = options;
    embedded.dir = work.path();
    embedded.force = false;
    note(log, QStringLiteral("Generating %1 subjects (seed %2) ...").arg(options.subjects).arg(options.seed));
    if (!work.isValid() || !create(embedded, error))
        return false;
    note(log,
         QStringLiteral("Copying to %1 on %2:%3 ...").arg(server.database, server.host).arg(server.port));
    const QDir dir(work.path());
    return admin.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pgcrypto"), error) &&
           runSource(admin, QStringLiteral("tsql.sql"), error) &&
           runSource(admin, QStringLiteral("core.sql"), error) &&
           runSource(admin, QStringLiteral("aud.sql"), error) &&
           copyDatabase(dir.filePath(QStringLiteral("Core.sqlite")), QStringLiteral("core"), admin, error,
                        log) &&
           copyDatabase(dir.filePath(QStringLiteral("Aud.sqlite")), QStringLiteral("aud"), admin, error,
                        log) &&
           resetIdentities(admin, error) && runSource(admin, QStringLiteral("indexes.sql"), error) &&
           runSource(admin, QStringLiteral("protection.sql"), error) && createProcedures(admin, error) &&
           createLogin(admin, server, options, error) && admin.exec(QStringLiteral("ANALYZE"), error);
}

bool connectAdmin(const QString& text, AdminConnection& admin, pindle::PostgresServer* server,
                  QString* error) {
    if (!pindle::PostgresServer::parse(text, server, error))
        return false;
    if (server->user.isEmpty()) {
        *error = QStringLiteral("name the administrator: postgresql://ADMIN@HOST[:PORT]/DATABASE");
        return false;
    }
    return admin.open(*server, error);
}

} // namespace

bool isPostgresServer(const QString& text) {
    return pindle::PostgresServer::isServerText(text);
}

bool createOnPostgres(const CreateOptions& options, QString* error, QTextStream* log) {
    QElapsedTimer timer;
    timer.start();
    if (options.subjects < 1 || options.subjects > 1000000) {
        *error = QStringLiteral("the number of subjects must be between 1 and 1000000");
        return false;
    }
    if (options.user.trimmed().isEmpty() || options.password.isEmpty()) {
        *error = options.password.isEmpty() ? QStringLiteral("the password is empty")
                                            : QStringLiteral("no user name given");
        return false;
    }
    AdminConnection admin;
    pindle::PostgresServer server;
    if (!connectAdmin(options.dir, admin, &server, error) ||
        !emptyEnough(admin, server, options.force, error))
        return false;
    QSqlDatabase db = admin.db();
    if (!db.transaction()) {
        *error = sqlError(db.lastError());
        return false;
    }
    if (!fill(admin, server, options, error, log)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        *error = sqlError(db.lastError());
        return false;
    }
    note(log, QStringLiteral("Registry created in %1 on %2:%3 in %4 s")
                  .arg(server.database, server.host)
                  .arg(server.port)
                  .arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return true;
}

bool postgresProcedureSignatures(const QString& server, QStringList* signatures, QString* error) {
    AdminConnection admin;
    pindle::PostgresServer pg;
    if (!connectAdmin(server, admin, &pg, error))
        return false;
    QSqlQuery query(admin.db());
    if (!query.exec(QStringLiteral(
            "SELECT p.proname, coalesce((SELECT string_agg(a.name || ' ' || format_type(a.type, NULL), ', ' "
            "ORDER BY a.n) FROM unnest(p.proargnames, p.proargtypes::oid[]) WITH ORDINALITY AS a(name, type, "
            "n)), '') "
            "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
            "WHERE n.nspname = 'core' AND p.proname LIKE 'usp%' ORDER BY p.proname"))) {
        *error = sqlError(query.lastError());
        return false;
    }
    signatures->clear();
    while (query.next()) {
        const QString params = query.value(1).toString();
        *signatures << query.value(0).toString() + (params.isEmpty() ? QString() : u' ' + params);
    }
    if (signatures->isEmpty()) {
        *error = QStringLiteral("the database %1 holds no registry").arg(pg.database);
        return false;
    }
    return true;
}

bool listPostgresAudit(const QString& server, const AuditFilter& filter, QTextStream& out, QString* error) {
    AdminConnection admin;
    pindle::PostgresServer pg;
    if (!connectAdmin(server, admin, &pg, error))
        return false;
    QStringList where;
    if (filter.from.isValid())
        where << QStringLiteral("AuditTime >= %1").arg(quoteLiteral(filter.from.toString(Qt::ISODate)));
    if (filter.to.isValid())
        where
            << QStringLiteral("AuditTime < %1").arg(quoteLiteral(filter.to.addDays(1).toString(Qt::ISODate)));
    if (!filter.user.isEmpty())
        where << QStringLiteral("Login = %1").arg(quoteLiteral(filter.user));
    QSqlQuery query(admin.db());
    if (!query.exec(
            QStringLiteral("SELECT to_char(AuditTime, 'YYYY-MM-DD HH24:MI:SS'), Login, Irb, Action, "
                           "Dataset, SubjectIds FROM core.AuditTrail %1 ORDER BY AuditId")
                .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(u" AND ")))) {
        *error = QStringLiteral("cannot read the audit trail of %1: %2")
                     .arg(pg.database, sqlError(query.lastError()));
        return false;
    }
    out << "Time\tLogin\tIRB\tAction\tDataset\tSubjects\n";
    while (query.next()) {
        QStringList fields;
        for (int c = 0; c < 6; ++c)
            fields
                << query.value(c).toString().replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        out << fields.join(u'\t') << '\n';
    }
    return true;
}

QString scramVerifier(const QString& password, const QByteArray& salt, int iterations) {
    return pindle::PostgresServer::scramVerifier(password, salt, iterations);
}

QStringList splitSqlScript(const QString& script) {
    QStringList statements;
    QString current;
    qsizetype i = 0;
    const qsizetype n = script.size();
    auto take = [&](qsizetype end) {
        current += QStringView(script).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end; // comments are left out
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = script.indexOf(c, i + 1);
            while (end >= 0 && end + 1 < n && script[end + 1] == c)
                end = script.indexOf(c, end + 2);
            take(end < 0 ? n : end + 1);
        } else if (c == QLatin1Char('$')) {
            const qsizetype close = script.indexOf(QLatin1Char('$'), i + 1);
            const QString tag = close < 0 ? QString() : script.mid(i, close - i + 1);
            static const QRegularExpression tagForm(QStringLiteral("^\\$[A-Za-z_]*\\$$"));
            if (close >= 0 && tagForm.match(tag).hasMatch()) {
                const qsizetype end = script.indexOf(tag, close + 1);
                take(end < 0 ? n : end + tag.size());
            } else {
                take(i + 1);
            }
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            ++i;
        } else {
            take(i + 1);
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

} // namespace registry
