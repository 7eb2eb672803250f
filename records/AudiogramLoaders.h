#pragma once

#include "records/Audiogram.h"

#include <QList>

class MyADO;

// Reading audiograms from "Core". Every call binds, runs, reads and removes
// its parameters (also after a failed run); a failed run is never read.

// The subject's current audiogram: uspGetTestId for its test id (kept when no
// row comes back), uspLoadAudiogram for the row, then its points. m_bFound is
// 0 only when uspLoadAudiogram ran and returned no row. Returns nonzero when
// uspLoadAudiogram ran; 0 for subject id -1 or a failed procedure.
int LoadAudiogram(MyADO& core, int subjectId, CAudiogram& target);

// LoadAudiogram for many subjects in two batches (their test ids, then each
// audiogram with its points), the same procedures with the same parameters:
// *targets[i] ends as LoadAudiogram(core, subjectIds[i], *targets[i]) leaves
// it, and the result is each one's return value.
QList<int> loadAudiograms(MyADO& core, const QList<int>& subjectIds, const QList<CAudiogram*>& targets);

// LoadAudiogram in two steps for a caller that batches other statements
// with the first: addTestIdCall queues the subject's uspGetTestId on the
// batch; once that batch ran, loadAudiogramAfter reads the test id from the
// call at `index` and sends the audiogram and its points as one more batch.
// target ends as LoadAudiogram leaves it, and the result is its return value.
void addTestIdCall(MyADO& core, int subjectId);
int loadAudiogramAfter(MyADO& core, int index, CAudiogram& target);

// Appends the points of target.TestId: uspLoadAudPts (history 0) or
// uspLoadAudHistoryPts (history 1).
void LoadAudiogramPoints(MyADO& core, CAudiogram& target, int history);

// An earlier audiogram by its test id (uspLoadHistoryAudiogram, without the
// CochImpL / CochImpR columns), then its points. Returns the run result.
int LoadHistoryAudiogram(MyADO& core, int testId, CAudiogram& target);

// LoadHistoryAudiogram for many test ids in one batch (each audiogram and its
// points): *targets[i] ends as LoadHistoryAudiogram(core, testIds[i],
// *targets[i]) leaves it, and the result is each one's return value.
QList<int> loadHistoryAudiograms(MyADO& core, const QList<int>& testIds, const QList<CAudiogram*>& targets);
