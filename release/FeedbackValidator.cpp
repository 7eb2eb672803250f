#include "release/FeedbackValidator.h"

#include "release/ColumnSizes.h"
#include "release/FeedbackChoices.h"

namespace {
using Verdict = FeedbackValidator::Verdict;
using Field = FeedbackValidator::Field;

Verdict stop(const char* message, Field focus) {
    return {Verdict::Stay, QString::fromLatin1(message), Frontend::Error, focus};
}

// The participation details that "Yes" requires, in the order they are asked for.
Field firstUnchosenDetail(const FeedbackRecord& r) {
    if (r.appts < 0)
        return Field::Appts;
    if (r.show < 0)
        return Field::Show;
    if (r.completed < 0)
        return Field::Completed;
    if (r.callAgain < 0)
        return Field::CallAgain;
    return Field::None;
}
} // namespace

FeedbackValidator::Verdict FeedbackValidator::checkSizes(const FeedbackRecord& r) {
    using ColumnSizes::Column;
    const struct {
        const QString& text;
        Column column;
        Field field;
    } texts[] = {
        {r.exContact, Column::ContactExplanation, Field::ExContact},
        {r.exParticipated, Column::ParticipationExplanation, Field::ExParticipated},
        {r.lab, Column::Lab, Field::Lab},
        {r.comments, Column::FeedbackComments, Field::Comments},
    };
    for (const auto& t : texts)
        if (const QString message = ColumnSizes::tooLong(t.column, t.text); !message.isEmpty())
            return {Verdict::Stay, message, Frontend::Error, t.field};
    return {Verdict::Write, {}, Frontend::NoIcon, Field::None};
}

FeedbackValidator::Verdict FeedbackValidator::check(const FeedbackRecord& r, int labPosition) {
    using namespace FeedbackChoices;
    if (r.contact < 0 && r.participated < 0)
        return {Verdict::Stay, QString::fromLatin1(kNothingEntered), Frontend::NoIcon, Field::None};
    // The blank contact entry is how a user removes feedback.
    if (r.contact == ContactBlank)
        return {Verdict::Delete, {}, Frontend::NoIcon, Field::None};
    if (const Verdict sizes = checkSizes(r); sizes.action == Verdict::Stay)
        return sizes;

    if (r.participated == ParticipatedYes) {
        if (r.date1.isEmpty())
            return stop(kNoDate, Field::StartDate);
        if (const Field missing = firstUnchosenDetail(r); missing != Field::None)
            return stop(kIncomplete, missing);
    } else if (r.contact == CouldNotContact) {
        if (r.exContact.isEmpty())
            return stop(kNoContactDetails, Field::ExContact);
    } else if (r.participated == ParticipatedNo) {
        if (r.exParticipated.isEmpty())
            return stop(kNoParticipationReason, Field::ExParticipated);
    } else if (r.contact != DidNotContact) {
        // Participation is blank or unchosen here.
        return stop(kNoParticipation, Field::Participated);
    }

    if (labPosition < 0)
        return stop(kNoLab, Field::Lab);
    return {Verdict::Write, {}, Frontend::NoIcon, Field::None};
}
