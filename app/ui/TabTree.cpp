#include "app/ui/TabTree.h"

#include "app/ui/Icons.h"
#include "app/ui/TabWindow.h"

#include <QSplitter>

#include <QVariant>
#include <optional>

namespace {
using Kind = TabTree::Kind;

struct NodeSpec {
    int id;
    const char* label;
    const char* path;
    Kind kind;
    std::optional<ViewClass> view;    // views only
    const char* parentPath;           // nullptr for the root
    int iconId;                       // 0: none
    QTabWidget::TabPosition position; // tab windows only
    int paneWidth;                    // splitter panes only
};

constexpr auto kNorth = QTabWidget::North;
constexpr auto kSouth = QTabWidget::South;

// In the order the nodes are added: this order is the tab order among
// siblings and the creation order of the views.
const NodeSpec kTree[] = {
    {1, "", "Tabs", Kind::TabWindow, std::nullopt, nullptr, 0, kNorth, 0},
    {2, "Query", "Query", Kind::TabWindow, std::nullopt, "Tabs", 128, kSouth, 0},
    {9, "General Data", "Query/General Data", Kind::View, ViewClass::FormQuery, "Query", 143, kNorth, 0},
    {4, "Audiometrics", "Query/Audiometrics", Kind::View, ViewClass::ViewQuery, "Query", 143, kNorth, 0},
    {5, "Results", "Results", Kind::Splitter, std::nullopt, "Tabs", 131, kNorth, 0},
    {6, "", "Results/List", Kind::View, ViewClass::ListResults, "Results", 137, kNorth, 200},
    {3, "", "Results/Tabs", Kind::TabWindow, std::nullopt, "Results", 0, kSouth, 100},
    {7, "Audiogram", "Results/Audiogram", Kind::View, ViewClass::ViewAud, "Results/Tabs", 137, kNorth, 0},
    {8, "Data", "Results/Data", Kind::View, ViewClass::FormData, "Results/Tabs", 137, kNorth, 0},
    {17, "Cochlear Implant", "Results/Cochlear Implant", Kind::View, ViewClass::FormCi, "Results/Tabs", 137,
     kNorth, 0},
    {19, "SLL", "Results/SLL", Kind::View, ViewClass::FormSLL, "Results/Tabs", 137, kNorth, 0},
    {16, "Feedback", "Results/Feedback", Kind::View, ViewClass::FormFeedback, "Results/Tabs", 137, kNorth, 0},
    {21, "Cohort", "Results/Cohort", Kind::View, ViewClass::ViewCohort, "Results/Tabs", 137, kNorth, 0},
    {12, "Released Data", "Released Data", Kind::TabWindow, std::nullopt, "Tabs", 152, kSouth, 0},
    {13, "List", "Released Data/List", Kind::View, ViewClass::ListRelease, "Released Data", 152, kNorth, 0},
    {14, "Audiogram", "Released Data/Audiogram", Kind::View, ViewClass::ViewReleaseAud, "Released Data", 152,
     kNorth, 0},
    {15, "Data", "Released Data/Data", Kind::View, ViewClass::FormViewAud1, "Released Data", 152, kNorth, 0},
    {18, "Cochlear Implant", "Released Data/Cochlear Implant", Kind::View, ViewClass::FormCi, "Released Data",
     152, kNorth, 0},
    {20, "SLL", "Released Data/SLL", Kind::View, ViewClass::FormSLL, "Released Data", 152, kNorth, 0},
};
} // namespace

TabTree::TabTree(CDoc* doc, const ViewCreator& createView, QWidget* parentWidget, QObject* parent)
    : QObject(parent) {
    build(doc, createView, parentWidget);
}

void TabTree::build(CDoc* doc, const ViewCreator& createView, QWidget* parentWidget) {
    m_nodes.reserve(std::size(kTree));
    QList<int> paneWidths;
    for (const NodeSpec& def : kTree) {
        const int parentIndex = def.parentPath ? m_byPath.value(def.parentPath, -1) : -1;
        Node node{def.id,     def.label,  def.path, def.kind, def.view ? viewClassName(*def.view) : "",
                  def.iconId, parentIndex};
        QWidget* parentWindow = parentIndex >= 0 ? m_nodes[parentIndex].widget : parentWidget;
        switch (def.kind) {
        case Kind::TabWindow:
            node.widget = new TabWindow(def.position, parentWindow);
            break;
        case Kind::Splitter: {
            auto* splitter = new QSplitter(Qt::Horizontal, parentWindow);
            splitter->setChildrenCollapsible(false);
            node.widget = splitter;
            break;
        }
        case Kind::View:
            node.widget = createView(*def.view, doc, parentWindow);
            m_views.append(node.widget);
            break;
        }
        node.widget->setObjectName(node.path);
        // A screen reader names a tab window by its tab; the two without one get a name here.
        if (def.kind == Kind::TabWindow)
            node.widget->setAccessibleName(!node.label.isEmpty() ? node.label
                                           : parentIndex >= 0    ? m_nodes[parentIndex].label + " tabs"
                                                                 : QStringLiteral("Main tabs"));
        node.widget->setProperty("nodeId", node.id);
        node.widget->setProperty("iconId", node.iconId);

        if (parentIndex >= 0) {
            QWidget* parentNode = m_nodes[parentIndex].widget;
            if (auto* tabs = qobject_cast<QTabWidget*>(parentNode)) {
                tabs->addTab(node.widget, node.iconId ? Icons::get(node.iconId) : QIcon(), node.label);
            } else if (auto* splitter = qobject_cast<QSplitter*>(parentNode)) {
                splitter->addWidget(node.widget);
                // The list pane keeps its width; the tab pane takes what the window adds.
                splitter->setStretchFactor(splitter->count() - 1, splitter->count() == 1 ? 0 : 1);
                paneWidths.append(def.paneWidth);
                splitter->setSizes(paneWidths);
            }
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(node.widget))
            connect(tabs, &QTabWidget::currentChanged, this, [this, tabs] { emit currentTabChanged(tabs); });

        m_byPath.insert(node.path, int(m_nodes.size()));
        m_byWidget.insert(node.widget, int(m_nodes.size()));
        m_nodes.push_back(node);
    }
}

QTabWidget* TabTree::root() const {
    return qobject_cast<QTabWidget*>(m_nodes.front().widget);
}

QWidget* TabTree::node(const QString& path) const {
    const int index = m_byPath.value(path, -1);
    return index >= 0 ? m_nodes[index].widget : nullptr;
}

QWidget* TabTree::nodeById(int id) const {
    for (const Node& node : m_nodes)
        if (node.id == id)
            return node.widget;
    return nullptr;
}

const TabTree::Node* TabTree::find(const QWidget* widget) const {
    const int index = indexOf(widget);
    return index >= 0 ? &m_nodes[index] : nullptr;
}

int TabTree::indexOf(const QWidget* widget) const {
    return m_byWidget.value(widget, -1);
}

QWidget* TabTree::viewContaining(const QWidget* w) const {
    for (; w; w = w->parentWidget()) {
        const int index = indexOf(w);
        if (index >= 0)
            return m_nodes[index].kind == Kind::View ? m_nodes[index].widget : nullptr;
    }
    return nullptr;
}

bool TabTree::isShown(const QWidget* node) const {
    for (int index = indexOf(node); index >= 0; index = m_nodes[index].parent) {
        const int parent = m_nodes[index].parent;
        if (parent < 0)
            return true;
        if (auto* tabs = qobject_cast<QTabWidget*>(m_nodes[parent].widget))
            if (tabs->currentWidget() != m_nodes[index].widget)
                return false;
    }
    return false; // not a node of this tree
}

int TabTree::childInPane(int splitterIndex, int pane) const {
    auto* splitter = qobject_cast<QSplitter*>(m_nodes[splitterIndex].widget);
    return splitter && pane < splitter->count() ? indexOf(splitter->widget(pane)) : -1;
}

QWidget* TabTree::visibleView(const QWidget* node) const {
    int index = indexOf(node);
    while (index >= 0) {
        const Node& n = m_nodes[index];
        switch (n.kind) {
        case Kind::View:
            return n.widget;
        case Kind::TabWindow: {
            auto* tabs = qobject_cast<QTabWidget*>(n.widget);
            index = indexOf(tabs->currentWidget());
            break;
        }
        case Kind::Splitter:
            index = childInPane(index, m_lastPane.value(index, 0));
            break;
        }
    }
    return nullptr;
}

QList<QWidget*> TabTree::shownViews() const {
    QList<QWidget*> shown;
    for (QWidget* view : m_views)
        if (isShown(view))
            shown.append(view);
    return shown;
}

void TabTree::selectTab(const QWidget* node) {
    const int index = indexOf(node);
    if (index < 0 || m_nodes[index].parent < 0)
        return;
    const int parent = m_nodes[index].parent;
    if (auto* tabs = qobject_cast<QTabWidget*>(m_nodes[parent].widget))
        tabs->setCurrentWidget(m_nodes[index].widget);
    else if (auto* splitter = qobject_cast<QSplitter*>(m_nodes[parent].widget))
        m_lastPane.insert(parent, splitter->indexOf(m_nodes[index].widget));
}

void TabTree::reveal(const QWidget* node) {
    QList<int> chain;
    for (int index = indexOf(node); index >= 0; index = m_nodes[index].parent)
        chain.prepend(index);
    for (int index : chain)
        selectTab(m_nodes[index].widget);
}

void TabTree::notePane(const QWidget* view) {
    for (int index = indexOf(view); index >= 0; index = m_nodes[index].parent) {
        const int parent = m_nodes[index].parent;
        if (parent >= 0 && m_nodes[parent].kind == Kind::Splitter)
            selectTab(m_nodes[index].widget);
    }
}
