#include "app/ui/KeyboardContextMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Where a keyboard context menu opens: on the current item of a list, in the
// middle of anything else.
QPoint menuPosition(QWidget* widget) {
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        const QRect item = view->visualRect(view->currentIndex());
        if (item.isValid())
            return view->viewport()->mapTo(view, item.center());
    }
    return widget->rect().center();
}

} // namespace

bool KeyboardContextMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    if (!(menuKey || shiftF10) || !focus || watched != focus)
        return QObject::eventFilter(watched, event);
    const QPoint pos = menuPosition(focus);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, pos, focus->mapToGlobal(pos));
    QApplication::sendEvent(focus, &menu);
    return true;
}
