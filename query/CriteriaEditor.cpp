#include "query/CriteriaEditor.h"

#include "base/Frontend.h"

const char* const CriteriaEditor::kMsgLevelOutOfRange =
    "Levels must be between -5 and 130 dB, or 135 for No Response.";

namespace {
constexpr int kNoResponseLevel = 135;
constexpr int kMinLevel = -5;
constexpr int kMaxLevel = 130;

// Dialog blocks in order.
struct Block {
    int ear;
    int type;
};
constexpr Block kBlocks[4] = {
    {EAR_RIGHT, AC_MIN}, {EAR_RIGHT, AC_MAX}, {EAR_LEFT, AC_MIN}, {EAR_LEFT, AC_MAX}};
} // namespace

bool CriteriaEditor::click(CriteriaPointList& points, const CriteriaGrid& grid, int x, int y, int tool) {
    if (grid.beyondRight(x))
        return false;
    const QPoint at = grid.snap(x, y);
    PlacePoint(points, grid, at.x(), at.y(), tool);
    return true;
}

void CriteriaEditor::PlacePoint(CriteriaPointList& points, const CriteriaGrid& grid, int x, int y, int tool) {
    if (tool == ERASER) {
        points.removeIf([&](const CCriteriaPoint& p) { return p.m_x == x && p.m_y == y; });
        return;
    }
    if (tool < AC_MIN || tool > BC_MAX)
        return;
    CCriteriaPoint point;
    point.m_x = x;
    point.m_y = y;
    point.m_nType = tool;
    point.m_nEar = grid.earAt(x);
    point.m_nCode = grid.codeAt(x, y, &point.m_nResponse);
    if (!ReplaceExisting(points, point) && x != 0 && y != 0)
        points.append(point);
}

bool CriteriaEditor::ReplaceExisting(CriteriaPointList& points, const CCriteriaPoint& point) {
    for (CCriteriaPoint& present : points) {
        if (present.m_x != point.m_x || present.m_nType != point.m_nType)
            continue;
        if (point.m_y == 0)
            return false;
        present.m_y = point.m_y;
        present.m_nCode = point.m_nCode;
        present.m_nResponse = point.m_nResponse;
        return true;
    }
    return false;
}

void CriteriaEditor::relayout(CriteriaPointList& points, const CriteriaGrid& grid) {
    for (CCriteriaPoint& point : points) {
        QPoint pos;
        if (grid.positionOf(point.m_nEar, point.m_nCode, &pos)) {
            point.m_x = pos.x();
            point.m_y = pos.y();
        }
    }
}

int CriteriaEditor::textFieldIndex(int ear, int type, int f) {
    if (f < 1 || f > CriteriaGrid::kFrequencies)
        return -1;
    for (int b = 0; b < 4; ++b)
        if (kBlocks[b].ear == ear && kBlocks[b].type == type)
            return b * CriteriaGrid::kFrequencies + f - 1;
    return -1;
}

TextAudiogramFields CriteriaEditor::toTextFields(const CriteriaPointList& points) {
    TextAudiogramFields fields;
    fields.fill(-1);
    for (const CCriteriaPoint& point : points) {
        const int f = point.m_nCode / 100;
        const int index = textFieldIndex(point.m_nEar, point.m_nType, f);
        if (index < 0)
            continue;
        fields[index] = CriteriaGrid::levelOfIndex(point.m_nCode - 100 * f);
    }
    return fields;
}

bool CriteriaEditor::validateTextFields(const TextAudiogramFields& fields, Frontend* frontend) {
    for (int level : fields) {
        if (level == -1 || level == kNoResponseLevel || (level >= kMinLevel && level <= kMaxLevel))
            continue;
        if (frontend)
            frontend->message(QString::fromUtf8(kMsgLevelOutOfRange), Frontend::Warning);
        return false;
    }
    return true;
}

int CriteriaEditor::levelIndexOfTyped(int level) {
    if (level == kNoResponseLevel)
        return CriteriaGrid::kNoResponseLevelIndex;
    return (level + 5) / 5;
}

bool CriteriaEditor::fromTextFields(CriteriaPointList& points, const CriteriaGrid& grid,
                                    const TextAudiogramFields& fields, Frontend* frontend) {
    if (!validateTextFields(fields, frontend))
        return false;
    points.clear();
    for (int b = 0; b < 4; ++b) {
        for (int f = 1; f <= CriteriaGrid::kFrequencies; ++f) {
            const int level = fields[b * CriteriaGrid::kFrequencies + f - 1];
            if (level == -1)
                continue;
            CCriteriaPoint point;
            point.m_nEar = kBlocks[b].ear;
            point.m_nType = kBlocks[b].type;
            const int k = levelIndexOfTyped(level);
            point.m_nResponse = k == CriteriaGrid::kNoResponseLevelIndex ? RESPONSE_NONE : RESPONSE_LEVEL;
            point.m_nCode = 100 * f + k;
            QPoint pos;
            grid.positionOf(point.m_nEar, point.m_nCode, &pos);
            point.m_x = pos.x();
            point.m_y = pos.y();
            if (!ReplaceExisting(points, point))
                points.append(point);
        }
    }
    return true;
}
