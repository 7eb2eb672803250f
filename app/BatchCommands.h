#pragma once

#include "app/Batch.h"

namespace batch {

// Every sub-command, in the order --help lists them.
QList<Command> allCommands();

} // namespace batch
