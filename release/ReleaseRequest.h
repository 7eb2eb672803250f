#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Frontend;
class MyADO;

// Requesting checked subjects for a dataset of the IRB and releasing it, on the
// "Core" connection. Each call binds its parameters in the procedure's order,
// runs and removes them again, so the next statement starts clean.
class ReleaseRequest {
public:
    enum Mode { CreateNew = 0, AppendExisting = 1 };

    // "MM/DD/YYYY": month and day with a leading zero, the year in four digits.
    static QString RequestDate(const QDate& date);

    // The distinct titles released in the IRB and not returned, ordered by
    // title (the IRB is a bound parameter). Empty titles are left out.
    static QStringList LoadTitles(MyADO& core, const QString& irb);
    // The date ("MM/DD/YYYY") on which the IRB returned the dataset of that
    // name; empty when it was never released or still has subjects out.
    static QString ReturnedOn(MyADO& core, const QString& irb, const QString& name);

    // uspCheckDataset: 1 when the name is already used in the IRB, 0 when not,
    // -1 when the procedure failed (MyADO has shown why).
    static int CheckDataset(MyADO& core, const QString& name, const QString& irb);
    static int SaveQuery(MyADO& core, const QString& name, const QString& irb, const QString& description);
    // Nonzero when the request row was written.
    static int DoRequest(MyADO& core, const QString& irb, int persId, int subjectId, const QString& date,
                         const QString& title);
    static int DoRelease(MyADO& core, const QString& irb, const QString& title, const QString& date);

    struct Input {
        QString irb;
        int persId = -1;
        QList<int> subjectIds; // in the order they were checked
        QString name;          // as typed or chosen: no trimming
        int mode = CreateNew;
        QString description; // the query description saved with the dataset
        QDate date;          // the request date
    };
    enum class Outcome { Released, NameDeclined, NameReturned, CheckFailed, RequestFailed, ReleaseFailed };
    struct Result {
        Outcome outcome = Outcome::CheckFailed;
        int requested = 0; // requests written before the outcome
    };

    // Checks the name (refusing a returned dataset's, asking before appending
    // to a used one in create mode),
    // saves the description, requests every subject in order and releases the
    // dataset, with the messages the user sees at each way out. A failing
    // request stops the run; the message says how many were written.
    static Result Submit(MyADO& core, Frontend* frontend, const Input& input);

    // Texts shown by the request command.
    static const QString kNoSelection;
    static const QString kNameUsed;
    static const QString kWriteError;
    static const QString kReleased;
    // The write error with the number of subjects requested before it.
    static QString RequestFailedText(int requested, int total);
    static QString ReleaseFailedText(int requested);
    // The refusal of a returned dataset's name.
    static QString ReturnedText(const QString& name, const QString& returnDate);
};
