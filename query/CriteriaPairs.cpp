#include "query/CriteriaPairs.h"

#include "query/CriteriaGrid.h"

const CCriteriaPoint* CriteriaPairs::MaximumOf(const CriteriaPointList& points, const CCriteriaPoint& min) {
    for (const CCriteriaPoint& candidate : points)
        if (candidate.m_x == min.m_x && candidate.m_nEar == min.m_nEar &&
            candidate.m_nType == min.m_nType + 1)
            return &candidate;
    return nullptr;
}

bool CriteriaPairs::HasMinimum(const CriteriaPointList& points, const CCriteriaPoint& max) {
    for (const CCriteriaPoint& min : points)
        if (IsMinimum(min) && MaximumOf(points, min) == &max)
            return true;
    return false;
}

bool CriteriaPairs::IsValidCode(int code, int response) {
    const int f = FrequencyIndex(code);
    const int k = LevelIndex(code);
    if (f < 1 || f > CriteriaGrid::kFrequencies)
        return false;
    if (response == RESPONSE_LEVEL)
        return k >= 0 && k < CriteriaGrid::kNoResponseRow;
    return response == RESPONSE_NONE && k == CriteriaGrid::kNoResponseLevelIndex;
}

QString CriteriaPairs::SideText(const CCriteriaPoint& point) {
    const bool air = point.m_nType == AC_MIN || point.m_nType == AC_MAX;
    return QLatin1String(point.m_nEar == EAR_RIGHT ? "Right Ear " : "Left Ear ") +
           QLatin1String(air ? "AC" : "BC");
}
