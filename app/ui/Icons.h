#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

class QPainter;

// The program's own pictures, drawn in code from one table per kind:
// - resource icons by resource id (the tab icons 128, 131, 137, 143, 152), 16 x 16;
// - toolbar pictures by command id, 16 x 15.
// Each picture is painted once per device pixel ratio (1x and 2x) and cached.
// To add a picture, write a paint function for its logical canvas and add a
// line to the kind's table in Icons.cpp (list and status icons get their own
// table and accessor in the same way).
class Icons {
public:
    using Paint = void (*)(QPainter& painter);

    static constexpr QSize kResourceSize{16, 16};
    static constexpr QSize kCommandSize{16, 15};

    // The icon of a resource id; a null icon for an unknown id.
    static QIcon get(int resourceId);
    // The picture of a resource id on a square of side pixels (the desktop's
    // icon files of the program); a null image for an unknown id.
    static QImage image(int resourceId, int side);
    // The toolbar picture of a command id; a null icon when it has none.
    static QIcon command(int commandId);
};
