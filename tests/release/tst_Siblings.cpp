// Siblings and comments: the siblings list with its marks, releasing the
// ticked siblings into the loaded dataset, the Siblings... command's
// conditions, and View Comments....
#include "FollowUpSession.h"

#include "release/ReleaseColumns.h"
#include "release/StatusIcons.h"
#include "release/ui/FollowUpCommands.h"
#include "release/ui/ListRelease.h"
#include "release/ui/ModalRunner.h"
#include "release/ui/SiblingsDlg.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

QTreeWidget* list(QWidget& w) {
    return w.findChild<QTreeWidget*>(QStringLiteral("list1001"));
}

bool sameIcon(const QIcon& a, const QIcon& b) {
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

// A dataset loaded in the released list with one member whose relatives are
// exactly one other member of the dataset and three subjects outside it,
// listed in id order as the registry returns them.
struct Family {
    explicit Family(FollowUpSession& s) : list(&s.doc) {
        dataset = s.largestDataset();
        const QList<int> members = s.released(dataset);
        if (members.size() < 2)
            return;
        subject = members.at(0);
        member = members.at(1);
        relatives << member;
        for (const QStringList& r : s.rows("select SubjectId from Subjects where SubjectId not in "
                                           "(select SubjectId from release where Irb = ? and Title = ?) "
                                           "order by SubjectId",
                                           {s.doc.m_strIrb, dataset}, {"SubjectId"}))
            if (relatives.size() < 4)
                relatives << r.first().toInt();
        std::sort(relatives.begin(), relatives.end());
        for (int id : relatives)
            if (id != member)
                outside << id;
        s.exec("delete from Relatives where SubjectId = ?", {QString::number(subject)});
        for (int id : relatives)
            s.exec("insert into Relatives (SubjectId, RelativeId, Relationship) values (?, ?, 'Sibling')",
                   {QString::number(subject), QString::number(id)});
        list.dataset().m_strDatasetName = dataset;
        list.LoadDataset();
        for (int r = 0; r < list.listModel().rows(); ++r)
            if (list.rowSubject(r)->m_nSubjectId == subject)
                row = r;
        s.fe.messages.clear();
    }

    CListRelease list;
    QString dataset;
    int subject = -1;
    int row = -1;
    int member = -1;      // the relative already in the dataset
    QList<int> relatives; // in id order
    QList<int> outside;   // the other three, in id order
};

} // namespace

class TestSiblings : public QObject {
    Q_OBJECT

private slots:
    void listsRelativesWithTheirMarks() {
        FollowUpSession s;
        QVERIFY(s.ok);
        Family f(s);
        QCOMPARE(f.relatives.size(), 4);
        QVERIFY(f.row >= 0);
        CSiblingsDlg dlg(&s.doc, f.list, f.subject, "Sam", "Doe");
        QCOMPARE(dlg.windowTitle(), QString("Sibling information for Doe, Sam"));
        QTreeWidget* tree = list(dlg);
        QCOMPARE(tree->headerItem()->text(0), QString("SubjectId"));
        QCOMPARE(tree->headerItem()->text(1), QString("Date of Birth"));
        QCOMPARE(tree->topLevelItemCount(), 4);
        for (int i = 0; i < 4; ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            QCOMPARE(item->text(0), QString::number(f.relatives.at(i)));
            const QList<QStringList> birth =
                s.rows("select convert(char, BirthDate, 101) as b from Subjects where SubjectId = ?",
                       {item->text(0)}, {"b"});
            QCOMPARE(item->text(1), birth.first().first());
            QCOMPARE(item->checkState(0), Qt::Unchecked);
            // The red check mark for the one already in the dataset only.
            QVERIFY(
                sameIcon(item->icon(0), StatusIcons::resource(f.relatives.at(i) == f.member ? 152 : 156)));
        }
        QVERIFY(s.fe.busyCalls > 0);
        QCOMPARE(s.fe.busyDepth, 0);
        QVERIFY(!dlg.findChild<QPushButton*>("button1")->isVisibleTo(&dlg));

        dlg.resize(300, 240);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        tree->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QVERIFY(dlg.grab().save(QDir::temp().filePath("siblings.png")));
    }

    void addToResultReleasesTickedSiblings() {
        FollowUpSession s;
        QVERIFY(s.ok);
        Family f(s);
        QCOMPARE(f.relatives.size(), 4);
        const int rowsBefore = f.list.listModel().rows();
        CSiblingsDlg dlg(&s.doc, f.list, f.subject, "Sam", "Doe");
        for (int i = 0; i < 4; ++i)
            list(dlg)->topLevelItem(i)->setCheckState(0, Qt::Checked);
        dlg.findChild<QPushButton*>("button1170")->click();

        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The one already in the dataset is skipped; three are released.
        QCOMPARE(s.fe.texts(), (QStringList{"Data Released!", "Data Released!", "Data Released!"}));
        QCOMPARE(f.list.listModel().rows(), rowsBefore + 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.list.rowSubject(rowsBefore + i)->m_nSubjectId, f.outside.at(i));
        const QList<int> members = s.released(f.dataset);
        for (int id : f.relatives)
            QVERIFY(members.contains(id));
    }

    void doubleClickReleasesTheTickedNotTheClicked() {
        FollowUpSession s;
        QVERIFY(s.ok);
        Family f(s);
        QCOMPARE(f.relatives.size(), 4);
        CSiblingsDlg dlg(&s.doc, f.list, f.subject, "Sam", "Doe");
        QTreeWidget* tree = list(dlg);
        const int ticked = f.relatives.indexOf(f.outside.at(0));
        const int clicked = f.relatives.indexOf(f.outside.at(1));
        tree->topLevelItem(ticked)->setCheckState(0, Qt::Checked);
        emit tree->itemDoubleClicked(tree->topLevelItem(clicked), 0);
        QCOMPARE(s.fe.texts(), QStringList{"Data Released!"});
        const QList<int> members = s.released(f.dataset);
        QVERIFY(members.contains(f.outside.at(0)));
        QVERIFY(!members.contains(f.outside.at(1)));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void closeReleasesNothing() {
        FollowUpSession s;
        QVERIFY(s.ok);
        Family f(s);
        const int rowsBefore = f.list.listModel().rows();
        CSiblingsDlg dlg(&s.doc, f.list, f.subject, "Sam", "Doe");
        list(dlg)->topLevelItem(f.relatives.indexOf(f.outside.at(0)))->setCheckState(0, Qt::Checked);
        dlg.findChild<QPushButton*>("button2")->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(s.fe.messages.isEmpty());
        QCOMPARE(f.list.listModel().rows(), rowsBefore);
        QVERIFY(!s.released(f.dataset).contains(f.outside.at(0)));
    }

    void siblingsCommandOpensOnlyForASiblingRow() {
        FollowUpSession s;
        QVERIFY(s.ok);
        Family f(s);
        QVERIFY(f.row >= 0);
        QCOMPARE(f.list.cellText(f.row, ReleaseColumns::Sibling), QString("Y"));
        int noSibling = -1;
        for (int r = 0; r < f.list.listModel().rows() && noSibling < 0; ++r)
            if (f.list.cellText(r, ReleaseColumns::Sibling) == "N")
                noSibling = r;
        QVERIFY(noSibling >= 0);

        QStringList opened;
        f.list.setModalRunner([&](QDialog& d) {
            opened << d.windowTitle() + ":" + QString::number(list(d)->topLevelItemCount());
            return int(QDialog::Rejected);
        });
        f.list.setCurrentIndex(f.list.model()->index(noSibling, 0));
        QVERIFY(f.list.OnCmdMsg(cmd::Siblings));
        QVERIFY(opened.isEmpty());

        f.list.setCurrentIndex(f.list.model()->index(f.row, 0));
        QVERIFY(f.list.OnCmdMsg(cmd::Siblings));
        const CSubject* subject = f.list.rowSubject(f.row);
        QCOMPARE(opened, QStringList{QString("Sibling information for %1, %2:4")
                                         .arg(subject->m_strLastname, subject->m_strFirstname)});
        QVERIFY(s.fe.messages.isEmpty());

        // Without a marked row nothing happens at all.
        f.list.setCurrentIndex(QModelIndex());
        opened.clear();
        OnSiblings(f.list);
        OnViewComments(f.list);
        QVERIFY(opened.isEmpty());
        QVERIFY(s.fe.messages.isEmpty());
    }

    void viewCommentsShowsTheNotes_data() {
        QTest::addColumn<QString>("notes");
        QTest::newRow("notes") << "Prefers calls after 5 pm; sister also enrolled.";
        QTest::newRow("none") << "";
    }
    void viewCommentsShowsTheNotes() {
        QFETCH(QString, notes);
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        const int subject = s.released(dataset).value(0);
        QVERIFY(
            s.exec("update Subjects set Notes = ? where SubjectId = ?", {notes, QString::number(subject)}));
        CListRelease list(&s.doc);
        list.dataset().m_strDatasetName = dataset;
        list.LoadDataset();
        int row = -1;
        for (int r = 0; r < list.listModel().rows(); ++r)
            if (list.rowSubject(r)->m_nSubjectId == subject)
                row = r;
        QVERIFY(row >= 0);
        list.setCurrentIndex(list.model()->index(row, 0));
        QString title, text;
        int icon = -1;
        list.setModalRunner([&](QDialog& d) {
            auto& box = dynamic_cast<QMessageBox&>(d);
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            return int(QDialog::Accepted);
        });
        QVERIFY(list.OnCmdMsg(cmd::ViewComments));
        QCOMPARE(title, QString("Comments"));
        QCOMPARE(icon, int(QMessageBox::Information));
        QCOMPARE(text, notes);
    }
};

QTEST_MAIN(TestSiblings)
#include "tst_Siblings.moc"
