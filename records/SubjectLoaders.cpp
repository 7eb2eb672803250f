#include "records/SubjectLoaders.h"

#include "pindle/MyADO.h"
#include "pindle/ParamsGuard.h"
#include "records/SubjectRow.h"

namespace {

void readCiDataRow(MyADO& core, CCiData& ci) {
    ci.m_nDurationPriorL = core.GetIntField("DurationPriorL");
    ci.m_nDurationPriorR = core.GetIntField("DurationPriorR");
    ci.m_strDegreePriorL = core.GetStringField("DegreePriorL");
    ci.m_strDegreePriorR = core.GetStringField("DegreePriorR");
    ci.m_strNatureL = core.GetStringField("NatureL");
    ci.m_strNatureR = core.GetStringField("NatureR");
    ci.m_strEtiologyL = core.GetStringField("EtiologyL");
    ci.m_strEtiologyR = core.GetStringField("EtiologyR");
    ci.m_nHAL = core.GetIntField("HAL");
    ci.m_nHAR = core.GetIntField("HAR");
    ci.m_nHaTimeL = core.GetIntField("HaTimeL");
    ci.m_nHaTimeR = core.GetIntField("HaTimeR");
    ci.m_nDurationUnaidedL = core.GetIntField("DurationUnaidedL");
    ci.m_nDurationUnaidedR = core.GetIntField("DurationUnaidedR");
    ci.m_strProcessor1 = core.GetStringField("Processor1");
    ci.m_strProcessor2 = core.GetStringField("Processor2");
}

void readCiDeviceRow(MyADO& core, CCiDevice& d) {
    d.m_strEar = core.GetStringField("Ear");
    d.m_strDevice = core.GetStringField("Device");
    d.m_strPositioner = core.GetStringField("Positioner");
    d.m_strSurgDate = core.GetStringField("surgdate");
    d.m_nAgeAtImplant = core.GetIntField("AgeAtImplant");
    d.m_strStimDate = core.GetStringField("StimDate");
    d.m_strStatus = core.GetStringField("Status");
    d.m_strSurgeon = core.GetStringField("Surgeon");
    d.m_strHospital = core.GetStringField("Hospital");
    d.m_strXDate = core.GetStringField("XDate");
}

void readCiSpeechRow(MyADO& core, CCiSpeech& c) {
    c.m_strDataType = core.GetStringField("DataType");
    c.m_strTestType = core.GetStringField("TestType");
    c.m_strTestName = core.GetStringField("TestName");
    c.m_fScore = core.GetFloatField("Score");
    c.m_nTimeIS = core.GetIntField("TimeIS");
    c.m_strCondition = core.GetStringField("Condition");
}

void readSpeechRow(MyADO& core, CSpeechTest& t) {
    t.m_nTestId = core.GetIntField("TestId");
    t.m_strTestName = core.GetStringField("TestName");
    t.m_strTDate = core.GetStringField("TDate");
    t.m_strAgeAtTest = core.GetStringField("AgeAtTest");
    t.m_strTestedBy = core.GetStringField("TestedBy");
    t.m_strLab = core.GetStringField("Lab");
    t.m_strScreening = core.GetStringField("Screening");
    t.m_strRawScore = core.GetStringField("RawScore");
    t.m_strStandardScore = core.GetStringField("StandardScore");
    t.m_strAgeEquivalent = core.GetStringField("AgeEquivalent");
    t.m_strPercentile = core.GetStringField("Percentile");
    t.m_strSD = core.GetStringField("SD");
    t.m_strOther = core.GetStringField("Other");
    t.m_strComments = core.GetStringField("Comments");
}

} // namespace

QString ciSpeechStatement(int subjectId) {
    return QStringLiteral("Select * from CiSpeech where SubjectId = %1 order by datatype desc, timeis desc")
        .arg(subjectId);
}

int LoadSubject(MyADO& core, int subjectId, CSubject& subject, CCiData& ciData, CCiSpeechList& ciSpeech,
                CSpeechTestList& speech) {
    {
        ParamsGuard params(core);
        core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
        if (!core.RunStoredProcedure("uspLoadSubjectbyId") || core.IsEOF())
            return 0;
        subject.reset();
        subject.m_nSubjectId = subjectId;
        records::readSubjectRow(core, subject, records::SubjectRowReader::Record);
    }
    loadCiData(core, subjectId, ciData, ciSpeech);
    loadSpeech(core, subjectId, speech);
    return 1;
}

void addSubjectCalls(MyADO& core, int subjectId) {
    for (const char* procedure : {"uspLoadSubjectbyId", "uspLoadCiData", "uspLoadCiDevices"}) {
        core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
        core.addBatchCall(procedure);
    }
    core.addBatchText(ciSpeechStatement(subjectId).toUtf8().constData());
    core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    core.addBatchCall("uspLoadSpeech");
}

int readSubjectCalls(MyADO& core, int first, int subjectId, CSubject& subject, CCiData& ciData,
                     CCiSpeechList& ciSpeech, CSpeechTestList& speech) {
    // Not found: nothing else is read, as LoadSubject stops there.
    if (!core.selectBatchResult(first) || core.IsEOF())
        return 0;
    subject.reset();
    subject.m_nSubjectId = subjectId;
    records::readSubjectRow(core, subject, records::SubjectRowReader::Record);
    ciData.reset();
    if (core.selectBatchResult(first + 1) && !core.IsEOF()) {
        ciData.m_bFound = 1;
        readCiDataRow(core, ciData);
    }
    if (core.selectBatchResult(first + 2))
        for (; !core.IsEOF(); core.MoveNext())
            readCiDeviceRow(core, ciData.m_devices.append());
    ciSpeech.clear();
    if (core.selectBatchResult(first + 3))
        for (int seq = 0; !core.IsEOF(); core.MoveNext(), ++seq) {
            CCiSpeech& row = ciSpeech.append();
            row.m_nSeq = seq;
            readCiSpeechRow(core, row);
        }
    speech.clear();
    if (core.selectBatchResult(first + 4))
        for (; !core.IsEOF(); core.MoveNext())
            readSpeechRow(core, speech.append());
    return 1;
}

QList<bool> loadSubjectRows(MyADO& core, const QList<int>& subjectIds, const QList<CSubject*>& subjects) {
    for (int id : subjectIds) {
        core.BindIntParam(QStringLiteral("@SubjectId"), id);
        core.addBatchCall("uspLoadSubjectbyId");
    }
    core.runBatch();
    QList<bool> found(subjectIds.size(), false);
    for (qsizetype i = 0; i < subjectIds.size(); ++i) {
        if (!core.selectBatchResult(int(i)) || core.IsEOF())
            continue;
        CSubject& subject = *subjects[i];
        subject.reset();
        subject.m_nSubjectId = subjectIds[i];
        records::readSubjectRow(core, subject, records::SubjectRowReader::Record);
        found[i] = true;
    }
    return found;
}

int loadCiData(MyADO& core, int subjectId, CCiData& ciData, CCiSpeechList& ciSpeech) {
    int ran = 0;
    {
        ParamsGuard params(core);
        core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
        ciData.reset();
        ran = core.RunStoredProcedure("uspLoadCiData");
        if (ran && !core.IsEOF()) {
            ciData.m_bFound = 1;
            readCiDataRow(core, ciData);
        } else {
            ciData.m_bFound = 0;
        }
    }
    loadCiDevices(core, subjectId, ciData);
    loadCiSpeech(core, subjectId, ciSpeech);
    return ran;
}

int loadCiDevices(MyADO& core, int subjectId, CCiData& ciData) {
    ParamsGuard params(core);
    core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    const int ran = core.RunStoredProcedure("uspLoadCiDevices");
    if (ran) {
        for (; !core.IsEOF(); core.MoveNext())
            readCiDeviceRow(core, ciData.m_devices.append());
    }
    return ran;
}

int loadCiSpeech(MyADO& core, int subjectId, CCiSpeechList& ciSpeech) {
    const int ran = core.RunTextQuery(ciSpeechStatement(subjectId).toUtf8().constData());
    ciSpeech.clear();
    if (ran) {
        for (int seq = 0; !core.IsEOF(); core.MoveNext(), ++seq) {
            CCiSpeech& row = ciSpeech.append();
            row.m_nSeq = seq;
            readCiSpeechRow(core, row);
        }
    }
    return 1;
}

int loadSpeech(MyADO& core, int subjectId, CSpeechTestList& speech) {
    speech.clear();
    ParamsGuard params(core);
    core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    const int ran = core.RunStoredProcedure("uspLoadSpeech");
    if (ran) {
        for (; !core.IsEOF(); core.MoveNext())
            readSpeechRow(core, speech.append());
    }
    return ran;
}
