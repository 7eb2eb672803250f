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

// Reads the query file named by the only positional argument into the
// document and builds its statement; on failure says why (prefixed with the
// sub-command's name) and returns false.
bool buildQueryOfFile(Context& ctx, const QString& command, BuiltQuery& built);

} // namespace batch
