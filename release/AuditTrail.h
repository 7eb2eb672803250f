#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Frontend;
class MyADO;

// The registry's audit trail of access to subjects' contact data: every
// release, export, printout, dataset report and load of a released dataset is
// recorded through the registry's uspWriteAudit, one call per action, with the
// subjects' ids in one comma-separated parameter. The registry adds the login
// and the time itself. The program never reads the trail back.
//
// A registry without the procedure (an SQL Server site that has not installed
// it) keeps no trail: the first action of the session says so once, and the
// session goes on without recording.
class AuditTrail {
public:
    enum class Action { Release, Export, Print, Report, Load };

    static const char* const kProcedure; // "uspWriteAudit"
    static const QString kNotKept;       // the once-per-session notice

    // "release", "export", "print", "report", "load": the action as recorded.
    static QString actionName(Action action);
    // The ids joined by commas, without blanks, in the given order.
    static QString idList(const QList<int>& ids);

    // Records one action on the "Core" connection. False when nothing was
    // recorded: no trail kept (noticed once per session), or the call failed
    // (MyADO has reported why).
    static bool record(MyADO& core, Frontend* frontend, Action action, const QString& irb,
                       const QString& dataset, const QList<int>& subjectIds);

    // One record per dataset, in the given order, each with the ids listed
    // under the dataset's name (letter case ignored).
    static void recordEach(MyADO& core, Frontend* frontend, Action action, const QString& irb,
                           const QStringList& datasets, const QHash<QString, QList<int>>& idsByDataset);

    // Forgets what the last session learnt about the registry (a new login).
    static void newSession();
};
