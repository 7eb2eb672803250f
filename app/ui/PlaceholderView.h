#pragma once

#include "app/ui/View.h"

#include <QString>
#include <QWidget>

// Stands in a tab for a view class that is not built yet: shows the class name,
// so the tab tree is complete and navigable from the start.
class PlaceholderView : public QWidget, public CView {
    Q_OBJECT
public:
    PlaceholderView(const QString& viewClass, CDoc* doc, QWidget* parent = nullptr);

    const QString& viewClass() const { return m_viewClass; }

private:
    QString m_viewClass;
};
