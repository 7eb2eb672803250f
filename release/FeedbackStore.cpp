#include "release/FeedbackStore.h"

#include "pindle/MyADO.h"
#include "pindle/ParamsGuard.h"
#include "pindle/RowColumns.h"
#include "release/FeedbackValidator.h"

namespace {

using Column = pindle::RowColumn<FeedbackRecord>;
using R = FeedbackRecord;

// The three readers of a feedback row and the columns each takes: the IRB's
// feedback (uspLoadFeedback2), the history and the detail of one record (both
// uspLoadFeedback).
enum Reader : unsigned { ForIrb = 1, History = 2, Detail = 4 };
constexpr unsigned kAll = ForIrb | History | Detail;

const Column kColumns[] = {
    Column::text("Irb", &R::irb, History),
    Column::text("Dataset", &R::dataset, ForIrb | History),
    Column::text("ProjectTitle", &R::projectTitle, Detail),
    Column::text("GrantNo", &R::grantNo, Detail),
    Column::Number("Contacted", &R::contact, kAll),
    Column::text("ExContact", &R::exContact, ForIrb | Detail),
    Column::Number("Participate", &R::participated, kAll),
    Column::text("ExPartic", &R::exParticipated, ForIrb | Detail),
    Column::Number("Appts", &R::appts, kAll),
    Column::Number("Show", &R::show, kAll),
    Column::Number("Completed", &R::completed, kAll),
    Column::Number("CallAgain", &R::callAgain, kAll),
    Column::text("Date1", &R::date1, kAll),
    Column::text("Date2", &R::date2, kAll),
    Column::Number("Sessions", &R::sessions, ForIrb | Detail),
    Column::text("Comments", &R::comments, ForIrb),
    Column::text("Lab", &R::lab, kAll),
};

void readRow(MyADO& ado, FeedbackRecord& record, Reader reader) {
    pindle::readRowColumns<FeedbackRecord>(ado, record, kColumns, reader);
}

} // namespace

void FeedbackStore::bindKey(int subjectId, const QString& irb, const QString& dataset) {
    m_ado.BindIntParam("@SubjectId", subjectId);
    m_ado.BindStringParam("@Irb", irb);
    m_ado.BindStringParam("@Dataset", dataset);
}

QList<FeedbackRecord> FeedbackStore::loadForIrb(int subjectId, const QString& irb) {
    QList<FeedbackRecord> rows;
    ParamsGuard params(m_ado);
    bindKey(subjectId, irb, QString::fromLatin1(kAnyDataset));
    if (m_ado.RunStoredProcedure("uspLoadFeedback2")) {
        for (; !m_ado.IsEOF(); m_ado.MoveNext()) {
            FeedbackRecord r;
            r.subjectId = subjectId;
            r.irb = irb;
            readRow(m_ado, r, ForIrb);
            rows.append(r);
        }
    }
    return rows;
}

bool FeedbackStore::write(const FeedbackRecord& r, bool existing) {
    if (FeedbackValidator::checkSizes(r).action != FeedbackValidator::Verdict::Write)
        return false;
    ParamsGuard params(m_ado);
    bindKey(r.subjectId, r.irb, r.dataset);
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
    return m_ado.RunStoredProcedure(existing ? "uspUpdateFeedback" : "uspWriteNewFeedback") != 0;
}

bool FeedbackStore::Delete(int subjectId, const QString& irb, const QString& dataset) {
    ParamsGuard params(m_ado);
    bindKey(subjectId, irb, dataset);
    return m_ado.RunStoredProcedure("uspDeleteFeedback") != 0;
}

QList<FeedbackRecord> FeedbackStore::loadHistory(int subjectId) {
    QList<FeedbackRecord> rows;
    ParamsGuard params(m_ado);
    bindKey(subjectId, QStringLiteral("none"), QStringLiteral("none"));
    if (m_ado.RunStoredProcedure("uspLoadFeedback")) {
        for (; !m_ado.IsEOF(); m_ado.MoveNext()) {
            FeedbackRecord r;
            r.subjectId = subjectId;
            readRow(m_ado, r, History);
            rows.append(r);
        }
    }
    return rows;
}

bool FeedbackStore::loadDetail(int subjectId, const QString& irb, const QString& dataset, FeedbackRecord& r) {
    ParamsGuard params(m_ado);
    bindKey(subjectId, irb, dataset);
    if (!m_ado.RunStoredProcedure("uspLoadFeedback") || m_ado.IsEOF())
        return false;
    r = FeedbackRecord();
    r.subjectId = subjectId;
    r.irb = irb;
    r.dataset = dataset;
    readRow(m_ado, r, Detail);
    return true;
}
