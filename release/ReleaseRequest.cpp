#include "release/ReleaseRequest.h"

#include "base/Frontend.h"
#include "pindle/MyADO.h"
#include "query/DatabaseWork.h"
#include "release/AuditTrail.h"
#include "release/ColumnSizes.h"

#include <QRandomGenerator>
#include <QThread>

const QString ReleaseRequest::kNoSelection = QStringLiteral("You have not checked any selections!");
const QString ReleaseRequest::kNameUsed = QStringLiteral(
    "That Dataset name has already been used.\r\nWould you like to append the selected records?");
const QString ReleaseRequest::kWriteError = QStringLiteral("Error in data write!");
const QString ReleaseRequest::kReleased = QStringLiteral("Data Released!");
const QString ReleaseRequest::kRequesting = QStringLiteral("Requesting the dataset...");

namespace {

// How often a request that lost to another session is tried in all.
constexpr int kAttempts = 4;

} // namespace

QString ReleaseRequest::requestDateText(const QDate& date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QStringList ReleaseRequest::loadTitles(MyADO& core, const QString& irb) {
    QStringList titles;
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    // A returned dataset is closed: appending would bring it back with only
    // the new subjects.
    if (core.RunTextQuery(
            "Select distinct title from release where irb = ? and ReturnDate is null order by title")) {
        for (; !core.IsEOF(); core.MoveNext()) {
            const QString title = core.GetStringField("title");
            if (!title.isEmpty())
                titles.append(title);
        }
    }
    core.RemoveParams();
    return titles;
}

QString ReleaseRequest::returnedOn(MyADO& core, const QString& irb, const QString& name) {
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    core.BindStringParam(QStringLiteral("@Title"), name);
    // Subjects still out come first; otherwise the latest return.
    QString returned;
    if (core.RunTextQuery("Select ReturnDate from release where irb = ? and title = ? "
                          "order by case when ReturnDate is null then 0 else 1 end, ReturnDate desc") &&
        !core.IsEOF())
        returned = core.GetStringField("ReturnDate").section(QLatin1Char(' '), 0, 0);
    core.RemoveParams();
    return returned;
}

QString ReleaseRequest::returnedText(const QString& name, const QString& returnDate) {
    return QStringLiteral("The dataset \"%1\" was returned on %2.\r\nA returned dataset cannot be "
                          "requested again: please choose another name.")
        .arg(name, returnDate);
}

int ReleaseRequest::checkDataset(MyADO& core, const QString& name, const QString& irb, QString* stored) {
    core.BindStringParam(QStringLiteral("@Dataset"), name);
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    int used = -1;
    if (core.RunStoredProcedure("uspCheckDataset")) {
        used = core.IsEOF() ? 0 : 1;
        if (used == 1 && stored && core.hasField("Dataset"))
            *stored = core.GetStringField("Dataset");
        while (!core.IsEOF())
            core.MoveNext();
    }
    core.RemoveParams();
    return used;
}

int ReleaseRequest::saveQuery(MyADO& core, const QString& name, const QString& irb,
                              const QString& description) {
    core.BindStringParam(QStringLiteral("@Dataset"), name);
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    core.BindStringParam(QStringLiteral("@Query"), description);
    const int ran = core.RunStoredProcedure("uspSaveQuery");
    core.RemoveParams();
    return ran;
}

namespace {

void bindRequest(MyADO& core, const QString& irb, int persId, int subjectId, const QString& date,
                 const QString& title) {
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    core.BindIntParam(QStringLiteral("@PersId"), persId);
    core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    core.BindStringParam(QStringLiteral("@RequestDate"), date);
    core.BindStringParam(QStringLiteral("@Title"), title);
}

} // namespace

int ReleaseRequest::doRequest(MyADO& core, const QString& irb, int persId, int subjectId, const QString& date,
                              const QString& title) {
    bindRequest(core, irb, persId, subjectId, date, title);
    const int ran = core.RunStoredProcedure("uspDoRequest");
    core.RemoveParams();
    return ran;
}

int ReleaseRequest::doRelease(MyADO& core, const QString& irb, const QString& title, const QString& date,
                              bool* audited) {
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    core.BindStringParam(QStringLiteral("@Title"), title);
    core.BindStringParam(QStringLiteral("@RequestDate"), date);
    const int ran = core.RunStoredProcedure("uspDoRelease");
    core.RemoveParams();
    if (audited)
        *audited = ran && core.hasField("Audited") && core.GetIntField("Audited") == 1;
    return ran;
}

QString ReleaseRequest::cleanName(const QString& typed) {
    return typed.trimmed();
}

QString ReleaseRequest::nameProblem(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("Please enter a dataset name for your request.");
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return QStringLiteral(
                "A dataset name cannot hold line breaks, tabs or other control characters.");
    return ColumnSizes::tooLong(ColumnSizes::Column::DatasetName, name);
}

QString ReleaseRequest::requestFailedText(int subjectId) {
    return kWriteError + QStringLiteral("\r\nThe request of subject %1 could not be written; nothing was "
                                        "requested and the dataset was not released.")
                             .arg(subjectId);
}

QString ReleaseRequest::releaseFailedText() {
    return kWriteError +
           QStringLiteral("\r\nThe dataset could not be released; none of its subjects was requested.");
}

QString ReleaseRequest::auditFailedText() {
    return kWriteError +
           QStringLiteral("\r\nThe release could not be recorded in the registry's audit trail, "
                          "so the dataset was not released; none of its subjects was requested.");
}

ReleaseRequest::Outcome ReleaseRequest::inOneTransaction(MyADO& core, const std::function<Outcome()>& work) {
    if (!core.beginTrans())
        return Outcome::CheckFailed;
    const Outcome outcome = work();
    if (outcome != Outcome::Released) {
        core.rollbackTrans();
        return outcome;
    }
    return core.commitTrans() ? Outcome::Released : Outcome::ReleaseFailed;
}

ReleaseRequest::Outcome ReleaseRequest::requestSubjects(MyADO& core, const QString& irb, int persId,
                                                        const QList<int>& subjectIds, const QString& date,
                                                        const QString& title, int* failedSubject) {
    // One batch: a server takes every request in a round trip or a few.
    for (int subjectId : subjectIds) {
        bindRequest(core, irb, persId, subjectId, date, title);
        core.addBatchCall("uspDoRequest");
    }
    if (core.runBatch())
        return Outcome::Released;
    for (qsizetype i = 0; i < subjectIds.size(); ++i)
        if (!core.selectBatchResult(int(i))) {
            if (failedSubject)
                *failedSubject = subjectIds[i];
            break;
        }
    return Outcome::RequestFailed;
}

ReleaseRequest::Outcome ReleaseRequest::requestAndRelease(MyADO& core, const QString& irb, int persId,
                                                          const QList<int>& subjectIds, const QString& date,
                                                          const QString& title, int* failedSubject,
                                                          bool* auditFirstMiss) {
    const Outcome requested = requestSubjects(core, irb, persId, subjectIds, date, title, failedSubject);
    if (requested != Outcome::Released)
        return requested;
    bool audited = false;
    if (!doRelease(core, irb, title, date, &audited))
        return Outcome::ReleaseFailed;
    if (audited)
        return Outcome::Released;
    // A registry whose procedure does not record the release (an SQL Server
    // site's): the program writes the row itself, before the commit.
    const AuditTrail::Written written =
        AuditTrail::write(core, AuditTrail::Action::Release, irb, title, subjectIds, auditFirstMiss);
    return written == AuditTrail::Written::Failed ? Outcome::AuditFailed : Outcome::Released;
}

namespace {

// The message for each way a request can end; none when the user declined.
void tell(Frontend* frontend, const ReleaseRequest::Result& result, const QString& nameProblem) {
    using Outcome = ReleaseRequest::Outcome;
    if (!frontend)
        return;
    switch (result.outcome) {
    case Outcome::Released:
        frontend->message(ReleaseRequest::kReleased, Frontend::NoIcon);
        break;
    case Outcome::NameRefused:
        frontend->message(nameProblem, Frontend::Information);
        break;
    case Outcome::NameReturned:
        frontend->message(nameProblem, Frontend::Error);
        break;
    case Outcome::RequestFailed:
        frontend->message(ReleaseRequest::requestFailedText(result.failedSubject), Frontend::Error);
        break;
    case Outcome::SaveFailed:
    case Outcome::ReleaseFailed:
        frontend->message(ReleaseRequest::releaseFailedText(), Frontend::Error);
        break;
    case Outcome::AuditFailed:
        frontend->message(ReleaseRequest::auditFailedText(), Frontend::Error);
        break;
    case Outcome::CheckFailed: // MyADO has shown the database's reason
    case Outcome::NameUsed:
    case Outcome::NameDeclined:
    case Outcome::Cancelled:
        break;
    }
}

} // namespace

ReleaseRequest::Result ReleaseRequest::submit(MyADO& core, Frontend* frontend, const Input& given) {
    Input input = given;
    input.name = cleanName(given.name);
    Result result;
    const QString problem = nameProblem(input.name);
    if (!problem.isEmpty()) {
        result.outcome = Outcome::NameRefused;
        tell(frontend, result, problem);
        return result;
    }
    const QString returned = returnedOn(core, input.irb, input.name);
    if (!returned.isEmpty()) {
        result.outcome = Outcome::NameReturned;
        tell(frontend, result, returnedText(input.name, returned));
        return result;
    }
    const QString date = requestDateText(input.date);
    bool append = input.mode == AppendExisting;
    for (;;) {
        // Off the window's thread; Cancel stops the statement and the
        // transaction rolls back, so a cancelled request writes nothing. A
        // transaction that lost to another session (a deadlock, a
        // serialization failure) runs again after a short random pause, a few
        // times at most, pause included on the worker; only the last failure
        // is shown.
        const bool finished = DatabaseWork::run(frontend, core, kRequesting, [&] {
            for (int attempt = 1;; ++attempt) {
                core.holdReports(true);
                result.outcome = inOneTransaction(core, [&]() -> Outcome {
                    QString stored;
                    const int used = checkDataset(core, input.name, input.irb, &stored);
                    if (used < 0)
                        return Outcome::CheckFailed;
                    if (used == 1 && !append)
                        return Outcome::NameUsed;
                    // Appending keeps the dataset's name as stored: "PILOT COHORT"
                    // typed onto "Pilot cohort" adds to "Pilot cohort".
                    const QString name = used == 1 && !stored.isEmpty() ? stored : input.name;
                    if (!saveQuery(core, name, input.irb, input.description))
                        return Outcome::SaveFailed;
                    return requestAndRelease(core, input.irb, input.persId, input.subjectIds, date, name,
                                             &result.failedSubject, &result.auditFirstMiss);
                });
                const bool again = !core.isCancelled() && result.outcome != Outcome::Released &&
                                   result.outcome != Outcome::NameUsed && core.lastFailureTransient() &&
                                   attempt < kAttempts;
                core.holdReports(false, again);
                if (!again)
                    break;
                QThread::msleep(
                    static_cast<unsigned long>(QRandomGenerator::global()->bounded(20, 120) * attempt));
                // A Cancel during the pause: the last round has rolled back.
                if (core.isCancelled())
                    break;
            }
        });
        // A Cancel that came after the commit is too late: the request stands.
        if (!finished && result.outcome != Outcome::Released) {
            result.outcome = Outcome::Cancelled;
            break;
        }
        // A server may let two sessions past the check at once; the unique name
        // stops the later one at its first write. Either way the name is used.
        if (!append && result.outcome != Outcome::Released && result.outcome != Outcome::NameUsed &&
            checkDataset(core, input.name, input.irb) == 1)
            result.outcome = Outcome::NameUsed;
        if (result.outcome != Outcome::NameUsed)
            break;
        // Asked outside the transaction: nobody waits for the registry meanwhile.
        if (!(frontend && frontend->ask(kNameUsed))) {
            result.outcome = Outcome::NameDeclined;
            break;
        }
        append = true;
    }
    AuditTrail::tellNotKept(frontend, result.auditFirstMiss);
    tell(frontend, result, problem);
    return result;
}

bool ReleaseRequest::releaseSubject(MyADO& core, Frontend* frontend, const QString& irb, int persId,
                                    int subjectId, const QString& name, const QDate& date) {
    const QString requestDate = requestDateText(date);
    bool firstMiss = false;
    const Outcome outcome = inOneTransaction(core, [&] {
        return requestAndRelease(core, irb, persId, {subjectId}, requestDate, name, nullptr, &firstMiss);
    });
    AuditTrail::tellNotKept(frontend, firstMiss);
    if (outcome != Outcome::Released) {
        if (frontend)
            frontend->message(outcome == Outcome::RequestFailed ? kWriteError
                              : outcome == Outcome::AuditFailed
                                  ? auditFailedText()
                                  : kWriteError + QStringLiteral("\r\nThe subject could not be released."),
                              Frontend::Error);
        return false;
    }
    if (frontend)
        frontend->message(kReleased, Frontend::NoIcon);
    return true;
}
