#include "release/FeedbackStore.h"

#include "pindle/MyADO.h"
#include "release/FeedbackValidator.h"

void FeedbackStore::BindKey(int subjectId, const QString& irb, const QString& dataset) {
    m_ado.BindIntParam("@SubjectId", subjectId);
    m_ado.BindStringParam("@Irb", irb);
    m_ado.BindStringParam("@Dataset", dataset);
}

QList<FeedbackRecord> FeedbackStore::LoadForIrb(int subjectId, const QString& irb) {
    QList<FeedbackRecord> rows;
    BindKey(subjectId, irb, QString::fromLatin1(kAnyDataset));
    if (m_ado.RunStoredProcedure("uspLoadFeedback2")) {
        for (; !m_ado.IsEOF(); m_ado.MoveNext()) {
            FeedbackRecord r;
            r.subjectId = subjectId;
            r.irb = irb;
            r.dataset = m_ado.GetStringField("Dataset");
            r.contact = m_ado.GetIntField("Contacted");
            r.exContact = m_ado.GetStringField("ExContact");
            r.participated = m_ado.GetIntField("Participate");
            r.exParticipated = m_ado.GetStringField("ExPartic");
            r.appts = m_ado.GetIntField("Appts");
            r.show = m_ado.GetIntField("Show");
            r.completed = m_ado.GetIntField("Completed");
            r.callAgain = m_ado.GetIntField("CallAgain");
            r.date1 = m_ado.GetStringField("Date1");
            r.date2 = m_ado.GetStringField("Date2");
            r.sessions = m_ado.GetIntField("Sessions");
            r.comments = m_ado.GetStringField("Comments");
            r.lab = m_ado.GetStringField("Lab");
            rows.append(r);
        }
    }
    m_ado.RemoveParams();
    return rows;
}

bool FeedbackStore::Write(const FeedbackRecord& r, bool existing) {
    if (FeedbackValidator::CheckSizes(r).action != FeedbackValidator::Verdict::Write)
        return false;
    BindKey(r.subjectId, r.irb, r.dataset);
    m_ado.BindIntParam("@Contact", r.contact);
    m_ado.BindStringParam("@ExContact", r.exContact);
    m_ado.BindIntParam("@Participated", r.participated);
    m_ado.BindStringParam("@ExParticipated", r.exParticipated);
    m_ado.BindStringParam("@Date1", r.date1);
    m_ado.BindStringParam("@Date2", r.date2);
    m_ado.BindIntParam("@Show", r.show);
    m_ado.BindIntParam("@Appts", r.appts);
    m_ado.BindIntParam("@Completed", r.completed);
    m_ado.BindIntParam("@Call", r.callAgain);
    m_ado.BindStringParam("@Lab", r.lab);
    m_ado.BindIntParam("@Done", r.done);
    m_ado.BindIntParam("@Sessions", r.sessions);
    m_ado.BindStringParam("@Comments", r.comments);
    const int ok = m_ado.RunStoredProcedure(existing ? "uspUpdateFeedback" : "uspWriteNewFeedback");
    m_ado.RemoveParams();
    return ok != 0;
}

bool FeedbackStore::Delete(int subjectId, const QString& irb, const QString& dataset) {
    BindKey(subjectId, irb, dataset);
    const int ok = m_ado.RunStoredProcedure("uspDeleteFeedback");
    m_ado.RemoveParams();
    return ok != 0;
}

QList<FeedbackRecord> FeedbackStore::LoadHistory(int subjectId) {
    QList<FeedbackRecord> rows;
    BindKey(subjectId, QStringLiteral("none"), QStringLiteral("none"));
    if (m_ado.RunStoredProcedure("uspLoadFeedback")) {
        for (; !m_ado.IsEOF(); m_ado.MoveNext()) {
            FeedbackRecord r;
            r.subjectId = subjectId;
            r.irb = m_ado.GetStringField("Irb");
            r.contact = m_ado.GetIntField("Contacted");
            r.participated = m_ado.GetIntField("Participate");
            r.date1 = m_ado.GetStringField("Date1");
            r.date2 = m_ado.GetStringField("Date2");
            r.appts = m_ado.GetIntField("Appts");
            r.show = m_ado.GetIntField("Show");
            r.completed = m_ado.GetIntField("Completed");
            r.callAgain = m_ado.GetIntField("CallAgain");
            r.lab = m_ado.GetStringField("Lab");
            r.dataset = m_ado.GetStringField("Dataset");
            rows.append(r);
        }
    }
    m_ado.RemoveParams();
    return rows;
}

bool FeedbackStore::LoadDetail(int subjectId, const QString& irb, const QString& dataset, FeedbackRecord& r) {
    BindKey(subjectId, irb, dataset);
    bool found = false;
    if (m_ado.RunStoredProcedure("uspLoadFeedback") && !m_ado.IsEOF()) {
        found = true;
        r = FeedbackRecord();
        r.subjectId = subjectId;
        r.irb = irb;
        r.dataset = dataset;
        r.projectTitle = m_ado.GetStringField("ProjectTitle");
        r.grantNo = m_ado.GetStringField("GrantNo");
        r.contact = m_ado.GetIntField("Contacted");
        r.exContact = m_ado.GetStringField("ExContact");
        r.participated = m_ado.GetIntField("Participate");
        r.exParticipated = m_ado.GetStringField("ExPartic");
        r.appts = m_ado.GetIntField("Appts");
        r.show = m_ado.GetIntField("Show");
        r.completed = m_ado.GetIntField("Completed");
        r.callAgain = m_ado.GetIntField("CallAgain");
        r.date1 = m_ado.GetStringField("Date1");
        r.date2 = m_ado.GetStringField("Date2");
        r.lab = m_ado.GetStringField("Lab");
        r.sessions = m_ado.GetIntField("Sessions");
    }
    m_ado.RemoveParams();
    return found;
}
