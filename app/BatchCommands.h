#pragma once

#include "app/Batch.h"

struct BuiltQuery;

namespace batch {

// Every sub-command, in the order --help lists them.
QList<Command> allCommands();

// The sub-commands of each subsystem, each in its own file.
QList<Command> sessionCommands(); // whoami
QList<Command> queryCommands();   // sql, run, count
QList<Command> recordCommands();  // audiogram, cohort
QList<Command> releaseCommands(); // datasets, export
QList<Command> reportCommands();  // report
QList<Command> printCommands();   // print

// Checks that the only positional argument names a query file that can be
// opened; 0, or the exit code of the failure it reported (the file and the
// reason). The file's own messages then name the file, until the prefix is
// cleared.
int openableQueryFile(Context& ctx);
// Reads the query file named by the only positional argument into the
// document and builds its statement; 0, or the exit code of the failure it
// reported (prefixed with the sub-command's name and the file).
int buildQueryOfFile(Context& ctx, BuiltQuery& built);

} // namespace batch
