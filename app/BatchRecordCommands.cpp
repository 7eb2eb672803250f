#include "app/BatchCommands.h"

namespace batch {

QList<Command> recordCommands() {
    return {};
}

} // namespace batch
