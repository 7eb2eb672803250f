#include "query/CriteriaPairs.h"

#include "query/CriteriaGrid.h"

const CCriteriaPoint* CriteriaPairs::maximumOf(const CriteriaPointList& points, const CCriteriaPoint& min) {
    for (const CCriteriaPoint& candidate : points)
        if (candidate.m_x == min.m_x && candidate.m_nEar == min.m_nEar &&
            candidate.m_nType == min.m_nType + 1)
            return &candidate;
    return nullptr;
}

bool CriteriaPairs::hasMinimum(const CriteriaPointList& points, const CCriteriaPoint& max) {
    for (const CCriteriaPoint& min : points)
        if (isMinimum(min) && maximumOf(points, min) == &max)
            return true;
    return false;
}

bool CriteriaPairs::isValidCode(int code, int response) {
    const int f = frequencyIndex(code);
    const int k = levelIndex(code);
    if (f < 1 || f > CriteriaGrid::kFrequencies)
        return false;
    if (response == RESPONSE_LEVEL)
        return k >= 0 && k < CriteriaGrid::kNoResponseRow;
    return response == RESPONSE_NONE && k == CriteriaGrid::kNoResponseLevelIndex;
}

QString CriteriaPairs::sideText(const CCriteriaPoint& point) {
    const bool air = point.m_nType == AC_MIN || point.m_nType == AC_MAX;
    return QLatin1String(point.m_nEar == EAR_RIGHT ? "Right Ear " : "Left Ear ") +
           QLatin1String(air ? "AC" : "BC");
}
