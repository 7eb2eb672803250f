#pragma once

#include "query/CriteriaGrid.h"
#include "query/CriteriaPoint.h"

#include <array>

class Frontend;

// The 40 fields of the "Text Audiogram (AC Scores)" dialog, in the dialog's
// order: right AC Min 250..8000 Hz, right AC Max, left AC Min, left AC Max.
// -1 is an empty field.
using TextAudiogramFields = std::array<int, 40>;

// Placing, replacing and erasing criteria points, and the conversion between
// the points and the text audiogram. No widgets: the view passes its grid.
class CriteriaEditor {
public:
    static const char* const kMsgLevelOutOfRange;

    // A left click at (x, y) with the current tool. Returns false when the
    // click was ignored (beyond the right panel); otherwise the point was
    // snapped and placed, moved or erased, and the caller sets m_bHasCriteria.
    static bool click(CriteriaPointList& points, const CriteriaGrid& grid, int x, int y, int tool);

    // Places (tools 1 to 4) or erases (tool 5) at an already snapped position.
    static void PlacePoint(CriteriaPointList& points, const CriteriaGrid& grid, int x, int y, int tool);

    // Moves the first point with the same x and type to the new point's row;
    // false when there is none (or the new y is 0).
    static bool ReplaceExisting(CriteriaPointList& points, const CCriteriaPoint& point);

    // Recomputes every point's pixels from its ear and code for the grid's
    // size, so that points follow a resized view. Points whose code names no
    // grid point keep their pixels.
    static void relayout(CriteriaPointList& points, const CriteriaGrid& grid);

    // Index of the dialog field for ear (1, 2), type (AC_MIN, AC_MAX) and
    // frequency index f (1 to 10); -1 for any other combination.
    static int textFieldIndex(int ear, int type, int f);

    // The dialog's fields for the air-conduction points (a later point of the
    // same field wins). A No Response point shows as 135.
    static TextAudiogramFields toTextFields(const CriteriaPointList& points);

    // Whether every field is empty (-1), a level from -5 to 130 dB, or 135
    // (No Response). Otherwise shows kMsgLevelOutOfRange and returns false.
    static bool validateTextFields(const TextAudiogramFields& fields, Frontend* frontend);

    // On OK of the dialog: validates, then replaces all points (air and bone
    // conduction) by the typed air-conduction points. False, with the list
    // unchanged, when a level is out of range.
    static bool fromTextFields(CriteriaPointList& points, const CriteriaGrid& grid,
                               const TextAudiogramFields& fields, Frontend* frontend);

    // Level index of a typed level: (level + 5) / 5, 28 for 135 (No Response).
    static int levelIndexOfTyped(int level);
};
