#pragma once

#include "records/RecordList.h"

#include <QString>

// One speech/language/learning test of a subject (a row of uspLoadSpeech).
class CSpeechTest {
public:
    int m_nTestId = 0;          // "TestId"
    QString m_strTestName;      // "TestName"
    QString m_strTDate;         // "TDate"
    QString m_strAgeAtTest;     // "ageAtTest"
    QString m_strTestedBy;      // "TestedBy"
    QString m_strLab;           // "Lab"
    QString m_strScreening;     // "Screening"
    QString m_strRawScore;      // "RawScore"
    QString m_strStandardScore; // "StandardScore"
    QString m_strAgeEquivalent; // "AgeEquivalent"
    QString m_strPercentile;    // "Percentile"
    QString m_strSD;            // "SD"
    QString m_strOther;         // "Other"
    QString m_strComments;      // "Comments"
};

using CSpeechTestList = RecordList<CSpeechTest>;
