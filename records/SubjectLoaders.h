#pragma once

#include "records/CiData.h"
#include "records/CiSpeech.h"
#include "records/SpeechTest.h"
#include "records/Subject.h"

#include <QList>

class MyADO;

// Loaders of a subject's records from "Core". Each binds its parameters, runs,
// reads and removes its parameters, so the next statement on the connection
// starts clean even after a failure. A statement that fails to run is never
// read (the connection would still hold the previous result set).

// uspLoadSubjectbyId, then loadCiData and loadSpeech. Returns 1 when loaded;
// 0 when the procedure failed or found no row, and then all four records keep
// the previous subject's data.
int LoadSubject(MyADO& core, int subjectId, CSubject& subject, CCiData& ciData, CCiSpeechList& ciSpeech,
                CSpeechTestList& speech);

// The uspLoadSubjectbyId rows of many subjects in one batch, read as
// LoadSubject reads them (its other records are not loaded); a subject not
// found (or whose call failed) keeps its data and reads false.
QList<bool> loadSubjectRows(MyADO& core, const QList<int>& subjectIds, const QList<CSubject*>& subjects);

// uspLoadCiData (ciData is reset first, its devices deleted), then
// loadCiDevices and loadCiSpeech. Returns the procedure's run result.
int loadCiData(MyADO& core, int subjectId, CCiData& ciData, CCiSpeechList& ciSpeech);

// Appends the rows of uspLoadCiDevices to ciData's devices. Returns the run result.
int loadCiDevices(MyADO& core, int subjectId, CCiData& ciData);

// Replaces ciSpeech by the subject's CiSpeech rows (data type descending, time
// descending), numbered 0, 1, 2, ... Returns 1.
int loadCiSpeech(MyADO& core, int subjectId, CCiSpeechList& ciSpeech);

// Replaces speech by the rows of uspLoadSpeech. Returns the run result.
int loadSpeech(MyADO& core, int subjectId, CSpeechTestList& speech);

// The CiSpeech statement for a subject id.
QString ciSpeechStatement(int subjectId);

// LoadSubject's five statements queued on a batch (addSubjectCalls), and read
// back once the batch ran, from the call at `first` on (readSubjectCalls): the
// records end as LoadSubject leaves them, and the result is its return value.
void addSubjectCalls(MyADO& core, int subjectId);
int readSubjectCalls(MyADO& core, int first, int subjectId, CSubject& subject, CCiData& ciData,
                     CCiSpeechList& ciSpeech, CSpeechTestList& speech);
// How many calls addSubjectCalls queues.
inline constexpr int kSubjectCalls = 5;
