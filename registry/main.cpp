// query-registry: creates an embedded registry for Query and lists its stored
// procedures.
#include "base/CommandLine.h"
#include "base/Version.h"
#include "pindle/CoreDumps.h"
#include "registry/AuditListing.h"
#include "registry/PostgresRegistry.h"
#include "registry/Registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sqlite3.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: query-registry create DIR --subjects N --seed S [--user U] [--irb I] "
    "[--password-env VAR] [--force]\n"
    "       query-registry create postgresql://ADMIN@HOST[:PORT]/DATABASE --subjects N "
    "--seed S [--user U] [--irb I] [--password-env VAR] [--force]\n"
    "       query-registry procedures DIR|postgresql://ADMIN@HOST[:PORT]/DATABASE\n"
    "       query-registry audit DIR|postgresql://ADMIN@HOST[:PORT]/DATABASE [--from D] "
    "[--to D] [--user U]\n"
    "       query-registry sqlserver-script\n"
    "       query-registry COMMAND --help\n"
    "       query-registry --version\n";

int fail(const QString& message) {
    QTextStream(stderr) << "query-registry: " << message << '\n';
    return 1;
}

// A command line that cannot run: the message, where to find help, exit code 2.
int usageError(const QString& command, const QString& message) {
    QTextStream(stderr) << "query-registry: " << message << '\n'
                        << "Try 'query-registry " << (command.isEmpty() ? QString() : command + u' ')
                        << "--help'.\n";
    return 2;
}

// Reads a line from the terminal without echoing it.
bool readHidden(const QString& prompt, QString* value) {
    QTextStream err(stderr);
    err << prompt;
    err.flush();
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return false;
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    char buffer[1024];
    const bool ok = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    err << '\n';
    if (!ok)
        return false;
    *value = QString::fromLocal8Bit(buffer);
    while (value->endsWith(u'\n') || value->endsWith(u'\r'))
        value->chop(1);
    return true;
}

// The password: from the named environment variable, or asked twice on the
// terminal. Never from the command line.
bool password(const QString& envVar, const QString& user, QString* value, QString* error) {
    if (!envVar.isEmpty()) {
        *value = qEnvironmentVariable(envVar.toLocal8Bit().constData());
        if (value->isEmpty())
            *error = QStringLiteral("the environment variable %1 is not set or empty").arg(envVar);
        return !value->isEmpty();
    }
    if (!isatty(STDIN_FILENO)) {
        *error = QStringLiteral("no password: use --password-env VAR or run on a terminal");
        return false;
    }
    QString again;
    if (!readHidden(QStringLiteral("Password for %1: ").arg(user), value) ||
        !readHidden(QStringLiteral("Repeat the password: "), &again)) {
        *error = QStringLiteral("no password read");
        return false;
    }
    if (*value != again) {
        *error = QStringLiteral("the two passwords differ");
        return false;
    }
    return true;
}

bool parse(QCommandLineParser& parser, const QStringList& args, const QString& description, QTextStream& out,
           int* exitCode) {
    parser.setApplicationDescription(description);
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    parser.addOption(help);
    const QString command = args.value(0).section(u' ', 1);
    if (!parser.parse(args)) {
        *exitCode = usageError(command, parser.errorText());
        return false;
    }
    if (parser.isSet(help)) {
        out << parser.helpText();
        *exitCode = 0;
        return false;
    }
    return true;
}

// Prints the T-SQL script that gives an SQL Server registry the protections
// of a PostgreSQL one, for the site's administrator to review and apply.
int sqlServerScriptCommand(const QStringList& args, QTextStream& out) {
    QCommandLineParser parser;
    int exitCode = 0;
    if (!parse(parser, args,
               "Prints the T-SQL script that gives an SQL Server registry the protections of a PostgreSQL "
               "registry made by query-registry (column grants, the IRB check, the audit in the release "
               "procedure). Review and adapt it before applying it; Query's own tests cannot run it.",
               out, &exitCode))
        return exitCode;
    if (!parser.positionalArguments().isEmpty())
        return usageError("sqlserver-script", "sqlserver-script takes no arguments");
    QFile script(QStringLiteral(":/registry/sqlserver/protection.sql"));
    if (!script.open(QIODevice::ReadOnly))
        return fail("the built-in script is missing");
    out << QString::fromUtf8(script.readAll());
    return 0;
}

int createCommand(const QStringList& args, QTextStream& out) {
    QCommandLineParser parser;
    parser.addPositionalArgument("DIR",
                                 "The registry directory (created when missing), or a PostgreSQL server "
                                 "postgresql://ADMIN@HOST[:PORT]/DATABASE: an existing database, the "
                                 "administrator's password from PGPASSWORD or the PostgreSQL password "
                                 "file.");
    const QCommandLineOption subjects("subjects", "Number of subjects (default 200).", "N", "200");
    const QCommandLineOption seed("seed", "Seed of the demo data (default 1).", "S", "1");
    const QCommandLineOption user("user", "The login to create (default demo).", "U", "demo");
    const QCommandLineOption irb(
        "irb", "IRB protocol of the login's person (default " + registry::defaultIrb() + ").", "I",
        registry::defaultIrb());
    const QCommandLineOption passwordEnv("password-env",
                                         "Take the login's password from this environment variable "
                                         "(otherwise it is asked on the terminal).",
                                         "VAR");
    const QCommandLineOption force("force", "Replace an existing registry in DIR or in the database.");
    parser.addOptions({subjects, seed, user, irb, passwordEnv, force});
    int exitCode = 0;
    if (!parse(parser, args,
               "Creates an embedded registry: schema, stored procedures, one login and deterministic "
               "synthetic demo data.",
               out, &exitCode))
        return exitCode;
    if (parser.positionalArguments().size() != 1)
        return usageError("create", "create needs exactly one directory");
    registry::CreateOptions options;
    options.dir = parser.positionalArguments().first();
    bool ok = false;
    options.subjects = parser.value(subjects).toInt(&ok);
    if (!ok || options.subjects < 1)
        return usageError("create", "--subjects needs a positive whole number");
    options.seed = parser.value(seed).toUInt(&ok);
    if (!ok)
        return usageError("create", "--seed needs a whole number from 0 to 4294967295");
    options.user = parser.value(user).trimmed();
    options.irb = parser.value(irb).trimmed();
    options.force = parser.isSet(force);
    QString error;
    const bool server = registry::isPostgresServer(options.dir);
    for (const QString& file : registry::databaseFiles()) {
        // Refuse before asking for a password.
        if (!server && !options.force && QFileInfo::exists(QDir(options.dir).filePath(file)))
            return fail(
                QStringLiteral("%1 already holds a registry (use --force to replace it)").arg(options.dir));
    }
    if (!password(parser.value(passwordEnv), options.user, &options.password, &error))
        return fail(error);
    if (!(server ? registry::createOnPostgres(options, &error, &out)
                 : registry::create(options, &error, &out)))
        return fail(error);
    return 0;
}

int proceduresCommand(const QStringList& args, QTextStream& out) {
    QCommandLineParser parser;
    parser.addPositionalArgument("DIR",
                                 "The registry directory, or postgresql://ADMIN@HOST[:PORT]/DATABASE.");
    int exitCode = 0;
    if (!parse(parser, args, "Lists the registry's stored procedures with their parameters.", out, &exitCode))
        return exitCode;
    if (parser.positionalArguments().size() != 1)
        return usageError("procedures", "procedures needs exactly one directory");
    if (registry::isPostgresServer(parser.positionalArguments().first())) {
        QStringList signatures;
        QString error;
        if (!registry::postgresProcedureSignatures(parser.positionalArguments().first(), &signatures, &error))
            return fail(error);
        for (const QString& line : signatures)
            out << line << '\n';
        return 0;
    }
    const QString path = QDir(parser.positionalArguments().first()).filePath("Core.sqlite");
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("%1 holds no registry").arg(parser.positionalArguments().first()));
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT name, params FROM sys_procedures ORDER BY name", -1, &stmt, nullptr) !=
            SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return fail(QStringLiteral("cannot read %1: %2").arg(path, message));
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        const QString params = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        out << name << (params.isEmpty() ? QString() : u' ' + params) << '\n';
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return 0;
}

int auditCommand(const QStringList& args, QTextStream& out) {
    QCommandLineParser parser;
    parser.addPositionalArgument("DIR",
                                 "The registry directory, or postgresql://ADMIN@HOST[:PORT]/DATABASE.");
    const QCommandLineOption from("from", QStringLiteral("First day listed (%1).").arg(cli::kDateForms), "D");
    const QCommandLineOption to("to", QStringLiteral("Last day listed (%1).").arg(cli::kDateForms), "D");
    const QCommandLineOption user("user", "Only the records of this login.", "U");
    parser.addOptions({from, to, user});
    int exitCode = 0;
    if (!parse(parser, args,
               "Lists the registry's audit trail of access to contact data: time, login, IRB, action, "
               "dataset and subject ids, oldest first.",
               out, &exitCode))
        return exitCode;
    if (parser.positionalArguments().size() != 1)
        return usageError("audit", "audit needs exactly one registry");
    registry::AuditFilter filter;
    for (const auto& [option, date] : {std::pair{&from, &filter.from}, std::pair{&to, &filter.to}}) {
        if (!parser.isSet(*option))
            continue;
        *date = cli::parseDate(parser.value(*option));
        if (!date->isValid())
            return usageError(
                "audit",
                QStringLiteral("--%1 takes a date as %2").arg(option->names().first(), cli::kDateForms));
    }
    filter.user = parser.value(user).trimmed();
    QString error;
    const QString registryText = parser.positionalArguments().first();
    if (!(registry::isPostgresServer(registryText)
              ? registry::listPostgresAudit(registryText, filter, out, &error)
              : registry::listAudit(registryText, filter, out, &error)))
        return fail(error);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The process holds a login's password.
    pindle::disableCoreDumps();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("query-registry");
    QStringList args = QCoreApplication::arguments();
    const QString command = args.size() > 1 ? args[1] : QString();
    if (command.isEmpty()) {
        QTextStream(stderr) << kUsage;
        return 2;
    }
    QTextStream out(stdout);
    int code = 0;
    if (command == u"--version" && args.size() == 2) {
        out << "query-registry " << querybase::kVersion << '\n';
    } else if (command == u"--help" || command == u"-h" || command == u"help") {
        out << kUsage;
    } else {
        // Each command's help and errors name it: "query-registry create".
        args[0] = QStringLiteral("query-registry ") + command;
        args.removeAt(1);
        if (command == u"create")
            code = createCommand(args, out);
        else if (command == u"procedures")
            code = proceduresCommand(args, out);
        else if (command == u"audit")
            code = auditCommand(args, out);
        else if (command == u"sqlserver-script")
            code = sqlServerScriptCommand(args, out);
        else
            return usageError(
                QString(),
                QStringLiteral("unknown command \"%1\" (create, procedures, audit, sqlserver-script)")
                    .arg(command));
    }
    // What did not reach standard output's reader is no success.
    const QString failure = cli::flushFailure(out);
    if (!failure.isEmpty()) {
        fail(QStringLiteral("standard output: %1").arg(failure));
        return code == 0 ? 1 : code;
    }
    return code;
}
