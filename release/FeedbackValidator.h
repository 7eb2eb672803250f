#pragma once

#include "base/Frontend.h"
#include "release/FeedbackRecord.h"

#include <QString>

// The checks the feedback dialog makes on OK once every typed field has passed
// its own check: what the values mean (remove the feedback, write it, or ask for
// more) and, when more is needed, the message and the field to go to.
class FeedbackValidator {
public:
    enum class Field {
        None,
        Contact,
        ExContact,
        Participated,
        ExParticipated,
        StartDate,
        Appts,
        Show,
        Completed,
        CallAgain,
        Lab,
        Comments
    };

    struct Verdict {
        enum Action { Stay, Delete, Write };
        Action action = Stay;
        QString message; // shown when staying
        Frontend::Icon icon = Frontend::NoIcon;
        Field focus = Field::None;
    };

    // record holds the chosen list positions and texts; labPosition is the
    // chosen lab entry, -1 when none was chosen.
    static Verdict check(const FeedbackRecord& record, int labPosition);
    // Whether every text fits its column: Write when it does, otherwise Stay
    // with the message naming the limit and the field to shorten.
    static Verdict checkSizes(const FeedbackRecord& record);

    static constexpr char kNothingEntered[] =
        "If you are not entering feedback, please use the CANCEL button!";
    static constexpr char kNoDate[] = "Please Enter a participation date!";
    static constexpr char kIncomplete[] = "Please complete all available data fields!";
    static constexpr char kNoContactDetails[] = "Please give details of why you could not contact!";
    static constexpr char kNoParticipationReason[] = "Please explain why the subject did not participate.";
    static constexpr char kNoParticipation[] =
        "Please select Yes or No from the drop list in field Participated!";
    static constexpr char kNoLab[] = "Please select your lab from the drop list!";
};
