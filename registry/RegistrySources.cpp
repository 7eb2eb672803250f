/*
 * Reads the SQL built into the program as Qt resources and stores the procedures in the core
 * database. procedures() reads and parses the files; installProcedures() compiles each body and
 * then inserts it, so the core schema has to be loaded beforehand. Both stop at the first failure
 * and undo nothing: the list or table keeps what was added before it.
 */
#include "registry/RegistrySources.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace registry {

namespace {

QString readResource(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("built-in source %1 is missing").arg(path);
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Compiles each statement of a body without running it.
bool compiles(SqliteDb& db, const QString& body, QString* error) {
    const QByteArray text = body.toUtf8();
    const char* sql = text.constData();
    // Each prepare takes one statement and leaves tail at the text after it, so "SELECT 1; SELECT
    // 2" needs two rounds. As nothing is run, a statement cannot refer to a table that an earlier
    // one in the same body would create.
    while (sql && *sql) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, &tail) != SQLITE_OK) {
            *error = db.lastError();
            return false;
        }
        // A remainder of blanks or comments compiles to a null statement, which finalize accepts.
        sqlite3_finalize(stmt);
        sql = tail;
    }
    return true;
}

} // namespace

QString RegistrySources::script(const QString& name, QString* error) {
    return readResource(QStringLiteral(":/registry/sql/%1.sql").arg(name), error);
}

bool RegistrySources::procedures(QList<ProcedureSource>* out, QString* error) {
    const QDir dir(QStringLiteral(":/registry/procedures"));
    const QStringList files =
        dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (files.isEmpty()) {
        *error = QStringLiteral("no built-in stored procedures");
        return false;
    }
    out->clear();
    for (const QString& file : files) {
        const QString text = readResource(dir.filePath(file), error);
        ProcedureSource procedure;
        if (text.isEmpty() || !ProcedureSource::parse(text, &procedure, error)) {
            *error = file + QStringLiteral(": ") + *error;
            return false;
        }
        // The comparison respects letter case: uspName.sql has to define exactly uspName. As file
        // names are unique in the directory, no procedure can be defined twice.
        if (procedure.name + QStringLiteral(".sql") != file) {
            *error = QStringLiteral("%1 defines %2").arg(file, procedure.name);
            return false;
        }
        out->append(procedure);
    }
    return true;
}

bool RegistrySources::installProcedures(SqliteDb& core, const QList<ProcedureSource>& procedures,
                                        QString* error) {
    SqliteStatement insert;
    if (!insert.prepareInsert(core, QStringLiteral("sys_procedures"), {"name", "params", "body"}, error))
        return false;
    for (const ProcedureSource& p : procedures) {
        if (!compiles(core, p.body, error)) {
            *error = QStringLiteral("procedure %1: %2").arg(p.name, *error);
            return false;
        }
        // These arrays own the bytes that the views below point to, so they must outlive the
        // insert() call.
        const QByteArray name = p.name.toUtf8(), params = p.params.toUtf8(), body = p.body.toUtf8();
        if (!insert.insert({std::string_view(name.constData(), static_cast<size_t>(name.size())),
                            std::string_view(params.constData(), static_cast<size_t>(params.size())),
                            std::string_view(body.constData(), static_cast<size_t>(body.size()))})) {
            *error = insert.error();
            return false;
        }
    }
    return true;
}

} // namespace registry
