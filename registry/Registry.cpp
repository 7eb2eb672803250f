/*
 * Creates the embedded registry as three SQLite files in one directory and lists the built-in
 * procedures. create() checks the options and the directory, deletes old files and calls build(),
 * which writes the login file, then loads schema, procedures and generated rows into the other two
 * databases, and adds indexes and triggers last. The load runs without a journal, so a failed
 * build is undone by deleting the files, not by a rollback. Permissions are narrowed before the
 * first file is written and once more at the end.
 */
#include "registry/Registry.h"

#include "pindle/SqliteCompat.h"
#include "registry/DateTriggers.h"
#include "registry/DemoDataGenerator.h"
#include "registry/RegistrySources.h"
#include "registry/SqliteDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <sqlite3.h>
#include <sys/stat.h>

namespace registry {

namespace {

const char* const kMasterFile = "master.sqlite";
const char* const kCoreFile = "Core.sqlite";
const char* const kAudFile = "Aud.sqlite";

void note(QTextStream* log, const QString& line) {
    // Without a log the line is dropped; with one it is flushed at once, so progress shows during
    // the long steps.
    if (log) {
        *log << line << '\n';
        log->flush();
    }
}

// Lists candidate paths whether or not they exist: three databases with four suffixes each make
// 12. The companion files belong to the set because SQLite could take a stale journal or WAL for
// part of a new database of the same name.
QStringList fileFamily(const QDir& dir) {
    QStringList paths;
    for (const QString& name : databaseFiles())
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            paths << dir.filePath(name + QLatin1String(suffix));
    return paths;
}

// A path that does not exist makes remove() return false, which is ignored. Other files in the
// directory stay.
void removeFiles(const QDir& dir) {
    for (const QString& path : fileFamily(dir))
        QFile::remove(path);
}

// Every file made while this lives is created owner-only (the journals too).
class OwnerOnlyFiles {
public:
    // The mask applies to the whole process, so files that other threads create meanwhile are
    // affected too. With 077 a file asked for as 0644 is created as 0600.
    OwnerOnlyFiles() : m_saved(::umask(077)) {}
    ~OwnerOnlyFiles() { ::umask(m_saved); }
    // A copy would set the mask back a second time, possibly while the original still relies on
    // it.
    OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
    OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

private:
    mode_t m_saved;
};

// The registry holds password hashes and contact data: the directory and every
// file of it belong to the owner alone, whatever they were before.
bool restrictToOwner(const QDir& dir, QString* error) {
    const QFileDevice::Permissions file = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The directory also needs the execute bit, without which its owner could not reach the files
    // in it.
    bool ok = QFile::setPermissions(dir.absolutePath(), file | QFileDevice::ExeOwner);
    // setPermissions() stands left of the && so that it still runs for the remaining files after
    // one has failed.
    for (const QString& path : fileFamily(dir))
        if (QFileInfo::exists(path))
            ok = QFile::setPermissions(path, file) && ok;
    if (!ok)
        *error = QStringLiteral("cannot make %1 readable by its owner only").arg(dir.absolutePath());
    return ok;
}

// A database file opened for the bulk load: no journal until the data is in,
// the compatibility layer installed (TDATE collation, tdate_iso, ...), the
// schema script run.
bool openForLoad(SqliteDb& db, const QString& path, const QString& script, QString* error) {
    if (!db.open(path, error))
        return false;
    // SQLite keeps collations and functions per connection, so they are registered on this handle
    // before any SQL that may name them, including the procedure bodies compiled on it later.
    if (!pindle::installSqliteCompat(db.handle(), QString(), QString())) {
        *error = QStringLiteral("cannot install the SQLite compatibility layer");
        return false;
    }
    const QString sql = RegistrySources::script(script, error);
    // With the journal off SQLite cannot roll back, so after a failure the file is only fit for
    // deletion, which create() does. A negative cache_size counts KiB: 262144 KiB are 256 MiB.
    return !sql.isEmpty() &&
           db.exec(
               QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                              "PRAGMA cache_size = -262144; PRAGMA temp_store = MEMORY; PRAGMA threads = 4;"),
               error) &&
           db.exec(sql, error);
}

// Indexes, date triggers and statistics once the rows are in; then the WAL
// journal that the program's connections use.
bool finishLoad(SqliteDb& db, const QString& indexScript, QString* error) {
    const QString sql = RegistrySources::script(indexScript, error);
    // The triggers come after the rows, so the bulk load does not fire them; a negative result
    // from create() means failure. WAL mode is stored in the database file and so holds for later
    // connections, whereas synchronous applies to this one only.
    return !sql.isEmpty() && db.exec(sql, error) && DateTriggers::create(db, error) >= 0 &&
           db.exec(QStringLiteral("PRAGMA analysis_limit = 1000; ANALYZE; PRAGMA synchronous = NORMAL; "
                                  "PRAGMA journal_mode = WAL;"),
                   error);
}

bool createMaster(const QDir& dir, const CreateOptions& options, QString* error) {
    SqliteDb master;
    const QString sql = RegistrySources::script(QStringLiteral("master"), error);
    if (sql.isEmpty() || !master.open(dir.filePath(kMasterFile), error) || !master.exec(sql, error))
        return false;
    const QString hash = pindle::hashPassword(options.password);
    if (hash.isEmpty()) {
        *error = QStringLiteral("cannot hash the password");
        return false;
    }
    SqliteStatement login;
    // Named variables keep the UTF-8 bytes alive while the string views passed to insert() point
    // into them.
    const QByteArray user = options.user.toUtf8(), pwhash = hash.toUtf8();
    return login.prepareInsert(master, QStringLiteral("logins"), {"username", "pwhash"}, error) &&
           login.insert({std::string_view(user.constData(), static_cast<size_t>(user.size())),
                         std::string_view(pwhash.constData(), static_cast<size_t>(pwhash.size()))}) &&
           master.exec(QStringLiteral("PRAGMA journal_mode = WAL;"), error);
}

void logCounts(SqliteDb& db, const QString& database, QTextStream* log) {
    // Leave before counting, since count(*) has to scan each table.
    if (!log)
        return;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                       "ORDER BY name COLLATE NOCASE",
                       -1, &stmt, nullptr);
    QStringList tables;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    for (const QString& table : tables) {
        // scalar() returns -1 when the query fails, so such a table is logged with -1 and does not
        // stop the build.
        const qint64 rows = db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
        note(log, QStringLiteral("%1 %2").arg(database + u'.' + table, -32).arg(rows, 10));
    }
}

// Stops at the first problem, so error names just one. For subjects, 1 and 1000000 pass, 0 and
// 1000001 do not.
bool validate(const CreateOptions& options, QString* error) {
    if (options.dir.isEmpty())
        *error = QStringLiteral("no registry directory given");
    else if (options.subjects < 1 || options.subjects > 1000000)
        *error = QStringLiteral("the number of subjects must be between 1 and 1000000");
    else if (options.user.trimmed().isEmpty())
        *error = QStringLiteral("no user name given");
    else if (options.password.isEmpty())
        *error = QStringLiteral("the password is empty");
    else
        return true;
    return false;
}

bool build(const QDir& dir, const CreateOptions& options, QString* error, QTextStream* log) {
    if (!createMaster(dir, options, error))
        return false;
    QList<ProcedureSource> procedures;
    SqliteDb core, aud;
    // The core schema must be in place before installProcedures(), which compiles every body
    // against it and inserts into one of its tables.
    if (!RegistrySources::procedures(&procedures, error) ||
        !openForLoad(core, dir.filePath(kCoreFile), QStringLiteral("core"), error) ||
        !openForLoad(aud, dir.filePath(kAudFile), QStringLiteral("aud"), error) ||
        !RegistrySources::installProcedures(core, procedures, error))
        return false;
    note(log, QStringLiteral("Generating %1 subjects (seed %2) ...").arg(options.subjects).arg(options.seed));
    DemoDataGenerator generator(options.subjects, options.seed, options.user,
                                options.irb.isEmpty() ? defaultIrb() : options.irb);
    // One transaction per database spares a commit for every row. The two are independent: if the
    // second COMMIT fails, the first stays in force, and create() then deletes both files.
    if (!core.exec(QStringLiteral("BEGIN"), error) || !aud.exec(QStringLiteral("BEGIN"), error) ||
        !generator.generate(core, aud, error) || !core.exec(QStringLiteral("COMMIT"), error) ||
        !aud.exec(QStringLiteral("COMMIT"), error))
        return false;
    note(log, QStringLiteral("Indexing ..."));
    if (!finishLoad(core, QStringLiteral("core_indexes"), error) ||
        !finishLoad(aud, QStringLiteral("aud_indexes"), error))
        return false;
    logCounts(core, QStringLiteral("Core"), log);
    logCounts(aud, QStringLiteral("Aud"), log);
    return true;
}

} // namespace

QString defaultIrb() {
    return QStringLiteral("2019-0417");
}

QStringList databaseFiles() {
    return {kMasterFile, kCoreFile, kAudFile};
}

bool create(const CreateOptions& options, QString* error, QTextStream* log) {
    if (!validate(options, error))
        return false;
    const QFileInfo info(options.dir);
    if (info.exists() && !info.isDir()) {
        *error = QStringLiteral("%1 is not a directory").arg(options.dir);
        return false;
    }
    const QDir dir(options.dir);
    bool existing = false;
    // A single leftover, even a lone journal file, counts as an existing registry.
    for (const QString& path : fileFamily(dir))
        existing = existing || QFileInfo::exists(path);
    if (existing && !options.force) {
        *error = QStringLiteral("%1 already holds a registry (use --force to replace it)").arg(options.dir);
        return false;
    }
    // From here on an old registry is gone, even if the new build fails; all refusals therefore
    // come before this line.
    removeFiles(dir);
    const OwnerOnlyFiles ownerOnly;
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the directory %1").arg(options.dir);
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // The first call closes a directory that already existed to others before data goes in, the
    // second covers the files made since. build() has closed its databases by the time it returns,
    // so the files can be deleted or measured.
    if (!restrictToOwner(dir, error) || !build(dir, options, error, log) || !restrictToOwner(dir, error)) {
        removeFiles(dir);
        return false;
    }
    qint64 bytes = 0;
    for (const QString& path : fileFamily(dir))
        bytes += QFileInfo(path).size();
    note(log, QStringLiteral("Registry created in %1: %2 MB in %3 s")
                  .arg(QDir::toNativeSeparators(dir.absolutePath()))
                  .arg(bytes / 1048576.0, 0, 'f', 1)
                  .arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return true;
}

// If the sources cannot be read the list is empty and the reason is dropped.
QStringList procedureSignatures() {
    QList<ProcedureSource> procedures;
    QString error;
    QStringList signatures;
    if (RegistrySources::procedures(&procedures, &error))
        for (const ProcedureSource& p : procedures)
            signatures << p.signature();
    return signatures;
}

} // namespace registry
