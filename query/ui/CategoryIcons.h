#pragma once

#include <QIcon>

// The two small icons of the parameter form's category list, drawn in code:
// image 0 (a closed folder) for every category, image 1 (an open folder) for
// the chosen one.
class CategoryIcons {
public:
    enum Image { Closed = 0, Chosen = 1 };

    // The icon at the style's small-icon size (1x and 2x pixmaps).
    static QIcon get(Image image);
};
