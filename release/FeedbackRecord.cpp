#include "release/FeedbackRecord.h"

void FeedbackRecord::clearValues() {
    FeedbackRecord cleared;
    cleared.subjectId = subjectId;
    cleared.irb = irb;
    cleared.dataset = dataset;
    *this = cleared;
}
