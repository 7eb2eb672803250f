#include "app/ui/TabWindow.h"

#include <QTabBar>

namespace {
// Every tab of the strip is kStripHeight high, whatever the style would choose.
class TabStrip : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        size.setHeight(TabWindow::kStripHeight);
        return size;
    }
    QSize minimumTabSizeHint(int index) const override {
        QSize size = QTabBar::minimumTabSizeHint(index);
        size.setHeight(TabWindow::kStripHeight);
        return size;
    }
};
} // namespace

TabWindow::TabWindow(TabPosition position, QWidget* parent) : QTabWidget(parent) {
    setTabBar(new TabStrip(this));
    setTabPosition(position);
    setIconSize(QSize(16, 16));
    setDocumentMode(true); // nested tab windows without a frame inside a frame
    tabBar()->setExpanding(false);
    tabBar()->setDrawBase(true);
}
