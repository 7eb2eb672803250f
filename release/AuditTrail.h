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
// The trail fails closed. Only a registry that answers, without error, that it
// has no uspWriteAudit (an SQL Server site that has not installed it) keeps no
// trail: the first action of the session says so once, and the session goes on
// without recording. Any other failure (no answer to the look-up, a refused or
// failing call) means the access was not recorded, and the act must not happen:
// nothing holding contact data is shown, printed or written.
class AuditTrail {
public:
    enum class Action { Release, Export, Print, Report, Load };
    enum class Written {
        Recorded, // the row is in the trail
        NotKept,  // the registry has no audit procedure: nothing to record
        Failed,   // the row could not be written: stop the act
    };

    static const char* const kProcedure; // "uspWriteAudit"
    static const QString kNotKept;       // the once-per-session notice
    static const QString kNotRecorded;   // the act was stopped: it could not be recorded

    // "release", "export", "print", "report", "load": the action as recorded.
    static QString actionName(Action action);
    // The ids joined by commas, without blanks, in the given order.
    static QString idList(const QList<int>& ids);

    // Writes one record on the "Core" connection without a word to the user
    // (MyADO reports a failing call itself); firstMiss is set (never cleared)
    // when this is the session's first sight of a registry that keeps no trail.
    // Safe off the window's thread.
    static Written write(MyADO& core, Action action, const QString& irb, const QString& dataset,
                         const QList<int>& subjectIds, bool* firstMiss = nullptr);

    // Records one action and tells the user what needs telling: the notice of a
    // registry without a trail (once per session), or kNotRecorded. True when
    // the act may go on (recorded, or no trail kept); false when it must stop.
    static bool record(MyADO& core, Frontend* frontend, Action action, const QString& irb,
                       const QString& dataset, const QList<int>& subjectIds);

    // One record per dataset, in the given order, each with the ids listed
    // under the dataset's name (letter case ignored). True when every one may go
    // on; the first failure stops the rest.
    static bool recordEach(MyADO& core, Frontend* frontend, Action action, const QString& irb,
                           const QStringList& datasets, const QHash<QString, QList<int>>& idsByDataset);

    // The notice of a registry that keeps no trail, when firstMiss says so.
    static void tellNotKept(Frontend* frontend, bool firstMiss);

    // Forgets what the last session learnt about the registry (a new login).
    static void newSession();
};
