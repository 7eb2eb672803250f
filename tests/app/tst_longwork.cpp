// Long database work leaves the window alive: timers fire and the status bar's
// Cancel stops the running statement; a cancelled query, results fill, dataset
// load, request or report leaves the session as it was.

#include "app/DatabaseErrorRoute.h"
#include "app/Doc.h"
#include "app/main/ProgramFrontend.h"
#include "app/main/ProgramViews.h"
#include "app/ui/MainFrame.h"
#include "query/DatabaseWork.h"
#include "release/ReleaseRequest.h"
#include "release/ReleaseTestSupport.h"
#include "release/ui/ListRelease.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>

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

// The commands a running piece of work must keep waiting, and those that stay.
const QList<int> kWaiting{cmd::Query,       cmd::FileNew,       cmd::FileOpen,   cmd::FileSave,
                          cmd::Request,     cmd::SelectAll,     cmd::NewDataset, cmd::Prev,
                          cmd::DatasetInfo, cmd::ChangePassword};
const QList<int> kStaying{cmd::AppExit, cmd::ViewToolbar, cmd::ViewStatusBar};

// The window's frontend with a slow first piece of work: its worker holds the
// connection and waits at the gate before the work starts, as a statement on
// a slow link would; it answers Select Dataset with a fixed title.
class GatedFrontend : public ProgramFrontend {
public:
    MyADO* gated = nullptr;
    QSemaphore gate;
    std::atomic<bool> waiting{false};
    QString dataset;

    void runLong(const QString& what, const std::function<void()>& work,
                 const std::function<void()>& cancel) override {
        if (!gated) {
            ProgramFrontend::runLong(what, work, cancel);
            return;
        }
        MyADO* ado = std::exchange(gated, nullptr);
        ProgramFrontend::runLong(
            what,
            [this, ado, &work] {
                const MyADO::Hold hold(*ado);
                waiting = true;
                gate.acquire();
                waiting = false;
                work();
            },
            cancel);
    }
    std::optional<QString> selectDataset(const QList<DatasetChoice>&) override { return dataset; }
    // Recorded instead of shown.
    QStringList messages;
    void message(const QString& text, Icon) override { messages.append(text); }
};

// Whether any of the commands is enabled, and whether all of them are.
bool anyEnabled(CMainFrame& frame, const QList<int>& ids) {
    return std::any_of(ids.begin(), ids.end(), [&](int id) { return frame.action(id)->isEnabled(); });
}
bool allEnabled(CMainFrame& frame, const QList<int>& ids) {
    return std::all_of(ids.begin(), ids.end(), [&](int id) { return frame.action(id)->isEnabled(); });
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
        QTemporaryDir dir;
        const auto saved = [&](const QString& name) {
            s.fe.fileNames.enqueue(dir.filePath(name));
            list.OnCmdMsg(cmd::FileSave);
            QFile file(dir.filePath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = saved("before.csv");
        QVERIFY(before.contains(kFixture.toUtf8()));

        // New Dataset, another one chosen, its load cancelled: the list, the
        // title and what Save writes are those of the dataset shown before.
        s.fe.cancelLongWorkFor = QStringList{CListRelease::kLoadingDataset};
        s.fe.dialogs["selectDataset"].enqueue(answer({{"name", QStringLiteral("Adults with CI")}}));
        QVERIFY(list.OnCmdMsg(cmd::NewDataset));
        QCOMPARE(s.fe.longWork.last(), CListRelease::kLoadingDataset);
        QCOMPARE(list.datasetName(), kFixture);
        QCOMPARE(list.listModel().rows(), kMembers.size());
        QCOMPARE(list.rowSubject(0)->m_nSubjectId, int(A));
        QVERIFY(list.isDatasetLoaded());
        QCOMPARE(s.doc->GetTitle(), title);
        QCOMPARE(saved("after.csv"), before);
        QCOMPARE(s.scalar("select count(*) as n from AuditTrail where Action = 'load'"),
                 s.scalar("select count(*) as n from AuditTrail where Action = 'load' and Dataset = ?",
                          {kFixture}));
        QVERIFY(s.fe.messages.isEmpty());
        QVERIFY(s.dbErrors.isEmpty());

        // Cancelled while the datasets are read for the choice: no dialog, nothing changes.
        s.fe.cancelLongWorkFor = QStringList{CListRelease::kReadingDatasets};
        const int dialogs = s.fe.dialogsRun.count("selectDataset");
        QVERIFY(list.OnCmdMsg(cmd::NewDataset));
        QCOMPARE(s.fe.dialogsRun.count("selectDataset"), dialogs);
        QCOMPARE(list.listModel().rows(), kMembers.size());
        QCOMPARE(s.doc->GetTitle(), title);

        // The session goes on: the same load without Cancel replaces the rows.
        s.fe.cancelLongWorkFor.clear();
        s.fe.dialogs["selectDataset"].enqueue(answer({{"name", QStringLiteral("Adults with CI")}}));
        QVERIFY(list.OnCmdMsg(cmd::NewDataset));
        QCOMPARE(list.datasetName(), QStringLiteral("Adults with CI"));
        QCOMPARE(s.doc->GetTitle(), QStringLiteral("Zelvar - Adults with CI"));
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

    // The reads that used to wait on the window's thread run as long work with
    // their own status text; Cancel leaves what was shown as it was, and the
    // same command without Cancel does its work.
    void cancelledReadsLeaveWhatWasShown_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("selecting a result subject") << CDoc::kLoadingSubject;
        QTest::newRow("selecting a released subject") << CDoc::kLoadingSubject + "/released";
        QTest::newRow("first Prev") << CDoc::kReadingHistory;
        QTest::newRow("cohort picture") << CDoc::kReadingCohort;
    }

    void cancelledReadsLeaveWhatWasShown() {
        QFETCH(QString, what);
        const QString text = what.section('/', 0, 0);
        const bool released = what.endsWith("/released");
        FakeFrontend fake;
        CDoc doc(&fake);
        QVERIFY(TestRegistry::shared().connect(doc.m_adoCore));
        askForFemales(doc);
        doc.RunQuery();
        QVERIFY(doc.m_nResultCount > 2);
        const QString first = QString::number(doc.m_results[0].m_nSubjectId);
        const QString second = QString::number(doc.m_results[1].m_nSubjectId);
        if (released) {
            doc.m_nReleaseSubjectId = first.toInt();
            QVERIFY(doc.SelectReleaseSubject());
        } else {
            QVERIFY(doc.SelectResultSubject(first));
        }
        QSignalSpy updates(&doc, &CDoc::viewsUpdate);
        // What the views show, as a text to compare.
        const auto shown = [&doc] {
            const CAudiogram& aud = doc.activeAudiogram();
            return QStringList{QString::number(doc.m_subject.m_nSubjectId),
                               doc.m_subject.m_strLastname,
                               QString::number(aud.TestId),
                               aud.m_testInfo.TestDate,
                               QString::number(aud.m_points.size()),
                               QString::number(doc.m_history.m_bHistoryLoaded),
                               QString::number(doc.m_history.m_nAudiogramNumber),
                               QString::number(doc.m_history.m_nSubjectId),
                               QString::number(doc.m_bCohortLoaded),
                               QString::number(doc.m_cohort.total),
                               QString::number(doc.m_bReleaseAudActive)};
        };
        const QStringList before = shown();
        const auto command = [&] {
            if (text == CDoc::kReadingHistory)
                doc.OnAudPrev();
            else if (text == CDoc::kReadingCohort)
                doc.loadCohort();
            else if (released) {
                doc.m_nReleaseSubjectId = second.toInt();
                doc.SelectReleaseSubject();
            } else
                doc.SelectResultSubject(second);
        };
        fake.longWork.clear();
        fake.cancelLongWorkFor = QStringList{text};
        command();
        QCOMPARE(fake.longWork, QStringList{text});
        QCOMPARE(shown(), before);
        QCOMPARE(updates.size(), 0);
        QVERIFY(fake.messages.isEmpty());
        QVERIFY(!doc.m_adoCore.isCancelled());

        fake.cancelLongWorkFor.clear();
        command();
        QCOMPARE(fake.longWork, (QStringList{text, text}));
        QVERIFY(shown() != before);
        QVERIFY(fake.messages.isEmpty());
    }

    // The frame's idle timer (every 250 ms) must not bring the commands back
    // while work runs, and a command forced through meanwhile is refused.
    void commandsWaitPastTheIdleTimerAndAForcedOneIsRefused() {
        FakeFrontend fake;
        CDoc doc(&fake);
        QVERIFY(TestRegistry::shared().connect(doc.m_adoCore));
        askForFemales(doc);
        CMainFrame frame(&doc, [](ViewClass, CDoc*, QWidget* parent) { return new QWidget(parent); });
        frame.show();
        ProgramFrontend frontend;
        frontend.setMainFrame(&frame);
        QStringList dbErrors;
        MyADO::setErrorSink([&](const QString& text) { dbErrors.append(text); });
        frame.updateCommandStates();
        QVERIFY(frame.action(cmd::Query)->isEnabled());
        QVERIFY(allEnabled(frame, kStaying));

        QElapsedTimer clock;
        int samples = 0;
        bool commandCameBack = false;
        bool stayingWentAway = false;
        bool viewsCameBack = false;
        int forcedRan = -1;
        QString refusal;
        QTimer timer;
        timer.setInterval(40);
        QObject::connect(&timer, &QTimer::timeout, &frame, [&] {
            QPushButton* cancel = cancelButton(frame);
            if (!cancel)
                return;
            ++samples;
            commandCameBack |= anyEnabled(frame, kWaiting);
            stayingWentAway |= !allEnabled(frame, kStaying);
            viewsCameBack |= frame.centralWidget()->isEnabled();
            // Past several idle periods: force a second command through every way in.
            if (clock.elapsed() < 1300 || forcedRan >= 0)
                return;
            frame.action(cmd::Query)->trigger();
            QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
            frame.routeCommand(cmd::Query);
            refusal = frame.statusBar()->currentMessage();
            forcedRan = doc.m_adoCore.RunTextQuery("select 1 as one");
            cancel->click();
        });
        clock.start();
        timer.start();
        const bool finished =
            DatabaseWork::run(&frontend, doc.m_adoCore, QStringLiteral("Running the query..."),
                              [&] { doc.m_adoCore.RunTextQuery(kEndless); });
        timer.stop();
        MyADO::setErrorSink(nullptr);

        QVERIFY(!finished);
        QVERIFY(clock.elapsed() >= 1300);
        QVERIFY(samples >= 20);
        QVERIFY(!commandCameBack);
        QVERIFY(!stayingWentAway);
        QVERIFY(!viewsCameBack);
        QCOMPARE(refusal, CMainFrame::kWaitForWork);
        // The statement from the window's thread was refused by the connection itself.
        QCOMPARE(forcedRan, 0);
        QCOMPARE(dbErrors.size(), 1);
        QVERIFY2(dbErrors.first().contains("executing asynchronously"), qPrintable(dbErrors.first()));
        // Nothing of the forced commands ran: no query, no new document.
        QCOMPARE(doc.m_bResultsChanged, 0);
        QCOMPARE(doc.m_queryParams.size(), 1);
        QVERIFY(fake.longWork.isEmpty());
        // Afterwards the commands come back at once.
        QVERIFY(frame.action(cmd::Query)->isEnabled());
        QVERIFY(frame.centralWidget()->isEnabled());
        QVERIFY(doc.m_adoCore.RunTextQuery("select 1 as one"));
    }

    // Choosing a dataset, then Query while it loads: the Query waits, and a
    // query forced past the frame is refused by the connection, not run beside the load.
    void queryDuringADatasetLoadIsRefused() {
        reltest::Session s;
        s.makeFixture();
        GatedFrontend frontend;
        CDoc doc(&frontend);
        QVERIFY(s.registry.connect(doc.m_adoCore));
        doc.m_strIrb = TestRegistry::irb();
        doc.m_nPersId = 1;
        askForFemales(doc);
        CMainFrame frame(&doc, [](ViewClass v, CDoc* d, QWidget* p) { return createProgramView(v, d, p); });
        frontend.setMainFrame(&frame);
        frame.show();
        auto* list = qobject_cast<CListRelease*>(frame.view("Released Data/List"));
        QVERIFY(list);
        frontend.dataset = reltest::kFixture;
        frontend.gated = &doc.m_adoCore;

        QElapsedTimer clock;
        bool queryOffered = false;
        bool forced = false;
        QTimer timer;
        timer.setInterval(40);
        QObject::connect(&timer, &QTimer::timeout, &frame, [&] {
            if (!frontend.waiting || forced)
                return;
            queryOffered |= frame.action(cmd::Query)->isEnabled();
            if (clock.elapsed() < 600)
                return;
            forced = true;
            frame.action(cmd::Query)->trigger();
            frame.routeCommand(cmd::Query);
            // A stray path straight to the document.
            doc.RunQuery();
            frontend.gate.release();
        });
        clock.start();
        timer.start();
        list->OnCmdMsg(cmd::NewDataset);
        timer.stop();

        QVERIFY(forced);
        QVERIFY(!queryOffered);
        // The load finished whole; the query never ran on the connection beside it.
        QCOMPARE(list->listModel().rows(), reltest::kMembers.size());
        QCOMPARE(doc.GetTitle(), QStringLiteral("Zelvar - %1").arg(reltest::kFixture));
        QCOMPARE(doc.m_nResultCount, 0);
        QCOMPARE(frontend.messages, QStringList{CDoc::kQueryFailed});
        QVERIFY(!s.dbErrors.isEmpty());
        for (const QString& error : std::as_const(s.dbErrors))
            QVERIFY2(error.contains("executing asynchronously"), qPrintable(error));
        QVERIFY(frame.action(cmd::Query)->isEnabled());
        // The query runs once the load is over.
        doc.RunQuery();
        QVERIFY(doc.m_nResultCount > 0);
    }

    // Exit while work runs asks; No goes on, Yes cancels the work and closes
    // the window once the work has returned.
    void exitDuringWorkAsksCancelsAndWaits() {
        CMainFrame frame(nullptr, [](ViewClass, CDoc*, QWidget* parent) { return new QWidget(parent); });
        frame.show();
        ProgramFrontend frontend;
        frontend.setMainFrame(&frame);
        MyADO ado;
        QVERIFY(TestRegistry::shared().connect(ado));

        QStringList asked;
        int closes = 0;
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, &frame, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked.append(box->text());
                box->done(asked.size() == 1 ? QMessageBox::No : QMessageBox::Yes);
                return;
            }
            if (cancelButton(frame) && closes < 2 && closes == asked.size()) {
                ++closes;
                QTimer::singleShot(0, &frame, [&frame] { frame.routeCommand(cmd::AppExit); });
            }
        });
        answer.start();
        int ran = -1;
        bool visibleAtCancel = false;
        frontend.runLong(
            QStringLiteral("Running the query..."), [&] { ran = ado.RunTextQuery(kEndless); },
            [&] {
                visibleAtCancel = frame.isVisible();
                ado.cancel();
            });
        QTRY_VERIFY(!frame.isVisible());
        answer.stop();

        QCOMPARE(asked, (QStringList{CMainFrame::kExitDuringWork, CMainFrame::kExitDuringWork}));
        QVERIFY(visibleAtCancel);
        QCOMPARE(ran, 0);
        QVERIFY(ado.isCancelled());
    }
};

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
