#pragma once

// What the two audiogram views draw, taken from the document. Header-only on
// purpose: the batch `audiogram` command draws exactly what the result view
// shows and includes this without the widget libraries.

#include "app/Doc.h"
#include "records/AudiogramChart.h"

namespace AudChartInputs {

// The history counter and the records-found line, common to both views.
inline ChartInput common(const CDoc& doc) {
    ChartInput input;
    input.historyLoaded = doc.m_history.m_bHistoryLoaded == 1;
    input.audiogramNumber = doc.m_history.m_nAudiogramNumber;
    input.historyCount = doc.m_history.m_nHistoryCount;
    return input;
}

// The result view: painting with a result subject loaded makes the result
// audiogram the active one (the history buttons then act on it).
inline void prepareResult(CDoc& doc) {
    if (doc.m_bResultSubjectLoaded == 1)
        doc.m_bReleaseAudActive = 0;
}

// The result view's chart: grid with "%d Records Found", key, and once a
// result subject is loaded its audiogram under "%d   Age at Test: %d".
inline ChartInput result(const CDoc& doc) {
    ChartInput input = common(doc);
    input.showRecordsFound = true;
    input.recordsFound = doc.m_nLastResultIndex + 1;
    input.matchCount = doc.m_nMatchCount;
    if (doc.m_bResultSubjectLoaded == 1) {
        input.audiogram = &doc.m_audResult;
        input.header = CAudiogramChart::resultHeader(doc.m_subject, doc.m_audResult);
    }
    return input;
}

// The released view's chart: grid, key and the released audiogram under
// "%s %s   Age at Test: %d". Call after the released subject was loaded; the
// header names only the chosen released subject.
inline ChartInput release(const CDoc& doc) {
    ChartInput input = common(doc);
    input.audiogram = &doc.m_audRelease;
    if (doc.m_nReleaseSubjectId > 0 && doc.m_subject.m_nSubjectId == doc.m_nReleaseSubjectId)
        input.header = CAudiogramChart::releaseHeader(doc.m_subject, doc.m_audRelease);
    return input;
}

} // namespace AudChartInputs
