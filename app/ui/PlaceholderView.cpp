#include "app/ui/PlaceholderView.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderView::PlaceholderView(const QString& viewClass, CDoc* doc, QWidget* parent)
    : QWidget(parent), CView(doc), m_viewClass(viewClass) {
    auto* label = new QLabel(viewClass, this);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false); // greyed: there is nothing to use here yet
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}
