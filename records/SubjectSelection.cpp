#include "records/SubjectSelection.h"

#include "records/AudiogramLoaders.h"
#include "records/SubjectLoaders.h"

namespace {

// Both selections start from a clean audiogram side.
void CleanAudiogramSide(SelectionState& state, CAudiogram& target) {
    target.ResetAudiogram(true);
    state.history.Clear();
}

// Loads the subject's records and names the subject of the history. When the
// subject is not found the records keep the previous subject's data, so its
// Unit must not lead the history to that other subject's audiograms.
void LoadSubjectForHistory(SelectionState& state, int id) {
    const int loaded = LoadSubject(state.core, id, state.subject, state.ciData, state.ciSpeech, state.speech);
    state.history.SetSubject(id, loaded ? state.subject.m_nUnit : -1);
}

} // namespace

void SelectResultSubject(SelectionState& state, CAudiogram& audResult, int& bResultSubjectLoaded,
                         const QString& idText) {
    CleanAudiogramSide(state, audResult);
    state.bReleaseAudActive = 0;
    const int id = LeadingInt(idText);
    LoadSubjectForHistory(state, id);
    LoadAudiogram(state.core, id, audResult);
    bResultSubjectLoaded = 1;
}

int SelectReleaseSubject(SelectionState& state, CAudiogram& audRelease, int releaseSubjectId) {
    CleanAudiogramSide(state, audRelease);
    if (releaseSubjectId <= 0)
        return 0;
    LoadSubjectForHistory(state, releaseSubjectId);
    LoadAudiogram(state.core, releaseSubjectId, audRelease);
    state.bReleaseAudActive = 1;
    return 1;
}
