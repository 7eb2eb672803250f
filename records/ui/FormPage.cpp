#include "records/ui/FormPage.h"

#include "app/ui/ListStyle.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVariantList>

namespace {
constexpr char kBaseWidths[] = "reportBaseWidths";
} // namespace

QWidget* createFormPage(QWidget* view) {
    auto* scroll = new QScrollArea(view);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("formPage"));
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return page;
}

namespace {

// Swallows the clicks and keys that would toggle a check box.
class DisplayOnlyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void makeChecksDisplayOnly(QWidget* form) {
    auto* filter = new DisplayOnlyFilter(form);
    for (QCheckBox* box : form->findChildren<QCheckBox*>()) {
        box->installEventFilter(filter);
        box->setFocusPolicy(Qt::NoFocus);
    }
}

void setupReportList(QTreeWidget* list, const QList<ListColumn>& columns) {
    list->clear();
    list->setColumnCount(static_cast<int>(columns.size()));
    QStringList titles;
    for (const ListColumn& c : columns)
        titles << c.title;
    list->setHeaderLabels(titles);
    styleReportList(list);
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    const QFontMetrics metrics(header->font());
    QVariantList baseWidths;
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn& c = columns.at(i);
        if (c.width <= 0) {
            header->hideSection(i);
            baseWidths << 0;
            continue;
        }
        // Room for the title and the header's margins.
        const int width = std::max(c.width, metrics.horizontalAdvance(c.title) + 16);
        list->setColumnWidth(i, width);
        baseWidths << width;
    }
    list->setProperty(kBaseWidths, baseWidths);
}

void fitReportColumns(QTreeWidget* list) {
    const QVariantList baseWidths = list->property(kBaseWidths).toList();
    for (int i = 0; i < list->columnCount() && i < baseWidths.size(); ++i)
        if (!list->header()->isSectionHidden(i)) {
            list->resizeColumnToContents(i);
            list->setColumnWidth(i, std::max(baseWidths.at(i).toInt(), list->columnWidth(i)));
        }
}

void addReportRow(QTreeWidget* list, const QStringList& texts, bool atTop) {
    auto* row = new QTreeWidgetItem(texts);
    if (atTop)
        list->insertTopLevelItem(0, row);
    else
        list->addTopLevelItem(row);
}
