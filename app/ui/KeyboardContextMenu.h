#pragma once

#include <QObject>

// Opens the focused widget's context menu with the Menu key and with
// Shift+F10: either key becomes a keyboard context-menu event for the focus
// widget, on every platform alike. Installed once on the application by the
// main frame.
class KeyboardContextMenu : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
