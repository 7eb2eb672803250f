// The released data list: loading a dataset with its status icons and cells,
// the sort rules, the click and context-menu rules, the dataset commands, and
// the operations the follow-up dialogs use; and the Select Dataset dialog.
#include "ReleaseTestSupport.h"
#include "app/ui/KeyboardContextMenu.h"
#include "registry/Registry.h"
#include "release/ReleaseColumns.h"
#include "release/ReleaseEntry.h"
#include "release/ReleaseRequest.h"
#include "release/ReleaseSort.h"
#include "release/ReleasedDataset.h"
#include "release/ReleasedDatasetLoader.h"
#include "release/StatusIcons.h"
#include "release/ui/ListRelease.h"
#include "release/ui/SelectDatasetDlg.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeWidget>

using namespace reltest;

namespace {

// Records where the context menu would open instead of opening it.
class ProbeList : public CListRelease {
public:
    using CListRelease::CListRelease;
    QList<QPoint> menus;

protected:
    void popupContextMenu(const QPoint& globalPos) override { menus.append(globalPos); }
};

// Loads the fixture dataset into a list through the Select Dataset dialog.
void loadFixture(Session& s, CListRelease& list) {
    s.fe.dialogs["selectDataset"].enqueue(answer({{"name", kFixture}}));
    list.AskNewDataset();
}

int rowOf(CListRelease& list, int subjectId) {
    for (int r = 0; r < list.listModel().rows(); ++r)
        if (list.rowSubject(r)->m_nSubjectId == subjectId)
            return r;
    return -1;
}

QPoint rowCenter(QTableView& view, int row) {
    return view.visualRect(view.model()->index(row, 1)).center();
}

std::unique_ptr<CSubject> subject(const QString& last, const QString& sex, int age, const QString& phone1) {
    auto s = std::make_unique<CSubject>();
    s->m_strLastname = last;
    s->m_strFirstname = "F" + last;
    s->m_strSex = sex;
    s->m_nAge = age;
    s->m_strPhone1 = phone1;
    s->m_strPhone1Type = "Home";
    return s;
}

// Appends the subject's row as a load makes it (no siblings, no participation).
void appendRow(CListRelease& list, std::unique_ptr<CSubject> s, int status) {
    const QStringList cells = ReleaseColumns::cells(*s, false, 0);
    list.listModel().appendRow(std::move(s), cells, status);
}

// A released list that records the row commands it runs instead of opening
// their dialogs.
class WatchedList : public CListRelease {
public:
    using CListRelease::CListRelease;
    QList<int> seen;

protected:
    bool runFollowUp(int id) override {
        seen.append(id);
        return true;
    }
};

} // namespace

class TestReleasedList : public QObject {
    Q_OBJECT

private slots:
    // --- cells ---

    void cellTexts_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("30 months") << ReleaseColumns::ageText(30) << "2y6mo";
        QTest::newRow("missing age") << ReleaseColumns::ageText(-1) << "0y-1mo";
        QTest::newRow("phone 0 is empty") << ReleaseColumns::phoneText("Home", "0") << "";
        QTest::newRow("type without number") << ReleaseColumns::phoneText("Cell", "") << "Cell  ";
        QTest::newRow("type and number")
            << ReleaseColumns::phoneText("Work", "608-555-0101") << "Work  608-555-0101";
        CSubject all;
        all.m_nEvenings = all.m_nWeekends = all.m_nWorkday = all.m_nLongTerm = all.m_nShortTerm = 1;
        QTest::newRow("every availability")
            << ReleaseColumns::availabilityText(all) << "Evenings, Weekends, Workday, Longterm Shortterm";
        CSubject some;
        some.m_nWeekends = 1;
        some.m_nLongTerm = 2;
        QTest::newRow("some availability") << ReleaseColumns::availabilityText(some) << "Weekends, Longterm ";
    }
    void cellTexts() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void rowCellsFollowTheColumnTable() {
        CSubject s;
        s.m_strLastname = "Lane";
        s.m_strFirstname = "Ada";
        s.m_strSex = "Female";
        s.m_strBirth = "03/07/2019";
        s.m_nAge = 30;
        s.m_strAddress = "1 Elm St";
        s.m_strCity = "Kestwick";
        s.m_strState = "WI";
        s.m_strZip = "53703";
        s.m_strPhone1 = "0";
        s.m_strPhone2 = "608-555-0199";
        s.m_strPhone2Type = "Cell";
        s.m_strNotes = "calls back";
        const QStringList cells = ReleaseColumns::cells(s, true, 1);
        QCOMPARE(cells.size(), 21);
        QCOMPARE(cells[ReleaseColumns::SubjectName], QString("Lane, Ada"));
        QCOMPARE(cells[ReleaseColumns::Gender], QString("F"));
        QCOMPARE(cells[ReleaseColumns::Age], QString("2y6mo"));
        QCOMPARE(cells[ReleaseColumns::Sibling], QString("Y"));
        QCOMPARE(cells[ReleaseColumns::Phone1], QString());
        QCOMPARE(cells[ReleaseColumns::Phone2], QString("Cell  608-555-0199"));
        QCOMPARE(cells[ReleaseColumns::Address], QString("1 Elm St Kestwick, WI  53703"));
        QCOMPARE(cells[ReleaseColumns::Participation], QString("Y"));
        QCOMPARE(cells[ReleaseColumns::Comments], QString("calls back"));
        QCOMPARE(ReleaseColumns::cells(s, false, 0)[ReleaseColumns::Sibling], QString("N"));
    }

    void columnsHaveTheirHeadingsAndWidths() {
        const QStringList headings{
            "Subject Name",  "Gender",       "Birth Date",    "Age",       "Parent",          "Sibling",
            "Phone",         "Phone",        "Email",         "Address",   "School District", "Pref. Contact",
            "Ethnicity",     "Race",         "Prim Language", "Bilingual", "Pat. Imp.",       "Scr. Imp.",
            "Participation", "Availability", "Comments"};
        const QList<int> widths{150, 21, 80, 70, 80, 40, 115, 115, 80, 280, 150,
                                80,  80, 80, 80, 80, 80, 80,  70,  80, 280};
        CListRelease list(nullptr);
        QCOMPARE(list.model()->columnCount(), 21);
        const QFontMetrics headerFont = list.horizontalHeader()->fontMetrics();
        for (int c = 0; c < 21; ++c) {
            QCOMPARE(list.model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
            QCOMPARE(ReleaseColumns::width(c), widths[c]);
            // The table's widths are minimums; a heading is never cut.
            QVERIFY2(list.columnWidth(c) >= widths[c], qPrintable(headings[c]));
            QVERIFY2(list.columnWidth(c) > headerFont.horizontalAdvance(headings[c]),
                     qPrintable(headings[c]));
            QVERIFY2(list.columnWidth(c) >= list.horizontalHeader()->sectionSizeHint(c),
                     qPrintable(headings[c]));
        }
        // Columns that need no more keep the table's width.
        QCOMPARE(list.columnWidth(ReleaseColumns::SubjectName), 150);
        QCOMPARE(list.columnWidth(ReleaseColumns::Address), 280);
        QVERIFY(list.showGrid());
        QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);
    }

    void columnsFitTheirLongestCell() {
        CListRelease list(nullptr);
        auto longRow = subject("Featherstonehaugh-Marjoribanks", "Female", 30, "(555) 555-0123");
        longRow->m_strPhone1Type = "Mobile";
        longRow->m_strPhone2Type = "Work";
        longRow->m_strPhone2 = "(555) 555-0199 ext. 1234";
        longRow->m_strEmail = "alexandrina.featherstonehaugh@example-hospital.org";
        longRow->m_strAddress = "12345 North Westminster Boulevard Apt. 1207";
        longRow->m_strCity = "Jacksonville Beach";
        longRow->m_strState = "FL";
        longRow->m_strZip = "32250";
        longRow->m_strSchool = "Duval County Public Schools";
        longRow->m_strRace = "Native Hawaiian or Other Pacific Islander";
        longRow->m_strNotes = QString("Prefers a call after six; ").repeated(8);
        longRow->m_nEvenings = longRow->m_nWeekends = longRow->m_nWorkday = longRow->m_nLongTerm = 1;
        longRow->m_nShortTerm = 1;
        const QStringList longCells = ReleaseColumns::cells(*longRow, false, 0);
        appendRow(list, subject("Lee", "Male", 40, "0"), STATUS_FEEDBACK);
        appendRow(list, std::move(longRow), STATUS_FEEDBACK_CALLED);

        // Every cell but the long comment shows whole: its text fits inside
        // the column with room for the grid line, the margins the style
        // keeps on either side of a text, and the icon in the first column.
        const QFontMetrics font = list.fontMetrics();
        const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        for (int c = 0; c < ReleaseColumns::Count; ++c) {
            const QString text = list.cellText(1, c);
            const int icon = c == 0 ? StatusIcons::kSize.width() + 2 * margin : 0;
            const int room = list.columnWidth(c) - 1 - icon - 2 * margin;
            if (c == ReleaseColumns::Comments) {
                QCOMPARE(list.columnWidth(c), int(CListRelease::kMaxFittedWidth));
                QVERIFY(font.horizontalAdvance(text) > room);
                continue;
            }
            QVERIFY2(font.horizontalAdvance(text) <= room, qPrintable(ReleaseColumns::heading(c)));
            QVERIFY2(list.cutCellText(list.listModel().index(1, c)).isEmpty(),
                     qPrintable(ReleaseColumns::heading(c)));
            QVERIFY(list.columnWidth(c) <=
                    std::max(ReleaseColumns::width(c), int(CListRelease::kMaxFittedWidth)));
        }
        QVERIFY(list.columnWidth(ReleaseColumns::Email) > ReleaseColumns::width(ReleaseColumns::Email));
        QVERIFY(list.columnWidth(ReleaseColumns::Address) > ReleaseColumns::width(ReleaseColumns::Address));

        // The cut comment shows its whole text as the tooltip; a cell that
        // fits shows none.
        const QModelIndex comment = list.listModel().index(1, ReleaseColumns::Comments);
        QCOMPARE(list.cutCellText(comment), longCells[ReleaseColumns::Comments]);
        QVERIFY(list.cutCellText(list.listModel().index(0, ReleaseColumns::Comments)).isEmpty());
        list.resize(900, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.scrollTo(comment);
        const QPoint at = list.visualRect(comment).center();
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list.viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), longCells[ReleaseColumns::Comments]);
        QToolTip::hideText();

        // A reset list goes back to the table's widths, and grows again with
        // the rows that arrive.
        list.listModel().clear();
        QCOMPARE(list.columnWidth(ReleaseColumns::Email), ReleaseColumns::width(ReleaseColumns::Email));
        appendRow(list, subject("Ng", "Male", 40, "0"), STATUS_NONE);
        QCOMPARE(list.columnWidth(ReleaseColumns::Email), ReleaseColumns::width(ReleaseColumns::Email));
        list.listModel().appendRow(subject("Ng", "Male", 40, "0"), longCells, STATUS_NONE);
        QVERIFY(list.columnWidth(ReleaseColumns::Email) > ReleaseColumns::width(ReleaseColumns::Email));
    }

    void listScrollsSideways() {
        CListRelease list(nullptr);
        appendRow(list, subject("Lee", "Male", 40, "0"), STATUS_NONE);
        int total = 0;
        for (int c = 0; c < ReleaseColumns::Count; ++c)
            total += list.columnWidth(c);
        list.resize(800, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QScrollBar* bar = list.horizontalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), total - list.viewport()->width());
        // The last column can be brought into view.
        const QModelIndex last = list.listModel().index(0, ReleaseColumns::Comments);
        list.scrollTo(last);
        QVERIFY(list.viewport()->rect().contains(list.visualRect(last)));
        // Wide enough for every column: no bar.
        list.resize(total + 2 * list.frameWidth() + 4, 200);
        QTRY_VERIFY(!bar->isVisible());
    }

    // --- sorting ---

    void sortRules_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("order"); // last names after the sort
        // Rows in load order: Bo (M, 120, phone "555"), alma (F, 30, "123"),
        // Al (M, 400, "9"), Bo (F, 60, "")
        QTest::newRow("name: bytes, lower case after upper, prefix first, ties keep order")
            << int(ReleaseColumns::SubjectName) << QStringList{"Al", "Bo", "Bo2", "alma"};
        QTest::newRow("gender") << int(ReleaseColumns::Gender) << QStringList{"alma", "Bo2", "Bo", "Al"};
        QTest::newRow("birth date: oldest first")
            << int(ReleaseColumns::BirthDate) << QStringList{"Al", "Bo", "Bo2", "alma"};
        QTest::newRow("age: youngest first")
            << int(ReleaseColumns::Age) << QStringList{"alma", "Bo2", "Bo", "Al"};
        QTest::newRow("phone: the number only")
            << int(ReleaseColumns::Phone1) << QStringList{"Bo2", "alma", "Bo", "Al"};
        QTest::newRow("participation text")
            << int(ReleaseColumns::Participation) << QStringList{"alma", "Bo2", "Bo", "Al"};
        QTest::newRow("sibling: unchanged")
            << int(ReleaseColumns::Sibling) << QStringList{"Bo", "alma", "Al", "Bo2"};
        QTest::newRow("availability: unchanged")
            << int(ReleaseColumns::Availability) << QStringList{"Bo", "alma", "Al", "Bo2"};
        QTest::newRow("comments: unchanged")
            << int(ReleaseColumns::Comments) << QStringList{"Bo", "alma", "Al", "Bo2"};
    }
    void sortRules() {
        QFETCH(int, column);
        QFETCH(QStringList, order);
        ReleasedListModel model;
        struct Row {
            QString last, sex;
            int age;
            QString phone;
            int partic;
        };
        // "Bo2" is a second "Bo": the name sort compares last names only.
        const QList<Row> rows{{"Bo", "M", 120, "555", 1},
                              {"alma", "F", 30, "123", 0},
                              {"Al", "M", 400, "9", 1},
                              {"Bo", "F", 60, "", 0}};
        for (int i = 0; i < rows.size(); ++i) {
            auto s = subject(rows[i].last, rows[i].sex, rows[i].age, rows[i].phone);
            QStringList cells = ReleaseColumns::cells(*s, i % 2 == 0, rows[i].partic);
            s->m_strNotes = QString::number(i); // tells the two "Bo" apart
            model.appendRow(std::move(s), cells, STATUS_NONE);
        }
        model.sortByColumn(column);
        QStringList names;
        for (int r = 0; r < model.rows(); ++r) {
            const CSubject* s = model.subject(r);
            names << (s->m_strLastname == "Bo" && s->m_strNotes == "3" ? "Bo2" : s->m_strLastname);
        }
        QCOMPARE(names, order);
        // The cells travel with their record.
        for (int r = 0; r < model.rows(); ++r)
            QCOMPARE(model.cell(r, ReleaseColumns::SubjectName),
                     model.subject(r)->m_strLastname + ", " + model.subject(r)->m_strFirstname);
    }

    void byteComparison_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("upper before lower") << "Zed"
                                            << "apple" << -1;
        QTest::newRow("prefix first") << "Ann"
                                      << "Anna" << -1;
        QTest::newRow("equal") << "Ann"
                               << "Ann" << 0;
        QTest::newRow("non-ASCII after ASCII") << "\u00c9mile"
                                               << "Zoe" << 1;
    }
    void byteComparison() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int c = ReleaseSort::compareBytes(a, b);
        QCOMPARE((c > 0) - (c < 0), sign);
    }

    // --- loading ---

    void loadShowsStatusParticipationAndSiblings() {
        Session s;
        s.makeFixture();
        CListRelease list(s.doc.get());
        QVariantList offered;
        s.fe.dialogs["selectDataset"].enqueue([&](QVariantMap& v) {
            offered = v.value("datasets").toList();
            v["name"] = kFixture;
            return true;
        });
        list.AskNewDataset();

        // The dialog was offered the IRB's datasets with their sizes.
        bool listed = false;
        for (const QVariant& d : offered)
            if (d.toMap().value("title") == kFixture) {
                listed = true;
                QCOMPARE(d.toMap().value("subjects").toInt(), 5);
            }
        QVERIFY(listed);

        QCOMPARE(list.listModel().rows(), 5);
        QCOMPARE(s.doc->GetTitle(), QString("Zelvar - Fixture set"));
        QCOMPARE(list.datasetName(), kFixture);
        QCOMPARE(list.dataset().m_nEntryCount, 5);
        QVERIFY(list.dataset().m_strDatasetParams.startsWith("DATASET PARAMETERS\r\nQUERY PARAMETERS\r\n"));
        // In release order.
        for (int r = 0; r < 5; ++r)
            QCOMPARE(list.rowSubject(r)->m_nSubjectId, kMembers[r]);

        struct Expect {
            int id, status;
            QString partic, sibling;
        };
        const QList<Expect> expected{{A, STATUS_FEEDBACK, "Y", "N"},
                                     {B, STATUS_NONE, "N", "Y"}, // feedback only for another dataset
                                     {C, STATUS_CALLED, "N", "N"},
                                     {D, STATUS_FEEDBACK_CALLED, "N", "N"},
                                     {E, STATUS_NONE, "N", "N"}}; // other letter case, other dataset's call
        for (const Expect& e : expected) {
            const int r = rowOf(list, e.id);
            QCOMPARE(list.listModel().status(r), e.status);
            QCOMPARE(list.listModel().feedbackMark(r), hasFeedbackMark(e.status));
            QCOMPARE(list.cellText(r, ReleaseColumns::Participation), e.partic);
            QCOMPARE(list.cellText(r, ReleaseColumns::Sibling), e.sibling);
            QCOMPARE(list.listModel().index(r, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                     StatusIcons::icon(e.status).cacheKey());
        }
        // The name cell is the record's "Last, First".
        const CSubject* a = list.rowSubject(0);
        QCOMPARE(list.cellText(0, 0), a->m_strLastname + ", " + a->m_strFirstname);
        QVERIFY(!a->m_strLastname.isEmpty());
        QCOMPARE(s.fe.busyDepth, 0);
        QVERIFY(s.dbErrors.isEmpty());

        list.resize(1100, 220);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.grab().save("/tmp/release-list.png");
    }

    void statusIconsDiffer() {
        QCOMPARE(StatusIcons::resourceAt(0), 156);
        QCOMPARE(StatusIcons::resourceAt(1), 152);
        QCOMPARE(StatusIcons::resourceAt(3), 168);
        QCOMPARE(StatusIcons::resourceAt(4), 167);
        QSet<QByteArray> pictures;
        for (int i = 0; i < StatusIcons::kCount; ++i) {
            const QImage image = StatusIcons::icon(i).pixmap(16, 16).toImage();
            pictures.insert(
                QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
        QCOMPARE(pictures.size(), 6);
        QVERIFY(StatusIcons::resource(999).isNull());
    }

    void newSessionHintEmptiesTheListAndAsksAgainOnFocus() {
        Session s;
        s.makeFixture();
        CListRelease list(s.doc.get());
        loadFixture(s, list);
        QCOMPARE(list.listModel().rows(), 5);
        s.doc->UpdateAllViews(nullptr, HINT_NEW_SESSION);
        QCOMPARE(list.listModel().rows(), 0);
        QVERIFY(!list.isDatasetLoaded());
        // The first activation afterwards asks for a dataset (once).
        s.fe.dialogs["selectDataset"].enqueue(answer({{"name", kFixture}}));
        list.OnActivateView(true, &list, nullptr);
        list.OnActivateView(true, &list, nullptr);
        QTRY_COMPARE(list.listModel().rows(), 5);
        QTest::qWait(20);
        QCOMPARE(s.fe.dialogsRun.count("selectDataset"), 2);
    }

    void cancelledNewDatasetLeavesAnEmptyListAndTheTitle() {
        Session s;
        s.makeFixture();
        CListRelease list(s.doc.get());
        loadFixture(s, list);
        QVERIFY(list.OnCmdMsg(cmd::NewDataset)); // no script: cancelled
        QCOMPARE(list.listModel().rows(), 0);
        QCOMPARE(s.doc->GetTitle(), QString("Zelvar - Fixture set"));
        // Nothing is loaded now: Return Dataset is refused, not run on the old name.
        CmdUI ui;
        QVERIFY(list.OnUpdateCmdUI(cmd::ReturnDataset, ui));
        QVERIFY(!ui.enabled);
        list.OnCmdMsg(cmd::ReturnDataset);
        QCOMPARE(s.fe.texts().last(), CListRelease::kNoDatasetToReturn);
        QCOMPARE(
            s.scalar("select count(*) as n from release where Title = ? and ReturnDate is null", {kFixture}),
            5);
    }

    void returnDatasetNeedsFeedbackForEveryRow() {
        Session s;
        s.makeFixture();
        CListRelease list(s.doc.get());
        loadFixture(s, list);
        list.OnCmdMsg(cmd::ReturnDataset);
        QCOMPARE(
            s.fe.texts(),
            QStringList{"Unable to close dataset.\r\nYou must complete feedback on all dataset members!"});
        QCOMPARE(s.fe.messages.first().icon, Frontend::Error);
        QCOMPARE(
            s.scalar("select count(*) as n from release where Title = ? and ReturnDate is null", {kFixture}),
            5);

        // With feedback for the rest (stored, then shown through RefreshRow).
        for (int id : {int(B), int(C), int(E)}) {
            QVERIFY(s.exec("insert or replace into feedback (SubjectId, Irb, Dataset, Contacted, Done) "
                           "values (?, ?, ?, 1, 0)",
                           {id, TestRegistry::irb(), kFixture}));
            list.RefreshRow(rowOf(list, id));
        }
        QCOMPARE(list.listModel().status(rowOf(list, C)), int(STATUS_FEEDBACK_CALLED));
        QCOMPARE(list.listModel().status(rowOf(list, B)), int(STATUS_FEEDBACK));
        s.fe.messages.clear();
        list.OnCmdMsg(cmd::ReturnDataset);
        QVERIFY(s.fe.messages.isEmpty());
        QCOMPARE(
            s.scalar("select count(*) as n from release where Title = ? and ReturnDate is null", {kFixture}),
            0);
        QCOMPARE(list.listModel().rows(), 0); // reloaded: no members left
    }

    // The keyboard reaches what the mouse does: arrows mark a row and load its
    // subject, the Menu key and Shift+F10 open the menu at the marked row.
    void keyboardMarksRowsAndOpensTheMenu() {
        Session s;
        s.makeFixture();
        ProbeList list(s.doc.get());
        KeyboardContextMenu shiftF10;
        qApp->installEventFilter(&shiftF10);
        list.resize(900, 200);
        list.show();
        QApplication::setActiveWindow(&list);
        QVERIFY(QTest::qWaitForWindowActive(&list));
        loadFixture(s, list);
        list.setFocus();
        list.menus.clear();

        QTest::keyClick(&list, Qt::Key_Down);
        const int first = list.selectedRow();
        QVERIFY(first >= 0);
        QCOMPARE(s.doc->m_nReleaseSubjectId, list.rowSubject(first)->m_nSubjectId);
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.selectedRow(), first + 1);
        QCOMPARE(s.doc->m_nReleaseSubjectId, list.rowSubject(first + 1)->m_nSubjectId);
        QCOMPARE(s.doc->m_subject.m_nSubjectId, list.rowSubject(first + 1)->m_nSubjectId);
        QVERIFY(list.menus.isEmpty());

        const QPoint atRow = list.viewport()->mapToGlobal(list.visualRect(list.currentIndex()).bottomLeft());
        QTest::keyClick(&list, Qt::Key_Menu);
        QCOMPARE(list.menus.size(), 1);
        QCOMPARE(list.menus.last(), atRow);
        QTest::keyClick(&list, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(list.menus.size(), 2);
        QCOMPARE(list.menus.last(), atRow);
        // F10 alone is the menu bar's key, not the context menu's.
        QTest::keyClick(&list, Qt::Key_F10);
        QCOMPARE(list.menus.size(), 2);
        qApp->removeEventFilter(&shiftF10);
    }

    void clickSelectsTheReleasedSubjectAndArmsTheMenu() {
        Session s;
        s.makeFixture();
        ProbeList list(s.doc.get());
        list.resize(900, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        // A click with no marked row.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(s.fe.texts(), QStringList{"Please make a selection!"});
        loadFixture(s, list);
        QVERIFY(!list.isLeftButtonArmed()); // every load disarms
        list.menus.clear();

        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCenter(list, 2));
        QCOMPARE(list.selectedRow(), 2);
        QCOMPARE(s.doc->m_nReleaseSubjectId, int(C));
        QCOMPARE(s.doc->m_bReleaseAudActive, 1); // loaded for the released views
        QCOMPARE(s.doc->m_subject.m_nSubjectId, int(C));
        QVERIFY(list.menus.isEmpty()); // the first left release after a load opens no menu
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCenter(list, 1));
        QCOMPARE(list.menus.size(), 1);
        QCOMPARE(s.doc->m_nReleaseSubjectId, int(B));
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, rowCenter(list, 3));
        QCOMPARE(list.menus.size(), 2);
        QCOMPARE(list.menus.last(), list.viewport()->mapToGlobal(rowCenter(list, 3)));

        // A reload disarms again.
        list.LoadDataset();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCenter(list, 0));
        QCOMPARE(list.menus.size(), 2);
    }

    void headerClickSorts() {
        Session s;
        s.makeFixture();
        CListRelease list(s.doc.get());
        loadFixture(s, list);
        list.resize(900, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QHeaderView* header = list.horizontalHeader();
        const int x = header->sectionViewportPosition(ReleaseColumns::Age) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        for (int r = 1; r < list.listModel().rows(); ++r)
            QVERIFY(list.rowSubject(r - 1)->m_nAge <= list.rowSubject(r)->m_nAge);
        QVERIFY(!header->isSortIndicatorShown());
    }

    void followUpCommandsRunOnlyWithAMarkedRow() {
        Session s;
        s.makeFixture();
        WatchedList list(s.doc.get());
        loadFixture(s, list);
        const QList<int>& seen = list.seen;
        for (int id : {int(cmd::CallLog), int(cmd::Feedback), int(cmd::Siblings), int(cmd::ViewComments)}) {
            CmdUI ui;
            QVERIFY(list.OnUpdateCmdUI(id, ui));
            QVERIFY(ui.enabled);
            QVERIFY(list.OnCmdMsg(id));
        }
        // Unmarked: Call Log and Feedback say so, the other two do nothing.
        QCOMPARE(s.fe.texts(), (QStringList{"Please make a selection!", "Please make a selection!"}));
        QVERIFY(seen.isEmpty());
        // A current row that nobody selected (the focus makes one) is no mark.
        list.selectionModel()->setCurrentIndex(list.model()->index(0, 0), QItemSelectionModel::NoUpdate);
        QCOMPARE(list.selectedRow(), -1);
        list.OnCmdMsg(cmd::Feedback);
        QVERIFY(seen.isEmpty());
        list.setCurrentIndex(list.model()->index(1, 0));
        for (int id : {int(cmd::CallLog), int(cmd::Feedback), int(cmd::Siblings), int(cmd::ViewComments)})
            list.OnCmdMsg(id);
        QCOMPARE(seen, (QList<int>{cmd::CallLog, cmd::Feedback, cmd::Siblings, cmd::ViewComments}));
    }

    void viewQueryParametersShowsTheDatasetText() {
        Session s;
        s.makeFixture();
        CListRelease list(s.doc.get());
        loadFixture(s, list);
        QString shown;
        s.fe.dialogs["queryParams"].enqueue([&](QVariantMap& v) {
            shown = v.value("text").toString();
            return true;
        });
        QVERIFY(list.OnCmdMsg(cmd::ViewQueryParams));
        QCOMPARE(
            shown,
            QString("DATASET PARAMETERS\r\nQUERY PARAMETERS\r\nGender = Male\r\nAge, in years, between 5 "
                    "and 12"));
    }

    void addReleasedSubjectRequestsReleasesAndAppends() {
        Session s;
        s.makeFixture();
        CListRelease list(s.doc.get());
        loadFixture(s, list);
        QVERIFY(list.IsInDataset(A));
        QVERIFY(!list.AddReleasedSubject(A)); // already in: nothing happens
        QVERIFY(s.fe.messages.isEmpty());

        QVERIFY(!list.IsInDataset(1020));
        QVERIFY(list.AddReleasedSubject(1020));
        QCOMPARE(s.fe.texts(), QStringList{"Data Released!"});
        QCOMPARE(list.listModel().rows(), 6);
        QCOMPARE(list.rowSubject(5)->m_nSubjectId, 1020);
        QVERIFY(list.IsInDataset(1020));
        QCOMPARE(s.scalar("select count(*) as n from release where Title = ? and SubjectId = 1020 and "
                          "ReturnDate is null",
                          {kFixture}),
                 1);

        // A subject the registry does not know cannot be requested: no row for it.
        s.fe.messages.clear();
        QVERIFY(!list.AddReleasedSubject(999999));
        QCOMPARE(s.fe.texts(), QStringList{"Error in data write!"});
        QCOMPARE(s.fe.messages.first().icon, Frontend::Error);
        QCOMPARE(list.listModel().rows(), 6);
    }

    void removeRowKeepsTheDatasetMember() {
        Session s;
        s.makeFixture();
        CListRelease list(s.doc.get());
        loadFixture(s, list);
        list.removeRow(rowOf(list, B));
        QCOMPARE(list.listModel().rows(), 4);
        QVERIFY(list.IsInDataset(B));
        list.LoadDataset();
        QCOMPARE(list.listModel().rows(), 5);
    }

    void fiveHundredSubjectsLoadWithinTwoSeconds() {
        // A registry large enough for a full dataset.
        QTemporaryDir dir;
        registry::CreateOptions options;
        options.dir = dir.path();
        options.subjects = 600;
        options.seed = 11;
        options.user = TestRegistry::user();
        options.password = TestRegistry::password();
        options.irb = TestRegistry::irb();
        QString error;
        QVERIFY2(registry::create(options, &error), qPrintable(error));
        MyADO core;
        const QByteArray server = dir.path().toUtf8();
        QVERIFY(core.SetDataSource(server.constData(), options.user.toUtf8().constData(),
                                   options.password.toUtf8().constData(), "Core"));
        QVERIFY(core.RunTextQuery("Select SubjectId from Subjects order by SubjectId limit 500"));
        QList<int> ids;
        for (; !core.IsEOF(); core.MoveNext())
            ids.append(core.GetIntField("SubjectId"));
        QCOMPARE(ids.size(), 500);
        const QString irb = TestRegistry::irb();
        for (int id : ids)
            QVERIFY(ReleaseRequest::doRequest(core, irb, 1, id, "03/07/2024", "Five hundred"));
        QVERIFY(ReleaseRequest::doRelease(core, irb, "Five hundred", "03/07/2024"));

        ReleasedListModel model;
        ReleasedDataset dataset(model);
        dataset.m_strDatasetName = "Five hundred";
        ReleasedDatasetLoader loader(core, irb);
        QElapsedTimer timer;
        timer.start();
        dataset.load(loader);
        const qint64 ms = timer.elapsed();
        QCOMPARE(model.rows(), 500);
        QCOMPARE(loader.statements(), 2 + 5 * 500);
        qInfo("loaded 500 released subjects in %lld ms with %d statements (%d per subject)", ms,
              loader.statements(), (loader.statements() - 2) / 500);
        // The goal is 2 s on an idle machine (about 0.6 s measured); CTest runs
        // the suites in parallel, so the guard here only catches a regression
        // of a different order, such as statements that grow with the list.
        QVERIFY2(ms < 6000, qPrintable(QString("took %1 ms").arg(ms)));
        core.Close();
    }

    // --- Select Dataset ---

    void selectDatasetNeedsAMarkedRow() {
        FakeFrontend fe;
        CSelectDatasetDlg dlg(&fe);
        QCOMPARE(dlg.windowTitle(), QString("Select Dataset"));
        auto* list = dlg.findChild<QTreeWidget*>("list1001");
        QCOMPARE(list->headerItem()->text(0), QString("Dataset"));
        QCOMPARE(list->headerItem()->text(1), QString("# of Subj."));
        QCOMPARE(list->columnWidth(0), 200);
        QCOMPARE(list->columnWidth(1), 80);
        // Empty: OK reports and stays.
        QVERIFY(!dlg.validate());
        QCOMPARE(fe.texts(), QStringList{"Please make a selection!"});
        QCOMPARE(fe.messages.first().icon, Frontend::Error);

        dlg.addDataset("Adults with CI", 13);
        dlg.addDataset("Older adults, hearing aids", 24);
        QCOMPARE(list->topLevelItem(1)->text(1), QString("24"));
        list->setCurrentItem(list->topLevelItem(1));
        QVERIFY(dlg.validate());
        QCOMPARE(dlg.chosen(), QString("Older adults, hearing aids"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save("/tmp/release-select-dataset.png");
    }

    void selectDatasetShowsNothingMarkedUntilTheUserChooses() {
        FakeFrontend fe;
        CSelectDatasetDlg dlg(&fe);
        dlg.addDataset("Adults with CI", 13);
        dlg.addDataset("Older adults, hearing aids", 24);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* list = dlg.findChild<QTreeWidget*>("list1001");
        QTRY_VERIFY(list->hasFocus());
        // The list shows what OK would take: nothing yet, no row drawn as
        // marked or current.
        QVERIFY(!list->currentItem());
        QVERIFY(list->selectedItems().isEmpty());
        const QImage rows = list->viewport()->grab().toImage();
        const QRgb highlight = list->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        for (int y = 0; y < rows.height(); ++y)
            for (int x = 0; x < rows.width(); ++x)
                QVERIFY2(rows.pixel(x, y) != highlight, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        QVERIFY(!dlg.validate());
        QCOMPARE(fe.texts(), QStringList{"Please make a selection!"});
        // The keyboard marks a row for real, and OK takes it.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(0)});
        QVERIFY(dlg.validate());
        QCOMPARE(dlg.chosen(), QString("Adults with CI"));
        if (qEnvironmentVariableIsSet("QUERY_GRAB_DIR"))
            dlg.grab().save(qEnvironmentVariable("QUERY_GRAB_DIR") + "/SelectDataset.png");
    }

    void selectDatasetDoubleClickTakesTheRow() {
        FakeFrontend fe;
        const QList<DatasetChoice> datasets{{"One", 3}, {"Two", 4}};
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<CSelectDatasetDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            auto* list = dlg->findChild<QTreeWidget*>("list1001");
            QTRY_COMPARE(list->topLevelItemCount(), 2);
            const QRect rect = list->visualItemRect(list->topLevelItem(1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        });
        QCOMPARE(runSelectDatasetDialog(nullptr, &fe, datasets), std::optional<QString>("Two"));
    }

    void selectDatasetDoubleClickBelowTheRows() {
        FakeFrontend fe;
        CSelectDatasetDlg dlg(&fe);
        dlg.addDataset("One", 3);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* list = dlg.findChild<QTreeWidget*>("list1001");
        const QPoint below(20, list->viewport()->height() - 5);
        // Nothing marked: the message, and the dialog stays.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(fe.texts(), QStringList{"Please make a selection!"});
        QVERIFY(dlg.isVisible());
        // A marked row is taken whichever place is double-clicked.
        list->setCurrentItem(list->topLevelItem(0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.chosen(), QString("One"));
    }
};

QTEST_MAIN(TestReleasedList)
#include "tst_ReleasedList.moc"
