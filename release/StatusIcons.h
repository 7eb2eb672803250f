#pragma once

#include <QIcon>
#include <QSize>

// The status icons of the released data list (and the siblings list), drawn in
// code: blank (156), red check mark (152), blue check mark (161), plus sign at
// the top right (168), red check with plus (167), blue check with plus (169).
class StatusIcons {
public:
    static constexpr QSize kSize{16, 16};
    static constexpr int kCount = 6;

    // The icon at a position of the list's image list (0..5, which is the
    // row's status value); a null icon outside.
    static QIcon icon(int index);
    // The icon of a resource number; a null icon for another number.
    static QIcon resource(int resourceId);
    // The resource number at a position of the image list (-1 outside).
    static int resourceAt(int index);
};
