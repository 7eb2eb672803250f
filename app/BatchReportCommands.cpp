#include "app/BatchCommands.h"

namespace batch {

QList<Command> reportCommands() {
    return {};
}

} // namespace batch
