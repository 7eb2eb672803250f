// Every date and time the follow-up dialogs' fields accept is stored, and read
// back the same, by the embedded registry and by a PostgreSQL registry; a
// write the registry refuses keeps the dialog open with what was typed.
#include "support/FakeFrontend.h"
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include "app/Doc.h"
#include "release/CallLogStore.h"
#include "release/FeedbackChoices.h"
#include "release/FeedbackStore.h"
#include "release/ui/CallLogDlg.h"
#include "release/ui/FeedbackDlg.h"
#include "release/ui/ModalRunner.h"
#include "release/ui/PhoneCallLogDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

QStringList g_errors;

QLineEdit* edit(QWidget& w, int id) {
    return w.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}

void choose(QWidget& w, int id, int entry) {
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("combo%1").arg(id));
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
}

// A logged-in document on a writable copy of the test registry, embedded or
// PostgreSQL, with one released subject whose feedback and calls are cleared.
struct Session {
    explicit Session(const QString& backEnd) {
        QString server;
        if (backEnd == u"embedded") {
            embedded = std::make_unique<TestRegistryCopy>();
            server = embedded->dir();
        } else {
            server = PgTestServer::shared().serverText(PgTestServer::shared().copyRegistry());
        }
        fe.dialogs["login"].enqueue([server](QVariantMap& v) {
            v["user"] = TestRegistry::user();
            v["password"] = TestRegistry::password();
            v["server"] = server;
            return true;
        });
        ok = doc.OnNewDocument();
        fe.messages.clear();
        MyADO& core = doc.m_adoCore;
        core.BindStringParam("@Irb", doc.m_strIrb);
        if (ok &&
            core.RunTextQuery("select Title, min(SubjectId) as id from release where Irb = ? and "
                              "ReturnDate is null group by Title order by Title") &&
            !core.IsEOF()) {
            dataset = core.GetStringField("Title");
            subject = core.GetIntField("id");
            core.closeRecordset();
        }
        core.RemoveParams();
        FeedbackStore(core).Delete(subject, doc.m_strIrb, dataset);
    }

    std::unique_ptr<TestRegistryCopy> embedded;
    FakeFrontend fe;
    CDoc doc{&fe};
    bool ok = false;
    QString dataset;
    int subject = 0;
};

void addBackEnds(const char* name, const std::function<void(QTestData&)>& columns) {
    for (const char* backEnd : {"embedded", "postgres"})
        columns(QTest::newRow(QStringLiteral("%1, %2")
                                  .arg(QLatin1String(name), QLatin1String(backEnd))
                                  .toUtf8()
                                  .constData())
                << QString::fromLatin1(backEnd));
}

// Fills the feedback dialog for a subject who took part, with the typed dates.
void tookPart(CFeedbackDlg& dlg, const QString& start, const QString& finish) {
    choose(dlg, 1122, FeedbackChoices::Contacted);
    choose(dlg, 1124, FeedbackChoices::ParticipatedYes);
    edit(dlg, 1126)->setText(start);
    edit(dlg, 1127)->setText(finish);
    edit(dlg, 1134)->setText("2");
    for (int id : {1128, 1130, 1129, 1131})
        dlg.findChild<QComboBox*>(QStringLiteral("combo%1").arg(id))->setCurrentIndex(0);
    dlg.findChild<QComboBox*>("combo1132")->setCurrentIndex(1);
}

// Adds a call through the phone call log with the typed date and time; the
// call dialog's state when OK was pressed comes back in accepted and typed.
void addCall(Session& s, const QString& date, const QString& time, bool* accepted, QString* typedDate) {
    CPhoneCallLogDlg log(&s.doc, s.subject, s.dataset);
    log.setModalRunner([&](QDialog& d) {
        auto& call = dynamic_cast<CCallLogDlg&>(d);
        edit(call, 1135)->setText(date);
        edit(call, 1137)->setText(time);
        call.accept();
        *accepted = call.result() == QDialog::Accepted;
        *typedDate = edit(call, 1135)->text();
        return call.result();
    });
    log.findChild<QPushButton*>("button1144")->click();
}

} // namespace

class TestFollowUpDates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        MyADO::setErrorSink([](const QString& text) { g_errors << text; });
    }
    void cleanup() { g_errors.clear(); }
    void cleanupTestCase() { MyADO::setErrorSink(nullptr); }

    void feedbackDates_data() {
        QTest::addColumn<QString>("backEnd");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const struct {
            const char* name;
            const char* typed;
            const char* stored;
        } rows[] = {
            {"slashes", "3/5/2026", "03/05/2026"},
            {"dashes", "3-5-2026", "03/05/2026"},
            {"two-digit dashes", "03-05-2026", "03/05/2026"},
            {"backslashes", "01\\02\\2026", "01/02/2026"},
            {"mixed separators", "1-2/2026", "01/02/2026"},
            {"a time after the year", "3/5/2026 10:00", "03/05/2026"},
            {"a fourth part", "3/5/2026/7", "03/05/2026"},
            {"the field's first year", "12/31/1900", "12/31/1900"},
            {"leap day", "2/29/2024", "02/29/2024"},
        };
        for (const auto& row : rows)
            addBackEnds(row.name, [&](QTestData& data) {
                data << QString::fromUtf8(row.typed) << QString::fromUtf8(row.stored);
            });
    }
    void feedbackDates() {
        QFETCH(QString, backEnd);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Session s(backEnd);
        QVERIFY(s.ok && s.subject > 0);
        CFeedbackDlg dlg(&s.doc);
        dlg.setup("Feedback", s.subject, s.dataset, -1);
        tookPart(dlg, typed, typed);
        dlg.accept();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        QVERIFY2(s.fe.messages.isEmpty(), qPrintable(s.fe.texts().join(u'\n')));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        FeedbackRecord r;
        QVERIFY(FeedbackStore(s.doc.m_adoCore).loadDetail(s.subject, s.doc.m_strIrb, s.dataset, r));
        QCOMPARE(r.date1, stored);
        QCOMPARE(r.date2, stored);
    }

    void callDatesAndTimes_data() {
        QTest::addColumn<QString>("backEnd");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("storedDate");
        QTest::addColumn<QString>("storedTime");
        const struct {
            const char* name;
            const char* date;
            const char* time;
            const char* storedDate;
            const char* storedTime;
        } rows[] = {
            {"as proposed", "3/5/2026", "7:05 AM", "03/05/2026", "7:05AM"},
            {"two-digit dashes", "03-05-2026", "7:05", "03/05/2026", "7:05AM"},
            {"dashes, one-digit minute", "3-5-2026", "7:5", "03/05/2026", "7:05AM"},
            {"backslashes", "01\\02\\2026", "12:30 PM", "01/02/2026", "12:30PM"},
            {"seconds beyond the clock", "3/5/2026", "12:00:99", "03/05/2026", "12:00PM"},
            {"afternoon without a blank", "3/5/2026", "4:15pm", "03/05/2026", "4:15PM"},
            {"midnight", "3/5/2026", "12:00 AM", "03/05/2026", "12:00AM"},
            {"no time", "3/5/2026", "", "03/05/2026", "12:00AM"},
        };
        for (const auto& row : rows)
            addBackEnds(row.name, [&](QTestData& data) {
                data << QString::fromUtf8(row.date) << QString::fromUtf8(row.time)
                     << QString::fromUtf8(row.storedDate) << QString::fromUtf8(row.storedTime);
            });
    }
    void callDatesAndTimes() {
        QFETCH(QString, backEnd);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, storedDate);
        QFETCH(QString, storedTime);
        Session s(backEnd);
        QVERIFY(s.ok && s.subject > 0);
        QSet<int> before;
        for (const CallLogEntry& call : CallLogStore(s.doc.m_adoCore).list(s.subject))
            before << call.callId;
        bool accepted = false;
        QString shown;
        addCall(s, date, time, &accepted, &shown);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        QVERIFY(accepted);
        QList<CallLogEntry> added;
        for (const CallLogEntry& call : CallLogStore(s.doc.m_adoCore).list(s.subject))
            if (!before.contains(call.callId))
                added << call;
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first().date, storedDate);
        QCOMPARE(added.first().time.trimmed(), storedTime);
    }

    // 2/30/2026 passes the date field's check (the day is not checked against
    // the month) and is refused by the registry: the dialog stays open with
    // the typed text and the registry's reason, and nothing is written.
    void refusedWritesKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("backEnd");
        addBackEnds("no such day", [](QTestData&) {});
    }
    void refusedWritesKeepTheDialogOpen() {
        QFETCH(QString, backEnd);
        Session s(backEnd);
        QVERIFY(s.ok && s.subject > 0);
        CFeedbackDlg dlg(&s.doc);
        dlg.setup("Feedback", s.subject, s.dataset, -1);
        tookPart(dlg, "2/30/2026", "3/1/2026");
        dlg.accept();
        QVERIFY(dlg.result() != QDialog::Accepted);
        QCOMPARE(edit(dlg, 1126)->text(), QString("2/30/2026"));
        QCOMPARE(edit(dlg, 1127)->text(), QString("3/1/2026"));
        QVERIFY(!g_errors.isEmpty());
        FeedbackRecord r;
        QVERIFY(!FeedbackStore(s.doc.m_adoCore).loadDetail(s.subject, s.doc.m_strIrb, s.dataset, r));
        g_errors.clear();
        // Corrected, the same dialog saves.
        edit(dlg, 1126)->setText("2/28/2026");
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(FeedbackStore(s.doc.m_adoCore).loadDetail(s.subject, s.doc.m_strIrb, s.dataset, r));
        QCOMPARE(r.date1, QString("02/28/2026"));

        const int before = CallLogStore(s.doc.m_adoCore).list(s.subject).size();
        bool accepted = true;
        QString shown;
        addCall(s, "2/30/2026", "7:05", &accepted, &shown);
        QVERIFY(!accepted);
        QCOMPARE(shown, QString("2/30/2026"));
        QVERIFY(!g_errors.isEmpty());
        QCOMPARE(CallLogStore(s.doc.m_adoCore).list(s.subject).size(), before);
    }
};

QTEST_MAIN(TestFollowUpDates)
#include "tst_FollowUpDates.moc"
