// The report dialogs: the Reports dialog's lists and double-click moves, the
// report kind and dates, "Query"; the result dialogs and their printing; the
// dialog runners; and Reports > Dataset Info on a logged-in document.

#include "PdfTools.h"
#include "ReportFixture.h"

#include "app/Doc.h"
#include "reports/DemographicsReport.h"
#include "reports/ReportKinds.h"
#include "reports/ReportRows.h"
#include "reports/SubjectReport.h"
#include "reports/ui/DemographicsDlg.h"
#include "reports/ui/ReportDialogRunners.h"
#include "reports/ui/ReportsDlg.h"
#include "reports/ui/SubjectsDlg.h"
#include "support/FakeFrontend.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace rv = reportvalues;

namespace {

QStringList shown(QTreeWidget* list) {
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

void doubleClickRow(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    QVERIFY(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Closes the next modal dialog once the event loop runs, after letting the
// test look at it.
void closeNextModal(std::function<void(QDialog*)> look = {}, bool accept = true) {
    QTimer::singleShot(0, [look, accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (look)
            look(dialog);
        accept ? dialog->accept() : dialog->reject();
    });
}

// A document logged in to the report fixture's registry copy.
struct Session {
    ReportFixture fx;
    FakeFrontend fe;
    CDoc doc{&fe};
    bool ok = false;

    Session() {
        if (!fx.isValid())
            return;
        const QString dir = fx.dir();
        fe.dialogs["login"].enqueue([dir](QVariantMap& v) {
            v["user"] = TestRegistry::user();
            v["password"] = TestRegistry::password();
            v["server"] = dir;
            return true;
        });
        ok = doc.OnNewDocument();
        fe.messages.clear();
        fe.dialogsRun.clear();
    }
};

// The Reports dialog's values from a "reports" map (the kind, when missing,
// stays Demographics).
ReportsValues reportsValues(const QVariantMap& map) {
    ReportsValues values;
    dialogmap::fromMap(map, values);
    return values;
}

} // namespace

class TestReportDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void listsShowArraysLastFirst() {
        FakeFrontend fe;
        CReportsDlg dlg(&fe);
        dlg.setValues(reportsValues(
            {{rv::kIrb, "TEST-IRB"}, {rv::kAvailable, QStringList{"A", "B", "C"}}, {rv::kKind, 1}}));
        auto* available = dlg.findChild<QTreeWidget*>("list1135");
        auto* included = dlg.findChild<QTreeWidget*>("list1136");
        QVERIFY(available && included);
        QCOMPARE(shown(available), (QStringList{"C", "B", "A"}));
        QCOMPARE(available->headerItem()->text(0), QString("Dataset"));
        QCOMPARE(included->headerItem()->text(0), QString("Included Dataset"));
        QCOMPARE(dlg.findChild<QLabel*>("static1116")->text(), QString("TEST-IRB"));
        QCOMPARE(dlg.windowTitle(), QString("Reports"));
    }

    void doubleClickMovesBothWays() {
        FakeFrontend fe;
        CReportsDlg dlg(&fe);
        dlg.setValues(reportsValues({{rv::kAvailable, QStringList{"A", "B", "C"}}}));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* available = dlg.findChild<QTreeWidget*>("list1135");
        auto* included = dlg.findChild<QTreeWidget*>("list1136");

        doubleClickRow(available, 1); // "B"
        QCOMPARE(dlg.m_available, (QStringList{"A", "C"}));
        QCOMPARE(dlg.m_included, QStringList{"B"});
        doubleClickRow(available, 1); // "A", shown below "C"
        QCOMPARE(dlg.m_included, (QStringList{"B", "A"}));
        QCOMPARE(shown(included), (QStringList{"A", "B"}));

        // Back again: "B" goes to the end of the array, so to the top of the list.
        doubleClickRow(included, 1);
        QCOMPARE(dlg.m_available, (QStringList{"C", "B"}));
        QCOMPARE(shown(available), (QStringList{"B", "C"}));
        QCOMPARE(shown(included), QStringList{"A"});
        QVERIFY(fe.messages.isEmpty());
    }

    // Enter moves the marked dataset, as a double click does, and does not
    // press the dialog's default button.
    void enterMovesTheMarkedDataset() {
        FakeFrontend fe;
        CReportsDlg dlg(&fe);
        dlg.setValues(reportsValues({{rv::kAvailable, QStringList{"A", "B", "C"}}}));
        int queries = 0;
        dlg.setOnQuery([&](const ReportsValues&) { ++queries; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* available = dlg.findChild<QTreeWidget*>("list1135");
        auto* included = dlg.findChild<QTreeWidget*>("list1136");
        available->setFocus();
        QTest::keyClick(available, Qt::Key_Down);
        QVERIFY(available->currentItem() && available->currentItem()->isSelected());
        const QString marked = available->currentItem()->text(0);
        QTest::keyClick(available, Qt::Key_Return);
        QCOMPARE(dlg.m_included, QStringList{marked});
        QCOMPARE(dlg.m_available.size(), 2);
        QVERIFY(!dlg.m_available.contains(marked));
        included->setFocus();
        if (!included->currentItem() || !included->currentItem()->isSelected())
            QTest::keyClick(included, Qt::Key_Space);
        QTest::keyClick(included, Qt::Key_Enter);
        QCOMPARE(dlg.m_included, QStringList());
        QCOMPARE(dlg.m_available.size(), 3);
        QCOMPARE(dlg.m_available.last(), marked);
        QCOMPARE(queries, 0);
        QVERIFY(dlg.isVisible());
        QVERIFY(fe.messages.isEmpty());
    }

    void doubleClickWithoutSelectionMark() {
        FakeFrontend fe;
        CReportsDlg dlg(&fe);
        dlg.setValues(reportsValues({{rv::kAvailable, QStringList{"A", "B"}}}));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* available = dlg.findChild<QTreeWidget*>("list1135");
        auto* included = dlg.findChild<QTreeWidget*>("list1136");
        // Below the last row, with nothing marked yet.
        QTest::mouseDClick(available->viewport(), Qt::LeftButton, {},
                           QPoint(20, available->viewport()->height() - 5));
        QCOMPARE(fe.texts(), QStringList{"Please make a selection!"});
        QCOMPARE(fe.messages.first().icon, Frontend::NoIcon);
        QCOMPARE(dlg.m_available, (QStringList{"A", "B"}));
        // The empty "Selected" list after a move has no mark either.
        doubleClickRow(available, 0);
        QCOMPARE(dlg.m_included, QStringList{"B"});
        fe.messages.clear();
        dlg.OnDblClkAvailable(); // the rebuilt list has lost its mark
        QCOMPARE(fe.texts(), QStringList{"Please make a selection!"});
        QCOMPARE(dlg.m_included, QStringList{"B"});
        QCOMPARE(shown(included), QStringList{"B"});
    }

    void kindEnablesDates() {
        CReportsDlg dlg(nullptr);
        dlg.setValues(reportsValues({{rv::kAvailable, QStringList{"A"}}}));
        auto* subjects = dlg.findChild<QRadioButton*>("radio1141");
        auto* demographics = dlg.findChild<QRadioButton*>("radio1142");
        auto* from = dlg.findChild<QLineEdit*>("edit1169");
        auto* to = dlg.findChild<QLineEdit*>("edit1138");
        QVERIFY(demographics->isChecked()); // kind 1 at first
        QVERIFY(from->isEnabled() && to->isEnabled());
        subjects->setChecked(true);
        QVERIFY(!from->isEnabled() && !to->isEnabled());
        demographics->setChecked(true);
        QVERIFY(from->isEnabled() && to->isEnabled());
    }

    void queryRunsOnlyWithIncludedDatasets() {
        CReportsDlg dlg(nullptr);
        QList<QVariantMap> calls;
        dlg.setValues(reportsValues({{rv::kAvailable, QStringList{"A", "B"}}}));
        dlg.setOnQuery([&](const ReportsValues& v) { calls << dialogmap::toMap(v); });
        auto* query = dlg.findChild<QPushButton*>("button1137");
        QVERIFY(query->isDefault());
        query->click();
        QVERIFY(calls.isEmpty());

        dlg.m_included = {"B"};
        dlg.m_available = {"A"};
        dlg.findChild<QLineEdit*>("edit1169")->setText("1/1/2020");
        dlg.findChild<QLineEdit*>("edit1138")->setText("");
        query->click();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].value(rv::kIncluded).toStringList(), QStringList{"B"});
        QCOMPARE(calls[0].value(rv::kKind).toInt(), int(ReportKind::Demographics));
        QCOMPARE(calls[0].value(rv::kFrom).toString(), QString("1/1/2020"));
        QCOMPARE(calls[0].value(rv::kTo).toString(), QString());
        // The dialog stays open for the next report.
        dlg.findChild<QRadioButton*>("radio1141")->setChecked(true);
        query->click();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].value(rv::kKind).toInt(), int(ReportKind::Subjects));
    }

    void resultDialogsShowRows() {
        CSubjectsDlg subjects;
        subjects.setDatasets({"Edge Set", "O'Hare's Set"});
        const ReportRows rows{SubjectReport::heading(), {"Adams, Ann", "26", "Female", "", "Edge Set"}};
        subjects.setRows(rows);
        QCOMPARE(subjects.windowTitle(), QString("Subjects"));
        QCOMPARE(subjects.findChild<QLabel*>("static1135")->text(), QString("Edge Set   O'Hare's Set   "));
        auto* list = subjects.findChild<QTreeWidget*>("list1001");
        QCOMPARE(list->columnCount(), 5);
        QCOMPARE(list->headerItem()->text(0), QString(" "));
        QCOMPARE(list->columnWidth(0), 150);
        QCOMPARE(list->columnWidth(4), 100);
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(0), QString("NAME"));
        QCOMPARE(list->topLevelItem(1)->text(1), QString("26"));
        QCOMPARE(subjects.rowCount(), 2);
        QVERIFY(subjects.findChild<QLabel*>("labelNote")->text().startsWith("Only subjects who are entered"));

        CDemographicsDlg demographics;
        QCOMPARE(demographics.windowTitle(), QString("Demographics Summary"));
        QCOMPARE(demographics.findChild<QTreeWidget*>("list1001")->columnCount(), 3);
        QCOMPARE(demographics.findChild<QTreeWidget*>("list1001")->columnWidth(1), 80);
        QCOMPARE(demographics.findChild<QLabel*>("labelNote")->text(),
                 QString("Subjects you have not given feedback on WILL NOT appear on this summary!"));
    }

    void printThatCannotStartIsTold() {
        CDemographicsDlg dlg;
        dlg.setRows({{"Total Subjects", "0"}});
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath("no/such/folder/x.pdf"));
        QString told;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text();
                box->accept();
            }
        });
        QVERIFY(!dlg.printOrTell(printer));
        QCOMPARE(told, CReportListDlg::kCannotStart);
        // A printer that starts: no message.
        printer.setOutputFileName(m_dir.filePath("told.pdf"));
        told.clear();
        QVERIFY(dlg.printOrTell(printer));
        QVERIFY(told.isEmpty());
    }

    void printToPrinterWritesLandscapePages() {
        CDemographicsDlg dlg;
        ReportRows rows{{"Total Subjects", "40"}};
        for (int i = 0; i < 40; ++i)
            rows.append({QString("Group %1").arg(i), "Male", "1"});
        dlg.setRows(rows);
        const QString pdf = m_dir.filePath("printer.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Portrait); // the report turns it
        printer.setFromTo(2, 2);                           // a page range is ignored
        QVERIFY(dlg.printTo(printer));
        QCOMPARE(printer.docName(), QString("CORE"));
        QCOMPARE(pdftools::info(pdf, "Pages"), QString("2"));
        const QString size = pdftools::info(pdf, "Page size");
        const QStringList wh = size.split(' ');
        QVERIFY2(wh.size() >= 3 && wh[0].toDouble() > wh[2].toDouble(), qPrintable(size)); // landscape
        const QStringList pages = pdftools::pages(pdf);
        QCOMPARE(pages.size(), 2);
        for (const QString& page : pages) {
            QVERIFY(page.contains("Demographics"));
            QVERIFY(page.contains(QRegularExpression("Total Subjects +40")));
        }
        QVERIFY(pages[0].contains("Group 34 "));
        QVERIFY(pages[1].contains("Group 35 "));
    }

    void runnersShowTheValues() {
        FakeFrontend fe;
        QString seenTitle;
        int seenRows = 0;
        closeNextModal([&](QDialog* d) {
            seenTitle = d->windowTitle();
            seenRows = d->findChild<QTreeWidget*>("list1001")->topLevelItemCount();
        });
        runReportResultDialog(nullptr, ReportKind::Demographics, {"A"}, {{"Total Subjects", "7"}});
        QCOMPARE(seenTitle, QString("Demographics Summary"));
        QCOMPARE(seenRows, 1);

        // The Reports dialog hands its state back when closed with "Done".
        ReportsValues typed =
            reportsValues({{rv::kIrb, "TEST-IRB"}, {rv::kAvailable, QStringList{"A", "B"}}, {rv::kKind, 1}});
        closeNextModal(
            [](QDialog* d) {
                auto* r = static_cast<CReportsDlg*>(d);
                r->m_included = {"A"};
                r->m_available = {"B"};
                d->findChild<QLineEdit*>("edit1138")->setText("12/31/2026");
            },
            false);
        QVERIFY(!runReportsDialog(nullptr, &fe, typed, {}));
        const QVariantMap values = dialogmap::toMap(typed);
        QCOMPARE(values.value(rv::kIncluded).toStringList(), QStringList{"A"});
        QCOMPARE(values.value(rv::kTo).toString(), QString("12/31/2026"));
    }

    void resultDialogOpensOverTheOpenReportsDialog() {
        FakeFrontend fe;
        QString ownerTitle;
        bool ownerVisible = false;
        QStringList shownDatasets;
        auto hook = [&](const ReportsValues& typed) {
            closeNextModal([&](QDialog* d) {
                ownerTitle = d->parentWidget() ? d->parentWidget()->windowTitle() : QString();
                ownerVisible = d->parentWidget() && d->parentWidget()->isVisible();
                shownDatasets << d->findChild<QLabel*>("static1135")->text();
            });
            runReportResultDialog(nullptr, ReportKind::Subjects, typed.included, {SubjectReport::heading()});
        };
        ReportsValues values = reportsValues({{rv::kAvailable, QStringList{"A", "B"}}});
        closeNextModal(
            [](QDialog* d) {
                auto* r = static_cast<CReportsDlg*>(d);
                r->m_included = {"A"};
                r->m_available = {"B"};
                d->findChild<QRadioButton*>("radio1141")->setChecked(true);
                d->findChild<QPushButton*>("button1137")->click();
                d->findChild<QPushButton*>("button1137")->click();
            },
            false);
        runReportsDialog(nullptr, &fe, values, hook);
        QCOMPARE(shownDatasets, (QStringList{"A   ", "A   "}));
        QCOMPARE(ownerTitle, QString("Reports"));
        QVERIFY(ownerVisible);
    }

    void datasetInfoRunsTheChosenReports() {
        Session s;
        QVERIFY(s.ok);
        QVariantMap reportValues;
        QList<QVariantMap> shown;
        s.fe.dialogs["reports"].enqueue([&](QVariantMap& v) {
            reportValues = v;
            const auto hook = v.value(rv::kQuery).value<ReportQueryHook>();
            // "Query" with nothing included does nothing.
            hook.run(v);
            QVariantMap chosen = v;
            chosen[rv::kIncluded] = QStringList{ReportFixture::kEdgeSet};
            chosen[rv::kKind] = int(ReportKind::Demographics);
            hook.run(chosen); // empty To: no upper limit
            chosen[rv::kTo] = "12/31/2025";
            hook.run(chosen);
            chosen[rv::kKind] = int(ReportKind::Subjects);
            hook.run(chosen);
            return false; // "Done"
        });
        for (int i = 0; i < 3; ++i) {
            s.fe.dialogs[i < 2 ? "demographics" : "subjects"].enqueue([&](QVariantMap& v) {
                shown << v;
                return true;
            });
        }
        s.doc.OnDatasetInfo();

        QCOMPARE(s.fe.dialogsRun, (QStringList{"reports", "demographics", "demographics", "subjects"}));
        QCOMPARE(reportValues.value(rv::kIrb).toString(), TestRegistry::irb());
        QCOMPARE(reportValues.value(rv::kKind).toInt(), int(ReportKind::Demographics));
        const QStringList available = reportValues.value(rv::kAvailable).toStringList();
        QVERIFY(available.contains(ReportFixture::kEdgeSet));
        QVERIFY(available.contains(ReportFixture::kQuotedSet));
        QVERIFY(reportValues.value(rv::kIncluded).toStringList().isEmpty());

        QCOMPARE(shown.size(), 3);
        QCOMPARE(reportrows::fromVariant(shown[0].value(rv::kRows)).first(),
                 (QStringList{"Total Subjects", "4"}));
        QCOMPARE(reportrows::fromVariant(shown[1].value(rv::kRows)).first(),
                 (QStringList{"Total Subjects", "3"}));
        QCOMPARE(shown[0].value(rv::kDatasets).toStringList(), QStringList{ReportFixture::kEdgeSet});
        const ReportRows subjects = reportrows::fromVariant(shown[2].value(rv::kRows));
        QCOMPARE(subjects.first(), SubjectReport::heading());
        QCOMPARE(subjects.size(), 5); // heading and four participants, whatever the dates
        QVERIFY(s.fe.messages.isEmpty());
        QCOMPARE(s.fe.busyDepth, 0);

        // Each report run is in the audit trail; the subject list with the ids
        // of the participants it names, in its order (by name).
        MyADO& core = s.doc.m_adoCore;
        QVERIFY(core.RunTextQuery("select Action, Dataset, SubjectIds from AuditTrail order by AuditId"));
        QStringList audited;
        for (; !core.IsEOF(); core.MoveNext())
            audited << QStringList{core.GetStringField("Action"), core.GetStringField("Dataset"),
                                   core.GetStringField("SubjectIds")}
                           .join('|');
        const QString report = QString("report|") + ReportFixture::kEdgeSet + "|";
        QCOMPARE(audited.mid(audited.size() - 3),
                 (QStringList{report, report, report + "990001,990002,990003,990004"}));
    }

    void datasetInfoRejectsDatesItCannotRead() {
        Session s;
        QVERIFY(s.ok);
        s.fe.dialogs["reports"].enqueue([&](QVariantMap& v) {
            v[rv::kIncluded] = QStringList{ReportFixture::kEdgeSet};
            v[rv::kFrom] = "02/30/2020";
            v.value(rv::kQuery).value<ReportQueryHook>().run(v);
            return false;
        });
        s.doc.OnDatasetInfo();
        QCOMPARE(s.fe.dialogsRun, QStringList{"reports"});
        QCOMPARE(s.fe.texts(), QStringList{"Error: Invalid Date - use MM/DD/YYYY or MM-DD-YYYY format."});
    }

    void cancelledReportShowsNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("demographics") << int(ReportKind::Demographics);
        QTest::newRow("subject data") << int(ReportKind::Subjects);
        QTest::newRow("inclusion") << int(ReportKind::Inclusion);
    }

    void cancelledReportShowsNothing() {
        QFETCH(int, kind);
        Session s;
        QVERIFY(s.ok);
        MyADO& core = s.doc.m_adoCore;
        const auto audits = [&core] {
            return core.RunTextQuery("select count(*) as n from AuditTrail") ? core.GetIntField("n") : -1;
        };
        const int before = audits();
        // Cancel pressed as the report's statements start.
        s.fe.cancelLongWork = true;
        s.fe.dialogs["reports"].enqueue([&](QVariantMap& v) {
            v[rv::kIncluded] = QStringList{ReportFixture::kEdgeSet};
            v[rv::kKind] = kind;
            v.value(rv::kQuery).value<ReportQueryHook>().run(v);
            return false;
        });
        s.doc.OnDatasetInfo();
        QCOMPARE(s.fe.longWork, QStringList{QStringLiteral("Building the report...")});
        QCOMPARE(s.fe.dialogsRun, QStringList{"reports"}); // no result dialog
        QVERIFY(s.fe.messages.isEmpty());
        QCOMPARE(audits(), before); // no report was made
        QCOMPARE(s.fe.busyDepth, 0);
    }
};

QTEST_MAIN(TestReportDialogs)
#include "tst_ReportDialogs.moc"
