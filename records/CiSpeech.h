#pragma once

#include "records/RecordList.h"

#include <QString>

// One CI speech-perception row of a subject (table CiSpeech).
class CCiSpeech {
public:
    int m_nSeq = -1;        // position in load order: 0, 1, 2, ...
    QString m_strDataType;  // "DataType"
    QString m_strTestType;  // "TestType"
    QString m_strTestName;  // "TestName"
    float m_fScore = 0.0f;  // "Score"
    int m_nTimeIS = 0;      // "TimeIS"
    QString m_strCondition; // "Condition"
};

using CCiSpeechList = RecordList<CCiSpeech>;
