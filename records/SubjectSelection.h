#pragma once

#include "records/AudHistory.h"
#include "records/Audiogram.h"
#include "records/CiData.h"
#include "records/CiSpeech.h"
#include "records/SpeechTest.h"
#include "records/Subject.h"
#include "records/TextNumber.h"

#include <QString>

class MyADO;

// The document members a subject selection reads and replaces, by reference.
struct SelectionState {
    MyADO& core;
    CSubject& subject;
    CCiData& ciData;
    CCiSpeechList& ciSpeech;
    CSpeechTestList& speech;
    AudHistory& history;
    int& bReleaseAudActive;
};

// The database part of a selection, read into records of its own: it may run
// off the window's thread and is dropped when cancelled.
struct SubjectFetch {
    int id = 0;
    int found = 0; // the subject's row was found
    CSubject subject;
    CCiData ciData;
    CCiSpeechList ciSpeech;
    CSpeechTestList speech;
    CAudiogram audiogram;
};

// Reads the subject's records and its current audiogram. `shown` is the
// audiogram the selection replaces: a reset audiogram keeps its CochImpL /
// CochImpR until the subject's own are read.
void fetchSubject(MyADO& core, int id, const CAudiogram& shown, SubjectFetch& fetch);
// Puts what was read in place of the state's records, `target` and the
// history, as a selection does. A subject that was not found leaves the
// records as they were (the history then names no subject).
void adoptSubject(SelectionState& state, CAudiogram& target, SubjectFetch& fetch);

// Picking a row of the query results. Resets audResult (points deleted) and
// the history, makes the result audiogram active (bReleaseAudActive 0), loads
// the subject (id = the leading digits of idText, 0 if none) and its current
// audiogram, and sets bResultSubjectLoaded to 1. The caller then updates all
// views with hint 0.
void SelectResultSubject(SelectionState& state, CAudiogram& audResult, int& bResultSubjectLoaded,
                         const QString& idText);

// Loading the subject picked in the released-data list. Resets audRelease
// (points deleted) and the history. With releaseSubjectId > 0: loads the
// subject and its audiogram, sets bReleaseAudActive to 1 and returns 1 (the
// caller then updates all views with hint 124). Otherwise returns 0 and
// changes nothing more: when the main frame's tabs exist, the caller sets
// bReleaseAudActive to 1 and brings "Released Data" / "List" to the front so
// that the user first picks a subject.
int SelectReleaseSubject(SelectionState& state, CAudiogram& audRelease, int releaseSubjectId);
