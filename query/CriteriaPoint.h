#pragma once

#include "query/OwningList.h"

// Tools of the criteria editor; the first four are also the point types.
enum CriteriaTool {
    AC_MIN = 1,
    AC_MAX = 2,
    BC_MIN = 3,
    BC_MAX = 4,
    ERASER = 5,
};

enum CriteriaResponse {
    RESPONSE_LEVEL = 1, // a hearing level
    RESPONSE_NONE = 2,  // No Response
};

enum CriteriaEar {
    EAR_RIGHT = 1,
    EAR_LEFT = 2,
};

// One audiometric minimum or maximum placed on the criteria grid.
// m_nCode is the level code 100 * f + k: f the frequency index 1 (250 Hz) to
// 10 (8000 Hz), k the level index (level = 5 * k - 5 dB; 28 on the No Response
// row). m_x/m_y are the pixel position on the grid as last laid out.
class CCriteriaPoint {
public:
    CCriteriaPoint() = default;
    virtual ~CCriteriaPoint() = default;
    CCriteriaPoint(const CCriteriaPoint&) = default;
    CCriteriaPoint& operator=(const CCriteriaPoint&) = default;

    int m_x = 0;
    int m_y = 0;
    int m_nCode = 0;
    int m_nType = 0;      // CriteriaTool AC_MIN..BC_MAX
    int m_nResponse = -1; // CriteriaResponse
    int m_nEar = -1;      // CriteriaEar
};

using CriteriaPointList = OwningList<CCriteriaPoint>;
