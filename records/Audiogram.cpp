#include "records/Audiogram.h"

#include <memory>

void CAudiogram::ResetAudiogram(bool deletePoints) {
    const int cochImpL = m_impression.CochImpL;
    const int cochImpR = m_impression.CochImpR;
    m_bFound = 0;
    TestId = -1;
    m_testInfo = CAudTestInfo();
    m_immittance = CAudImmittance();
    m_impression = CAudImpression();
    m_impression.CochImpL = cochImpL;
    m_impression.CochImpR = cochImpR;
    m_speech = CAudSpeech();
    if (deletePoints)
        m_points.clear();
}

void CAudiogram::CopyAudiogram(const CAudiogram& source) {
    if (&source == this)
        return;
    ResetAudiogram(true);
    const int cochImpL = m_impression.CochImpL;
    const int cochImpR = m_impression.CochImpR;
    m_bFound = source.m_bFound;
    TestId = source.TestId;
    m_testInfo = source.m_testInfo;
    m_immittance = source.m_immittance;
    m_impression = source.m_impression;
    m_impression.CochImpL = cochImpL;
    m_impression.CochImpR = cochImpR;
    m_speech = source.m_speech;
    for (const CAudPoint& point : source.m_points)
        m_points.append(std::make_unique<CAudPoint>(point));
}
