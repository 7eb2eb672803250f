// The "Query Parameters" viewer: shows a description line by line and gives
// nothing back.

#include "app/Doc.h"
#include "query/ui/QueryParamsDlg.h"
#include "support/FakeFrontend.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestQueryParamsDlg : public QObject {
    Q_OBJECT

private slots:
    void showsTheDescriptionLineByLine() {
        CQueryParamsDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Query Parameters"));
        dlg.setText("QUERY PARAMETERS\r\nGender = Female\r\nRace = Asian\r\n");
        QPlainTextEdit* edit = dlg.findChild<QPlainTextEdit*>("edit1134");
        QVERIFY(edit);
        QVERIFY(!edit->isReadOnly());
        QCOMPARE(edit->toPlainText().split('\n'),
                 (QStringList{"QUERY PARAMETERS", "Gender = Female", "Race = Asian", ""}));
        auto* close = dlg.findChild<QPushButton*>("button1");
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QVERIFY(close->isDefault());
        if (qEnvironmentVariableIsSet("QUERY_GRAB_DIR"))
            dlg.grab().save(qEnvironmentVariable("QUERY_GRAB_DIR") + "/QueryParamsDlg.png");
    }

    void typingIsNotCopiedBack() {
        const QString text = QStringLiteral("QUERY PARAMETERS\r\nZipcode equals 53705\r\n");
        QString seen;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<CQueryParamsDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QPlainTextEdit* edit = dlg->textEdit();
            seen = edit->toPlainText();
            edit->selectAll();
            QTest::keyClicks(edit, "changed");
            QCOMPARE(edit->toPlainText(), QStringLiteral("changed"));
            QTest::mouseClick(dlg->findChild<QPushButton*>("button1"), Qt::LeftButton);
        });
        runQueryParamsDialog(nullptr, text); // the text is given for reading only (const)
        QCOMPARE(seen, QStringLiteral("QUERY PARAMETERS\nZipcode equals 53705\n"));
    }

    void documentCommandShowsTheLastDescription() {
        FakeFrontend fake;
        CDoc doc(&fake);
        doc.m_strQueryDescription =
            "QUERY PARAMETERS\r\nRight Ear AC: between 20 dB and 60 dB at 1000 Hz\r\n";
        QString shown;
        fake.dialogs["queryParams"].enqueue([&](QVariantMap& values) {
            CQueryParamsDlg dlg;
            dlg.setText(values.value("text").toString());
            shown = dlg.textEdit()->toPlainText();
            return true;
        });
        doc.OnViewQueryParams();
        QCOMPARE(shown,
                 QStringLiteral("QUERY PARAMETERS\nRight Ear AC: between 20 dB and 60 dB at 1000 Hz\n"));
        QCOMPARE(doc.m_strQueryDescription,
                 QStringLiteral("QUERY PARAMETERS\r\nRight Ear AC: between 20 dB and 60 dB at 1000 Hz\r\n"));
    }
};

QTEST_MAIN(TestQueryParamsDlg)
#include "tst_QueryParamsDlg.moc"
