// The phone call log: the call dialog's checks, the list with its date and
// time columns, Add, Modify and Delete in the registry (texts stored exactly
// as typed), and the released list's Call Log command.
#include "FollowUpSession.h"
#include "support/LayoutChecks.h"

#include "app/Validators.h"
#include "release/CallLogStore.h"
#include "release/ui/CallLogDlg.h"
#include "release/ui/FollowUpCommands.h"
#include "release/ui/ListRelease.h"
#include "release/ui/ModalRunner.h"
#include "release/ui/PhoneCallLogDlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTime>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Builds the object name from the number, so 1147 finds "edit1147". The result is null when no
// child has that name and type, and callers use it unchecked, so the names in the dialog and the
// numbers here must stay in step.
QLineEdit* edit(QWidget& w, int id) {
    return w.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}
// Tests that keep a local variable called list hide this helper, which is why the calls below are
// written ::list.
QTreeWidget* list(QWidget& w) {
    return w.findChild<QTreeWidget*>(QStringLiteral("list1001"));
}
// Cell texts are taken untrimmed and in column order, so the leading blank of " 9:05AM" survives
// into the comparisons. The row must exist, since topLevelItem() gives null beyond the end.
QStringList cells(QTreeWidget* list, int row) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c)
        cells << list->topLevelItem(row)->text(c);
    return cells;
}

// A call dialog script: records what the dialog showed, types the given
// values (null: leave as shown) and presses OK, or Cancel when ok is false.
struct CallScript {
    // Filled in the order caller, date, time, result.
    QStringList shown;
    // Null and empty differ here: a QString never assigned leaves the field alone, while "" would
    // clear it.
    QString caller, date, time, result;
    bool ok = true;
    // The returned lambda holds a pointer to this script, so the script must outlive every dialog
    // command that uses the runner. In return, the test can read shown from the same object
    // afterwards.
    ModalRunner runner() {
        return [this](QDialog& d) {
            // A cast to a reference throws std::bad_cast if some other dialog is opened, so a
            // script cannot quietly run against the wrong one.
            auto& call = dynamic_cast<CCallLogDlg&>(d);
            // Must be read before any field is typed into, otherwise shown would hold the script's
            // own values instead of what the dialog opened with.
            shown = {edit(call, 1147)->text(), edit(call, 1135)->text(), edit(call, 1137)->text(),
                     call.findChild<QPlainTextEdit*>("edit1136")->toPlainText()};
            if (!caller.isNull())
                edit(call, 1147)->setText(caller);
            if (!date.isNull())
                edit(call, 1135)->setText(date);
            if (!time.isNull())
                edit(call, 1137)->setText(time);
            if (!result.isNull())
                call.findChild<QPlainTextEdit*>("edit1136")->setPlainText(result);
            if (ok)
                call.accept();
            else
                call.reject();
            // The lambda never calls exec(); it hands back the result code that the dialog holds
            // after accept() or reject().
            return call.result();
        };
    }
};

// The subject's calls as the registry holds them.
QList<QStringList> storedCalls(FollowUpSession& s, int subject) {
    return s.rows(
        "select CallId, Irb, Dataset, Caller, convert(char, CallDate, 100) as d, Result from CallLog "
        "where SubjectId = ? order by CallId",
        {QString::number(subject)}, {"CallId", "Irb", "Dataset", "Caller", "d", "Result"});
}

} // namespace

class TestCallLog : public QObject {
    Q_OBJECT

private slots:
    void twelveHourTime_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        // The edges are hours 0 and 12: both are written as 12 and differ only in AM or PM, while
        // 13 wraps to 1.
        QTest::newRow("after midnight") << QTime(0, 15) << "12:15 AM";
        QTest::newRow("morning") << QTime(1, 5) << "1:05 AM";
        QTest::newRow("before noon") << QTime(11, 59) << "11:59 AM";
        QTest::newRow("noon") << QTime(12, 30) << "12:30 PM";
        QTest::newRow("afternoon") << QTime(13, 0) << "1:00 PM";
        QTest::newRow("night") << QTime(23, 45) << "11:45 PM";
    }
    void twelveHourTime() {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(CallLogStore::twelveHourTime(time), text);
        // Every default passes the call dialog's own time check.
        QVERIFY(IsValidTimeText(text));
    }

    // An empty message means that no message at all may appear, and an empty focus skips the focus
    // check.
    void callDialogChecks_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("complete") << "Pat O'Neil"
                                  << "3/5/2024"
                                  << "2:30 PM" << true << ""
                                  << "";
        // The list writes times with a leading blank and nothing before AM. Modify puts that form
        // back into the dialog, so the check has to accept it.
        QTest::newRow("time from the list") << "Pat"
                                            << "03/05/2024"
                                            << " 9:05AM" << true << ""
                                            << "";
        QTest::newRow("empty date and time pass their checks") << "Pat"
                                                               << ""
                                                               << "" << true << ""
                                                               << "";
        QTest::newRow("no caller") << ""
                                   << "3/5/2024"
                                   << "2:30 PM" << false << "You must enter a caller!"
                                   << "edit1147";
        // Caller and date are both wrong here, and only the date message is expected, which pins
        // the date check ahead of the caller check.
        QTest::newRow("bad date first") << ""
                                        << "3/5/24"
                                        << "2:30 PM" << false << kInvalidDateText << "edit1135";
        QTest::newRow("hour zero") << "Pat"
                                   << "3/5/2024"
                                   << "0:30 AM" << false << kInvalidTimeText << "edit1137";
        QTest::newRow("no minutes") << "Pat"
                                    << "3/5/2024"
                                    << "7" << false << kInvalidTimeText << "edit1137";
    }
    void callDialogChecks() {
        QFETCH(QString, caller);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        FakeFrontend fe;
        CCallLogDlg dlg(&fe);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        edit(dlg, 1147)->setText(caller);
        edit(dlg, 1135)->setText(date);
        edit(dlg, 1137)->setText(time);
        dlg.findChild<QPlainTextEdit*>("edit1136")->setPlainText("first line\nsecond line");
        // Puts the focus on the dialog itself, so a field found focused after validate() was
        // focused by validate() and not by the setup.
        dlg.setFocus();
        QCOMPARE(dlg.validate(), accepted);
        // Comparing the whole list also catches a second message, or one shown for accepted input.
        QCOMPARE(fe.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(fe.messages.first().icon, Frontend::Error);
        if (!focus.isEmpty())
            QCOMPARE(dlg.focusWidget()->objectName(), focus);
        if (accepted) {
            // Accepted input reaches the members unchanged: " 9:05AM" keeps its blank and the
            // result keeps its line break.
            QCOMPARE(dlg.m_strCaller, caller);
            QCOMPARE(dlg.m_strTime, time);
            QCOMPARE(dlg.m_strResult, QString("first line\nsecond line"));
        }
    }

    void addModifyDeleteKeepTextsAsTyped() {
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        // With no released subject value(0) yields 0, which the next check turns into a failure.
        const int subject = s.released(dataset).value(0);
        QVERIFY(subject > 0);
        // Has to run before the dialog is constructed, because the empty list is checked right
        // after construction.
        QVERIFY(s.exec("delete from CallLog where SubjectId = ?", {QString::number(subject)}));
        CPhoneCallLogDlg dlg(&s.doc, subject, dataset);
        QTreeWidget* list = ::list(dlg);
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(list->headerItem()->text(5), QString("Result"));

        // Add: the dialog opens with the user, today and the time now.
        CallScript add;
        add.caller = "Pat O'Neil";
        add.date = "3/5/2024";
        add.time = "12:30 PM";
        add.result = "Mother said they can't come; call back in May.";
        dlg.setModalRunner(add.runner());
        dlg.OnAdd();
        QCOMPARE(add.shown.at(0), s.doc.m_strUserName);
        QCOMPARE(add.shown.at(1), QDate::currentDate().toString("M/d/yyyy"));
        // Hours run from 1 to 12 without a leading zero, and a blank stands before AM or PM. The
        // exact minute is left open because it depends on the clock.
        QVERIFY(QRegularExpression("^(1[0-2]|[1-9]):[0-5][0-9] (AM|PM)$").match(add.shown.at(2)).hasMatch());
        QCOMPARE(add.shown.at(3), QString());
        QList<QStringList> stored = storedCalls(s, subject);
        QCOMPARE(stored.size(), 1);
        // mid(1) drops the CallId, whose value the test cannot know in advance.
        QCOMPARE(stored.first().mid(1),
                 (QStringList{s.doc.m_strIrb, dataset, "Pat O'Neil", "Mar  5 2024 12:30PM",
                              "Mother said they can't come; call back in May."}));
        QCOMPARE(list->topLevelItemCount(), 1);
        // The row shows the call in the list's own format, not as typed: 3/5/2024 becomes
        // 03/05/2024 and "12:30 PM" becomes "12:30PM".
        QCOMPARE(cells(list, 0), (QStringList{"03/05/2024", "12:30PM", "Pat O'Neil", s.doc.m_strIrb, dataset,
                                              "Mother said they can't come; call back in May."}));
        // The CallId is kept as user data on column 0 and ties the row to its record.
        QCOMPARE(list->topLevelItem(0)->data(0, Qt::UserRole).toInt(), stored.first().first().toInt());

        // A second, later call comes first; its one-digit hour has a leading blank.
        CallScript later;
        later.caller = "Lee";
        later.date = "3/9/2024";
        later.time = "9:05 AM";
        later.result = "Left a message";
        dlg.setModalRunner(later.runner());
        dlg.OnAdd();
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(cells(list, 0).mid(0, 3), (QStringList{"03/09/2024", " 9:05AM", "Lee"}));

        // Modify the later call: the dialog shows the cells, the time as listed.
        list->setCurrentItem(list->topLevelItem(0));
        CallScript modify;
        // Only the caller is set, so date, time and result go back exactly as the dialog showed
        // them. This proves that the listed " 9:05AM" survives a round trip into the registry.
        modify.caller = "Lee D'Amato";
        dlg.setModalRunner(modify.runner());
        dlg.OnModify();
        QCOMPARE(modify.shown, (QStringList{"Lee", "03/09/2024", " 9:05AM", "Left a message"}));
        stored = storedCalls(s, subject);
        QCOMPARE(stored.size(), 2);
        // Index 1 although the call is on top of the list: storedCalls sorts by CallId, and this
        // call was added second.
        QCOMPARE(stored.at(1).mid(1), (QStringList{s.doc.m_strIrb, dataset, "Lee D'Amato",
                                                   "Mar  9 2024  9:05AM", "Left a message"}));
        QVERIFY(s.fe.messages.isEmpty());

        // Delete the marked call at once, without a question.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(2) == "Pat O'Neil")
                list->setCurrentItem(list->topLevelItem(i));
        dlg.OnDelete();
        QVERIFY(s.fe.questions.isEmpty());
        stored = storedCalls(s, subject);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().at(3), QString("Lee D'Amato"));
        QCOMPARE(list->topLevelItemCount(), 1);
    }

    void commandsNeedAMarkAndCancelStillReloads() {
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        const int subject = s.released(dataset).value(0);
        QVERIFY(s.exec("delete from CallLog where SubjectId = ?", {QString::number(subject)}));
        CPhoneCallLogDlg dlg(&s.doc, subject, dataset);
        // No row has been marked yet, so each of the two commands must answer with its own
        // message.
        dlg.OnModify();
        dlg.OnDelete();
        QCOMPARE(s.fe.texts(), (QStringList{"Please make a selection!", "Please make a selection!"}));
        QCOMPARE(s.fe.messages.first().icon, Frontend::Error);

        // A call logged elsewhere meanwhile, for another dataset: a cancelled
        // Add reloads the list, which shows calls of every dataset.
        QVERIFY(CallLogStore(s.doc.m_adoCore)
                    .add("OTHER-IRB", "Another dataset", subject, "Sam", "1/2/2024 10:00 AM", "Reached"));
        CallScript cancel;
        // A caller is typed before Cancel so that the checks below would notice if it were stored.
        cancel.caller = "Nobody";
        cancel.ok = false;
        dlg.setModalRunner(cancel.runner());
        dlg.OnAdd();
        // The dialog was built while the subject had no calls, so this one row can only come from
        // a reload after the cancelled Add.
        QCOMPARE(::list(dlg)->topLevelItemCount(), 1);
        QCOMPARE(cells(::list(dlg), 0).mid(2, 3), (QStringList{"Sam", "OTHER-IRB", "Another dataset"}));
        QCOMPARE(storedCalls(s, subject).size(), 1);
    }

    void callLogCommandRefreshesThePlusSign() {
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        const int subject = s.released(dataset).value(0);
        const QString id = QString::number(subject);
        // Calls and feedback are both cleared so that the row's status starts at 0 and any later
        // change comes from the calls added here.
        QVERIFY(s.exec("delete from CallLog where SubjectId = ?", {id}));
        QVERIFY(s.exec("delete from feedback where SubjectId = ?", {id}));
        CListRelease list(&s.doc);
        list.dataset().m_strDatasetName = dataset;
        list.LoadDataset();
        int row = -1;
        for (int r = 0; r < list.listModel().rows(); ++r)
            if (list.rowSubject(r)->m_nSubjectId == subject)
                row = r;
        QVERIFY(row >= 0);
        QCOMPARE(list.listModel().status(row), 0);
        // The command works on the current row, so the subject has to be made current before
        // OnCmdMsg.
        list.setCurrentIndex(list.model()->index(row, 0));

        // A call for another dataset shows in the log but adds no plus sign.
        QVERIFY(CallLogStore(s.doc.m_adoCore)
                    .add(s.doc.m_strIrb, "Another dataset", subject, "Sam", "1/2/2024 10:00 AM", "Reached"));
        int listed = -1;
        // Stands in for the user: counts the rows of the opened log and closes it without adding
        // anything.
        list.setModalRunner([&](QDialog& d) {
            listed = ::list(d)->topLevelItemCount();
            return int(QDialog::Rejected);
        });
        QVERIFY(list.OnCmdMsg(cmd::CallLog));
        QCOMPARE(listed, 1);
        QCOMPARE(list.listModel().status(row), 0);

        // A call added for the loaded dataset does.
        CallScript add;
        // Only the result is given; caller, date and time keep the defaults the dialog opens with.
        add.result = "Booked";
        const ModalRunner call = add.runner();
        // One runner serves two nested dialogs. The command opens the log, whose OnAdd opens the
        // call dialog through the same runner; the cast tells them apart and passes the inner one
        // to the script.
        list.setModalRunner([&](QDialog& d) {
            if (auto* log = dynamic_cast<CPhoneCallLogDlg*>(&d)) {
                log->OnAdd();
                listed = ::list(*log)->topLevelItemCount();
                // Rejected is returned even though a call was added, so the status below must be
                // refreshed whatever the log's result is.
                return int(QDialog::Rejected);
            }
            return call(d);
        });
        QVERIFY(list.OnCmdMsg(cmd::CallLog));
        // Sam's call for the other dataset plus the one just added.
        QCOMPARE(listed, 2);
        // The status moves from 0 to 3 on the call alone, as the feedback mark stays off.
        QCOMPARE(list.listModel().status(row), 3);
        QVERIFY(!list.listModel().feedbackMark(row));
    }

    // What a screenshot of the two dialogs shows: every control laid out
    // without overlap and inside the dialog, no label cut, the calls listed and
    // the call's texts in their fields. The pictures are left in the temporary
    // folder for a look.
    void dialogsShowTheirTextsLaidOutCleanly() {
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        // Takes the first row only, the subject with the most calls, or the lowest id among
        // equals. If no calls exist it stays -1 and the row count check below fails.
        int subject = -1;
        for (const QStringList& r : s.rows("select SubjectId, count(*) as n from CallLog group by SubjectId "
                                           "order by n desc, SubjectId",
                                           {}, {"SubjectId"}))
            if (subject < 0)
                subject = r.first().toInt();
        CPhoneCallLogDlg dlg(&s.doc, subject, dataset);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(::list(dlg)->topLevelItemCount() > 0);
        QCOMPARE(layoutcheck::faults(dlg), QStringList());
        // An item that is not visible has an empty rectangle, so this shows that the first call is
        // really displayed and not merely present.
        QVERIFY(!::list(dlg)->visualItemRect(::list(dlg)->topLevelItem(0)).isEmpty());
        QVERIFY(dlg.grab().save(QDir::temp().filePath("phone-call-log.png")));
        CCallLogDlg call(&s.fe);
        call.m_strCaller = "tester";
        call.m_strDate = "3/5/2024";
        call.m_strTime = "2:30 PM";
        call.m_strResult = "Spoke with the mother; they can't come before May.";
        // Copies the members into the fields, so it has to follow the assignments above; the field
        // checks below depend on it.
        call.loadControls();
        call.show();
        QVERIFY(QTest::qWaitForWindowExposed(&call));
        QCOMPARE(layoutcheck::faults(call), QStringList());
        QCOMPARE(edit(call, 1147)->text(), QString("tester"));
        QCOMPARE(edit(call, 1135)->text(), QString("3/5/2024"));
        QCOMPARE(edit(call, 1137)->text(), QString("2:30 PM"));
        QCOMPARE(call.findChild<QPlainTextEdit*>("edit1136")->toPlainText(), call.m_strResult);
        QVERIFY(call.grab().save(QDir::temp().filePath("call-log.png")));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCallLog)
#include "tst_CallLog.moc"
