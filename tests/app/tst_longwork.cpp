// Long database work leaves the window alive: timers fire and the status bar's
// Cancel stops the running statement; a cancelled query keeps the results.

#include "app/Doc.h"
#include "app/ui/MainFrame.h"
#include "app/ui/WidgetFrontend.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

namespace {

// Runs until it is interrupted.
const char* const kEndless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                             "SELECT count(*) AS c FROM n";

QPushButton* cancelButton(CMainFrame& frame) {
    return frame.statusBar()->findChild<QPushButton*>(QStringLiteral("longWorkCancel"));
}

} // namespace

class TestLongWork : public QObject {
    Q_OBJECT

private slots:
    void windowAnswersAndCancelStopsTheStatement() {
        CMainFrame frame(nullptr, [](ViewClass, CDoc*, QWidget* parent) { return new QWidget(parent); });
        frame.show();
        WidgetFrontend frontend;
        frontend.setMainFrame(&frame);
        MyADO ado;
        QVERIFY(TestRegistry::shared().connect(ado));

        int ticks = 0;
        bool sawCancel = false;
        bool viewsDisabled = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &frame, [&] {
            // The window's own thread runs its events while the statement runs.
            if (++ticks < 5)
                return;
            QPushButton* cancel = cancelButton(frame);
            if (!cancel || sawCancel)
                return;
            sawCancel = true;
            viewsDisabled = frame.centralWidget() && !frame.centralWidget()->isEnabled();
            cancel->click();
        });
        timer.start();
        int ran = -1;
        frontend.runLong(
            QStringLiteral("Running the query..."), [&] { ran = ado.RunTextQuery(kEndless); },
            [&ado] { ado.Cancel(); });
        timer.stop();

        QVERIFY(ticks >= 5);
        QVERIFY(sawCancel);
        QVERIFY(viewsDisabled);
        QCOMPARE(ran, 0);
        QVERIFY(ado.IsCancelled());
        // The progress goes with the work, and the window is usable again.
        QVERIFY(!cancelButton(frame));
        QVERIFY(frame.centralWidget()->isEnabled());
        ado.ClearCancel();
        QVERIFY(ado.RunTextQuery("SELECT 1 AS v"));
        QCOMPARE(ado.GetIntField("v"), 1);
    }

    void workWithoutWindowRunsAtOnce() {
        FakeFrontend fake;
        bool ran = false;
        bool cancelled = false;
        // The base class's runLong: the console and other non-window front ends.
        Frontend& plain = fake;
        plain.Frontend::runLong(
            QStringLiteral("work"), [&] { ran = true; }, [&] { cancelled = true; });
        QVERIFY(ran);
        QVERIFY(!cancelled);
    }

    void cancelledQueryKeepsThePreviousResults() {
        FakeFrontend fake;
        CDoc doc(&fake);
        QVERIFY(TestRegistry::shared().connect(doc.m_adoCore));
        doc.BuildFieldCatalogue();
        for (const CQueryField& f : doc.m_fieldCatalogue)
            if (f.m_strSqlExpr == "Subjects.Sex") {
                CQueryField sex = f;
                sex.m_values = QStringList{"Female"};
                doc.m_queryParams.append(sex);
            }
        QCOMPARE(doc.m_queryParams.size(), 1);
        doc.m_bHasParams = 1;
        doc.m_nResultCount = 2;
        doc.m_results[0] = ResultEntry{11, 3, 4};
        doc.m_results[1] = ResultEntry{12, 5, 6};
        doc.m_bResultsChanged = 0;
        // Cancel pressed as the statement starts: the query stops at once.
        fake.cancelLongWork = true;
        doc.RunQuery();
        QCOMPARE(fake.longWork, QStringList{QStringLiteral("Running the query...")});
        QVERIFY(!doc.m_adoCore.IsCancelled());
        QCOMPARE(doc.m_nResultCount, 2);
        QCOMPARE(doc.m_results[0].m_nSubjectId, 11);
        QCOMPARE(doc.m_results[1].m_nMonths, 6);
        QCOMPARE(doc.m_bResultsChanged, 0);
        QVERIFY(fake.messages.isEmpty());

        // Without Cancel the same query replaces them.
        fake.cancelLongWork = false;
        doc.RunQuery();
        QCOMPARE(doc.m_bResultsChanged, 1);
        QVERIFY(doc.m_nResultCount > 2);
    }
};

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
