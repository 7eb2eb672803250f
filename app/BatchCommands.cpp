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

QList<int> ReleasedSubjectIds(CDoc& doc, const QString& dataset) {
    QList<int> ids;
    MyADO& core = doc.m_adoCore;
    core.BindStringParam("@Irb", doc.m_strIrb);
    core.BindStringParam("@Name", dataset);
    const bool found = core.RunStoredProcedure("uspLoadDataset") && !core.IsEOF();
    const QString releaseDate = found ? core.GetStringField("ReleaseDate") : QString();
    core.RemoveParams();
    if (!found)
        return ids;
    core.BindStringParam("@Irb", doc.m_strIrb);
    core.BindStringParam("@Name", dataset);
    core.BindStringParam("@Date", releaseDate);
    if (core.RunStoredProcedure("uspGetSubjectIdsReleased"))
        for (; !core.IsEOF(); core.MoveNext())
            ids.append(core.GetIntField("SubjectId"));
    core.RemoveParams();
    return ids;
}

QList<Command> sessionCommands() {
    return {{"whoami", "", "Prints the person id and IRB of the login.", true, nullptr, whoami}};
}

QList<Command> allCommands() {
    return sessionCommands() + queryCommands() + recordCommands() + printCommands() + releaseCommands() +
           reportCommands();
}

} // namespace batch
