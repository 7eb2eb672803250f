#pragma once

#include "records/Audiogram.h"

#include <QString>

#include <functional>

class Frontend;
class MyADO;

// The audiogram history of the subject shown, and the Prev / Next / Home
// navigation through it. The document owns one and calls it; it acts on the
// document's active audiogram, which is passed in.
//
// m_audHistory holds, once gathered: element 0, a copy of the active audiogram
// taken at the first Prev; elements 1..N, the subject's earlier audiograms
// from "Core" and the legacy database "Aud", newest first. The shown element
// is index i = m_posHistory, and m_nAudiogramNumber = N + 1 - i (oldest = 1).
// A single index stands for the two list positions of the original cursor.
class AudHistory {
public:
    // Where LoadAudHistory reads. connectAud is called only when aud is not
    // connected yet: it must open "Aud" on the given MyADO with the login's
    // server, user name and password (SetDataSource(server, user, password,
    // "Aud")) and return that call's result. frontend (may be null) shows the
    // connection failure and the wait cursor.
    struct Sources {
        MyADO& core;
        MyADO& aud;
        std::function<int()> connectAud;
        Frontend* frontend = nullptr;
    };

    static constexpr int kMaxPerSource = 50;
    static const QString& audConnectFailedText(); // "Unable to connect to Database Aud!"

    CAudiogramList m_audHistory;
    int m_posHistory = 0;       // index i of the shown element
    int m_nHistoryDir = 0;      // 0 none (or after Home), 1 last move Prev, 2 last move Next
    int m_nHistoryCount = 0;    // N, the number of earlier audiograms
    int m_bHistoryLoaded = 0;   // gathered for the current subject (even if that failed)
    int m_nAudiogramNumber = 1; // number of the shown audiogram, oldest = 1

    // The subject whose history is gathered: its id in "Core" and its Unit
    // (number in "Aud"; negative: none). Set by each selection after the
    // subject was loaded; -1 / -1 after Clear (nothing to gather).
    int m_nSubjectId = -1;
    int m_nUnit = -1;

    // The clean state of a subject selection and of the document reset: the
    // audiograms deleted, every count 0, the number 1, no subject.
    void clear();
    // Names the selected subject (call after Clear, at each selection).
    void setSubject(int subjectId, int unit) {
        m_nSubjectId = subjectId;
        m_nUnit = unit;
    }

    // Command states of Prev (32788), Next (32790) and Home (32789).
    bool canPrev() const { return !(m_bHistoryLoaded == 1 && m_nAudiogramNumber == 1); }
    bool canNext() const { return m_nHistoryDir != 0 && m_nAudiogramNumber != m_nHistoryCount + 1; }
    bool canHome() const { return m_bHistoryLoaded == 1 && m_nHistoryDir != 0; }

    // The commands. The first Prev of a subject gathers the history (lazily,
    // once per selection). Each returns true when it changed the active
    // audiogram, so the caller updates all views with hint 0; false when it
    // did nothing visible (no history, or a move outside 0..N).
    bool OnAudPrev(CAudiogram& active, const Sources& sources);
    bool OnAudNext(CAudiogram& active);
    bool OnAudHome(CAudiogram& active);

    // Gathers the earlier audiograms of the subject behind element 0: at most
    // 50 legacy and 50 "Core" audiograms, merged newest first; only the "Core"
    // ones when its Unit is negative (no legacy number); nothing when "Aud"
    // is needed and cannot be opened.
    void LoadAudHistory(const QString& activeTestDate, const Sources& sources);

    // The first Prev in two steps, so that its database part can run off the
    // window's thread and be dropped when cancelled: gather reads (telling
    // no one: no message, no wait cursor), OnAudPrev(active, gathered) takes
    // what was read and moves as OnAudPrev(active, sources) does.
    struct Gathered {
        CAudiogramList earlier; // merged, newest first
        bool audFailed = false; // "Aud" could not be opened
    };
    bool needsGathering() const { return m_bHistoryLoaded == 0; }
    void gather(const QString& activeTestDate, const Sources& sources, Gathered& out) const;
    bool OnAudPrev(CAudiogram& active, Gathered& gathered);

    // Appends legacy and core (each newest first) to out, newest first: on
    // equal dates the "Core" audiogram wins and the legacy one is dropped; a
    // legacy audiogram left after the core ones is dropped when dated like
    // the active audiogram. Both inputs end empty. Returns the number appended.
    static int merge(CAudiogramList& legacy, CAudiogramList& core, const QString& activeTestDate,
                     CAudiogramList& out);

private:
    void showElement(int index, CAudiogram& active);
    // The first Prev's start: element 0, a copy of the active audiogram.
    void startHistory(const CAudiogram& active);
    bool stepPrev(CAudiogram& active);
};
