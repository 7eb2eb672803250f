#include "app/ui/MainFrame.h"

#include "app/CommandIds.h"
#include "app/Doc.h"
#include "app/RecentFiles.h"
#include "app/ui/CommandTables.h"
#include "app/ui/Icons.h"
#include "app/ui/KeyboardContextMenu.h"
#include "app/ui/LockIndicators.h"
#include "app/ui/TabTree.h"
#include "app/ui/View.h"
#include "query/MatchCount.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
constexpr int kIdleMs = 250;
} // namespace

CMainFrame::CMainFrame(CDoc* doc, const ViewCreator& createView, QWidget* parent)
    : QMainWindow(parent), m_pDoc(doc) {
    setWindowIcon(Icons::get(128));
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();

    m_tree = new TabTree(doc, createView, this, this);
    setCentralWidget(m_tree->root());
    connect(m_tree, &TabTree::currentTabChanged, this, &CMainFrame::onCurrentTabChanged);
    // "Query" with "General Data" in front; the view is told of its
    // activation only after its initial update.
    activateView("Query/General Data");

    m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    qApp->installEventFilter(this);
    // Shift+F10 opens the focused widget's context menu, as the Menu key does.
    qApp->installEventFilter(new KeyboardContextMenu(this));

    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(kIdleMs);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            updateCommandStates();
    });
    m_idleTimer->start();

    if (doc) {
        connect(doc, &CDoc::viewsUpdate, this, [this] { showMatchCount(); });
        attachDocument(doc, doc, doc->GetTitle());
    } else
        OnTitleChanged(QString());
}

CMainFrame::~CMainFrame() {
    // Nothing may reach this frame while its parts go away.
    m_closing = true;
    QObject::disconnect(m_focusConnection);
    qApp->removeEventFilter(this);
    m_idleTimer->stop();
    delete takeCentralWidget();
}

const QString CMainFrame::kWaitForWork =
    QStringLiteral("A command is still running: wait for it to end, or cancel it.");
const QString CMainFrame::kExitDuringWork = QStringLiteral("A command is still running.\nStop it and exit?");

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The running work uses the session: it is stopped and waited for first,
    // and the window closes once it has returned.
    if (isWorkRunning()) {
        event->ignore();
        if (m_exitAfterWork)
            return;
        QMessageBox box(QMessageBox::Question, QStringLiteral("Query"), kExitDuringWork,
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes || !isWorkRunning())
            return;
        m_exitAfterWork = true;
        cancelLongWork();
        return;
    }
    if (m_pDoc && m_pDoc->m_adoCore.IsConnected() && !m_pDoc->SaveModified()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::attachDocument(QObject* titleSource, CommandTarget* target, const QString& title) {
    if (m_titleSource)
        disconnect(m_titleSource, nullptr, this, nullptr);
    m_titleSource = titleSource;
    m_docTarget = target;
    // Connected by signature, so that any document object with this signal
    // can drive the caption.
    if (titleSource)
        connect(titleSource, SIGNAL(titleChanged(QString)), this, SLOT(OnTitleChanged(QString)));
    OnTitleChanged(title);
}

void CMainFrame::OnTitleChanged(const QString& title) {
    setWindowTitle(title.isEmpty() ? QStringLiteral("Query") : title + QStringLiteral(" - Query"));
}

// --- actions, menus, toolbar, status bar ---

QAction* CMainFrame::addCommand(int id, const QString& menuText) {
    const int tab = menuText.indexOf('\t');
    auto* action = new QAction(tab < 0 ? menuText : menuText.left(tab), this);
    if (tab >= 0)
        action->setShortcut(QKeySequence(menuText.mid(tab + 1)));
    action->setData(id);
    const QString prompt = commandtable::prompt(id);
    if (!prompt.isEmpty()) {
        action->setStatusTip(prompt.section('\n', 0, 0));
        action->setToolTip(prompt.section('\n', 1, 1));
    }
    action->setIcon(Icons::command(id));
    action->setIconVisibleInMenu(false);
    connect(action, &QAction::triggered, this, [this, id] {
        routeCommand(id);
        if (!m_closing)
            updateCommandStates();
    });
    m_actions.insert(id, action);
    return action;
}

void CMainFrame::createActions() {
    for (const commandtable::MenuSpec& menu : commandtable::menuBar())
        for (const commandtable::MenuItem& item : menu.items)
            if (item.id)
                addCommand(item.id, item.text);
    // The context menu's commands are also in the menu bar: one action each.
    for (const commandtable::MenuItem& item : commandtable::clickMenu())
        if (!m_actions.contains(item.id))
            addCommand(item.id, item.text);
    for (const commandtable::MenuItem& item : commandtable::toolbarOnly())
        addCommand(item.id, item.text);
    for (int id : {cmd::ViewToolbar, cmd::ViewStatusBar})
        m_actions.value(id)->setCheckable(true);
    // The symbol tools show as one radio group; which one is chosen is the
    // active view's answer, never the group's own.
    auto* tools = new QActionGroup(this);
    tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int id :
         {cmd::SymbolAcMin, cmd::SymbolAcMax, cmd::SymbolBcMin, cmd::SymbolBcMax, cmd::SymbolErase}) {
        m_actions.value(id)->setCheckable(true);
        tools->addAction(m_actions.value(id));
    }

    // The pane keys live on the window itself, with no menu entry.
    QAction* next = addCommand(kNextPane, "Next Pane\tF6");
    QAction* previous = addCommand(kPrevPane, "Previous Pane\tShift+F6");
    addAction(next);
    addAction(previous);
}

void CMainFrame::connectMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
}

void CMainFrame::createMenus() {
    for (const commandtable::MenuSpec& def : commandtable::menuBar()) {
        QMenu* menu = menuBar()->addMenu(def.title);
        for (const commandtable::MenuItem& item : def.items) {
            if (item.id)
                menu->addAction(m_actions.value(item.id));
            else
                menu->addSeparator();
        }
        connectMenu(menu);
        if (menu->actions().contains(m_actions.value(cmd::FileMru))) {
            m_recentAnchor = m_actions.value(cmd::FileMru);
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillRecentFiles(menu); });
        }
    }
    m_clickMenu = new QMenu("clickMenu", this);
    m_clickMenu->setObjectName("clickMenu");
    for (const commandtable::MenuItem& item : commandtable::clickMenu())
        m_clickMenu->addAction(m_actions.value(item.id));
    connectMenu(m_clickMenu);
}

QStringList CMainFrame::recentFiles() {
    return RecentFiles::list();
}

// The entries replace "Recent File" in the File menu, as "&1 path" with the
// ids FileMru, FileMru + 1, ...; with no entry "Recent File" shows disabled.
void CMainFrame::fillRecentFiles(QMenu* file) {
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    const QStringList files = recentFiles();
    m_recentAnchor->setVisible(files.isEmpty());
    const QFontMetrics metrics(file->font());
    for (int i = 0; i < files.size(); ++i) {
        const int id = cmd::FileMru + i;
        QString shown = metrics.elidedText(QDir::toNativeSeparators(files[i]), Qt::ElideMiddle, 320);
        auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(shown.replace('&', "&&")), file);
        action->setData(id);
        action->setStatusTip(files[i]);
        action->setEnabled(commandState(id).enabled);
        connect(action, &QAction::triggered, this, [this, id] { routeCommand(id); });
        file->insertAction(m_recentAnchor, action);
        m_recentActions.append(action);
    }
}

void CMainFrame::createToolBar() {
    m_toolBar = new QToolBar("Standard", this);
    m_toolBar->setObjectName("toolbar");
    m_toolBar->setIconSize(Icons::kCommandSize);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : commandtable::toolBar()) {
        if (id)
            m_toolBar->addAction(m_actions.value(id));
        else
            m_toolBar->addSeparator();
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("statusbar");
    // The idle prompt: shown whenever no command prompt is.
    auto* ready = new QLabel("Ready", bar);
    ready->setObjectName("readyPrompt");
    bar->addWidget(ready, 1);
    // The bar hides "Ready" under a command's prompt, but shows it again when
    // a permanent pane (long work's progress) leaves while the prompt stays:
    // keep it empty while a prompt shows, so the two never overlap.
    connect(bar, &QStatusBar::messageChanged, ready,
            [ready](const QString& message) { ready->setText(message.isEmpty() ? "Ready" : QString()); });
    m_matchLabel = new QLabel(bar);
    m_matchLabel->setObjectName("matchCount");
    bar->addPermanentWidget(m_matchLabel);
    m_lockIndicators = new LockIndicators(bar);
}

// After a query: "500 of 1,897 subjects listed (the youngest first)" and the
// like; nothing before the first query.
void CMainFrame::showMatchCount() {
    const bool counted = m_pDoc && m_pDoc->m_nMatchCount != MatchCount::kUnknown;
    m_matchLabel->setText(counted ? MatchCount::text(m_pDoc->m_nResultCount, m_pDoc->m_nMatchCount)
                                  : QString());
}

// --- long database work ---

bool CMainFrame::runsDuringWork(int id) {
    switch (id) {
    case cmd::AppExit:
    case cmd::AppAbout:
    case cmd::ViewToolbar:
    case cmd::ViewStatusBar:
        return true;
    default:
        return false;
    }
}

void CMainFrame::beginLongWork(const std::function<void()>& cancel) {
    m_workCancels.append(cancel);
    updateCommandStates();
}

void CMainFrame::endLongWork() {
    if (m_workCancels.isEmpty())
        return;
    m_workCancels.removeLast();
    if (isWorkRunning())
        return;
    if (std::exchange(m_exitAfterWork, false)) {
        // After the work's caller has finished with its results.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    updateCommandStates();
}

void CMainFrame::cancelLongWork() {
    if (isWorkRunning() && m_workCancels.last())
        m_workCancels.last()();
}

// --- command routing ---

bool CMainFrame::routeCommand(int id) {
    if (isWorkRunning() && !runsDuringWork(id)) {
        statusBar()->showMessage(kWaitForWork, 4000);
        return true;
    }
    if (CView* view = activeCView(); view && view->OnCmdMsg(id))
        return true;
    if (m_docTarget && m_docTarget->OnCmdMsg(id))
        return true;
    if (m_appTarget && m_appTarget->OnCmdMsg(id))
        return true;
    return frameCommand(id);
}

CmdUI CMainFrame::commandState(int id) {
    CmdUI ui = handlerState(id);
    // The check marks stay as they are: only the command waits.
    if (isWorkRunning() && !runsDuringWork(id))
        ui.enabled = false;
    return ui;
}

CmdUI CMainFrame::handlerState(int id) {
    CommandTarget* chain[] = {activeCView(), m_docTarget, m_appTarget};
    for (CommandTarget* target : chain) {
        CmdUI ui;
        if (target && target->OnUpdateCmdUI(id, ui))
            return ui;
    }
    CmdUI ui;
    if (frameCommandState(id, ui))
        return ui;
    // A command without a handler shows disabled.
    return CmdUI{false, false};
}

void CMainFrame::updateCommandStates() {
    if (m_closing)
        return;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        QAction* action = it.value();
        const CmdUI ui = commandState(it.key());
        action->setEnabled(ui.enabled);
        if (ui.checked && !action->isCheckable())
            action->setCheckable(true);
        if (action->isCheckable())
            action->setChecked(ui.checked);
    }
    for (QAction* action : std::as_const(m_recentActions))
        action->setEnabled(commandState(action->data().toInt()).enabled);
}

bool CMainFrame::frameCommand(int id) {
    switch (id) {
    case cmd::AppExit:
        close();
        return true;
    case cmd::FilePrintSetup:
        pageSetup();
        return true;
    case cmd::FilePrintPreview:
        printPreview();
        return true;
    case cmd::ViewToolbar:
        m_toolBar->setVisible(m_toolBar->isHidden());
        return true;
    case cmd::ViewStatusBar:
        statusBar()->setVisible(statusBar()->isHidden());
        return true;
    case kNextPane:
        switchPane(1);
        return true;
    case kPrevPane:
        switchPane(-1);
        return true;
    default:
        return false;
    }
}

bool CMainFrame::frameCommandState(int id, CmdUI& ui) {
    switch (id) {
    case cmd::AppExit:
    case cmd::FilePrintSetup:
    case kNextPane:
    case kPrevPane:
        ui.enabled = true;
        return true;
    case cmd::FilePrintPreview:
        // A preview is offered wherever printing is.
        ui.enabled = activeCView() && commandState(cmd::FilePrint).enabled;
        return true;
    case cmd::ViewToolbar:
        ui.checked = !m_toolBar->isHidden();
        return true;
    case cmd::ViewStatusBar:
        ui.checked = !statusBar()->isHidden();
        return true;
    default:
        return false;
    }
}

QPrinter* CMainFrame::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void CMainFrame::pageSetup() {
    QPageSetupDialog dialog(printer(), this);
    dialog.exec();
}

void CMainFrame::printPreview() {
    CView* view = activeCView();
    if (!view)
        return;
    QPointer<QWidget> alive = m_activeView;
    QPrintPreviewDialog dialog(printer(), this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, view, alive](QPrinter* target) {
        if (!alive || !view->printTo(target))
            statusBar()->showMessage("Nothing to print", 3000);
    });
    // Large enough to read the page: most of the main window.
    dialog.resize(size() * 0.85);
    dialog.exec();
}

void CMainFrame::switchPane(int step) {
    const QList<QWidget*> panes = m_tree->shownViews();
    if (panes.size() < 2)
        return;
    const int current = std::max<qsizetype>(0, panes.indexOf(m_activeView.data()));
    SetActiveView(panes[(current + step + panes.size()) % panes.size()], true);
}

// --- the tab tree and the active view ---

QWidget* CMainFrame::view(const QString& path) const {
    return m_tree->node(path);
}

CView* CMainFrame::activeCView() const {
    return dynamic_cast<CView*>(m_activeView.data());
}

bool CMainFrame::activateView(const QString& path) {
    QWidget* node = m_tree->node(path);
    if (!node)
        return false;
    {
        // The enclosing tabs are only the way there: the views they show on
        // the way are not activated.
        QScopedValueRollback<bool> revealing(m_revealing, true);
        m_tree->reveal(node);
    }
    SetActiveView(m_tree->visibleView(node), true);
    return true;
}

bool CMainFrame::selectTab(const QString& path) {
    QWidget* node = m_tree->node(path);
    if (!node)
        return false;
    {
        // Only the tab changes: a view that becomes visible by it is not
        // activated (the released list would ask for a dataset).
        QScopedValueRollback<bool> selecting(m_revealing, true);
        m_tree->selectTab(node);
    }
    return true;
}

void CMainFrame::SetActiveView(QWidget* view, bool giveFocus) {
    if (!view || m_closing)
        return;
    if (view != m_activeView) {
        CView* previous = activeCView();
        m_activeView = view;
        m_tree->notePane(view);
        CView* current = activeCView();
        if (m_viewsInitialised) {
            if (previous)
                previous->OnActivateView(false, current, previous);
            if (current)
                current->OnActivateView(true, current, previous);
        }
        updateCommandStates();
    }
    // A view may have passed the activation on to another one.
    if (giveFocus && m_activeView == view && !view->isAncestorOf(QApplication::focusWidget()) &&
        m_tree->isShown(view)) {
        QWidget* target = view;
        if (view->focusPolicy() == Qt::NoFocus)
            for (QWidget* child : view->findChildren<QWidget*>())
                if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && !child->isHidden()) {
                    target = child;
                    break;
                }
        target->setFocus(Qt::OtherFocusReason);
    }
}

void CMainFrame::InitialUpdateFrame() {
    for (QWidget* widget : m_tree->views())
        if (auto* view = dynamic_cast<CView*>(widget))
            view->OnInitialUpdate();
    m_viewsInitialised = true;
    if (CView* current = activeCView())
        current->OnActivateView(true, current, nullptr);
    updateCommandStates();
}

void CMainFrame::onCurrentTabChanged(QWidget* window) {
    if (m_revealing || m_closing || !m_tree->isShown(window))
        return;
    SetActiveView(m_tree->visibleView(window), true);
}

void CMainFrame::onFocusChanged(QWidget* now) {
    if (m_closing || m_revealing || !now || now->window() != this)
        return;
    QWidget* view = m_tree->viewContaining(now);
    if (view && m_tree->isShown(view))
        SetActiveView(view, false);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (m_closing)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click into a view activates it, even where nothing takes the focus.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == this)
            if (QWidget* view = m_tree->viewContaining(widget))
                SetActiveView(view, false);
        break;
    case QEvent::KeyPress:
        // Each key reaches its window once, then maybe several widgets.
        if (watched->isWindowType())
            m_lockIndicators->onKey(static_cast<QKeyEvent*>(event));
        break;
    default:
        break;
    }
    return false;
}
