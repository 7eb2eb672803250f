// The application object: start-up through the login, and its commands.
#include "app/CommandIds.h"
#include "app/main/QueryApp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/WidgetFrontend.h"
#include "support/TestRegistry.h"

#include <QTimer>
#include <QtTest>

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
        const TestRegistry& reg = TestRegistry::shared();
        WidgetFrontend::registerDialog("login", [&](QWidget*, QVariantMap& v) {
            v["user"] = reg.user();
            v["password"] = TestRegistry::password();
            v["server"] = reg.dir();
            return true;
        });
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
