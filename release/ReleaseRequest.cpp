#include "release/ReleaseRequest.h"

#include "app/Frontend.h"
#include "pindle/MyADO.h"
#include "release/AuditTrail.h"

const QString ReleaseRequest::kNoSelection = QStringLiteral("You have not checked any selections!");
const QString ReleaseRequest::kNameUsed = QStringLiteral(
    "That Dataset name has already been used.\r\nWould you like to append the selected records?");
const QString ReleaseRequest::kWriteError = QStringLiteral("Error in data write!");
const QString ReleaseRequest::kReleased = QStringLiteral("Data Released!");

QString ReleaseRequest::RequestDate(const QDate& date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QStringList ReleaseRequest::LoadTitles(MyADO& core, const QString& irb) {
    QStringList titles;
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    if (core.RunTextQuery("Select distinct title from release where irb = ? order by title")) {
        for (; !core.IsEOF(); core.MoveNext()) {
            const QString title = core.GetStringField("title");
            if (!title.isEmpty())
                titles.append(title);
        }
    }
    core.RemoveParams();
    return titles;
}

int ReleaseRequest::CheckDataset(MyADO& core, const QString& name, const QString& irb) {
    core.BindStringParam(QStringLiteral("@Dataset"), name);
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    int used = -1;
    if (core.RunStoredProcedure("uspCheckDataset"))
        used = core.IsEOF() ? 0 : 1;
    core.RemoveParams();
    return used;
}

int ReleaseRequest::SaveQuery(MyADO& core, const QString& name, const QString& irb,
                              const QString& description) {
    core.BindStringParam(QStringLiteral("@Dataset"), name);
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    core.BindStringParam(QStringLiteral("@Query"), description);
    const int ran = core.RunStoredProcedure("uspSaveQuery");
    core.RemoveParams();
    return ran;
}

int ReleaseRequest::DoRequest(MyADO& core, const QString& irb, int persId, int subjectId, const QString& date,
                              const QString& title) {
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    core.BindIntParam(QStringLiteral("@PersId"), persId);
    core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    core.BindStringParam(QStringLiteral("@RequestDate"), date);
    core.BindStringParam(QStringLiteral("@Title"), title);
    const int ran = core.RunStoredProcedure("uspDoRequest");
    core.RemoveParams();
    return ran;
}

int ReleaseRequest::DoRelease(MyADO& core, const QString& irb, const QString& title, const QString& date) {
    core.BindStringParam(QStringLiteral("@Irb"), irb);
    core.BindStringParam(QStringLiteral("@Title"), title);
    core.BindStringParam(QStringLiteral("@RequestDate"), date);
    const int ran = core.RunStoredProcedure("uspDoRelease");
    core.RemoveParams();
    return ran;
}

QString ReleaseRequest::RequestFailedText(int requested, int total) {
    return kWriteError + QStringLiteral("\r\n%1 of %2 subjects were requested before the failure; "
                                        "the dataset was not released.")
                             .arg(requested)
                             .arg(total);
}

QString ReleaseRequest::ReleaseFailedText(int requested) {
    return kWriteError +
           QStringLiteral("\r\nAll %1 subjects were requested, but the dataset could not be released.")
               .arg(requested);
}

ReleaseRequest::Result ReleaseRequest::Submit(MyADO& core, Frontend* frontend, const Input& input) {
    Result result;
    const int used = CheckDataset(core, input.name, input.irb);
    if (used < 0) {
        result.outcome = Outcome::CheckFailed;
        return result;
    }
    if (used == 1 && input.mode == CreateNew && !(frontend && frontend->ask(kNameUsed))) {
        result.outcome = Outcome::NameDeclined;
        return result;
    }

    // A description that cannot be saved has been reported by MyADO; the
    // subjects are still worth releasing.
    SaveQuery(core, input.name, input.irb, input.description);

    const QString date = RequestDate(input.date);
    for (int subjectId : input.subjectIds) {
        if (!DoRequest(core, input.irb, input.persId, subjectId, date, input.name)) {
            result.outcome = Outcome::RequestFailed;
            if (frontend)
                frontend->message(RequestFailedText(result.requested, int(input.subjectIds.size())),
                                  Frontend::Error);
            return result;
        }
        ++result.requested;
    }

    // The requests are written but nothing is released until this succeeds:
    // saying "Data Released!" after a failure would hide that.
    if (!DoRelease(core, input.irb, input.name, date)) {
        result.outcome = Outcome::ReleaseFailed;
        if (frontend)
            frontend->message(ReleaseFailedText(result.requested), Frontend::Error);
        return result;
    }
    result.outcome = Outcome::Released;
    AuditTrail::Record(core, frontend, AuditTrail::Action::Release, input.irb, input.name, input.subjectIds);
    if (frontend)
        frontend->message(kReleased, Frontend::NoIcon);
    return result;
}
