#include "app/CommandIds.h"
#include "app/Doc.h"
#include "app/main/ProgramFrontend.h"
#include "app/main/ProgramViews.h"
#include "app/ui/Icons.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TabTree.h"
#include "app/ui/View.h"
#include "base/BusyScope.h"
#include "reports/ReportKinds.h"
#include "support/FakeFrontend.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace {
const QStringList kViewClasses{"CFormQuery",  "CViewQuery",   "CListResults",    "CViewAud",
                               "CFormData",   "CFormCi",      "CFormSLL",        "FormFeedback",
                               "CViewCohort", "CListRelease", "CViewReleaseAud", "CFormViewAud1"};

// Everything the probe views were told, in order ("init:path", "on:path",
// "off:path", "cmd:path:id").
QStringList g_log;

// A command target that handles a chosen set of commands and records them.
struct ChainTarget : CommandTarget {
    QSet<int> handles;
    QHash<int, CmdUI> states; // for handled ids; enabled and unchecked when absent
    QList<int> received;

    bool OnCmdMsg(int id) override {
        if (!handles.contains(id))
            return false;
        received.append(id);
        return true;
    }
    bool OnUpdateCmdUI(int id, CmdUI& ui) override {
        if (!handles.contains(id))
            return false;
        ui = states.value(id, CmdUI{});
        return true;
    }
};
} // namespace

// The document as the frame sees it: a title signal and a command target.
class StubDoc : public QObject, public ChainTarget {
    Q_OBJECT
signals:
    void titleChanged(const QString& title);
};

// A view standing in for a real one: records its calls, handles chosen commands.
class ProbeView : public QWidget, public CView {
    Q_OBJECT
public:
    ProbeView(const QString& viewClass, CDoc* doc, QWidget* parent)
        : QWidget(parent), CView(doc), cls(viewClass) {
        setFocusPolicy(Qt::ClickFocus);
    }

    void OnInitialUpdate() override { g_log.append("init:" + objectName()); }
    void OnUpdate(QObject* sender, int hint) override { updates.append({sender, hint}); }
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override {
        (void)activated;
        (void)deactivated;
        g_log.append((activate ? "on:" : "off:") + objectName());
        if (activate && redirect)
            redirect();
    }
    bool OnCmdMsg(int id) override {
        if (!target.handles.contains(id))
            return false;
        g_log.append(QString("cmd:%1:%2").arg(objectName()).arg(id));
        return target.OnCmdMsg(id);
    }
    bool OnUpdateCmdUI(int id, CmdUI& ui) override { return target.OnUpdateCmdUI(id, ui); }
    bool printTo(QPrinter* printer) override {
        printedOn = printer;
        return printable;
    }
    void connectToDocument() { connectDocument(this); }

    QString cls;
    ChainTarget target;
    QList<QPair<QObject*, int>> updates;
    std::function<void()> redirect;
    bool printable = false;
    QPrinter* printedOn = nullptr;
};

// The tab tree's views as probes.
QWidget* probeViews(ViewClass view, CDoc* doc, QWidget* parent) {
    return new ProbeView(viewClassName(view), doc, parent);
}

class TstMainFrame : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CMainFrame> m_frame;
    StubDoc m_doc;
    ChainTarget m_app;
    QTemporaryDir m_settingsDir;

    // A frame whose views are probes, with the stub document and application.
    CMainFrame& probeFrame() {
        m_frame = std::make_unique<CMainFrame>(nullptr, probeViews);
        m_frame->attachDocument(&m_doc, &m_doc, "Zelvar Query Demo");
        m_frame->setApplicationTarget(&m_app);
        return *m_frame;
    }
    ProbeView* probe(const QString& path) const { return qobject_cast<ProbeView*>(m_frame->view(path)); }
    QTabWidget* tabs(const QString& path) const { return qobject_cast<QTabWidget*>(m_frame->view(path)); }

private slots:
    void initTestCase() {
        QVERIFY(m_settingsDir.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        QCoreApplication::setOrganizationName("Local AppWizard-Generated Applications");
        QCoreApplication::setApplicationName("Query");
    }

    void cleanup() {
        m_frame.reset();
        m_doc.handles.clear();
        m_doc.states.clear();
        m_doc.received.clear();
        m_app = ChainTarget();
        g_log.clear();
        QSettings().remove("Recent File List");
    }

    // --- the tab tree ---

    void tabTree_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("parentPath");
        QTest::addColumn<int>("index"); // among its siblings
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("nodeId");
        QTest::addColumn<int>("iconId");
        QTest::addColumn<QString>("viewClass"); // empty for tab windows and the splitter

        QTest::newRow("Query") << "Query"
                               << "Tabs" << 0 << "Query" << 2 << 128 << "";
        QTest::newRow("General Data") << "Query/General Data"
                                      << "Query" << 0 << "General Data" << 9 << 143 << "CFormQuery";
        QTest::newRow("Audiometrics") << "Query/Audiometrics"
                                      << "Query" << 1 << "Audiometrics" << 4 << 143 << "CViewQuery";
        QTest::newRow("Results") << "Results"
                                 << "Tabs" << 1 << "Results" << 5 << 131 << "";
        QTest::newRow("results list") << "Results/List"
                                      << "Results" << 0 << "" << 6 << 137 << "CListResults";
        QTest::newRow("results tabs") << "Results/Tabs"
                                      << "Results" << 1 << "" << 3 << 0 << "";
        QTest::newRow("Audiogram") << "Results/Audiogram"
                                   << "Results/Tabs" << 0 << "Audiogram" << 7 << 137 << "CViewAud";
        QTest::newRow("Data") << "Results/Data"
                              << "Results/Tabs" << 1 << "Data" << 8 << 137 << "CFormData";
        QTest::newRow("Cochlear Implant")
            << "Results/Cochlear Implant"
            << "Results/Tabs" << 2 << "Cochlear Implant" << 17 << 137 << "CFormCi";
        QTest::newRow("SLL") << "Results/SLL"
                             << "Results/Tabs" << 3 << "SLL" << 19 << 137 << "CFormSLL";
        QTest::newRow("Feedback") << "Results/Feedback"
                                  << "Results/Tabs" << 4 << "Feedback" << 16 << 137 << "FormFeedback";
        QTest::newRow("Cohort") << "Results/Cohort"
                                << "Results/Tabs" << 5 << "Cohort" << 21 << 137 << "CViewCohort";
        QTest::newRow("Released Data") << "Released Data"
                                       << "Tabs" << 2 << "Released Data" << 12 << 152 << "";
        QTest::newRow("List") << "Released Data/List"
                              << "Released Data" << 0 << "List" << 13 << 152 << "CListRelease";
        QTest::newRow("released Audiogram")
            << "Released Data/Audiogram"
            << "Released Data" << 1 << "Audiogram" << 14 << 152 << "CViewReleaseAud";
        QTest::newRow("released Data") << "Released Data/Data"
                                       << "Released Data" << 2 << "Data" << 15 << 152 << "CFormViewAud1";
        QTest::newRow("released Cochlear Implant")
            << "Released Data/Cochlear Implant"
            << "Released Data" << 3 << "Cochlear Implant" << 18 << 152 << "CFormCi";
        QTest::newRow("released SLL") << "Released Data/SLL"
                                      << "Released Data" << 4 << "SLL" << 20 << 152 << "CFormSLL";
    }

    void tabTree() {
        QFETCH(QString, path);
        QFETCH(QString, parentPath);
        QFETCH(int, index);
        QFETCH(QString, label);
        QFETCH(int, nodeId);
        QFETCH(int, iconId);
        QFETCH(QString, viewClass);

        CMainFrame frame(nullptr, probeViews);
        QWidget* node = frame.view(path);
        QVERIFY2(node, qPrintable(path));
        QCOMPARE(node->objectName(), path);
        QCOMPARE(node->property("nodeId").toInt(), nodeId);
        QCOMPARE(node->property("iconId").toInt(), iconId);
        QCOMPARE(frame.tabTree()->nodeById(nodeId), node);

        QWidget* parent = frame.view(parentPath);
        QVERIFY(parent);
        if (auto* tabWindow = qobject_cast<QTabWidget*>(parent)) {
            QCOMPARE(tabWindow->indexOf(node), index);
            QCOMPARE(tabWindow->tabText(index), label);
            QCOMPARE(tabWindow->tabIcon(index).isNull(), iconId == 0);
        } else {
            auto* splitter = qobject_cast<QSplitter*>(parent);
            QVERIFY(splitter);
            QCOMPARE(splitter->indexOf(node), index);
        }

        auto* probe = qobject_cast<ProbeView*>(node);
        QCOMPARE(probe != nullptr, !viewClass.isEmpty());
        if (probe)
            QCOMPARE(probe->cls, viewClass);
    }

    void treeHasNineteenNodesAndFourteenViews() {
        CMainFrame frame(nullptr, probeViews);
        QCOMPARE(int(frame.tabTree()->nodes().size()), 19);
        QCOMPARE(frame.tabTree()->root()->count(), 3);
        QStringList order;
        for (QWidget* view : frame.tabTree()->views())
            order << view->objectName();
        QCOMPARE(order,
                 QStringList({"Query/General Data", "Query/Audiometrics", "Results/List", "Results/Audiogram",
                              "Results/Data", "Results/Cochlear Implant", "Results/SLL", "Results/Feedback",
                              "Results/Cohort", "Released Data/List", "Released Data/Audiogram",
                              "Released Data/Data", "Released Data/Cochlear Implant", "Released Data/SLL"}));
    }

    void tabWindows_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("count");
        QTest::newRow("root") << "Tabs" << int(QTabWidget::North) << 3;
        QTest::newRow("Query") << "Query" << int(QTabWidget::South) << 2;
        QTest::newRow("results tabs") << "Results/Tabs" << int(QTabWidget::South) << 6;
        QTest::newRow("Released Data") << "Released Data" << int(QTabWidget::South) << 5;
    }

    void tabWindows() {
        QFETCH(QString, path);
        QFETCH(int, position);
        QFETCH(int, count);
        CMainFrame frame(nullptr, probeViews);
        frame.resize(1400, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QTabWidget* window = qobject_cast<QTabWidget*>(frame.view(path));
        QVERIFY(window);
        QCOMPARE(int(window->tabPosition()), position);
        QCOMPARE(window->count(), count);
        QCOMPARE(window->iconSize(), QSize(16, 16));
        for (int i = 0; i < count; ++i)
            QCOMPARE(window->tabBar()->tabRect(i).height(), 30);
    }

    void startsWithQueryGeneralDataInFront() {
        CMainFrame frame(nullptr, probeViews);
        QCOMPARE(frame.tabTree()->root()->currentWidget(), frame.view("Query"));
        QCOMPARE(qobject_cast<QTabWidget*>(frame.view("Query"))->currentWidget(),
                 frame.view("Query/General Data"));
        QCOMPARE(frame.GetActiveView(), frame.view("Query/General Data"));
    }

    void sharedViewClassesAreSeparateInstances() {
        probeFrame();
        for (const char* tab : {"Cochlear Implant", "SLL"}) {
            ProbeView* results = probe(QString("Results/") + tab);
            ProbeView* released = probe(QString("Released Data/") + tab);
            QVERIFY(results && released);
            QVERIFY(results != released);
            QCOMPARE(results->cls, released->cls);
        }
    }

    void resultsPanesKeepTheListWidth() {
        CMainFrame frame(nullptr, probeViews);
        frame.resize(1400, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.activateView("Results");
        auto* splitter = qobject_cast<QSplitter*>(frame.view("Results"));
        QVERIFY(splitter);
        QTRY_COMPARE(splitter->sizes().value(0), 200);
        QVERIFY(splitter->sizes().value(1) > 1000);
        frame.resize(1000, 700);
        QTRY_VERIFY(splitter->sizes().value(1) < 800);
        QCOMPARE(splitter->sizes().value(0), 200);
    }

    // --- menus and toolbar ---

    void menuBar_data() {
        QTest::addColumn<int>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items"); // "text|shortcut|id"; "-" for a separator
        QTest::newRow("File") << 0 << "&File"
                              << QStringList{"&New|Ctrl+N|57600",
                                             "&Open...|Ctrl+O|57601",
                                             "&Save|Ctrl+S|57603",
                                             "Save &As...||57604",
                                             "-",
                                             "&Print...|Ctrl+P|57607",
                                             "Print Pre&view||57609",
                                             "P&rint Setup...||57606",
                                             "-",
                                             "Recent File||57616",
                                             "-",
                                             "E&xit|Ctrl+Q|57665"};
        QTest::newRow("Tools") << 1 << "&Tools"
                               << QStringList{"&Query|F5|32787",       "Select &All||32794",
                                              "&Request|Ctrl+R|32793", "Change &Password||32792",
                                              "&New Dataset||32796",   "Re&turn Dataset||32798"};
        QTest::newRow("Symbol") << 2 << "&Symbol"
                                << QStringList{"AC M&in||32784", "AC M&ax||32785", "BC Mi&n||32786",
                                               "BC Ma&x||32774", "&Erase||32783"};
        QTest::newRow("Reports") << 3 << "&Reports" << QStringList{"&Dataset Info||32801"};
        QTest::newRow("Released Data")
            << 4 << "Released &Data"
            << QStringList{"&Call Log|Ctrl+Shift+L|32802", "&Feedback|Ctrl+Shift+F|32803",
                           "&Siblings...|Ctrl+Shift+I|32804", "View Co&mments...|Ctrl+Shift+M|32805"};
        QTest::newRow("View") << 5 << "&View" << QStringList{"&Toolbar||59392", "&Status Bar||59393"};
        QTest::newRow("Help") << 6 << "&Help" << QStringList{"&About Query...||57664"};
    }

    void menuBar() {
        QFETCH(int, menu);
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        CMainFrame frame(nullptr, probeViews);
        const QList<QAction*> menus = frame.menuBar()->actions();
        QCOMPARE(menus.size(), 7);
        QCOMPARE(menus[menu]->text(), title);
        QStringList actual;
        for (QAction* item : menus[menu]->menu()->actions())
            actual << (item->isSeparator() ? QString("-")
                                           : QString("%1|%2|%3")
                                                 .arg(item->text(), item->shortcut().toString())
                                                 .arg(item->data().toInt()));
        QCOMPARE(actual, items);
    }

    void clickMenu() {
        CMainFrame frame(nullptr, probeViews);
        QMenu* menu = frame.clickMenu();
        QVERIFY(menu);
        QStringList actual;
        for (QAction* item : menu->actions())
            actual << QString("%1|%2").arg(item->text()).arg(item->data().toInt());
        QCOMPARE(actual, QStringList({"&Call Log|32802", "&Feedback|32803", "&Siblings...|32804",
                                      "View Co&mments...|32805"}));
        // The same actions as the Released Data menu's, so that their keys work everywhere.
        const QList<QAction*> released = frame.menuBar()->actions().value(4)->menu()->actions();
        QCOMPARE(menu->actions(), released);
    }

    // Every menu and command opens by its Alt letter, and no two share one;
    // no two commands share a key, and none takes a key the editing controls
    // and panes keep for themselves.
    void keyboardReachesEveryCommand() {
        CMainFrame frame(nullptr, probeViews);
        const auto letter = [](const QString& text) {
            const int amp = text.indexOf('&');
            return amp >= 0 && amp + 1 < text.size() ? text.at(amp + 1).toLower() : QChar();
        };
        QSet<QChar> menuLetters;
        QHash<QString, QString> keys;
        const QSet<QString> kept{"Ctrl+C",    "Ctrl+V",    "Ctrl+X",        "Ctrl+Z",    "Ctrl+Ins",
                                 "Shift+Ins", "Shift+Del", "Alt+Backspace", "Shift+F10", "Menu"};
        for (QAction* menuAction : frame.menuBar()->actions()) {
            const QChar m = letter(menuAction->text());
            QVERIFY2(!m.isNull() && !menuLetters.contains(m), qPrintable(menuAction->text()));
            menuLetters.insert(m);
            QSet<QChar> itemLetters;
            for (QAction* item : menuAction->menu()->actions()) {
                if (item->isSeparator() ||
                    item->data().toInt() == 57616) // the recent-file entries have numbers
                    continue;
                const QChar c = letter(item->text());
                QVERIFY2(!c.isNull() && !itemLetters.contains(c), qPrintable(item->text()));
                itemLetters.insert(c);
            }
        }
        for (QAction* action : frame.findChildren<QAction*>()) {
            for (const QKeySequence& key : action->shortcuts()) {
                const QString text = key.toString();
                QVERIFY2(!kept.contains(text), qPrintable(text));
                QVERIFY2(!keys.contains(text),
                         qPrintable(text + ": " + keys.value(text) + ", " + action->text()));
                keys.insert(text, action->text());
            }
        }
        for (const char* key : {"F5", "Ctrl+R", "Ctrl+Q"})
            QVERIFY2(keys.contains(key), key);
    }

    void toolbarOrder() {
        CMainFrame frame(nullptr, probeViews);
        QList<int> ids;
        for (QAction* item : frame.toolBar()->actions())
            ids << (item->isSeparator() ? 0 : item->data().toInt());
        QCOMPARE(ids, QList<int>({57600, 57601, 57603, 57607, 0,     32787, 32794, 32793,
                                  32796, 32798, 32800, 0,     32784, 32785, 32786, 32774,
                                  0,     32783, 0,     32788, 32789, 32790, 0,     57664}));
        QCOMPARE(frame.toolBar()->iconSize(), QSize(16, 15));
    }

    void prompts_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("statusTip");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("Query") << 32787 << "Query using current parameters"
                               << "Query";
        QTest::newRow("Prev") << 32788 << "View Previous Audiogram"
                              << "Prev";
        QTest::newRow("Home") << 32789 << "Return to current Audiogram"
                              << "Home";
        QTest::newRow("Next") << 32790 << "View Next Audiogram"
                              << "Next";
        QTest::newRow("Request") << 32793 << "Submit Request"
                                 << "Submit Request";
        QTest::newRow("New Dataset") << 32796 << "Load New Dataset"
                                     << "New Dataset";
        QTest::newRow("Return Dataset") << 32798 << "Return Dataset"
                                        << "Return Dataset";
        QTest::newRow("View Query Parameters") << 32800 << "View Query Parameters"
                                               << "View Query Parameters";
        QTest::newRow("AC Min") << 32784 << "Ac Min"
                                << "AC Min";
        QTest::newRow("AC Max") << 32785 << "AC Max"
                                << "AC Max";
        QTest::newRow("BC Min") << 32786 << "BC Min"
                                << "BC Min";
        QTest::newRow("BC Max") << 32774 << "BC Max"
                                << "BC Max";
        QTest::newRow("Eraser") << 32783 << "Eraser"
                                << "Eraser";
        QTest::newRow("Select All") << 32794 << "Select All"
                                    << "Select All";
        QTest::newRow("Change Password") << 32792 << "Change your password"
                                         << "Change Password";
    }

    void prompts() {
        QFETCH(int, id);
        QFETCH(QString, statusTip);
        QFETCH(QString, toolTip);
        CMainFrame frame(nullptr, probeViews);
        QAction* action = frame.action(id);
        QVERIFY(action);
        QCOMPARE(action->statusTip(), statusTip);
        QCOMPARE(action->toolTip(), toolTip);
    }

    void everyCommandHasAPrompt() {
        CMainFrame frame(nullptr, probeViews);
        QList<QAction*> actions = frame.toolBar()->actions();
        for (QAction* menu : frame.menuBar()->actions())
            actions += menu->menu()->actions();
        actions += frame.clickMenu()->actions();
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            QVERIFY2(!action->statusTip().isEmpty(), qPrintable(action->text()));
            QVERIFY2(!action->toolTip().isEmpty(), qPrintable(action->text()));
        }
    }

    void statusBarPanes() {
        CMainFrame frame(nullptr, probeViews);
        auto* ready = frame.statusBar()->findChild<QLabel*>("readyPrompt");
        QVERIFY(ready);
        QCOMPARE(ready->text(), "Ready");
        for (const char* name : {"indicatorCAP", "indicatorNUM", "indicatorSCRL"})
            QVERIFY2(frame.statusBar()->findChild<QLabel*>(name), name);
    }

    // A command's prompt takes the place of "Ready", also when long work
    // put its progress into the bar and took it out again meanwhile.
    void readyGivesWayToACommandPrompt() {
        CMainFrame frame(nullptr, probeViews);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QStatusBar* bar = frame.statusBar();
        auto* ready = bar->findChild<QLabel*>("readyPrompt");
        const auto readyShown = [ready] { return ready->isVisible() && !ready->text().isEmpty(); };
        bar->showMessage("Query using current parameters");
        QVERIFY(!readyShown());
        auto* progress = new QLabel("Running the query...", bar);
        bar->addPermanentWidget(progress);
        QVERIFY(!readyShown());
        delete progress;
        QCoreApplication::processEvents();
        QVERIFY(!readyShown());
        bar->clearMessage();
        QCoreApplication::processEvents();
        QVERIFY(readyShown());
        QCOMPARE(ready->text(), "Ready");
    }

    void lockIndicatorsFollowTheLockKeys() {
        CMainFrame frame(nullptr, probeViews);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* caps = frame.statusBar()->findChild<QLabel*>("indicatorCAP");
        QCOMPARE(caps->text(), "");
        QTest::keyClick(frame.windowHandle(), Qt::Key_CapsLock);
        QCOMPARE(caps->text(), "CAP");
        QTest::keyClick(frame.windowHandle(), Qt::Key_CapsLock);
        QCOMPARE(caps->text(), "");
    }

    // --- icons ---

    void icons_data() {
        QTest::addColumn<bool>("command");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("tab icons") << false << QList<int>{128, 131, 137, 143, 152};
        QTest::newRow("toolbar") << true << QList<int>{57600, 57601, 57603, 57607, 32787, 32794, 32793,
                                                       32796, 32798, 32800, 32784, 32785, 32786, 32774,
                                                       32783, 32788, 32789, 32790, 57664};
    }

    // Every picture exists, has its size and differs from every other one.
    void icons() {
        QFETCH(bool, command);
        QFETCH(QList<int>, ids);
        const QSize size = command ? Icons::kCommandSize : Icons::kResourceSize;
        QList<QImage> images;
        for (int id : ids) {
            const QIcon icon = command ? Icons::command(id) : Icons::get(id);
            QVERIFY2(!icon.isNull(), qPrintable(QString::number(id)));
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), size);
            int painted = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    painted += qAlpha(image.pixel(x, y)) > 0;
            QVERIFY2(painted > 20, qPrintable(QString::number(id)));
            for (const QImage& other : images)
                QVERIFY2(image != other, qPrintable(QString::number(id)));
            images << image;
        }
        QVERIFY(Icons::get(99999).isNull());
        QVERIFY(Icons::command(cmd::FileSaveAs).isNull());
    }

    // --- command routing ---

    void routing_data() {
        QTest::addColumn<bool>("viewHandles");
        QTest::addColumn<bool>("docHandles");
        QTest::addColumn<bool>("appHandles");
        QTest::addColumn<QString>("receiver");
        QTest::newRow("view first") << true << true << true << "view";
        QTest::newRow("document after the view") << false << true << true << "doc";
        QTest::newRow("application last") << false << false << true << "app";
        QTest::newRow("nobody") << false << false << false << "";
    }

    void routing() {
        QFETCH(bool, viewHandles);
        QFETCH(bool, docHandles);
        QFETCH(bool, appHandles);
        QFETCH(QString, receiver);
        CMainFrame& frame = probeFrame();
        QVERIFY(frame.activateView("Query/Audiometrics"));
        ProbeView* view = probe("Query/Audiometrics");
        const int id = cmd::Query;
        if (viewHandles)
            view->target.handles << id;
        if (docHandles)
            m_doc.handles << id;
        if (appHandles)
            m_app.handles << id;
        // Other views handling the command do not matter.
        probe("Query/General Data")->target.handles << id;

        QCOMPARE(frame.routeCommand(id), !receiver.isEmpty());
        QCOMPARE(view->target.received, receiver == "view" ? QList<int>{id} : QList<int>{});
        QCOMPARE(m_doc.received, receiver == "doc" ? QList<int>{id} : QList<int>{});
        QCOMPARE(m_app.received, receiver == "app" ? QList<int>{id} : QList<int>{});
        QVERIFY(probe("Query/General Data")->target.received.isEmpty());
    }

    void actionsRouteWhenTriggered() {
        CMainFrame& frame = probeFrame();
        m_doc.handles << cmd::Query;
        frame.updateCommandStates();
        QVERIFY(frame.action(cmd::Query)->isEnabled());
        frame.action(cmd::Query)->trigger();
        QCOMPARE(m_doc.received, QList<int>{cmd::Query});
    }

    void commandState_data() {
        QTest::addColumn<int>("viewState"); // -1 not handled, 0 disabled, 1 enabled, 2 enabled and checked
        QTest::addColumn<int>("docState");
        QTest::addColumn<int>("appState");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::newRow("no handler: disabled") << -1 << -1 << -1 << false << false;
        QTest::newRow("view disables over the document") << 0 << 1 << 1 << false << false;
        QTest::newRow("view checks") << 2 << 0 << -1 << true << true;
        QTest::newRow("document decides") << -1 << 0 << 1 << false << false;
        QTest::newRow("application decides") << -1 << -1 << 2 << true << true;
    }

    void commandState() {
        QFETCH(int, viewState);
        QFETCH(int, docState);
        QFETCH(int, appState);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        CMainFrame& frame = probeFrame();
        frame.activateView("Query/Audiometrics");
        const int id = cmd::SymbolAcMin;
        auto setUp = [id](ChainTarget& target, int state) {
            if (state < 0)
                return;
            target.handles << id;
            target.states.insert(id, CmdUI{state > 0, state == 2});
        };
        setUp(probe("Query/Audiometrics")->target, viewState);
        setUp(m_doc, docState);
        setUp(m_app, appState);

        const CmdUI ui = frame.commandState(id);
        QCOMPARE(ui.enabled, enabled);
        QCOMPARE(ui.checked, checked);
        frame.updateCommandStates();
        QCOMPARE(frame.action(id)->isEnabled(), enabled);
        QCOMPARE(frame.action(id)->isChecked(), checked);
    }

    void stateFollowsTheActiveView() {
        CMainFrame& frame = probeFrame();
        probe("Released Data/Audiogram")->target.handles << cmd::FilePrint;
        frame.activateView("Released Data/Audiogram");
        QVERIFY(frame.commandState(cmd::FilePrint).enabled);
        QVERIFY(frame.commandState(cmd::FilePrintPreview).enabled);
        frame.activateView("Results/Audiogram");
        QVERIFY(!frame.action(cmd::FilePrint)->isEnabled());
        QVERIFY(!frame.action(cmd::FilePrintPreview)->isEnabled());
    }

    void frameStandardCommands() {
        CMainFrame frame(nullptr, probeViews);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.commandState(cmd::ViewToolbar).checked);
        QVERIFY(frame.routeCommand(cmd::ViewToolbar));
        QVERIFY(frame.toolBar()->isHidden());
        QVERIFY(!frame.commandState(cmd::ViewToolbar).checked);
        frame.action(cmd::ViewStatusBar)->trigger();
        QVERIFY(frame.statusBar()->isHidden());
        QVERIFY(!frame.action(cmd::ViewStatusBar)->isChecked());
        frame.action(cmd::ViewStatusBar)->trigger();
        QVERIFY(!frame.statusBar()->isHidden());
        QVERIFY(frame.action(cmd::ViewStatusBar)->isChecked());

        QVERIFY(frame.commandState(cmd::AppExit).enabled);
        QVERIFY(frame.routeCommand(cmd::AppExit));
        QVERIFY(!frame.isVisible());
    }

    void recentFileList() {
        {
            CMainFrame frame(nullptr, probeViews);
            QMenu* file = frame.menuBar()->actions().value(0)->menu();
            emit file->aboutToShow();
            QVERIFY(frame.action(cmd::FileMru)->isVisible());
            QVERIFY(!frame.action(cmd::FileMru)->isEnabled());
        }
        QSettings settings;
        settings.setValue("Recent File List/File1", "/data/a.qry");
        settings.setValue("Recent File List/File2", "/data/b & c.qry");
        settings.sync();
        QCOMPARE(CMainFrame::recentFiles(), QStringList({"/data/a.qry", "/data/b & c.qry"}));

        CMainFrame& frame = probeFrame();
        m_app.handles << cmd::FileMru + 1;
        QMenu* file = frame.menuBar()->actions().value(0)->menu();
        emit file->aboutToShow();
        QStringList entries;
        QList<QAction*> items;
        for (QAction* item : file->actions())
            if (item->isVisible() && !item->isSeparator() && item->data().toInt() >= cmd::FileMru &&
                item->data().toInt() < cmd::FileMru + CMainFrame::kRecentFileCount) {
                entries << QString("%1|%2").arg(item->text()).arg(item->data().toInt());
                items << item;
            }
        QCOMPARE(entries, QStringList({"&1 /data/a.qry|57616", "&2 /data/b && c.qry|57617"}));
        QVERIFY(items[1]->isEnabled());
        QVERIFY(!items[0]->isEnabled()); // nobody handles it
        items[1]->trigger();
        QCOMPARE(m_app.received, QList<int>{cmd::FileMru + 1});
        // Opening the menu again does not duplicate the entries.
        emit file->aboutToShow();
        int count = 0;
        for (QAction* item : file->actions())
            count += item->data().toInt() == cmd::FileMru + 1;
        QCOMPARE(count, 1);
    }

    // --- the active view ---

    void activateViewSelectsEnclosingTabs_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("activeView");
        QTest::addColumn<QStringList>("selected"); // tab window path = its selected node
        QTest::newRow("results CI") << "Results/Cochlear Implant"
                                    << "Results/Cochlear Implant"
                                    << QStringList{"Tabs=Results", "Results/Tabs=Results/Cochlear Implant"};
        QTest::newRow("released SLL")
            << "Released Data/SLL"
            << "Released Data/SLL" << QStringList{"Tabs=Released Data", "Released Data=Released Data/SLL"};
        QTest::newRow("audiometrics")
            << "Query/Audiometrics"
            << "Query/Audiometrics" << QStringList{"Tabs=Query", "Query=Query/Audiometrics"};
        QTest::newRow("results list") << "Results/List"
                                      << "Results/List" << QStringList{"Tabs=Results"};
        QTest::newRow("a tab window") << "Released Data"
                                      << "Released Data/List" << QStringList{"Tabs=Released Data"};
        QTest::newRow("the splitter") << "Results"
                                      << "Results/List" << QStringList{"Tabs=Results"};
    }

    void activateViewSelectsEnclosingTabs() {
        QFETCH(QString, path);
        QFETCH(QString, activeView);
        QFETCH(QStringList, selected);
        CMainFrame& frame = probeFrame();
        frame.InitialUpdateFrame();
        g_log.clear();
        QVERIFY(frame.activateView(path));
        for (const QString& pair : selected)
            QCOMPARE(tabs(pair.section('=', 0, 0))->currentWidget(), frame.view(pair.section('=', 1, 1)));
        QCOMPARE(frame.GetActiveView(), frame.view(activeView));
        QVERIFY(frame.tabTree()->isShown(frame.view(activeView)));
        // Only the old and the new view hear of it, not the tabs on the way.
        QCOMPARE(g_log, QStringList({"off:Query/General Data", "on:" + activeView}));
    }

    void unknownPathIsRefused() {
        CMainFrame frame(nullptr, probeViews);
        QVERIFY(!frame.activateView("Results/Nothing"));
        QVERIFY(!frame.selectTab("Nothing"));
        QCOMPARE(frame.GetActiveView(), frame.view("Query/General Data"));
    }

    void initialUpdateThenActivation() {
        CMainFrame& frame = probeFrame();
        frame.activateView("Results/Data");
        QVERIFY(g_log.isEmpty()); // nothing is told before the initial update
        frame.activateView("Query/General Data");
        frame.InitialUpdateFrame();
        QStringList expected;
        for (QWidget* view : frame.tabTree()->views())
            expected << "init:" + view->objectName();
        expected << "on:Query/General Data";
        QCOMPARE(g_log, expected);
    }

    void activeViewFollowsTabClicks() {
        CMainFrame& frame = probeFrame();
        frame.InitialUpdateFrame();
        QTabWidget* root = frame.tabTree()->root();
        root->setCurrentWidget(frame.view("Results"));
        QCOMPARE(frame.GetActiveView(), frame.view("Results/List"));
        tabs("Results/Tabs")->setCurrentWidget(frame.view("Results/SLL"));
        QCOMPARE(frame.GetActiveView(), frame.view("Results/SLL"));
        root->setCurrentWidget(frame.view("Released Data"));
        QCOMPARE(frame.GetActiveView(), frame.view("Released Data/List"));
        // A hidden tab window changing its tab changes nothing.
        tabs("Query")->setCurrentWidget(frame.view("Query/Audiometrics"));
        QCOMPARE(frame.GetActiveView(), frame.view("Released Data/List"));
        // Back in "Results", the pane used last is active again.
        root->setCurrentWidget(frame.view("Results"));
        QCOMPARE(frame.GetActiveView(), frame.view("Results/SLL"));
        root->setCurrentWidget(frame.view("Query"));
        QCOMPARE(frame.GetActiveView(), frame.view("Query/Audiometrics"));
    }

    void selectTabStaysInItsTabWindow() {
        CMainFrame& frame = probeFrame();
        QVERIFY(frame.selectTab("Released Data/Data"));
        QCOMPARE(tabs("Released Data")->currentWidget(), frame.view("Released Data/Data"));
        QCOMPARE(frame.tabTree()->root()->currentWidget(), frame.view("Query"));
        QCOMPARE(frame.GetActiveView(), frame.view("Query/General Data"));
    }

    void clickActivatesView() {
        CMainFrame& frame = probeFrame();
        frame.resize(1400, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.activateView("Results/Audiogram");
        QTest::mouseClick(frame.view("Results/List"), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(frame.GetActiveView(), frame.view("Results/List"));
        QTest::mouseClick(frame.view("Results/Audiogram"), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(frame.GetActiveView(), frame.view("Results/Audiogram"));
    }

    void focusActivatesView() {
        CMainFrame& frame = probeFrame();
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        frame.activateView("Results/Audiogram");
        QVERIFY(frame.view("Results/Audiogram")->hasFocus());
        frame.view("Results/List")->setFocus();
        QCOMPARE(frame.GetActiveView(), frame.view("Results/List"));
        // Focus outside every view (the tab strip) keeps the active view.
        tabs("Results/Tabs")->tabBar()->setFocus();
        QCOMPARE(frame.GetActiveView(), frame.view("Results/List"));
    }

    void idleTimerRefreshesStates() {
        CMainFrame& frame = probeFrame();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(!frame.action(cmd::Request)->isEnabled());
        m_doc.handles << cmd::Request;
        QTRY_VERIFY_WITH_TIMEOUT(frame.action(cmd::Request)->isEnabled(), 2000);
    }

    void printPreviewPaintsTheActiveView() {
        CMainFrame& frame = probeFrame();
        ProbeView* view = probe("Released Data/Audiogram");
        view->target.handles << cmd::FilePrint;
        view->printable = true;
        frame.activateView("Released Data/Audiogram");
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        QVERIFY(frame.routeCommand(cmd::FilePrintPreview));
        QCOMPARE(view->printedOn, frame.printer());
        QVERIFY(probe("Results/Audiogram")->printedOn == nullptr);
    }

    void viewMayPassActivationOn() {
        CMainFrame& frame = probeFrame();
        frame.InitialUpdateFrame();
        probe("Results/Cochlear Implant")->redirect = [&frame] { frame.activateView("Released Data/List"); };
        g_log.clear();
        frame.activateView("Results/Cochlear Implant");
        QCOMPARE(frame.GetActiveView(), frame.view("Released Data/List"));
        QCOMPARE(frame.tabTree()->root()->currentWidget(), frame.view("Released Data"));
        QCOMPARE(g_log, QStringList({"off:Query/General Data", "on:Results/Cochlear Implant",
                                     "off:Results/Cochlear Implant", "on:Released Data/List"}));
    }

    void nextPaneCyclesTheShownViews() {
        CMainFrame& frame = probeFrame();
        frame.activateView("Results/Feedback");
        QVERIFY(frame.routeCommand(CMainFrame::kNextPane));
        QCOMPARE(frame.GetActiveView(), frame.view("Results/List"));
        QVERIFY(frame.routeCommand(CMainFrame::kNextPane));
        QCOMPARE(frame.GetActiveView(), frame.view("Results/Feedback"));
        QVERIFY(frame.routeCommand(CMainFrame::kPrevPane));
        QCOMPARE(frame.GetActiveView(), frame.view("Results/List"));
        QCOMPARE(frame.action(CMainFrame::kNextPane)->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(frame.action(CMainFrame::kPrevPane)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
    }

    // --- caption and document ---

    void caption() {
        CMainFrame frame(nullptr, probeViews);
        QCOMPARE(frame.windowTitle(), "Query");
        StubDoc doc;
        frame.attachDocument(&doc, &doc, "Zelvar Query Demo");
        QCOMPARE(frame.windowTitle(), "Zelvar Query Demo - Query");
        emit doc.titleChanged("Zelvar - Hearing 2024");
        QCOMPARE(frame.windowTitle(), "Zelvar - Hearing 2024 - Query");
    }

    void captionFollowsTheDocument() {
        CDoc doc(nullptr);
        doc.SetTitle("Zelvar Query Demo");
        CMainFrame frame(&doc, probeViews);
        QCOMPARE(frame.GetDocument(), &doc);
        QCOMPARE(frame.windowTitle(), "Zelvar Query Demo - Query");
        doc.SetTitle("Zelvar - Hearing 2024");
        QCOMPARE(frame.windowTitle(), "Zelvar - Hearing 2024 - Query");
    }

    void viewsHearDocumentUpdatesButNotTheirOwn() {
        CDoc doc(nullptr);
        ProbeView first("CViewAud", &doc, nullptr);
        ProbeView second("CFormData", &doc, nullptr);
        first.connectToDocument();
        second.connectToDocument();
        QCOMPARE(first.GetDocument(), &doc);
        doc.UpdateAllViews(&first, HINT_RELEASE_SUBJECT);
        doc.UpdateAllViews(nullptr, HINT_NEW_SESSION);
        QCOMPARE(first.updates, (QList<QPair<QObject*, int>>{{nullptr, HINT_NEW_SESSION}}));
        QCOMPARE(second.updates,
                 (QList<QPair<QObject*, int>>{{&first, HINT_RELEASE_SUBJECT}, {nullptr, HINT_NEW_SESSION}}));
    }

    // The program's table makes every class of the tree, each a view.
    void programTableCreatesEveryView() {
        FakeFrontend fe;
        CDoc doc(&fe);
        QWidget parent;
        QStringList made;
        for (int i = 0; i <= int(ViewClass::FormViewAud1); ++i) {
            const auto view = ViewClass(i);
            QWidget* widget = createProgramView(view, &doc, &parent);
            QVERIFY(widget);
            QCOMPARE(widget->parentWidget(), &parent);
            QCOMPARE(QString(widget->metaObject()->className()), QString(viewClassName(view)));
            QVERIFY(dynamic_cast<CView*>(widget));
            made << viewClassName(view);
        }
        QCOMPARE(made, kViewClasses);
    }

    // --- the windowed Frontend ---

    void frontendShowTab() {
        CMainFrame& frame = probeFrame();
        ProgramFrontend frontend;
        frontend.setMainFrame(&frame);
        frontend.showTab("Results/Audiogram");
        QCOMPARE(frame.GetActiveView(), frame.view("Results/Audiogram"));
        frontend.showTab("Results");
        QCOMPARE(frame.tabTree()->root()->currentWidget(), frame.view("Results"));
    }

    void frontendBusyNests() {
        ProgramFrontend frontend;
        frontend.busy(true);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            BusyScope inner(&frontend);
            QCOMPARE(frontend.busyDepth(), 2);
        }
        QVERIFY(QApplication::overrideCursor());
        frontend.busy(false);
        QVERIFY(!QApplication::overrideCursor());
        frontend.busy(false); // one too many changes nothing
        QCOMPARE(frontend.busyDepth(), 0);
        QVERIFY(!QApplication::overrideCursor());
        {
            ProgramFrontend shortLived;
            shortLived.busy(true);
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    // Every dialog of the Frontend opens as its own dialog class, over the
    // frame (the login over no window), with the values in; cancelled, it
    // gives nothing back.
    void programFrontendOpensEveryDialog() {
        CMainFrame& frame = probeFrame();
        ProgramFrontend frontend;
        frontend.setMainFrame(&frame);
        QStringList opened;
        QList<bool> overFrame;
        QTimer closer; // records and cancels each dialog as it opens
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened << dialog->metaObject()->className();
                overFrame << (dialog->parentWidget() == &frame);
                dialog->reject();
            }
        });
        closer.start(5);
        LoginValues login{"ann", "pw", "host"};
        QVERIFY(!frontend.login(login));
        QCOMPARE(login.user, QString("ann"));
        QString chosen = "unchanged";
        QVERIFY(!frontend.newPassword("old", chosen));
        QCOMPARE(chosen, QString("unchanged"));
        frontend.showQueryParams("QUERY PARAMETERS\r\n");
        QList<int> fields(40, 3);
        QVERIFY(!frontend.textAudiogram(fields));
        QCOMPARE(fields, QList<int>(40, 3));
        RecordsRequestValues request{{"Old"}, QString(), 1};
        QVERIFY(!frontend.recordsRequest(request));
        QVERIFY(request.name.isEmpty());
        QCOMPARE(frontend.selectDataset({{"One", 3}}), std::nullopt);
        ReportsValues reports;
        reports.available = {"A"};
        bool queried = false;
        frontend.datasetReports(reports, [&](const ReportsValues&) { queried = true; });
        QVERIFY(!queried);
        for (const ReportKindInfo& kind : reportkinds::all())
            frontend.showReport(kind.kind, {"A"}, {{"Total Subjects", "7"}});
        closer.stop();
        QCOMPARE(opened, (QStringList{"CLoginDlg", "CNewPasswordDlg", "CQueryParamsDlg", "CTextAudiogramDlg",
                                      "CRecordsRequestDlg", "CSelectDatasetDlg", "CReportsDlg",
                                      "CSubjectsDlg", "CDemographicsDlg", "CInclusionDlg"}));
        QCOMPARE(overFrame, (QList<bool>{false, true, true, true, true, true, true, true, true, true}));
    }

    void frontendMessageBoxes_data() {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("boxIcon");
        QTest::newRow("error") << int(Frontend::Error) << int(QMessageBox::Critical);
        QTest::newRow("warning") << int(Frontend::Warning) << int(QMessageBox::Warning);
        QTest::newRow("information") << int(Frontend::Information) << int(QMessageBox::Information);
        QTest::newRow("none") << int(Frontend::NoIcon) << int(QMessageBox::NoIcon);
    }

    void frontendMessageBoxes() {
        QFETCH(int, icon);
        QFETCH(int, boxIcon);
        ProgramFrontend frontend;
        QString title, text;
        int shownIcon = -1;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                shownIcon = box->icon();
                box->accept();
            }
        });
        frontend.message("Line one\r\nLine two", Frontend::Icon(icon));
        QCOMPARE(title, "Query");
        QCOMPARE(text, "Line one\nLine two");
        QCOMPARE(shownIcon, boxIcon);
    }

    void frontendQuestions_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes) << int(Frontend::Yes);
        QTest::newRow("no") << int(QMessageBox::No) << int(Frontend::No);
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << int(Frontend::Cancel);
    }

    void frontendQuestions() {
        QFETCH(int, button);
        QFETCH(int, answer);
        ProgramFrontend frontend;
        auto press = [button] {
            QTimer::singleShot(0, [button] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::StandardButton(button))->click();
            });
        };
        press();
        QCOMPARE(int(frontend.askYesNoCancel("Save?")), answer);
        if (button != QMessageBox::Cancel) {
            press();
            QCOMPARE(frontend.ask("Go on?"), button == QMessageBox::Yes);
        }
    }
};

QTEST_MAIN(TstMainFrame)
#include "tst_mainframe.moc"
