// The application object: start-up through the login, and its commands.
#include "app/CommandIds.h"
#include "app/Doc.h"
#include "app/main/QueryApp.h"
#include "app/ui/MainFrame.h"
#include "query/ui/FormQuery.h"
#include "support/AnsweredProgram.h"
#include "support/TestRegistry.h"

#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The login dialog answers with the test registry's login.
void answerLoginWithTestUser(AnsweredProgram& app) {
    app.login = [](LoginValues& v) {
        const TestRegistry& reg = TestRegistry::shared();
        v.user = reg.user();
        v.password = TestRegistry::password();
        v.server = reg.dir();
        return true;
    };
}

} // namespace

class TestQueryApp : public QObject {
    Q_OBJECT

private slots:
    void fileNewAsksForNoDataset();
    void fileNewAfterStartWithFileFillsTheQueryForm();
    void openOptionLogsInAndOpensTheFile();

    void cancelledLoginEndsWithExitCode1() {
        int logins = 0;
        AnsweredProgram app;
        app.login = [&](LoginValues&) {
            ++logins;
            return false;
        };
        QCOMPARE(app.run({"query"}), 1);
        QCOMPARE(logins, 1);
        QVERIFY(!app.m_pMainFrame);
    }

    void loginShowsTheMainWindowMaximised() {
        AnsweredProgram app;
        answerLoginWithTestUser(app);
        bool shown = false;
        bool maximised = false;
        QString caption;
        QTimer::singleShot(0, [&] {
            if (QWidget* frame = app.m_pMainFrame) {
                shown = frame->isVisible();
                maximised = frame->windowState().testFlag(Qt::WindowMaximized);
                caption = frame->windowTitle();
            }
            QApplication::exit(0);
        });
        QCOMPARE(app.run({"query"}), 0);
        QVERIFY(shown);
        QVERIFY(maximised);
        QCOMPARE(caption, QString("Zelvar Query Demo - Query"));
        QVERIFY(!app.m_pMainFrame);
    }

    void failingStatementShowsItsErrorBox() {
        AnsweredProgram app;
        answerLoginWithTestUser(app);
        QStringList boxes;
        QTimer closer; // reads and closes every box the statement opens
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.append(box->text());
                box->accept();
            }
        });
        int ran = -1;
        QTimer::singleShot(0, [&] {
            CDoc* doc = app.m_pMainFrame ? app.m_pMainFrame->GetDocument() : nullptr;
            if (doc) {
                closer.start(10);
                ran = doc->m_adoCore.RunTextQuery("select SubjectId from NoSuchTable");
                closer.stop();
            }
            QApplication::exit(0);
        });
        QCOMPARE(app.run({"query"}), 0);
        QCOMPARE(ran, 0);
        QVERIFY2(!boxes.isEmpty() && boxes.join("\n").contains("NoSuchTable"), qPrintable(boxes.join("\n")));
    }

    void fileOnCommandLineLogsNobodyIn() {
        int logins = 0;
        AnsweredProgram app;
        app.login = [&](LoginValues&) {
            ++logins;
            return false;
        };
        QString caption;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    caption = w->windowTitle();
            QApplication::exit(0);
        });
        QCOMPARE(app.run({"query", "/tmp/some-query.qry"}), 0);
        QCOMPARE(logins, 0);
        QCOMPARE(caption, QString("some-query.qry - Query"));
    }
};

namespace {
// A login runner with the test registry's login.
std::function<bool(LoginValues&)> testLogin(int* logins) {
    return [logins](LoginValues& v) {
        ++*logins;
        v.user = TestRegistry::user();
        v.password = TestRegistry::password();
        v.server = TestRegistry::shared().dir();
        return true;
    };
}
} // namespace

void TestQueryApp::fileNewAsksForNoDataset() {
    int logins = 0;
    AnsweredProgram app;
    app.login = testLogin(&logins);
    int asked = -1, askedOnVisit = -1;
    bool queryInFront = false;
    QTimer::singleShot(0, [&] {
        int selectDataset = 0;
        app.selectDataset = [&](const QList<DatasetChoice>&) -> std::optional<QString> {
            ++selectDataset;
            return std::nullopt;
        };
        CMainFrame* frame = app.m_pMainFrame;
        // New from the Query tab, then again from Results.
        frame->action(cmd::FileNew)->trigger();
        QTest::qWait(50);
        frame->activateView("Results/Audiogram");
        frame->action(cmd::FileNew)->trigger();
        QTest::qWait(50);
        asked = selectDataset;
        queryInFront = frame->GetActiveView() == frame->view("Query/General Data");
        // The user's next visit to the released list asks.
        frame->activateView("Released Data/List");
        QTest::qWait(50);
        askedOnVisit = selectDataset;
        QApplication::exit(0);
    });
    QCOMPARE(app.run({"query"}), 0);
    QCOMPARE(logins, 1);
    QCOMPARE(asked, 0);
    QVERIFY(queryInFront);
    QCOMPARE(askedOnVisit, 1);
}

void TestQueryApp::fileNewAfterStartWithFileFillsTheQueryForm() {
    int logins = 0;
    AnsweredProgram app;
    app.login = testLogin(&logins);
    int fields = -1;
    QTimer::singleShot(0, [&] {
        CMainFrame* frame = app.m_pMainFrame;
        frame->action(cmd::FileNew)->trigger(); // the login
        QTest::qWait(20);
        auto* form = qobject_cast<CFormQuery*>(frame->view("Query/General Data"));
        if (form && form->categoryList()->topLevelItemCount() > 0) {
            // Choosing a category without switching tabs first.
            form->categoryList()->setCurrentItem(form->categoryList()->topLevelItem(0));
            form->OnDblclkCategories();
            fields = form->availableList()->topLevelItemCount();
        }
        QApplication::exit(0);
    });
    QCOMPARE(app.run({"query", "/tmp/started-with.qry"}), 0);
    QCOMPARE(logins, 1);
    QVERIFY(fields > 0);
}

// The desktop's way to open a query file: "--open FILE" logs in first, then
// reads the file as File > Open does; without a file it only logs in.
void TestQueryApp::openOptionLogsInAndOpensTheFile() {
    const QString file =
        QString(QUERY_TESTS_SOURCE_DIR) + "/query/qry-regressions/valid-not-in-version-1.2.qry";
    for (const QStringList& args : {QStringList{"query", "--open", file}, QStringList{"query", "--open"}}) {
        int logins = 0;
        AnsweredProgram app;
        app.login = testLogin(&logins);
        int selected = -1;
        QString caption;
        QTimer::singleShot(0, [&] {
            QTest::qWait(50); // the file opens once the window shows
            if (CMainFrame* frame = app.m_pMainFrame) {
                if (auto* list = frame->view("Query/General Data")->findChild<QTreeWidget*>("list1002"))
                    selected = list->topLevelItemCount();
                caption = frame->windowTitle();
            }
            QApplication::exit(0);
        });
        QCOMPARE(app.run(args), 0);
        QCOMPARE(logins, 1);
        QCOMPARE(selected, args.size() == 3 ? 2 : 0);
        QCOMPARE(caption, QString("Zelvar Query Demo - Query"));
    }
}

QTEST_MAIN(TestQueryApp)
#include "tst_queryapp.moc"
