#pragma once

// Small builders shared by the query tests.

#include "query/CriteriaPoint.h"
#include "query/FieldCatalogue.h"
#include "query/QueryParams.h"

#include <QTest>

namespace qt {

// Adds the catalogue field with this expression as the parameter form would.
inline void add(QueryFieldList& params, const QString& expr, const ParamInput& input) {
    const CQueryField* entry = FieldCatalogue::findByExpr(FieldCatalogue::reference(), expr);
    QVERIFY2(entry, qPrintable(expr));
    QVERIFY2(QueryParams::add(params, entry, input, nullptr), qPrintable(expr));
}

inline ParamInput range(const QString& lower, const QString& upper, bool notFlag = false) {
    ParamInput in;
    in.lower = lower;
    in.upper = upper;
    in.notFlag = notFlag;
    return in;
}

inline ParamInput text(const QString& value, bool notFlag = false) {
    ParamInput in;
    in.selectionText = value;
    in.notFlag = notFlag;
    return in;
}

inline ParamInput index(int i, bool notFlag = false) {
    ParamInput in;
    in.selectionIndex = i;
    in.notFlag = notFlag;
    return in;
}

// A criteria point; the x pixel only needs to be shared by a pair.
inline CCriteriaPoint point(int type, int ear, int code, int x = -1, int response = -1) {
    CCriteriaPoint p;
    p.m_nType = type;
    p.m_nEar = ear;
    p.m_nCode = code;
    p.m_x = x >= 0 ? x : 10 * (code / 100) + 1000 * ear;
    p.m_y = 5 * (code % 100) + 1;
    p.m_nResponse = response >= 0 ? response : ((code % 100) == 28 ? RESPONSE_NONE : RESPONSE_LEVEL);
    return p;
}

} // namespace qt
