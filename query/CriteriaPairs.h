#pragma once

#include "query/CriteriaPoint.h"

#include <QString>

// How minima and maxima of the criteria belong together, and which level
// codes a point may carry. The Query command and the query file reader use
// the same rules, so that a file that reads is a query that builds.
class CriteriaPairs {
public:
    // The first maximum placed in the same column (same x), on the same ear
    // and of the same transducer as the minimum; nullptr when there is none.
    static const CCriteriaPoint* maximumOf(const CriteriaPointList& points, const CCriteriaPoint& min);
    // Whether some minimum of the list pairs with this maximum.
    static bool hasMinimum(const CriteriaPointList& points, const CCriteriaPoint& max);

    static bool isMinimum(const CCriteriaPoint& point) {
        return point.m_nType == AC_MIN || point.m_nType == BC_MIN;
    }
    // Frequency index (1..10 for a valid code) and level index of a code.
    static int frequencyIndex(int code) { return code / 100; }
    static int levelIndex(int code) { return code - 100 * (code / 100); }

    // Whether code and response name a point of the grid: a frequency index
    // 1 to 10 with a level index 0 to 26 (response 1) or 28, the No Response
    // row (response 2). Level index 27 is on no row.
    static bool isValidCode(int code, int response);

    // "Right Ear AC", "Left Ear BC", ...: the ear and transducer of a point.
    static QString sideText(const CCriteriaPoint& point);
};
