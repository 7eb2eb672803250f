#include "release/FeedbackRecord.h"

void FeedbackRecord::ClearValues() {
    FeedbackRecord cleared;
    cleared.subjectId = subjectId;
    cleared.irb = irb;
    cleared.dataset = dataset;
    *this = cleared;
}
