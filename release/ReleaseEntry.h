#pragma once

// The released data list holds at most this many subjects (the results list,
// and so any one request, holds no more).
inline constexpr int kReleaseCapacity = 500;

// A row's status, also the index of its icon in the status icon list: 1 for
// feedback recorded in the loaded dataset, plus 3 for a call logged in it.
enum ReleaseStatus : int {
    STATUS_NONE = 0,
    STATUS_FEEDBACK = 1,
    STATUS_CALLED = 3,
    STATUS_FEEDBACK_CALLED = 4,
};

// One subject of the loaded dataset, in load order.
struct ReleaseEntry {
    int m_nSubjectId = 0;
    int m_nStatus = STATUS_NONE;
    int m_bParticDate = 0; // 1 when the subject has a participation date
};

// Feedback rows carry the check mark that Return Dataset asks for.
inline bool hasFeedbackMark(int status) {
    return status == STATUS_FEEDBACK || status == STATUS_FEEDBACK_CALLED;
}
