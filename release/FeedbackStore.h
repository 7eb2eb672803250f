#pragma once

#include "release/FeedbackRecord.h"

#include <QList>
#include <QString>

class MyADO;

// The feedback procedures of the registry on one connection ("Core"). Each call
// binds its parameters in the procedure's order, reads the columns that call is
// known to return and removes its parameters again. Failures are reported by
// MyADO itself; the loaders then return what they got.
class FeedbackStore {
public:
    explicit FeedbackStore(MyADO& ado) : m_ado(ado) {}

    // uspLoadFeedback2 with "%%" for the dataset: the subject's feedback in every
    // dataset of the IRB (the caller picks the dataset it wants).
    QList<FeedbackRecord> loadForIrb(int subjectId, const QString& irb);

    // uspWriteNewFeedback for a new record, uspUpdateFeedback for an existing one.
    // A text longer than its column is refused (false, nothing written) rather
    // than cut by the database; FeedbackValidator::checkSizes says which.
    bool write(const FeedbackRecord& record, bool existing);

    // uspDeleteFeedback.
    bool Delete(int subjectId, const QString& irb, const QString& dataset);

    // uspLoadFeedback with "none" for IRB and dataset: every feedback of the
    // subject, of any IRB and dataset (the history).
    QList<FeedbackRecord> loadHistory(int subjectId);

    // uspLoadFeedback for one IRB and dataset; false when no row comes back.
    bool loadDetail(int subjectId, const QString& irb, const QString& dataset, FeedbackRecord& record);

    // The value sent for "@Dataset" to mean every dataset, two percent signs.
    static constexpr char kAnyDataset[] = "%%";

private:
    void bindKey(int subjectId, const QString& irb, const QString& dataset);

    MyADO& m_ado;
};
