#include "query/CriteriaDescription.h"

#include "query/CriteriaGrid.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace {

// The criteria tools' names by point type.
QString criteriaKind(int type) {
    switch (type) {
    case AC_MIN:
        return QStringLiteral("air conduction minimum");
    case AC_MAX:
        return QStringLiteral("air conduction maximum");
    case BC_MIN:
        return QStringLiteral("bone conduction minimum");
    case BC_MAX:
        return QStringLiteral("bone conduction maximum");
    default:
        return QStringLiteral("point");
    }
}

QString earName(int ear) {
    return ear == EAR_RIGHT  ? QStringLiteral("Right ear ")
           : ear == EAR_LEFT ? QStringLiteral("Left ear ")
                             : QString();
}

// One point: its frequency and level (the level code 100 * f + k).
QString pointText(const CCriteriaPoint& p) {
    const QString at = CriteriaGrid::frequencyLabel(p.m_nCode / 100) + QStringLiteral(" Hz ");
    if (p.m_nResponse == RESPONSE_NONE)
        return at + QStringLiteral("no response");
    return at + QStringLiteral("%1 dB").arg(5 * (p.m_nCode % 100) - 5);
}

} // namespace

QString describeCriteria(const CriteriaPointList& points) {
    if (points.isEmpty())
        return QStringLiteral("Audiometric criteria grid, no criteria placed.");
    QList<const CCriteriaPoint*> sorted;
    for (const CCriteriaPoint& point : points)
        sorted.append(&point);
    std::stable_sort(sorted.begin(), sorted.end(), [](const CCriteriaPoint* a, const CCriteriaPoint* b) {
        return a->m_nCode / 100 < b->m_nCode / 100;
    });
    std::map<std::pair<int, int>, QStringList> byKind; // (ear, type) -> points
    for (const CCriteriaPoint* p : sorted)
        byKind[{p->m_nEar, p->m_nType}].append(pointText(*p));
    QStringList text{QStringLiteral("Audiometric criteria.")};
    for (const auto& [key, parts] : byKind)
        text << earName(key.first) + criteriaKind(key.second) + QStringLiteral(": ") +
                    parts.join(QStringLiteral(", ")) + QLatin1Char('.');
    return text.join(QLatin1Char(' '));
}
