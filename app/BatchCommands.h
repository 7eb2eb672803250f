#pragma once

#include "app/Batch.h"

namespace batch {

// Every sub-command, in the order --help lists them.
QList<Command> allCommands();

// The sub-commands of each subsystem, each in its own file.
QList<Command> sessionCommands(); // whoami
QList<Command> queryCommands();   // sql, run
QList<Command> recordCommands();  // audiogram, print
QList<Command> releaseCommands(); // datasets, export
QList<Command> reportCommands();  // report
QList<Command> printCommands();   // print

} // namespace batch
