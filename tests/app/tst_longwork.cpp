// Long database work leaves the window alive: timers fire and the status bar's
// Cancel stops the running statement; a cancelled query, results fill, dataset
// load, request or report leaves the session as it was.

#include "app/DatabaseErrorRoute.h"
#include "app/Doc.h"
#include "app/main/ProgramFrontend.h"
#include "app/ui/MainFrame.h"
#include "release/ReleaseRequest.h"
#include "release/ReleaseTestSupport.h"
#include "release/ui/ListRelease.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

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

// The text beside the status bar's progress ("" when no long work runs).
QString longWorkText(CMainFrame& frame) {
    QWidget* progress = frame.statusBar()->findChild<QWidget*>(QStringLiteral("longWork"));
    QLabel* label = progress ? progress->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

// The Sex = Female query of the test registry (more than the 500 rows shown
// would need more subjects: it fills a part of the table).
void askForFemales(CDoc& doc) {
    doc.BuildFieldCatalogue();
    for (const CQueryField& f : doc.m_fieldCatalogue)
        if (f.m_strSqlExpr == "Subjects.Sex") {
            CQueryField sex = f;
            sex.m_values = QStringList{"Female"};
            doc.m_queryParams.append(sex);
        }
    doc.m_bHasParams = 1;
}

} // namespace

class TestLongWork : public QObject {
    Q_OBJECT

private slots:
    void windowAnswersAndCancelStopsTheStatement() {
        CMainFrame frame(nullptr, [](ViewClass, CDoc*, QWidget* parent) { return new QWidget(parent); });
        frame.show();
        ProgramFrontend frontend;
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
            [&ado] { ado.cancel(); });
        timer.stop();

        QVERIFY(ticks >= 5);
        QVERIFY(sawCancel);
        QVERIFY(viewsDisabled);
        QCOMPARE(ran, 0);
        QVERIFY(ado.isCancelled());
        // The progress goes with the work, and the window is usable again.
        QVERIFY(!cancelButton(frame));
        QVERIFY(frame.centralWidget()->isEnabled());
        ado.clearCancel();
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
        askForFemales(doc);
        QCOMPARE(doc.m_queryParams.size(), 1);
        doc.m_nResultCount = 2;
        doc.m_results[0] = ResultEntry{11, 3, 4};
        doc.m_results[1] = ResultEntry{12, 5, 6};
        doc.m_bResultsChanged = 0;
        // Cancel pressed as the statement starts: the query stops at once.
        fake.cancelLongWork = true;
        doc.RunQuery();
        QCOMPARE(fake.longWork, QStringList{QStringLiteral("Running the query...")});
        QVERIFY(!doc.m_adoCore.isCancelled());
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

    void cancelledResultsFillKeepsThePreviousResults() {
        FakeFrontend fake;
        CDoc doc(&fake);
        QVERIFY(TestRegistry::shared().connect(doc.m_adoCore));
        askForFemales(doc);
        doc.m_nResultCount = 1;
        doc.m_results[0] = ResultEntry{11, 3, 4};
        doc.m_bResultsChanged = 0;
        // The query runs to its end; Cancel stops the markers' reading after it.
        fake.cancelLongWorkFor = QStringList{CDoc::kFillingResults};
        doc.RunQuery();
        QCOMPARE(fake.longWork, (QStringList{QStringLiteral("Running the query..."), CDoc::kFillingResults}));
        QCOMPARE(doc.m_nResultCount, 1);
        QCOMPARE(doc.m_results[0].m_nSubjectId, 11);
        QCOMPARE(doc.m_bResultsChanged, 0);
        QVERIFY(fake.messages.isEmpty());

        // Without Cancel the markers come with the results, one per row.
        fake.cancelLongWorkFor.clear();
        doc.RunQuery();
        QVERIFY(doc.m_nResultCount > 1);
        QCOMPARE(doc.m_resultInStudy.size(), doc.m_nResultCount);
    }

    void cancelledDatasetLoadKeepsThePreviousView() {
        using namespace reltest;
        Session s;
        s.makeFixture();
        CListRelease list(s.doc.get());
        s.fe.dialogs["selectDataset"].enqueue(answer({{"name", kFixture}}));
        list.AskNewDataset();
        QCOMPARE(list.listModel().rows(), kMembers.size());
        const QString title = s.doc->GetTitle();
        const int audits = s.scalar("select count(*) as n from AuditTrail");
        QVERIFY(audits > 0);

        s.fe.cancelLongWork = true;
        s.fe.dialogs["selectDataset"].enqueue(answer({{"name", QStringLiteral("Adults with CI")}}));
        list.AskNewDataset();
        QCOMPARE(s.fe.longWork.last(), CListRelease::kLoadingDataset);
        QCOMPARE(list.datasetName(), kFixture);
        QCOMPARE(list.listModel().rows(), kMembers.size());
        QCOMPARE(list.rowSubject(0)->m_nSubjectId, int(A));
        QCOMPARE(s.doc->GetTitle(), title);
        QCOMPARE(s.scalar("select count(*) as n from AuditTrail"), audits); // nothing was loaded
        QVERIFY(s.fe.messages.isEmpty());
        QVERIFY(s.dbErrors.isEmpty());

        // The session goes on: the same load without Cancel replaces the rows.
        s.fe.cancelLongWork = false;
        s.fe.dialogs["selectDataset"].enqueue(answer({{"name", QStringLiteral("Adults with CI")}}));
        list.AskNewDataset();
        QCOMPARE(list.datasetName(), QStringLiteral("Adults with CI"));
        QVERIFY(!list.IsInDataset(int(C)));
    }

    void windowAnswersWhileARequestWaitsAndCancelWritesNothing() {
        reltest::Session s;
        CMainFrame frame(nullptr, [](ViewClass, CDoc*, QWidget* parent) { return new QWidget(parent); });
        frame.show();
        ProgramFrontend frontend;
        frontend.setMainFrame(&frame);
        // Another session holds the registry's write lock: the request's
        // transaction waits for it on the worker thread.
        MyADO other;
        QVERIFY(s.registry.connect(other));
        QVERIFY(other.beginTrans());

        int ticks = 0;
        QString shown;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &frame, [&] {
            ++ticks;
            QPushButton* cancel = cancelButton(frame);
            if (!cancel || !shown.isEmpty())
                return;
            shown = longWorkText(frame);
            cancel->click();
            other.rollbackTrans(); // the request may go on: it must stop by itself
        });
        timer.start();
        ReleaseRequest::Input input;
        input.irb = TestRegistry::irb();
        input.persId = 1;
        input.subjectIds = {int(reltest::A), int(reltest::B), int(reltest::C)};
        input.name = QStringLiteral("Cancelled request");
        input.description = QStringLiteral("QUERY PARAMETERS\r\n");
        input.date = QDate(2026, 3, 7);
        const ReleaseRequest::Result result = ReleaseRequest::submit(s.core(), &frontend, input);
        timer.stop();

        QVERIFY(ticks >= 1);
        QCOMPARE(shown, ReleaseRequest::kRequesting);
        QCOMPARE(int(result.outcome), int(ReleaseRequest::Outcome::Cancelled));
        QVERIFY2(s.dbErrors.isEmpty(), qPrintable(s.dbErrors.join('\n'))); // Cancel is no error
        QVERIFY(!cancelButton(frame));
        QVERIFY(frame.centralWidget()->isEnabled());
        const QVariantList name{input.irb, input.name};
        QCOMPARE(s.scalar("select count(*) as n from request where Irb = ? and Title = ?", name), 0);
        QCOMPARE(s.scalar("select count(*) as n from release where Irb = ? and Title = ?", name), 0);
        QCOMPARE(s.scalar("select count(*) as n from dataset where Irb = ? and Dataset = ?", name), 0);

        // The same request without Cancel is written.
        FakeFrontend fake;
        const ReleaseRequest::Result again = ReleaseRequest::submit(s.core(), &fake, input);
        QVERIFY2(again.outcome == ReleaseRequest::Outcome::Released,
                 qPrintable(s.dbErrors.join('\n') + fake.texts().join('\n')));
        QCOMPARE(s.scalar("select count(*) as n from request where Irb = ? and Title = ?", name), 3);
    }

    void databaseErrorWaitsForTheWorkToReturn() {
        CMainFrame frame(nullptr, [](ViewClass, CDoc*, QWidget* parent) { return new QWidget(parent); });
        frame.show();
        ProgramFrontend frontend;
        frontend.setMainFrame(&frame);
        const DatabaseErrorRoute route(&frontend);
        MyADO ado;
        QVERIFY(TestRegistry::shared().connect(ado));

        int ticks = 0;
        bool boxDuringWork = false;
        QStringList boxesAfterWork;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &frame, [&] {
            ++ticks;
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QPushButton* cancel = cancelButton(frame);
            if (box) {
                if (cancel)
                    boxDuringWork = true;
                else
                    boxesAfterWork.append(box->text());
                box->done(QMessageBox::Ok);
                return;
            }
            // The error has had time to arrive before Cancel ends the work.
            if (cancel && ticks >= 5)
                cancel->click();
        });
        timer.start();
        frontend.runLong(
            QStringLiteral("Running the query..."),
            [&] {
                ado.RunTextQuery("select nonsense from nowhere"); // reported by the route
                ado.RunTextQuery(kEndless);
            },
            [&ado] { ado.cancel(); });
        timer.stop();

        QVERIFY(!boxDuringWork);
        QCOMPARE(boxesAfterWork.size(), route.count());
        QVERIFY2(boxesAfterWork.first().contains(QStringLiteral("nowhere")),
                 qPrintable(boxesAfterWork.join('|')));
    }
};

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
