// The application object: start-up through the login, and its commands.
#include "app/CommandIds.h"
#include "app/Doc.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QueryApp.h"
#include "app/ui/WidgetFrontend.h"
#include "support/TestRegistry.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace {

// The login dialog answers with the test registry's login.
void answerLoginWithTestUser() {
    WidgetFrontend::registerDialog("login", [](QWidget*, QVariantMap& v) {
        const TestRegistry& reg = TestRegistry::shared();
        v["user"] = reg.user();
        v["password"] = TestRegistry::password();
        v["server"] = reg.dir();
        return true;
    });
}

} // namespace

class TestQueryApp : public QObject {
    Q_OBJECT

private slots:
    void cancelledLoginEndsWithExitCode1() {
        int logins = 0;
        WidgetFrontend::registerDialog("login", [&](QWidget*, QVariantMap&) {
            ++logins;
            return false;
        });
        CQueryApp app;
        QCOMPARE(app.Run({"query"}), 1);
        QCOMPARE(logins, 1);
        QVERIFY(!app.m_pMainFrame);
    }

    void loginShowsTheMainWindowMaximised() {
        answerLoginWithTestUser();
        CQueryApp app;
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
        QCOMPARE(app.Run({"query"}), 0);
        QVERIFY(shown);
        QVERIFY(maximised);
        QCOMPARE(caption, QString("Zelvar Query Demo - Query"));
        QVERIFY(!app.m_pMainFrame);
    }

    void failingStatementShowsItsErrorBox() {
        answerLoginWithTestUser();
        CQueryApp app;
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
        QCOMPARE(app.Run({"query"}), 0);
        QCOMPARE(ran, 0);
        QVERIFY2(!boxes.isEmpty() && boxes.join("\n").contains("NoSuchTable"), qPrintable(boxes.join("\n")));
    }

    void fileOnCommandLineLogsNobodyIn() {
        int logins = 0;
        WidgetFrontend::registerDialog("login", [&](QWidget*, QVariantMap&) {
            ++logins;
            return false;
        });
        CQueryApp app;
        QString caption;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    caption = w->windowTitle();
            QApplication::exit(0);
        });
        QCOMPARE(app.Run({"query", "/tmp/some-query.qry"}), 0);
        QCOMPARE(logins, 0);
        QCOMPARE(caption, QString("some-query.qry - Query"));
    }
};

QTEST_MAIN(TestQueryApp)
#include "tst_queryapp.moc"
