#pragma once

#include <QStyledItemDelegate>

// Underlines the row under the mouse, as list views with hot-item tracking
// do; the view needs mouse tracking on.
class HotItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
