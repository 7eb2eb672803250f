#include "app/BatchCommands.h"

namespace batch {

QList<Command> releaseCommands() {
    return {};
}

} // namespace batch
