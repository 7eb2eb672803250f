#pragma once

#include <QObject>

// Opens the focused widget's context menu with Shift+F10, as the Menu key
// does: the key becomes a keyboard context-menu event for the focus widget.
// Installed once on the application by the main frame.
class KeyboardContextMenu : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
