#include "app/Batch.h"

#include "app/BatchCommands.h"
#include "app/ConsoleFrontend.h"
#include "app/DatabaseErrorRoute.h"
#include "app/Doc.h"
#include "base/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace batch {

const QList<Command>& commands() {
    static const QList<Command> all = allCommands();
    return all;
}

bool isCommand(const QString& name) {
    for (const auto& c : commands())
        if (c.name == name)
            return true;
    return false;
}

bool wantsBatch(const QStringList& arguments) {
    if (arguments.size() < 2)
        return false;
    const QString& first = arguments.at(1);
    if (isCommand(first))
        return true;
    for (const QString& arg : arguments.mid(1))
        if (arg == "--server" || arg == "--user" || arg.startsWith("--server=") || arg.startsWith("--user="))
            return true;
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
    return word.match(first).hasMatch() && !QFileInfo::exists(first);
}

int fail(Context& ctx, const QString& message) {
    ctx.err << message << Qt::endl;
    return 1;
}

namespace {

QString tryHelp(const QString& command) {
    return QString("Try 'query %1--help'.").arg(command.isEmpty() ? QString() : command + ' ');
}

// Exit code of a command line that cannot run.
constexpr int kUsageExit = 2;

} // namespace

int usageError(Context& ctx, const QString& message) {
    ctx.err << message << Qt::endl << tryHelp(ctx.name) << Qt::endl;
    return kUsageExit;
}

bool deliverOutput(Context& ctx) {
    const QString reason = cli::flushFailure(ctx.out);
    if (reason.isEmpty())
        return true;
    fail(ctx, QString("query %1: standard output: %2").arg(ctx.name, reason));
    // Reported once, also when the end of the command flushes again.
    ctx.outputFailed = true;
    return false;
}

void addDatasetOptions(QCommandLineParser& parser, const QString& description, DatasetOptions taken) {
    const QString repeat = taken == DatasetOptions::One ? QString(" The name may hold commas.")
                                                        : QString(" Repeat the option for several datasets; "
                                                                  "the name may hold commas.");
    parser.addOption(QCommandLineOption("dataset", description + repeat, "NAME"));
    if (taken == DatasetOptions::SeveralOrCommaList)
        parser.addOption(
            QCommandLineOption("datasets", "Comma-separated dataset names (none with a comma).", "A,B"));
}

QStringList namedDatasets(const QCommandLineParser& parser) {
    QStringList names;
    const auto add = [&names](const QString& name) {
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    };
    // optionNames() holds only the options given, so a command without
    // --datasets is never asked about it.
    const QStringList given = parser.optionNames();
    if (given.contains("dataset"))
        for (const QString& name : parser.values("dataset"))
            add(name);
    if (given.contains("datasets"))
        for (const QString& part : parser.value("datasets").split(QLatin1Char(',')))
            add(part);
    return names;
}

QString readPasswordNoEcho(const QString& prompt) {
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return {};
    const int fd = fileno(tty);
    termios saved{};
    const bool isTerminal = tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::fputs(prompt.toLocal8Bit().constData(), tty);
    std::fflush(tty);
    char buffer[512] = {};
    const bool got = std::fgets(buffer, sizeof buffer, tty) != nullptr;
    if (isTerminal)
        tcsetattr(fd, TCSAFLUSH, &saved);
    std::fputs("\n", tty);
    std::fclose(tty);
    QString password = got ? QString::fromLocal8Bit(buffer) : QString();
    while (password.endsWith('\n') || password.endsWith('\r'))
        password.chop(1);
    return password;
}

namespace {

const Command* find(const QString& name) {
    for (const auto& c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

QString usage(const Command& c) {
    QString text = QString("Usage: query %1 %2").arg(c.name, c.synopsis).trimmed();
    if (c.needsLogin)
        text += " --server S --user U";
    return text + "\n" + c.description + "\n";
}

// The usage line, the description and the options (Qt's own "Usage:" line left out).
QString helpText(const Command& c, const QCommandLineParser& parser) {
    return usage(c) + parser.helpText().section('\n', 2);
}

} // namespace

QString programHelp() {
    QString text = "Usage: query                 the windowed program\n"
                   "       query SUBCOMMAND ...  the same document logic without windows\n"
                   "       query --version       prints the version\n\n"
                   "The password of a sub-command's login comes from QUERY_PASSWORD or is asked.\n"
                   "Sub-commands (each with --help):\n";
    for (const auto& c : commands())
        text += QString("  %1 %2\n      %3\n").arg(c.name, c.synopsis, c.description);
    return text;
}

int run(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const Command* command = arguments.size() > 1 ? find(arguments.at(1)) : nullptr;
    if (!command) {
        QStringList known;
        for (const auto& c : commands())
            known << c.name;
        err << QString("query: unknown sub-command \"%1\"; the sub-commands are %2")
                   .arg(arguments.value(1), known.join(", "))
            << Qt::endl
            << tryHelp(QString()) << Qt::endl;
        return kUsageExit;
    }

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    parser.addOption(help);
    const QCommandLineOption server(
        "server", "Registry directory, postgresql://HOST[:PORT]/DATABASE, or SQL Server name.", "S");
    const QCommandLineOption user("user", "User name.", "U");
    if (command->needsLogin) {
        parser.addOption(server);
        parser.addOption(user);
    }
    if (command->addOptions)
        command->addOptions(parser);

    QStringList rest = arguments;
    rest.removeAt(1);
    if (!parser.parse(rest)) {
        err << "query " << command->name << ": " << parser.errorText() << Qt::endl
            << tryHelp(command->name) << Qt::endl;
        return kUsageExit;
    }
    ConsoleFrontend frontend;
    Context ctx{parser, parser.positionalArguments(), out, err, frontend, nullptr, command->name};
    if (parser.isSet(help)) {
        out << helpText(*command, parser);
        return deliverOutput(ctx) ? 0 : 1;
    }

    // Database errors are printed like every other message, and count as one.
    const DatabaseErrorRoute databaseErrors(&frontend);
    CDoc doc(&frontend);
    if (command->needsLogin) {
        if (!parser.isSet(server) || !parser.isSet(user))
            return usageError(ctx, QString("query %1: --server and --user are required").arg(command->name));
        QString password = qEnvironmentVariable("QUERY_PASSWORD");
        if (!qEnvironmentVariableIsSet("QUERY_PASSWORD"))
            password = readPasswordNoEcho("Password: ");
        frontend.setLogin(parser.value(server), parser.value(user), password);
        password = QString(); // the front end hands it to the document
        if (!doc.OnNewDocument())
            return 1; // "Login Failed!" is already on standard error
        ctx.doc = &doc;
    }
    int code = command->run(ctx);
    // Whatever went wrong was reported on standard error, by the command, the
    // document or the database: output that may lack part of its rows is no success.
    if (code == 0 && frontend.errorCount() > 0)
        code = 1;
    // Output that did not reach its reader is no success either.
    if (!ctx.outputFailed)
        deliverOutput(ctx);
    if (ctx.outputFailed && code == 0)
        code = 1;
    err.flush();
    return code;
}

} // namespace batch
