#include "records/CurrentStudy.h"

#include "pindle/MyADO.h"

namespace {
const char* const kProcedure = "uspGetCurrentStudy";
}

void CurrentStudy::bind(MyADO& core, int subjectId) {
    core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
}

bool CurrentStudy::inStudy(MyADO& core, int subjectId) {
    // Without a connection every row would only add an error box.
    if (!core.IsConnected())
        return false;
    bind(core, subjectId);
    // A failed run is not read: the connection still holds an older result.
    const bool inStudy = core.RunStoredProcedure(kProcedure) && !core.IsEOF();
    core.RemoveParams();
    return inStudy;
}

QList<bool> CurrentStudy::marks(MyADO& core, const QList<int>& subjectIds) {
    QList<bool> marks(subjectIds.size(), false);
    if (!core.IsConnected() || subjectIds.isEmpty())
        return marks;
    for (int id : subjectIds) {
        bind(core, id);
        core.addBatchCall(kProcedure);
    }
    core.runBatch();
    for (qsizetype i = 0; i < subjectIds.size(); ++i)
        marks[i] = core.selectBatchResult(static_cast<int>(i)) && !core.IsEOF();
    return marks;
}
