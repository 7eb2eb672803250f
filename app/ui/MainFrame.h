#pragma once

#include "app/CommandTarget.h"
#include "app/RecentFiles.h"
#include "app/ui/ViewClass.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CDoc;
class CView;
class LockIndicators;
class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QTimer;
class QToolBar;
class TabTree;

// The main window: menu bar, toolbar, status bar and the tab tree of views as
// its whole client area. It has no commands of its own beyond the framework's
// standard ones: every menu, toolbar and accelerator command goes through
// routeCommand to the active view, then the document, then the application.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Accelerator-only commands (F6 / Shift+F6).
    static constexpr int kNextPane = 57680;
    static constexpr int kPrevPane = 57681;
    // The recent-file entries use FileMru and the three ids after it.
    static constexpr int kRecentFileCount = RecentFiles::kCount;

    // Builds the whole window with every view made by createView and attached
    // to doc (may be null in tests). The views get their initial update from
    // InitialUpdateFrame.
    CMainFrame(CDoc* doc, const ViewCreator& createView, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CDoc* GetDocument() const { return m_pDoc; }

    // The document's side of the frame: the object whose titleChanged(QString)
    // signal sets the caption, and the command target asked after the active
    // view. The constructor attaches the CDoc; tests attach a stand-in.
    void attachDocument(QObject* titleSource, CommandTarget* target, const QString& title);
    // The application: the last command target of the chain.
    void setApplicationTarget(CommandTarget* app) { m_appTarget = app; }

    // Runs the command: the active view, the document, the application, then
    // the framework's standard handlers (Exit, Print Setup, Print Preview, the
    // toolbar and status bar toggles, next/previous pane). False when nobody
    // handles it.
    bool routeCommand(int id);
    // The command's state from the first target of the same chain that
    // handles it; disabled when none does.
    CmdUI commandState(int id);
    // Asks the chain for every action's state and shows it. Runs on every menu
    // opening, on changes of the active view and every 250 ms.
    void updateCommandStates();

    // --- long database work ---
    // One command at a time: from beginLongWork to its endLongWork every
    // command is disabled and refused, whatever asks for it (the idle timer,
    // a shortcut, a direct call), except those that leave the registry alone
    // (Exit, About, the toolbar and status bar toggles). `cancel` stops the
    // work (the status bar's Cancel calls cancelLongWork). Exit meanwhile
    // asks, cancels the work and closes once it has returned. Nests.
    void beginLongWork(const std::function<void()>& cancel);
    void endLongWork();
    bool isWorkRunning() const { return !m_workCancels.isEmpty(); }
    void cancelLongWork();
    // Whether the command may run while long work runs.
    static bool runsDuringWork(int id);
    static const QString kWaitForWork;    // a command refused while work runs
    static const QString kExitDuringWork; // Exit's question while work runs

    QAction* action(int id) const { return m_actions.value(id); }
    QToolBar* toolBar() const { return m_toolBar; }
    // The context menu of the released-data list ("clickMenu"); its commands
    // are routed like the menu bar's.
    QMenu* clickMenu() const { return m_clickMenu; }
    // The recent-file list of the settings ("Recent File List/File1".."File4").
    static QStringList recentFiles();

    // --- the tab tree ---
    TabTree* tabTree() const { return m_tree; }
    // A node of the tree by path ("Results", "Results/Audiogram", ...).
    QWidget* view(const QString& path) const;
    // Brings the node to the front, selecting every enclosing tab, and makes
    // its visible view the active view. False for an unknown path.
    bool activateView(const QString& path);
    bool showTab(const QString& path) { return activateView(path); }
    // Selects the node's tab within its own tab window only.
    bool selectTab(const QString& path);
    // The view that receives commands first: the one holding the focus, else
    // the view shown by the tab selected last.
    QWidget* GetActiveView() const { return m_activeView; }
    CView* activeCView() const;
    // Makes the view active, telling the old and the new one; giveFocus moves
    // the keyboard focus into it.
    void SetActiveView(QWidget* view, bool giveFocus = true);

    // After the document's new-document step: every view's initial update in
    // creation order, then the activation of the active view.
    void InitialUpdateFrame();

    // The printer shared by Print Setup, Print Preview and the views' printing.
    QPrinter* printer();

public slots:
    void OnTitleChanged(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Exit and the window's close button: a changed query is offered for
    // saving first, and Cancel keeps the program running.
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    QAction* addCommand(int id, const QString& menuText);
    void connectMenu(QMenu* menu);
    void fillRecentFiles(QMenu* file);

    CmdUI handlerState(int id);
    bool frameCommand(int id);
    bool frameCommandState(int id, CmdUI& ui);
    void printPreview();
    void pageSetup();
    void switchPane(int step);

    void onCurrentTabChanged(QWidget* window);
    void onFocusChanged(QWidget* now);
    void showMatchCount();

    CDoc* m_pDoc;
    CommandTarget* m_docTarget = nullptr;
    CommandTarget* m_appTarget = nullptr;
    QPointer<QObject> m_titleSource;

    TabTree* m_tree = nullptr;
    QPointer<QWidget> m_activeView;
    bool m_viewsInitialised = false;
    bool m_revealing = false;
    bool m_closing = false;
    QList<std::function<void()>> m_workCancels; // the running long work, innermost last
    bool m_exitAfterWork = false;

    QHash<int, QAction*> m_actions;
    QList<QAction*> m_recentActions;
    QAction* m_recentAnchor = nullptr;
    QMenu* m_clickMenu = nullptr;
    QToolBar* m_toolBar = nullptr;
    LockIndicators* m_lockIndicators = nullptr; // CAP, NUM, SCRL
    QLabel* m_matchLabel = nullptr;             // how many subjects the last query matched
    QTimer* m_idleTimer = nullptr;
    QMetaObject::Connection m_focusConnection;
    std::unique_ptr<QPrinter> m_printer;
};
