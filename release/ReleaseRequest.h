#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Frontend;
class MyADO;

// Requesting checked subjects for a dataset of the IRB and releasing it, on the
// "Core" connection. Each call binds its parameters in the procedure's order,
// runs and removes them again, so the next statement starts clean.
//
// A request is one transaction (see inOneTransaction): the name check, the
// saved query, every subject's request and the release are kept together or
// not at all, so an interrupted request leaves nothing pending for a later one
// to release, and two sessions taking the same new name cannot merge.
class ReleaseRequest {
public:
    enum Mode { CreateNew = 0, AppendExisting = 1 };

    // "MM/DD/YYYY": month and day with a leading zero, the year in four digits.
    static QString requestDateText(const QDate& date);

    // The distinct titles released in the IRB, ordered by title (the IRB is a
    // bound parameter). Empty titles are left out.
    static QStringList loadTitles(MyADO& core, const QString& irb);
    // The date ("MM/DD/YYYY") on which the IRB returned the dataset of that
    // name; empty when it was never released or still has subjects out.
    static QString returnedOn(MyADO& core, const QString& irb, const QString& name);
    // The refusal of a returned dataset's name.
    static QString returnedText(const QString& name, const QString& returnDate);

    // uspCheckDataset: 1 when the name is already used in the IRB (stored, when
    // given, receives the name as the registry keeps it, letter case and all),
    // 0 when not, -1 when the procedure failed (MyADO has shown why).
    static int checkDataset(MyADO& core, const QString& name, const QString& irb, QString* stored = nullptr);
    static int saveQuery(MyADO& core, const QString& name, const QString& irb, const QString& description);
    // Nonzero when the request row was written.
    static int doRequest(MyADO& core, const QString& irb, int persId, int subjectId, const QString& date,
                         const QString& title);
    // Nonzero when the dataset was released; audited tells whether the
    // registry's procedure wrote the release's audit row itself (a registry
    // made by query-registry does, in the same transaction).
    static int doRelease(MyADO& core, const QString& irb, const QString& title, const QString& date,
                         bool* audited = nullptr);

    // A dataset name as typed: without leading and trailing blanks.
    static QString cleanName(const QString& typed);
    // Empty when the (clean) name may be used; otherwise the message that says why not.
    static QString nameProblem(const QString& name);

    struct Input {
        QString irb;
        int persId = -1;
        QList<int> subjectIds; // in the order they were checked
        QString name;          // as typed or chosen; blanks around it are dropped
        int mode = CreateNew;
        QString description; // the query description saved with the dataset
        QDate date;          // the request date
    };
    enum class Outcome {
        Released,
        NameRefused,   // empty, with control characters or too long
        NameReturned,  // the name of a dataset the IRB has returned
        NameUsed,      // create mode found the name taken (asked about outside the transaction)
        NameDeclined,  // the user would not append to the used name
        CheckFailed,   // the name check or the transaction could not start
        SaveFailed,    // the query description could not be saved
        RequestFailed, // a subject's request could not be written
        ReleaseFailed, // the release or the final commit failed
        AuditFailed,   // the release could not be recorded in the audit trail: nothing was kept
        Cancelled,     // Cancel stopped the writing: nothing was written, nothing is said
    };
    struct Result {
        Outcome outcome = Outcome::CheckFailed;
        int failedSubject = -1;      // the subject whose request failed
        bool auditFirstMiss = false; // the session's first sight of a registry without a trail
    };
    static const QString kRequesting; // the status bar's text while the request is written

    // Checks the name (asking before appending to a used one in create mode),
    // saves the description, requests every subject in order and releases the
    // dataset, all in one transaction, with the messages the user sees at each
    // way out. Any failure rolls everything back.
    static Result submit(MyADO& core, Frontend* frontend, const Input& input);

    // Runs work inside one transaction of the "Core" connection: committed when
    // it returns Released, rolled back otherwise (also when the commit fails,
    // which then gives ReleaseFailed).
    static Outcome inOneTransaction(MyADO& core, const std::function<Outcome()>& work);

    // Requests every subject for the dataset, in order, in one batch; inside a
    // transaction. Each failing request is reported once; failedSubject names
    // the first subject whose request failed.
    static Outcome requestSubjects(MyADO& core, const QString& irb, int persId, const QList<int>& subjectIds,
                                   const QString& date, const QString& title, int* failedSubject);

    // Requests every subject, releases the dataset and records the release in
    // the audit trail (unless the release procedure did); inside a transaction,
    // so that a release that cannot be recorded is not kept either.
    static Outcome requestAndRelease(MyADO& core, const QString& irb, int persId,
                                     const QList<int>& subjectIds, const QString& date, const QString& title,
                                     int* failedSubject, bool* auditFirstMiss = nullptr);

    // Requests and releases one more subject into the IRB's dataset of that
    // name (the released list's Siblings command), in one transaction, so that
    // a failed release leaves no pending request behind; records the release
    // in the audit trail and tells the user how it ended. True when released.
    static bool releaseSubject(MyADO& core, Frontend* frontend, const QString& irb, int persId, int subjectId,
                               const QString& name, const QDate& date);

    // Texts shown by the request command.
    static const QString kNoSelection;
    static const QString kNameUsed;
    static const QString kWriteError;
    static const QString kReleased;
    // The write error, saying that nothing was kept.
    static QString requestFailedText(int subjectId);
    static QString releaseFailedText();
    static QString auditFailedText();
};
