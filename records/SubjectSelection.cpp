#include "records/SubjectSelection.h"

#include "records/AudiogramLoaders.h"
#include "records/SubjectLoaders.h"

namespace {

// Both selections start from a clean audiogram side.
void cleanAudiogramSide(SelectionState& state, CAudiogram& target) {
    target.ResetAudiogram(true);
    state.history.clear();
}

// Loads the subject's records and names the subject of the history. When the
// subject is not found the records keep the previous subject's data, so its
// Unit must not lead the history to that other subject's audiograms.
void loadSubjectForHistory(SelectionState& state, int id) {
    const int loaded = LoadSubject(state.core, id, state.subject, state.ciData, state.ciSpeech, state.speech);
    state.history.setSubject(id, loaded ? state.subject.m_nUnit : -1);
}

} // namespace

void SelectResultSubject(SelectionState& state, CAudiogram& audResult, int& bResultSubjectLoaded,
                         const QString& idText) {
    cleanAudiogramSide(state, audResult);
    state.bReleaseAudActive = 0;
    const int id = leadingInt(idText);
    loadSubjectForHistory(state, id);
    LoadAudiogram(state.core, id, audResult);
    bResultSubjectLoaded = 1;
}

int SelectReleaseSubject(SelectionState& state, CAudiogram& audRelease, int releaseSubjectId) {
    cleanAudiogramSide(state, audRelease);
    if (releaseSubjectId <= 0)
        return 0;
    loadSubjectForHistory(state, releaseSubjectId);
    LoadAudiogram(state.core, releaseSubjectId, audRelease);
    state.bReleaseAudActive = 1;
    return 1;
}
