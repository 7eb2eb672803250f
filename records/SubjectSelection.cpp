#include "records/SubjectSelection.h"

#include "records/AudiogramLoaders.h"
#include "records/SubjectLoaders.h"

#include "pindle/MyADO.h"

#include <utility>

void fetchSubject(MyADO& core, int id, const CAudiogram& shown, SubjectFetch& fetch) {
    fetch.id = id;
    fetch.audiogram = CAudiogram();
    fetch.audiogram.m_impression.CochImpL = shown.m_impression.CochImpL;
    fetch.audiogram.m_impression.CochImpR = shown.m_impression.CochImpR;
    // Two batches of the same statements (one round trip each on a server):
    // the subject's records with the audiogram's test id, then the audiogram
    // and its points, which need that id.
    core.RemoveParams();
    addSubjectCalls(core, id);
    if (id != -1)
        addTestIdCall(core, id);
    core.runBatch();
    fetch.found = readSubjectCalls(core, 0, id, fetch.subject, fetch.ciData, fetch.ciSpeech, fetch.speech);
    if (id != -1)
        loadAudiogramAfter(core, kSubjectCalls, fetch.audiogram);
    else
        fetch.audiogram.m_bFound = 1;
}

void adoptSubject(SelectionState& state, CAudiogram& target, SubjectFetch& fetch) {
    target = std::move(fetch.audiogram);
    state.history.clear();
    // Not found: the records keep the previous subject's data, so its Unit
    // must not lead the history to that other subject's audiograms.
    if (fetch.found) {
        state.subject = std::move(fetch.subject);
        state.ciData = std::move(fetch.ciData);
        state.ciSpeech = std::move(fetch.ciSpeech);
        state.speech = std::move(fetch.speech);
    }
    state.history.setSubject(fetch.id, fetch.found ? state.subject.m_nUnit : -1);
}

void SelectResultSubject(SelectionState& state, CAudiogram& audResult, int& bResultSubjectLoaded,
                         const QString& idText) {
    SubjectFetch fetch;
    fetchSubject(state.core, leadingInt(idText), audResult, fetch);
    adoptSubject(state, audResult, fetch);
    state.bReleaseAudActive = 0;
    bResultSubjectLoaded = 1;
}

int SelectReleaseSubject(SelectionState& state, CAudiogram& audRelease, int releaseSubjectId) {
    if (releaseSubjectId <= 0) {
        audRelease.ResetAudiogram(true);
        state.history.clear();
        return 0;
    }
    SubjectFetch fetch;
    fetchSubject(state.core, releaseSubjectId, audRelease, fetch);
    adoptSubject(state, audRelease, fetch);
    state.bReleaseAudActive = 1;
    return 1;
}
