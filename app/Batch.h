#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

class CDoc;
class ConsoleFrontend;

// Batch mode: `query SUBCOMMAND [options]` runs the document logic without windows.
namespace batch {

struct Context {
    QCommandLineParser& parser;
    QStringList args; // positional arguments after the sub-command
    QTextStream& out;
    QTextStream& err;
    ConsoleFrontend& frontend;
    CDoc* doc;                 // logged in; null for commands that need no login
    QString name;              // the sub-command
    bool outputFailed = false; // a write to standard output failed (and was reported)
};

struct Command {
    QString name;
    QString synopsis;    // e.g. "FILE.qry [--csv OUT]"
    QString description; // one line
    bool needsLogin;
    std::function<void(QCommandLineParser&)> addOptions;
    std::function<int(Context&)> run; // exit code; print a one-line message on error
};

const QList<Command>& commands();
bool isCommand(const QString& name);
// Whether the arguments ask for batch mode: a known sub-command, or a word
// that is no file name (no '.' or '/', not an existing file) in its place,
// or batch options such as --server. Anything else starts the window.
bool wantsBatch(const QStringList& arguments);

// The program's own help: how to start it and every sub-command.
QString programHelp();

// Runs `program SUBCOMMAND ...`; returns the process exit code.
int run(const QStringList& arguments);

// Reads a password from the terminal without echo; empty when there is no terminal.
QString readPasswordNoEcho(const QString& prompt);

// Prints "message" to err and returns 1: the one-line error exit of every sub-command.
int fail(Context& ctx, const QString& message);
// A command line the sub-command cannot run: prints "message" and where to
// find its help to err and returns 2.
int usageError(Context& ctx, const QString& message);
// Flushes standard output before the command records that its output was
// delivered; on a failed write prints why and returns false.
bool deliverOutput(Context& ctx);

// How many datasets a sub-command takes, and whether also as a comma list.
enum class DatasetOptions { One, Several, SeveralOrCommaList };
// The option `--dataset NAME`, which takes any name, commas included, and is
// repeated for several; with SeveralOrCommaList also `--datasets A,B` (names
// without commas).
void addDatasetOptions(QCommandLineParser& parser, const QString& description, DatasetOptions taken);
// The datasets named by those options, in the order given: every --dataset,
// then the parts of --datasets. Blanks around a name are dropped.
QStringList namedDatasets(const QCommandLineParser& parser);

} // namespace batch
