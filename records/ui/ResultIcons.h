#pragma once

#include <QIcon>
#include <QList>

// The small images of the results list, at the style's small-icon size:
// image 0 blank (icon 156), image 1 the marker of a subject who is in a
// current study (icon 157).
class ResultIcons {
public:
    enum Image { Blank = 0, CurrentStudy = 1 };

    static const QList<QIcon>& images();
};
