// The results list: rows from the document's result table, the current-study
// marker, Select All, collecting the checked ids, loading on click and arrow
// keys, and the time a full refill takes.
#include "app/Doc.h"
#include "records/ui/ListResults.h"
#include "records/ui/ResultIcons.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// A document whose "Core" connection is the shared test registry.
struct Fixture {
    // Members are destroyed in reverse order, so the list goes before the document it points to,
    // and the document before the frontend it points to. Keep this order.
    FakeFrontend fake;
    CDoc doc{&fake};
    std::unique_ptr<CListResults> list;

    explicit Fixture(bool connect = true) {
        if (connect)
            TestRegistry::shared().connect(doc.m_adoCore);
        // Created in the body rather than as an initialised member, so that the connection is
        // already made when the list is constructed.
        list = std::make_unique<CListResults>(&doc);
        list->resize(240, 400);
    }

    // The result table of a query: ids from first on, ages i years and i % 12 months.
    void query(int count, int first = 1001) {
        // The count must not exceed kResultCapacity, because the loop writes to m_results without
        // a check. Ids start again at first after kSubjects rows, so large results contain
        // duplicates.
        doc.m_nResultCount = count;
        for (int i = 0; i < count; ++i)
            doc.m_results[i] = ResultEntry{first + i % TestRegistry::kSubjects, i, i % 12};
        // The list rebuilds its rows only when this flag is set, so it has to be set before the
        // views are updated.
        doc.m_bResultsChanged = 1;
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
    }

    QTreeWidgetItem* row(int i) const { return list->topLevelItem(i); }

    // Takes one character per row: x checks it, anything else clears it. A pattern longer than the
    // list would dereference the null item that topLevelItem returns past the end.
    void setChecks(const QString& pattern) {
        for (int i = 0; i < pattern.size(); ++i)
            row(i)->setCheckState(0, pattern[i] == 'x' ? Qt::Checked : Qt::Unchecked);
    }
    // Gives the check states in the same notation as setChecks, one character for each row
    // present, so an empty list gives an empty string.
    QString checks() const {
        QString pattern;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            pattern += row(i)->checkState(0) == Qt::Checked ? 'x' : '.';
        return pattern;
    }
};

// The subjects of the test registry that are in a study now, read with a
// statement of its own rather than through the procedure the list uses.
QSet<int> subjectsInCurrentStudy() {
    MyADO ado;
    TestRegistry::shared().connect(ado);
    QSet<int> ids;
    // An open end date counts as current, and so does a study that ends today, since datediff then
    // gives 0; one that ended yesterday gives -1. If the query fails the set stays empty, which
    // the caller checks for.
    if (!ado.RunTextQuery("Select SubjectId from CurrentStudy where EndDate is null or "
                          "datediff(dd, getdate(), EndDate) >= 0"))
        return ids;
    for (; !ado.IsEOF(); ado.MoveNext())
        ids.insert(ado.GetIntField("SubjectId"));
    return ids;
}

} // namespace

// Each test that needs a list builds its own Fixture, so rows, checks and document state do not
// carry over; the registry is shared by all. Tests set document fields, send a hint or command
// through the document, then read the rows or the fields the list wrote back.
class TestListResults : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, so the first access to the shared registry
    // does not fall inside a test.
    void initTestCase() { TestRegistry::shared(); }

    void fillsOneRowPerResult() {
        Fixture f;
        f.query(8);
        QCOMPARE(f.list->topLevelItemCount(), 8);
        QCOMPARE(f.list->headerItem()->text(0), QStringLiteral("Subj. ID#"));
        QCOMPARE(f.list->headerItem()->text(1), QStringLiteral("Age"));
        QCOMPARE(f.row(0)->text(0), QStringLiteral("1001"));
        QCOMPARE(f.row(7)->text(0), QStringLiteral("1008"));
        // Row 7 was given 7 years and 7 % 12 = 7 months.
        QCOMPARE(f.row(7)->text(1), QStringLiteral("7y,7m"));
        QCOMPARE(f.checks(), QStringLiteral("........"));
        // A refill also writes back to the document: the index of the last row, and the cleared
        // change flag.
        QCOMPARE(f.doc.m_nLastResultIndex, 7);
        QCOMPARE(f.doc.m_bResultsChanged, 0);
    }

    void marksSubjectsInACurrentStudy() {
        const QSet<int> current = subjectsInCurrentStudy();
        Fixture f;
        f.query(TestRegistry::kSubjects);
        // Without these two checks the loop could pass on data where no subject, or every subject,
        // should carry the marker.
        QVERIFY(!current.isEmpty());
        QVERIFY(current.size() < TestRegistry::kSubjects);
        const qint64 marker = ResultIcons::images().at(ResultIcons::CurrentStudy).cacheKey();
        for (int i = 0; i < TestRegistry::kSubjects; ++i) {
            const int id = f.row(i)->text(0).toInt();
            // Compares two truth values, so both a missing marker and a wrong one fail. Copies of
            // one icon share a cache key, so no pixels are compared.
            QVERIFY2((f.row(i)->icon(0).cacheKey() == marker) == current.contains(id),
                     qPrintable(QString::number(id)));
        }
        QVERIFY(f.fake.messages.isEmpty());
    }

    void keepsRowsAndChecksUntilTheNextQuery() {
        Fixture f;
        f.query(5);
        f.setChecks("x.x..");
        // The flag is clear after query(), so none of the three hints may bring this new id into
        // the rows.
        f.doc.m_results[0].m_nSubjectId = 1200; // changed without a query
        for (int hint : {HINT_PLAIN, HINT_RELEASE_SUBJECT, HINT_QUERY_SAVING})
            f.doc.UpdateAllViews(nullptr, hint);
        QCOMPARE(f.row(0)->text(0), QStringLiteral("1001"));
        QCOMPARE(f.checks(), QStringLiteral("x.x.."));
        f.doc.m_bResultsChanged = 1; // the query ran
        f.doc.UpdateAllViews(nullptr, HINT_PLAIN);
        QCOMPARE(f.row(0)->text(0), QStringLiteral("1200"));
        // A rebuild creates unchecked rows; checks are not carried over, even for ids that stay.
        QCOMPARE(f.checks(), QStringLiteral("....."));
    }

    void emptiesWithoutResults() {
        Fixture f;
        f.query(5);
        // The test sets no flag itself, so the reset and the update together must empty the list.
        f.doc.ResetQuery(); // File > New
        f.doc.UpdateAllViews(nullptr, HINT_NEW_SESSION);
        QCOMPARE(f.list->topLevelItemCount(), 0);
        QCOMPARE(f.doc.m_nLastResultIndex, -1);
        // Select All and collecting on an empty list do nothing harmful.
        f.doc.UpdateAllViews(nullptr, HINT_SELECT_ALL);
        // A stale count that must become 0, which shows that collecting writes the count even with
        // no rows.
        f.doc.m_nCheckedCount = 9;
        f.doc.UpdateAllViews(nullptr, HINT_COLLECT_CHECKED);
        QCOMPARE(f.doc.m_nCheckedCount, 0);
    }

    // The first row decides: its opposite state is applied to all rows. So "x...." clears
    // everything, while ".xx.x" checks everything although some rows were checked already. All
    // rows then agree, so the second call gives the reverse.
    void selectAllToggles_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("first checked, others not") << "x...."
                                                   << "....."
                                                   << "xxxxx";
        QTest::newRow("none checked") << "....."
                                      << "xxxxx"
                                      << ".....";
        QTest::newRow("first unchecked, some checked") << ".xx.x"
                                                       << "xxxxx"
                                                       << ".....";
        QTest::newRow("all checked") << "xxxxx"
                                     << "....."
                                     << "xxxxx";
    }
    void selectAllToggles() {
        QFETCH(QString, before);
        QFETCH(QString, first);
        QFETCH(QString, second);
        Fixture f;
        f.query(5);
        f.setChecks(before);
        f.doc.OnCmdMsg(cmd::SelectAll);
        QCOMPARE(f.checks(), first);
        f.doc.OnCmdMsg(cmd::SelectAll);
        QCOMPARE(f.checks(), second);
    }

    // Ids are 1001 plus the row position, so "x.x..x" with checks at 0, 2 and 5 gives 1001, 1003
    // and 1006, in row order.
    void collectsTheCheckedIds_data() {
        QTest::addColumn<QString>("checks");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("none") << "......" << QList<int>{};
        QTest::newRow("some") << "x.x..x" << QList<int>{1001, 1003, 1006};
        QTest::newRow("all") << "xxxxxx" << QList<int>{1001, 1002, 1003, 1004, 1005, 1006};
    }
    void collectsTheCheckedIds() {
        QFETCH(QString, checks);
        QFETCH(QList<int>, ids);
        Fixture f;
        f.query(6);
        f.setChecks(checks);
        // A wrong count left in place, so the test fails if collecting adds to it or leaves it
        // alone.
        f.doc.m_nCheckedCount = 77;
        f.doc.m_bResultsChanged = 1; // collecting never rebuilds the rows
        f.doc.UpdateAllViews(nullptr, HINT_COLLECT_CHECKED);
        QCOMPARE(f.checks(), checks);
        QCOMPARE(f.doc.m_nCheckedCount, ids.size());
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(f.doc.m_checkedIds[i], ids[i]);
    }

    void clickingAndArrowKeysLoadTheSubject() {
        Fixture f;
        f.query(4, 1100);
        f.list->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.list.get()));
        // This is the row at index 2, with id 1100 + 2 = 1102. The rectangle is in viewport
        // coordinates, so the click goes to the viewport, and the window must be showing for the
        // layout to be valid.
        const QRect second = f.list->visualItemRect(f.row(2));
        QTest::mouseClick(f.list->viewport(), Qt::LeftButton, {}, second.center() + QPoint(20, 0));
        QCOMPARE(f.doc.m_subject.m_nSubjectId, 1102);
        QCOMPARE(f.doc.m_bResultSubjectLoaded, 1);

        QTest::keyClick(f.list.get(), Qt::Key_Down);
        QCOMPARE(f.list->currentIndex().row(), 3);
        QCOMPARE(f.doc.m_subject.m_nSubjectId, 1103);
        QTest::keyClick(f.list.get(), Qt::Key_Up);
        QCOMPARE(f.doc.m_subject.m_nSubjectId, 1102);
        // Other keys only move.
        QTest::keyClick(f.list.get(), Qt::Key_Home);
        QCOMPARE(f.list->currentIndex().row(), 0);
        // Home makes row 0 current, whose id is 1100, yet the loaded subject stays the one from
        // the last arrow key. The current row and the loaded subject can therefore differ.
        QCOMPARE(f.doc.m_subject.m_nSubjectId, 1102);
        // Loading the subject refreshed the views, but not the rows.
        QCOMPARE(f.list->topLevelItemCount(), 4);
    }

    void clickWithoutARowLoadsNothing() {
        Fixture f;
        f.query(2);
        f.list->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.list.get()));
        // Clears any current row first, so that the click has none to fall back on. With two rows
        // in a list 400 pixels high, y = 300 lies below the last row.
        f.list->setCurrentItem(nullptr);
        QTest::mouseClick(f.list->viewport(), Qt::LeftButton, {}, QPoint(20, 300));
        QCOMPARE(f.doc.m_bResultSubjectLoaded, 0);
        QCOMPARE(f.doc.m_subject.m_nSubjectId, -1);
    }

    void refillingAFullResultIsQuick() {
        Fixture f;
        // The fastest of three runs counts, so one slow run on a busy machine does not fail the
        // test. The first run fills an empty list; the later ones also have to remove the previous
        // rows.
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            // The measured time includes filling the document's table and updating the views, not
            // just creating rows.
            f.query(kResultCapacity);
            best = std::min(best, timer.elapsed());
            QCOMPARE(f.list->topLevelItemCount(), kResultCapacity);
        }
        qInfo("refilling %d rows took %lld ms", kResultCapacity, best);
        QVERIFY2(best < 500, qPrintable(QStringLiteral("%1 ms").arg(best)));
        QCOMPARE(f.doc.m_nLastResultIndex, kResultCapacity - 1);
    }
};

// The list is a widget, so this test needs the application object that QTEST_MAIN creates.
QTEST_MAIN(TestListResults)
#include "tst_ListResults.moc"
