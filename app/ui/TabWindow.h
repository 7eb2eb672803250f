#pragma once

#include <QTabWidget>

// A tab window of the main frame's tab tree: a QTabWidget whose strip of tabs
// is 30 pixels high, along its top or its bottom edge, with 16 x 16 icons.
class TabWindow : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 30;

    explicit TabWindow(TabPosition position, QWidget* parent = nullptr);
};
