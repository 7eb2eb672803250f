#include "app/BatchCommands.h"

#include "app/Doc.h"

namespace batch {

namespace {

int whoami(Context& ctx) {
    ctx.out << "Person id: " << ctx.doc->m_nPersId << "\n";
    ctx.out << "IRB: " << ctx.doc->m_strIrb << "\n";
    return 0;
}

} // namespace

QList<Command> sessionCommands() {
    return {{"whoami", "", "Prints the person id and IRB of the login.", true, nullptr, whoami}};
}

QList<Command> allCommands() {
    return sessionCommands() + queryCommands() + recordCommands() + printCommands() + releaseCommands() +
           reportCommands();
}

} // namespace batch
