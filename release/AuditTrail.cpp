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

// Whether the registry keeps a trail (1), answered that it keeps none (0), or
// gave no answer (-1, asked again next time). The answer is kept for the
// session; the caller learns whether it is the first to find out that the
// registry keeps none.
int trailKept(MyADO& core, bool* firstMiss) {
    SessionState& s = session();
    QMutexLocker lock(&s.mutex);
    *firstMiss = false;
    if (!s.checked) {
        const int found = core.hasProcedure(AuditTrail::kProcedure);
        if (found < 0)
            return -1;
        s.checked = true;
        s.available = found == 1;
        *firstMiss = !s.available;
    }
    return s.available ? 1 : 0;
}

} // namespace

const char* const AuditTrail::kProcedure = "uspWriteAudit";
const QString AuditTrail::kNotKept =
    QStringLiteral("This registry keeps no audit trail (it has no procedure uspWriteAudit): access to "
                   "contact data in this session is not recorded.");
const QString AuditTrail::kNotRecorded =
    QStringLiteral("The access to contact data could not be recorded in the registry's audit trail, so "
                   "it was stopped: nothing holding contact data was shown, printed or written.");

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

AuditTrail::Written AuditTrail::write(MyADO& core, Action action, const QString& irb, const QString& dataset,
                                      const QList<int>& subjectIds, bool* firstMiss) {
    bool first = false;
    const int kept = trailKept(core, &first);
    // Only ever set: a request that runs again must not lose the first sight.
    if (firstMiss && first)
        *firstMiss = true;
    if (kept == 0)
        return Written::NotKept;
    if (kept < 0)
        return Written::Failed;
    core.BindStringParam("@Action", actionName(action));
    core.BindStringParam("@Irb", irb);
    core.BindStringParam("@Dataset", dataset);
    core.BindStringParam("@SubjectIds", idList(subjectIds));
    const int ran = core.RunStoredProcedure(kProcedure);
    core.RemoveParams();
    return ran ? Written::Recorded : Written::Failed;
}

void AuditTrail::tellNotKept(Frontend* frontend, bool firstMiss) {
    if (firstMiss && frontend)
        frontend->message(kNotKept, Frontend::Warning);
}

bool AuditTrail::record(MyADO& core, Frontend* frontend, Action action, const QString& irb,
                        const QString& dataset, const QList<int>& subjectIds) {
    bool firstMiss = false;
    const Written written = write(core, action, irb, dataset, subjectIds, &firstMiss);
    tellNotKept(frontend, firstMiss);
    if (written != Written::Failed)
        return true;
    if (frontend)
        frontend->message(kNotRecorded, Frontend::Error);
    return false;
}

bool AuditTrail::recordEach(MyADO& core, Frontend* frontend, Action action, const QString& irb,
                            const QStringList& datasets, const QHash<QString, QList<int>>& idsByDataset) {
    for (const QString& dataset : datasets)
        if (!record(core, frontend, action, irb, dataset, idsByDataset.value(dataset.toLower())))
            return false;
    return true;
}

void AuditTrail::newSession() {
    SessionState& s = session();
    QMutexLocker lock(&s.mutex);
    s.checked = false;
    s.available = false;
}
