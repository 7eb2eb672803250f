#include "release/AuditTrail.h"

#include "base/Frontend.h"
#include "pindle/MyADO.h"

#include <QMutex>

namespace {

// What this session knows about the registry's audit procedure.
struct SessionState {
    QMutex mutex;
    bool checked = false;
    bool available = false;
};

SessionState& session() {
    static SessionState state;
    return state;
}

// Whether the registry keeps a trail, looked up once per session; the caller
// learns whether it is the first to find out that it keeps none.
bool trailKept(MyADO& core, bool* firstMiss) {
    SessionState& s = session();
    QMutexLocker lock(&s.mutex);
    *firstMiss = false;
    if (!s.checked) {
        s.checked = true;
        s.available = core.hasProcedure(AuditTrail::kProcedure) != 0;
        *firstMiss = !s.available;
    }
    return s.available;
}

} // namespace

const char* const AuditTrail::kProcedure = "uspWriteAudit";
const QString AuditTrail::kNotKept =
    QStringLiteral("This registry keeps no audit trail (it has no procedure uspWriteAudit): access to "
                   "contact data in this session is not recorded.");

QString AuditTrail::actionName(Action action) {
    switch (action) {
    case Action::Release:
        return QStringLiteral("release");
    case Action::Export:
        return QStringLiteral("export");
    case Action::Print:
        return QStringLiteral("print");
    case Action::Report:
        return QStringLiteral("report");
    case Action::Load:
        return QStringLiteral("load");
    }
    return {};
}

QString AuditTrail::idList(const QList<int>& ids) {
    QStringList parts;
    parts.reserve(ids.size());
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

bool AuditTrail::record(MyADO& core, Frontend* frontend, Action action, const QString& irb,
                        const QString& dataset, const QList<int>& subjectIds) {
    bool firstMiss = false;
    if (!trailKept(core, &firstMiss)) {
        if (firstMiss && frontend)
            frontend->message(kNotKept, Frontend::Warning);
        return false;
    }
    core.BindStringParam("@Action", actionName(action));
    core.BindStringParam("@Irb", irb);
    core.BindStringParam("@Dataset", dataset);
    core.BindStringParam("@SubjectIds", idList(subjectIds));
    const int ran = core.RunStoredProcedure(kProcedure);
    core.RemoveParams();
    return ran != 0;
}

void AuditTrail::recordEach(MyADO& core, Frontend* frontend, Action action, const QString& irb,
                            const QStringList& datasets, const QHash<QString, QList<int>>& idsByDataset) {
    for (const QString& dataset : datasets)
        record(core, frontend, action, irb, dataset, idsByDataset.value(dataset.toLower()));
}

void AuditTrail::newSession() {
    SessionState& s = session();
    QMutexLocker lock(&s.mutex);
    s.checked = false;
    s.available = false;
}
