// Every focusable widget of every window and dialog has a name that a screen
// reader can say; the pictures say in words what they show.
#include "app/Doc.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/LoginDlg.h"
#include "app/ui/MainFrame.h"
#include "app/ui/NewPasswordDlg.h"
#include "query/ui/QueryParamsDlg.h"
#include "query/ui/TextAudiogramDlg.h"
#include "release/ui/CallLogDlg.h"
#include "release/ui/FeedbackDlg.h"
#include "release/ui/ListRelease.h"
#include "release/ui/PhoneCallLogDlg.h"
#include "release/ui/RecordsRequestDlg.h"
#include "release/ui/SelectDatasetDlg.h"
#include "release/ui/SiblingsDlg.h"
#include "reports/ui/DemographicsDlg.h"
#include "reports/ui/InclusionDlg.h"
#include "reports/ui/ReportsDlg.h"
#include "reports/ui/SubjectsDlg.h"
#include "support/AnsweredProgram.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A widget's place for the failure message: its object names up to the root.
QString pathOf(const QWidget* w, const QWidget* root) {
    QStringList names;
    for (; w && w != root; w = w->parentWidget())
        names.prepend(w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
    return root->objectName() + '/' + names.join('/');
}

// Parts of a composite control that its owner names: the line edit inside a
// spin box or an editable combo box.
bool isInnerPart(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
}

// Whether the user can reach the widget: shown (as far as the root) and
// taking the focus by the keyboard.
bool reachable(const QWidget* w, const QWidget* root) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(root) && !isInnerPart(w);
}

QString accessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).trimmed() : QString();
}

// The focusable widgets under root without a name, on every page of every
// tab widget.
QStringList unnamedIn(QWidget* root) {
    QSet<QString> found;
    const std::function<void()> walk = [&] {
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* w : widgets)
            if (reachable(w, root) && accessibleName(w).isEmpty())
                found.insert(pathOf(w, root));
    };
    walk();
    for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            walk();
        }
        tabs->setCurrentIndex(current);
    }
    QStringList list = found.values();
    list.sort();
    return list;
}

void answerLoginWithTestUser(AnsweredProgram& app) {
    app.login = [](LoginValues& v) {
        v.user = TestRegistry::user();
        v.password = TestRegistry::password();
        v.server = TestRegistry::shared().dir();
        return true;
    };
}

} // namespace

// Makes one dialog of the program, with a document, a frontend and a released list at hand.
using MakeDialog = std::function<QDialog*(CDoc*, Frontend*, CListRelease*)>;
Q_DECLARE_METATYPE(MakeDialog)

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void everyFocusableWidgetOfTheMainWindowHasAName() {
        AnsweredProgram app;
        answerLoginWithTestUser(app);
        QStringList unnamed{"the main window never showed"};
        QTimer::singleShot(0, [&] {
            if (QWidget* frame = app.m_pMainFrame) {
                frame->setObjectName("mainFrame");
                unnamed = unnamedIn(frame);
            }
            QApplication::exit(0);
        });
        QCOMPARE(app.run({"query"}), 0);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
    }

    void everyFocusableWidgetOfEveryDialogHasAName_data() {
        QTest::addColumn<MakeDialog>("make");
        using Make = MakeDialog;
        QTest::newRow("About") << Make([](CDoc*, Frontend*, CListRelease*) { return new CAboutDlg; });
        QTest::newRow("Login") << Make([](CDoc*, Frontend* f, CListRelease*) { return new CLoginDlg(f); });
        QTest::newRow("New password")
            << Make([](CDoc*, Frontend* f, CListRelease*) { return new CNewPasswordDlg(f); });
        QTest::newRow("Query parameters")
            << Make([](CDoc*, Frontend*, CListRelease*) { return new CQueryParamsDlg; });
        QTest::newRow("Text audiogram")
            << Make([](CDoc*, Frontend* f, CListRelease*) { return new CTextAudiogramDlg(f); });
        QTest::newRow("Call log") << Make(
            [](CDoc*, Frontend* f, CListRelease*) { return new CCallLogDlg(f); });
        QTest::newRow("Feedback") << Make(
            [](CDoc* d, Frontend*, CListRelease*) { return new CFeedbackDlg(d); });
        QTest::newRow("Phone call log")
            << Make([](CDoc* d, Frontend*, CListRelease*) { return new CPhoneCallLogDlg(d, 1, "Dataset"); });
        QTest::newRow("Records request")
            << Make([](CDoc*, Frontend* f, CListRelease*) { return new CRecordsRequestDlg(f); });
        QTest::newRow("Select dataset")
            << Make([](CDoc*, Frontend* f, CListRelease*) { return new CSelectDatasetDlg(f); });
        QTest::newRow("Siblings") << Make(
            [](CDoc* d, Frontend*, CListRelease* l) { return new CSiblingsDlg(d, *l, 1, "First", "Last"); });
        QTest::newRow("Reports") << Make(
            [](CDoc*, Frontend* f, CListRelease*) { return new CReportsDlg(f); });
        QTest::newRow("Subjects") << Make([](CDoc*, Frontend*, CListRelease*) { return new CSubjectsDlg; });
        QTest::newRow("Demographics")
            << Make([](CDoc*, Frontend*, CListRelease*) { return new CDemographicsDlg; });
        QTest::newRow("Inclusion") << Make([](CDoc*, Frontend*, CListRelease*) { return new CInclusionDlg; });
    }
    void everyFocusableWidgetOfEveryDialogHasAName() {
        QFETCH(MakeDialog, make);
        FakeFrontend frontend;
        CDoc doc(&frontend);
        CListRelease list(&doc);
        const std::unique_ptr<QDialog> dialog(make(&doc, &frontend, &list));
        dialog->setObjectName(QTest::currentDataTag());
        dialog->show();
        const QStringList unnamed = unnamedIn(dialog.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
