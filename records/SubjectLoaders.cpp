#include "records/SubjectLoaders.h"

#include "pindle/MyADO.h"

namespace {

void ReadSubjectRow(MyADO& core, CSubject& s) {
    s.m_nDZone = core.GetIntField("DZone");
    s.m_strBirth = core.GetStringField("Birth");
    s.m_nEvenings = core.GetIntField("Evenings");
    s.m_nLongTerm = core.GetIntField("LongTerm");
    s.m_nShortTerm = core.GetIntField("ShortTerm");
    s.m_nWeekends = core.GetIntField("Weekends");
    s.m_nWorkday = core.GetIntField("Workday");
    s.m_nUnit = core.GetIntField("Unit");
    s.m_strLastname = core.GetStringField("Lastname");
    s.m_strFirstname = core.GetStringField("Firstname");
    s.m_nAge = core.GetIntField("Age");
    s.m_strAddress = core.GetStringField("Address");
    s.m_strCity = core.GetStringField("City");
    s.m_strDateEntry = core.GetStringField("DateEntry");
    s.m_strDateInitial = core.GetStringField("DateInitial");
    s.m_strDateLast = core.GetStringField("DateLast");
    s.m_strDateUpdate = core.GetStringField("DateUpdate");
    s.m_strEmail = core.GetStringField("Email");
    s.m_strEnteredBy = core.GetStringField("EnteredBy");
    s.m_strEthnicity = core.GetStringField("Ethnicity");
    s.m_strSex = core.GetStringField("Sex");
    s.m_strPrimaryLang = core.GetStringField("PrimaryLang");
    s.m_strNotes = core.GetStringField("Notes");
    s.m_strPatImpression = core.GetStringField("PatImpression");
    s.m_strPhone1 = core.GetStringField("Phone1");
    s.m_strPhone1Type = core.GetStringField("Phone1Type");
    s.m_strPhone2 = core.GetStringField("Phone2");
    s.m_strPhone2Type = core.GetStringField("Phone2Type");
    s.m_strState = core.GetStringField("state");
    s.m_nStatus = core.GetIntField("Status");
    s.m_strZip = CSubject::ZipText(core.GetIntField("zip"));
    s.m_strScreeningImpr = core.GetStringField("ScreeningImpr");
    s.m_strParent = core.GetStringField("Parent");
    s.m_strContact = core.GetStringField("Contact");
    s.m_strBilingual = core.GetStringField("Bilingual");
    s.m_strLossType = core.GetStringField("LossType");
    s.m_strCochlear = core.GetStringField("Cochlear");
    s.m_strSchool = core.GetStringField("School");
    s.m_strPastSpeech = core.GetStringField("PastSpeech");
    s.m_strCurrentSpeech = core.GetStringField("CurrentSpeech");
}

void ReadCiDataRow(MyADO& core, CCiData& ci) {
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

void ReadCiDeviceRow(MyADO& core, CCiDevice& d) {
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

void ReadCiSpeechRow(MyADO& core, CCiSpeech& c) {
    c.m_strDataType = core.GetStringField("DataType");
    c.m_strTestType = core.GetStringField("TestType");
    c.m_strTestName = core.GetStringField("TestName");
    c.m_fScore = core.GetFloatField("Score");
    c.m_nTimeIS = core.GetIntField("TimeIS");
    c.m_strCondition = core.GetStringField("Condition");
}

void ReadSpeechRow(MyADO& core, CSpeechTest& t) {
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

QString CiSpeechStatement(int subjectId) {
    return QStringLiteral("Select * from CiSpeech where SubjectId = %1 order by datatype desc, timeis desc")
        .arg(subjectId);
}

int LoadSubject(MyADO& core, int subjectId, CSubject& subject, CCiData& ciData, CCiSpeechList& ciSpeech,
                CSpeechTestList& speech) {
    core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    const int ran = core.RunStoredProcedure("uspLoadSubjectbyId");
    if (!ran || core.IsEOF()) {
        core.RemoveParams();
        return 0;
    }
    subject.Reset();
    subject.m_nSubjectId = subjectId;
    ReadSubjectRow(core, subject);
    core.RemoveParams();
    LoadCiData(core, subjectId, ciData, ciSpeech);
    LoadSpeech(core, subjectId, speech);
    return 1;
}

int LoadCiData(MyADO& core, int subjectId, CCiData& ciData, CCiSpeechList& ciSpeech) {
    core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    ciData.Reset();
    const int ran = core.RunStoredProcedure("uspLoadCiData");
    if (ran && !core.IsEOF()) {
        ciData.m_bFound = 1;
        ReadCiDataRow(core, ciData);
    } else {
        ciData.m_bFound = 0;
    }
    core.RemoveParams();
    LoadCiDevices(core, subjectId, ciData);
    LoadCiSpeech(core, subjectId, ciSpeech);
    return ran;
}

int LoadCiDevices(MyADO& core, int subjectId, CCiData& ciData) {
    core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    const int ran = core.RunStoredProcedure("uspLoadCiDevices");
    if (ran) {
        for (; !core.IsEOF(); core.MoveNext())
            ReadCiDeviceRow(core, ciData.m_devices.append());
    }
    core.RemoveParams();
    return ran;
}

int LoadCiSpeech(MyADO& core, int subjectId, CCiSpeechList& ciSpeech) {
    const int ran = core.RunTextQuery(CiSpeechStatement(subjectId).toUtf8().constData());
    ciSpeech.clear();
    if (ran) {
        for (int seq = 0; !core.IsEOF(); core.MoveNext(), ++seq) {
            CCiSpeech& row = ciSpeech.append();
            row.m_nSeq = seq;
            ReadCiSpeechRow(core, row);
        }
    }
    return 1;
}

int LoadSpeech(MyADO& core, int subjectId, CSpeechTestList& speech) {
    speech.clear();
    core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    const int ran = core.RunStoredProcedure("uspLoadSpeech");
    if (ran) {
        for (; !core.IsEOF(); core.MoveNext())
            ReadSpeechRow(core, speech.append());
    }
    core.RemoveParams();
    return ran;
}
