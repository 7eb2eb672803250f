#include "pindle/SqliteConnection.h"

#include "pindle/RegistryLogin.h"
#include "pindle/RowsResultSet.h"
#include "pindle/SqliteBatch.h"
#include "pindle/SqliteCompat.h"
#include "pindle/SqliteProcedure.h"
#include "pindle/SqliteStreamResultSet.h"
#include "pindle/SqliteValues.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

namespace pindle {
namespace {

constexpr long kLoginFailed = 18456;
constexpr long kCannotOpenDatabase = 4060;
constexpr long kParameterCount = 8178;
// The registry's files cannot be read (no SQL Server number fits).
constexpr long kRegistryUnavailable = 50001;

// The file of a database, matched without regard to letter case as SQL Server
// matches database names; empty when there is none.
QString databaseFile(const QDir& dir, const QString& database) {
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plainName.match(database).hasMatch())
        return {};
    const QString wanted = database + QStringLiteral(".sqlite");
    if (QFileInfo(dir.filePath(wanted)).isFile())
        return dir.filePath(wanted);
    for (const QString& entry : dir.entryList({QStringLiteral("*.sqlite")}, QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

} // namespace

SqliteConnection::SqliteConnection() : m_name(uniqueConnectionName("sqlite")) {}

SqliteConnection::~SqliteConnection() {
    close();
}

bool SqliteConnection::isRegistryPath(const QString& server) {
    return QFileInfo(server).isDir() || server.contains(QLatin1Char('/'));
}

bool SqliteConnection::open(const QString& server, const QString& user, const QString& password,
                            const QString& database) {
    close();
    const QDir dir(server);
    if (!QFileInfo(server).isDir()) {
        fail(kRegistryUnavailable, QStringLiteral("%1 is not a registry directory.").arg(server));
        return false;
    }
    const RegistryLogin login =
        checkRegistryLogin(dir.filePath(QStringLiteral("master.sqlite")), user, password);
    if (login.outcome == RegistryLogin::Refused) {
        fail(kLoginFailed, QStringLiteral("Login failed for user '%1'.").arg(user));
        return false;
    }
    if (login.outcome != RegistryLogin::Accepted) {
        fail(kRegistryUnavailable, login.cause);
        return false;
    }
    return openDatabase(server, login.name, database);
}

bool SqliteConnection::openSibling(const SqliteConnection& verified, const QString& database) {
    close();
    if (!verified.isOpen() || verified.m_login.isEmpty()) {
        fail(kLoginFailed, QStringLiteral("Login failed for user '%1'.").arg(verified.m_login));
        return false;
    }
    return openDatabase(verified.m_server, verified.m_login, database);
}

bool SqliteConnection::openDatabase(const QString& server, const QString& login, const QString& database) {
    const QDir dir(server);
    const QString file = databaseFile(dir, database);
    if (file.isEmpty()) {
        fail(kCannotOpenDatabase,
             QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                 .arg(database));
        return false;
    }
    // The older audiology database is history: nothing may change it.
    const bool readOnly = database.compare(QLatin1String("Aud"), Qt::CaseInsensitive) == 0;
    m_fileName = QFileInfo(file).fileName();
    // SQLite takes an empty file for a new database and would give it a
    // header: a registry file cut to nothing is damaged, and stays as it is.
    if (QFileInfo(file).size() == 0) {
        failOpening(kCannotOpenDatabase,
                    QStringLiteral("The registry file %1 is empty (0 bytes): it is damaged and was not "
                                   "opened. Restore it from a backup.")
                        .arg(m_fileName));
        return false;
    }
    if (!openFile(file, readOnly) || !configure(login, dir.absolutePath(), readOnly)) {
        closeConnection();
        return false;
    }
    m_server = server;
    m_login = login;
    m_running = m_db;
    return true;
}

bool SqliteConnection::openFile(const QString& path, bool readOnly) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // A URI with an explicit mode: opening must never create a missing database.
    QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    uri += readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw");
    db.setDatabaseName(uri);
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000");
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        failOpening(e.nativeErrorCode().toLong(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
        return false;
    }
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_db = *static_cast<sqlite3* const*>(handle.constData());
    if (!m_db) {
        failOpening(kCannotOpenDatabase, QStringLiteral("The SQLite driver gives no database handle."));
        return false;
    }
    return true;
}

bool SqliteConnection::configure(const QString& login, const QString& dir, bool readOnly) {
    if (!installSqliteCompat(m_db, login, dir)) {
        failOpening(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    sqlite3_busy_timeout(m_db, 5000);
    // sqlite3_interrupt stops only a statement already running: a Cancel that
    // comes just before a statement's first step would be lost. The progress
    // handler stops any statement begun after it, too.
    sqlite3_progress_handler(m_db, kProgressOpcodes, &SqliteConnection::stopWhenInterrupted, this);
    // Plans that never look at bound values: a procedure's statements are
    // prepared once and serve every call, and a plan that depended on a value
    // (a LIKE with a bound pattern, for one) would have SQLite prepare the
    // statement again at each new binding. Set before anything is prepared, as
    // changing it later expires every prepared statement of the connection.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    // Reading the schema finds a file that is no database before any real work.
    QByteArray setup = "SELECT count(*) FROM sqlite_master; PRAGMA foreign_keys=ON;";
    setup += readOnly ? "PRAGMA query_only=ON;" : "PRAGMA journal_mode=WAL;";
    if (sqlite3_exec(m_db, setup.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        const ProviderError e = sqlitevalues::lastError(m_db);
        failOpening(e.number, e.text);
        return false;
    }
    return true;
}

void SqliteConnection::failOpening(long number, const QString& text) {
    // The file's name tells a person which part of the registry is damaged.
    fail(number, QStringLiteral("%1: %2").arg(m_fileName, text));
}

void SqliteConnection::closeConnection() {
    // Prepared statements go before the database they belong to.
    m_procedures.clear();
    m_rewritten.clear();
    m_login.clear();
    m_running = nullptr;
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_db = nullptr;
}

bool SqliteConnection::exec(const char* sql) {
    if (!m_db) {
        fail(kCannotOpenDatabase, QStringLiteral("The database is not open."));
        return false;
    }
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    const ProviderError e = sqlitevalues::lastError(m_db);
    fail(e.number, e.text);
    return false;
}

bool SqliteConnection::beginTransaction() {
    // IMMEDIATE: the write lock now (waiting out the busy timeout), not at the
    // first write, where a session that read first could no longer get it.
    return exec("BEGIN IMMEDIATE");
}

bool SqliteConnection::commitTransaction() {
    if (exec("COMMIT"))
        return true;
    rollbackTransaction(); // a commit that failed (a full disk) must not stay open
    return false;
}

bool SqliteConnection::rollbackTransaction() {
    // Some failures (a full disk, for one) have ended the transaction already.
    if (!m_db || sqlite3_get_autocommit(m_db))
        return true;
    return exec("ROLLBACK");
}

int SqliteConnection::stopWhenInterrupted(void* connection) {
    return static_cast<SqliteConnection*>(connection)->interrupted() ? 1 : 0;
}

void SqliteConnection::interruptStatement() {
    if (sqlite3* db = m_running.load())
        sqlite3_interrupt(db);
}

long SqliteConnection::preparedAgain() const {
    long count = 0;
    for (const auto& proc : m_procedures)
        count += proc->reprepareCount();
    return count;
}

std::shared_ptr<SqliteProcedure> SqliteConnection::procedure(const QString& name, ProviderError& error) {
    const QString key = name.toLower();
    auto found = m_procedures.constFind(key);
    if (found != m_procedures.constEnd())
        return *found;
    // A missing procedure is looked up again next time: it may be created meanwhile.
    std::shared_ptr<SqliteProcedure> proc = SqliteProcedure::load(m_db, name, error);
    if (proc)
        m_procedures.insert(key, proc);
    return proc;
}

std::shared_ptr<ResultSet> SqliteConnection::runProcedure(const QString& name,
                                                          const std::vector<BoundParam>& params) {
    ProviderError error;
    countTraffic(1, 0);
    if (interrupted()) {
        failInterrupted();
        return nullptr;
    }
    const auto proc = procedure(name, error);
    std::shared_ptr<ResultSet> result = proc ? proc->run(m_db, params, error) : nullptr;
    if (!result)
        fail(error.number, error.text);
    return result;
}

std::vector<CallOutcome> SqliteConnection::runBatch(const std::vector<ProcedureCall>& calls) {
    std::vector<CallOutcome> outcomes;
    outcomes.reserve(calls.size());
    ProviderError error;
    const bool savepoint =
        sqlite3_exec(m_db, "SAVEPOINT pindle_calls", nullptr, nullptr, nullptr) == SQLITE_OK;
    long procedures = 0;
    for (const ProcedureCall& call : calls) {
        CallOutcome outcome;
        if (interrupted()) {
            outcome.error = {kInterrupted, QStringLiteral("Operation cancelled.")};
            outcomes.push_back(std::move(outcome));
            continue;
        }
        if (call.text) {
            outcomes.push_back(runAlone(call)); // counts itself
            continue;
        }
        ++procedures;
        const auto proc = procedure(call.name, outcome.error);
        if (proc)
            outcome.rows = proc->run(m_db, call.params, outcome.error);
        outcomes.push_back(std::move(outcome));
    }
    countTraffic(procedures, 0);
    // Each call that wrote has released its own savepoint: its work is kept.
    if (savepoint && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "RELEASE pindle_calls", nullptr, nullptr, nullptr);
    return outcomes;
}

QByteArray SqliteConnection::rewritten(const QString& sql) {
    auto found = m_rewritten.constFind(sql);
    if (found != m_rewritten.constEnd())
        return *found;
    const QByteArray utf8 = rewriteTsql(sql).toUtf8();
    // The program sends a few dozen distinct texts; a generated query text is new each time.
    if (m_rewritten.size() >= 256)
        m_rewritten.clear();
    m_rewritten.insert(sql, utf8);
    return utf8;
}

int SqliteConnection::hasProcedure(const QString& name) {
    if (!m_db)
        return -1;
    sqlite3_stmt* st = nullptr;
    int found = -1;
    // A registry whose procedures table is gone or unreadable gives no answer.
    if (sqlite3_prepare_v2(m_db, "SELECT 1 FROM sys_procedures WHERE name = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(st, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        const int step = sqlite3_step(st);
        found = step == SQLITE_ROW ? 1 : step == SQLITE_DONE ? 0 : -1;
    }
    sqlite3_finalize(st);
    return found;
}

std::shared_ptr<ResultSet> SqliteConnection::runText(const QString& sql,
                                                     const std::vector<BoundParam>& params) {
    countTraffic(1, 0);
    if (interrupted()) {
        failInterrupted();
        return nullptr;
    }
    const QByteArray utf8 = rewritten(sql);
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &st, &tail) != SQLITE_OK) {
        const ProviderError e = sqlitevalues::lastError(m_db);
        fail(e.number, e.text);
        return nullptr;
    }
    // Only blanks or comments after the statement: it runs alone and streams its rows.
    sqlite3_stmt* second = nullptr;
    const int rest = static_cast<int>(utf8.constData() + utf8.size() - tail);
    const bool single = sqlite3_prepare_v2(m_db, tail, rest, &second, nullptr) == SQLITE_OK && !second;
    sqlite3_finalize(second);
    if (single) {
        if (!st)
            return std::make_shared<RowsResultSet>();
        return runSingle(st, params);
    }
    sqlite3_finalize(st);

    // A batch of statements: parameters are numbered across the whole batch.
    size_t used = 0;
    auto binder = [&](sqlite3_stmt* s, ProviderError& e) {
        const int n = sqlite3_bind_parameter_count(s);
        for (int i = 1; i <= n; ++i, ++used) {
            if (used >= params.size()) {
                e = {kParameterCount,
                     QStringLiteral("The statement has more parameter markers than bound values.")};
                return false;
            }
            sqlitevalues::bind(s, i, params[used].value);
        }
        return true;
    };
    auto allUsed = [&](ProviderError& e) {
        if (used == params.size())
            return true;
        e = {kParameterCount, QStringLiteral("The statement has fewer parameter markers than bound values.")};
        return false;
    };
    ProviderError error;
    std::shared_ptr<ResultSet> result = SqliteBatch(m_db, binder, allUsed).run(utf8, error);
    if (!result)
        fail(error.number, error.text);
    return result;
}

std::shared_ptr<ResultSet> SqliteConnection::runSingle(sqlite3_stmt* st,
                                                       const std::vector<BoundParam>& params) {
    const int markers = sqlite3_bind_parameter_count(st);
    if (static_cast<size_t>(markers) != params.size()) {
        sqlite3_finalize(st);
        fail(kParameterCount, QStringLiteral("The statement has %1 parameter markers but %2 bound values.")
                                  .arg(markers)
                                  .arg(params.size()));
        return nullptr;
    }
    for (int i = 0; i < markers; ++i)
        sqlitevalues::bind(st, i + 1, params[static_cast<size_t>(i)].value);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return std::make_shared<SqliteStreamResultSet>(shared_from_this(), st);
    if (rc != SQLITE_DONE) {
        const ProviderError e = sqlitevalues::lastError(m_db);
        sqlite3_finalize(st);
        fail(e.number, e.text);
        return nullptr;
    }
    auto empty =
        std::make_shared<RowsResultSet>(sqlitevalues::columnNames(st), sqlitevalues::dateColumns(st));
    sqlite3_finalize(st);
    return empty;
}

} // namespace pindle
