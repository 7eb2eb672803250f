#include "app/ui/NewPasswordDlg.h"

#include "support/FakeFrontend.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QLineEdit* edit(QWidget& dlg, int id) {
    return dlg.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}

const QString kSame = "Old and New passwords are the same!\r\nWhy are you wasting my time?";

} // namespace

class TestNewPasswordDlg : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void okChecks_data();
    void okChecks();
    void runDialogReturnsNewPassword();
    void runDialogCancelChangesNothing();
};

void TestNewPasswordDlg::layout() {
    FakeFrontend fe;
    CNewPasswordDlg dlg(&fe);
    QCOMPARE(dlg.windowTitle(), "New Password");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.focusWidget(), ::edit(dlg, 1116));

    // Old, New, Confirm from top to bottom, each masked, each with its label.
    const QList<int> ids{1116, 1117, 1118};
    const QStringList labels{"Old Password", "New Password", "Confirm Password"};
    for (int i = 0; i < ids.size(); ++i) {
        QLineEdit* edit = ::edit(dlg, ids[i]);
        QVERIFY(edit);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        if (i > 0)
            QVERIFY(::edit(dlg, ids[i - 1])->y() < edit->y());
        bool labelled = false;
        for (auto* label : dlg.findChildren<QLabel*>())
            labelled = labelled || (label->text() == labels[i] && label->buddy() == edit);
        QVERIFY2(labelled, qPrintable(labels[i]));
    }
    // OK and Cancel to the right of the edits.
    auto* ok = dlg.findChild<QPushButton*>("button1");
    auto* cancel = dlg.findChild<QPushButton*>("button2");
    QCOMPARE(ok->text(), "OK");
    QCOMPARE(cancel->text(), "Cancel");
    const int editsRight = ::edit(dlg, 1116)->geometry().right();
    QVERIFY(ok->x() > editsRight);
    QVERIFY(cancel->x() > editsRight);
}

void TestNewPasswordDlg::okChecks_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("oldPw");
    QTest::addColumn<QString>("newPw");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus"); // control to correct; 0 when none

    QTest::newRow("good change") << "Secret1"
                                 << "Secret1"
                                 << "Fresh2"
                                 << "Fresh2" << true << "" << 0;
    QTest::newRow("old in other case") << "Secret1"
                                       << "secret1"
                                       << "Fresh2"
                                       << "Fresh2" << false << "Old Password invalid!" << 1116;
    QTest::newRow("old with trailing blank") << "Secret1"
                                             << "Secret1 "
                                             << "Fresh2"
                                             << "Fresh2" << false << "Old Password invalid!" << 1116;
    QTest::newRow("old empty") << "Secret1"
                               << ""
                               << "Fresh2"
                               << "Fresh2" << false << "Old Password invalid!" << 1116;
    QTest::newRow("old checked before the rest") << "Secret1"
                                                 << "wrong"
                                                 << ""
                                                 << "x" << false << "Old Password invalid!" << 1116;
    QTest::newRow("empty login password matches empty old") << ""
                                                            << ""
                                                            << "Fresh2"
                                                            << "Fresh2" << true << "" << 0;
    QTest::newRow("new empty") << "Secret1"
                               << "Secret1"
                               << ""
                               << "Fresh2" << false << "You must enter and confirm your new password!"
                               << 1117;
    QTest::newRow("confirm empty") << "Secret1"
                                   << "Secret1"
                                   << "Fresh2"
                                   << "" << false << "You must enter and confirm your new password!" << 1117;
    QTest::newRow("mismatch") << "Secret1"
                              << "Secret1"
                              << "Fresh2"
                              << "Fresh3" << false << "New and confirm do not match!" << 1117;
    QTest::newRow("mismatch in case") << "Secret1"
                                      << "Secret1"
                                      << "Fresh2"
                                      << "fresh2" << false << "New and confirm do not match!" << 1117;
    QTest::newRow("same as old warns and closes") << "Secret1"
                                                  << "Secret1"
                                                  << "Secret1"
                                                  << "Secret1" << true << kSame << 0;
}

void TestNewPasswordDlg::okChecks() {
    QFETCH(QString, current);
    QFETCH(QString, oldPw);
    QFETCH(QString, newPw);
    QFETCH(QString, confirm);
    QFETCH(bool, closes);
    QFETCH(QString, message);
    QFETCH(int, focus);

    FakeFrontend fe;
    CNewPasswordDlg dlg(&fe);
    dlg.setCurrentPassword(current);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    ::edit(dlg, 1116)->setText(oldPw);
    ::edit(dlg, 1117)->setText(newPw);
    ::edit(dlg, 1118)->setText(confirm);
    ::edit(dlg, 1118)->setFocus(); // the focus is where the person last typed
    QTest::mouseClick(dlg.findChild<QPushButton*>("button1"), Qt::LeftButton);

    QCOMPARE(dlg.isVisible(), !closes);
    QCOMPARE(dlg.result(), closes ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (message.isEmpty()) {
        QVERIFY(fe.messages.isEmpty());
    } else {
        QCOMPARE(fe.texts(), QStringList{message});
        QCOMPARE(fe.messages.first().icon, Frontend::Error);
    }
    if (focus)
        QCOMPARE(dlg.focusWidget(), ::edit(dlg, focus));
    if (closes)
        QCOMPARE(dlg.newPassword(), newPw);
}

void TestNewPasswordDlg::runDialogReturnsNewPassword() {
    FakeFrontend fe;
    QString chosen;
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        ::edit(*dlg, 1116)->setText("Secret1");
        ::edit(*dlg, 1117)->setText("Fresh2");
        ::edit(*dlg, 1118)->setText("Fresh2");
        QTest::mouseClick(dlg->findChild<QPushButton*>("button1"), Qt::LeftButton);
    });
    QVERIFY(runNewPasswordDialog(nullptr, &fe, "Secret1", chosen));
    QCOMPARE(chosen, "Fresh2");
}

void TestNewPasswordDlg::runDialogCancelChangesNothing() {
    FakeFrontend fe;
    QString chosen;
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        ::edit(*dlg, 1116)->setText("Secret1");
        ::edit(*dlg, 1117)->setText("Fresh2");
        ::edit(*dlg, 1118)->setText("Fresh2");
        QTest::mouseClick(dlg->findChild<QPushButton*>("button2"), Qt::LeftButton);
    });
    QVERIFY(!runNewPasswordDialog(nullptr, &fe, "Secret1", chosen));
    QVERIFY(chosen.isEmpty());
    QVERIFY(fe.messages.isEmpty());
}

QTEST_MAIN(TestNewPasswordDlg)
#include "tst_newpassworddlg.moc"
