#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include "app/ui/ViewClass.h"

#include <vector>

class CDoc;
class QSplitter;
class QTabWidget;
class QWidget;

// The main frame's client area: a tree of tab windows, one splitter and the
// views, built once in a fixed order. Each node keeps its identifier (widget
// property "nodeId"), its icon resource ("iconId") and a path made of the tab
// labels, which is also the objectName of a view ("Results/Audiogram").
class TabTree : public QObject {
    Q_OBJECT
public:
    enum class Kind { TabWindow, Splitter, View };

    struct Node {
        int id;
        QString label;
        QString path;
        Kind kind;
        QString viewClass;
        int iconId;
        int parent; // index into nodes(); -1 for the root
        QWidget* widget = nullptr;
    };

    // Builds every node, each view by createView; the root tab window gets
    // parentWidget as its parent.
    TabTree(CDoc* doc, const ViewCreator& createView, QWidget* parentWidget, QObject* parent = nullptr);

    QTabWidget* root() const;
    const std::vector<Node>& nodes() const { return m_nodes; }
    // The node widget by path or by identifier; null when there is none.
    QWidget* node(const QString& path) const;
    QWidget* nodeById(int id) const;
    const Node* find(const QWidget* widget) const;
    // The views in creation order.
    const QList<QWidget*>& views() const { return m_views; }
    // The view that contains w (w itself or one of its ancestors), or null.
    QWidget* viewContaining(const QWidget* w) const;

    // True when every tab window above the node has the node's branch selected.
    bool isShown(const QWidget* node) const;
    // The view a person sees in the node: the selected tab's view of a tab
    // window, the last used pane of a splitter (the list pane at first).
    QWidget* visibleView(const QWidget* node) const;
    // The views currently shown, in creation order (the panes of F6).
    QList<QWidget*> shownViews() const;

    // Selects the node's tab within its own tab window only.
    void selectTab(const QWidget* node);
    // Selects the node's tab and every enclosing tab, outermost first.
    void reveal(const QWidget* node);
    // Remembers the splitter pane that holds the view, for visibleView.
    void notePane(const QWidget* view);

signals:
    // A tab window's selected tab changed (by a click or by the program).
    void currentTabChanged(QTabWidget* window);

private:
    void build(CDoc* doc, const ViewCreator& createView, QWidget* parentWidget);
    int indexOf(const QWidget* widget) const;
    int childInPane(int splitterIndex, int pane) const;

    std::vector<Node> m_nodes;
    QHash<QString, int> m_byPath;
    QHash<const QWidget*, int> m_byWidget;
    QHash<int, int> m_lastPane; // splitter node index -> pane index
    QList<QWidget*> m_views;
};
