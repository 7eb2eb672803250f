// Tools > Request: the checked subjects go to a new or existing dataset of the
// IRB and the dataset is released; and the Records Request dialog.
#include "ReleaseTestSupport.h"
#include "release/ReleaseRequest.h"
#include "release/ui/RecordsRequestDlg.h"
#include "support/PgTestServer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <barrier>
#include <thread>

using namespace reltest;

namespace {

// Subjects that exist in the test registry and are released nowhere in the tests' own datasets.
const QList<int> kChecked{1010, 1011, 1012};

void check(CDoc& doc, const QList<int>& ids) {
    for (int i = 0; i < ids.size(); ++i)
        doc.m_checkedIds[i] = ids[i];
    doc.m_nCheckedCount = int(ids.size());
    doc.m_strQueryDescription = "QUERY PARAMETERS\r\nGender = Female\r\n";
}

FakeFrontend::DialogScript request(const QString& name, int mode, QStringList* titlesSeen = nullptr) {
    return [=](QVariantMap& v) {
        if (titlesSeen)
            *titlesSeen = v.value("titles").toStringList();
        v["name"] = name;
        v["mode"] = mode;
        return true;
    };
}

int requests(Session& s, const QString& title) {
    return s.scalar("select count(*) as n from request where Irb = ? and Title = ?",
                    {TestRegistry::irb(), title});
}

int released(Session& s, const QString& title) {
    return s.scalar("select count(*) as n from release where Irb = ? and Title = ? and ReturnDate is null",
                    {TestRegistry::irb(), title});
}

// A copy of the PostgreSQL test registry whose request table refuses the
// first rows it is given with the server's own words for a session that lost
// to another (or for another failure). A sequence, which no rollback takes
// back, counts the rows the trigger saw.
struct LosingServer {
    PgTestServer& pg = PgTestServer::shared();
    QString database = pg.copyRegistry();
    QString error;
    QStringList reports;

    // The error a server raises, by SQLSTATE, in the words it uses.
    static QString textOf(const QString& state) {
        if (state == QLatin1String("40001"))
            return QStringLiteral("could not serialize access due to concurrent update");
        if (state == QLatin1String("40P01"))
            return QStringLiteral("deadlock detected");
        return QStringLiteral("the registry refused the row");
    }

    LosingServer(int losses, const QString& state) {
        if (database.isEmpty() ||
            !pg.adminExec(database,
                          QStringLiteral("CREATE SEQUENCE core.lost_rows; "
                                         "CREATE TABLE core.lost_how (state text, message text); "
                                         "INSERT INTO core.lost_how VALUES ('%1', '%2'); "
                                         "CREATE FUNCTION core.lose_row() RETURNS trigger "
                                         "LANGUAGE plpgsql SECURITY DEFINER AS $$ DECLARE how record; BEGIN "
                                         "IF nextval('core.lost_rows') <= %3 THEN "
                                         "SELECT * INTO how FROM core.lost_how; "
                                         "RAISE EXCEPTION '%', how.message USING ERRCODE = how.state; "
                                         "END IF; RETURN NEW; END $$; "
                                         "CREATE TRIGGER request_lose_row BEFORE INSERT ON core.request "
                                         "FOR EACH ROW EXECUTE FUNCTION core.lose_row();")
                              .arg(state, textOf(state))
                              .arg(losses),
                          &error))
            database.clear();
    }
    bool isReady() const { return !database.isEmpty(); }
    // The next requests fail with this SQLSTATE, counted afresh.
    bool raise(const QString& state) {
        return pg.adminExec(database,
                            QStringLiteral("UPDATE core.lost_how SET state = '%1', message = '%2'; "
                                           "ALTER SEQUENCE core.lost_rows RESTART")
                                .arg(state, textOf(state)),
                            &error);
    }
    // Submits kChecked as a new dataset, as the Request command does.
    ReleaseRequest::Outcome submit() {
        reports.clear();
        MyADO::setErrorSink([this](const QString& report) { reports.append(report); });
        MyADO core;
        ReleaseRequest::Outcome outcome = ReleaseRequest::Outcome::CheckFailed;
        if (pg.connect(core, database)) {
            ReleaseRequest::Input input;
            input.irb = TestRegistry::irb();
            input.persId = int(pg.adminValue(
                database, QStringLiteral("select PersId from core.Persons where Username = '%1'")
                              .arg(TestRegistry::user())));
            input.subjectIds = kChecked;
            input.name = QStringLiteral("Lost rounds");
            input.date = QDate(2024, 3, 9);
            outcome = ReleaseRequest::submit(core, nullptr, input).outcome;
        }
        MyADO::setErrorSink(nullptr);
        return outcome;
    }
    qint64 rowsSeen() { return pg.adminValue(database, "select last_value from core.lost_rows"); }
    qsizetype count(const QString& table) {
        const QString column = table == QLatin1String("dataset") || table == QLatin1String("AuditTrail")
                                   ? QStringLiteral("Dataset")
                                   : QStringLiteral("Title");
        return pg.adminValue(
            database,
            QStringLiteral("select count(*) from core.%1 where %2 = 'Lost rounds'").arg(table, column));
    }
};

} // namespace

class TestRequest : public QObject {
    Q_OBJECT

private slots:
    void requestDateHasLeadingZerosAndFourDigitYear_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("seventh of March") << QDate(2024, 3, 7) << "03/07/2024";
        QTest::newRow("two-digit month and day") << QDate(2025, 12, 31) << "12/31/2025";
        QTest::newRow("first of January") << QDate(2001, 1, 1) << "01/01/2001";
    }
    void requestDateHasLeadingZerosAndFourDigitYear() {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(ReleaseRequest::requestDateText(date), text);
    }

    void noCheckedSubjectStopsBeforeTheDialog() {
        Session s;
        check(*s.doc, {});
        s.doc->OnRequest();
        QCOMPARE(s.fe.texts(), QStringList{"You have not checked any selections!"});
        QCOMPARE(s.fe.messages.first().icon, Frontend::Error);
        QVERIFY(!s.fe.dialogsRun.contains("recordsRequest"));
    }

    void cancelledDialogWritesNothing() {
        Session s;
        check(*s.doc, kChecked);
        const int before = s.scalar("select count(*) as n from request");
        s.doc->OnRequest(); // no script: the dialog is cancelled
        QVERIFY(s.fe.dialogsRun.contains("recordsRequest"));
        QCOMPARE(s.scalar("select count(*) as n from request"), before);
        QVERIFY(s.fe.messages.isEmpty());
    }

    void newDatasetIsRequestedAndReleased() {
        Session s;
        check(*s.doc, kChecked);
        QStringList titles;
        s.fe.dialogs["recordsRequest"].enqueue(request("  Spring, 2026 ", 0, &titles));
        s.doc->OnRequest();

        // The dialog was offered this IRB's titles only.
        QVERIFY(titles.contains("Adults with CI"));
        QVERIFY(!titles.contains("Pilot cohort")); // another IRB's
        QCOMPARE(s.fe.texts(), QStringList{"Data Released!"});
        QCOMPARE(s.fe.messages.first().icon, Frontend::NoIcon);
        QVERIFY(s.fe.questions.isEmpty());
        QCOMPARE(s.fe.busyDepth, 0);
        QVERIFY(s.fe.busyCalls > 0);

        // The name is stored without the blanks typed around it.
        const QString name = "Spring, 2026";
        QCOMPARE(requests(s, "  Spring, 2026 "), 0);
        QCOMPARE(requests(s, name), 3);
        QCOMPARE(released(s, name), 3);
        QCOMPARE(s.column("select SubjectId as v from release where Title = ? order by ReleaseId", {name}),
                 (QStringList{"1010", "1011", "1012"}));
        QCOMPARE(s.scalar("select count(*) as n from request where Title = ? and PersId = ? and Released = 1",
                          {name, s.doc->m_nPersId}),
                 3);
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(s.column("select distinct RequestDate as v from request where Title = ?", {name}),
                 QStringList{QDate::currentDate().toString("MM/dd/yyyy")});
        QCOMPARE(
            s.scalar("select count(*) as n from request where Title = ? and RequestDate = ?", {name, today}),
            3);
        QCOMPARE(s.column("select Query as v from dataset where Dataset = ?", {name}),
                 QStringList{"QUERY PARAMETERS\r\nGender = Female"});
        QVERIFY(s.dbErrors.isEmpty());
    }

    void usedNameAsksBeforeAppending_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No writes nothing") << false;
        QTest::newRow("Yes sends every subject again") << true;
    }
    void usedNameAsksBeforeAppending() {
        QFETCH(bool, yes);
        Session s;
        check(*s.doc, kChecked);
        s.fe.dialogs["recordsRequest"].enqueue(request("Twice", 0));
        s.doc->OnRequest();
        QCOMPARE(requests(s, "Twice"), 3);
        s.fe.messages.clear();

        // The same checked set under the same new name (the check ignores case).
        s.fe.dialogs["recordsRequest"].enqueue(request("TWICE", 0));
        s.fe.answers.enqueue(yes ? Frontend::Yes : Frontend::No);
        s.doc->OnRequest();
        QCOMPARE(
            s.fe.questions,
            QStringList{"That Dataset name has already been used.\r\nWould you like to append the selected "
                        "records?"});
        QCOMPARE(requests(s, "Twice"), yes ? 6 : 3);
        QCOMPARE(s.fe.texts(), yes ? QStringList{"Data Released!"} : QStringList{});
        QCOMPARE(s.fe.busyDepth, 0);
    }

    void caseVariantAppendKeepsTheStoredName() {
        // "PILOT COHORT" appended onto "Pilot cohort" adds to the dataset as it
        // is stored, so that its name stays one and the same everywhere.
        Session s;
        check(*s.doc, {1010});
        s.fe.dialogs["recordsRequest"].enqueue(request("Pilot cohort", 0));
        s.doc->OnRequest();
        check(*s.doc, {1011, 1012});
        s.fe.dialogs["recordsRequest"].enqueue(request("PILOT COHORT", 1));
        s.doc->OnRequest();
        QCOMPARE(s.fe.texts(), (QStringList{"Data Released!", "Data Released!"}));
        for (const char* table : {"request", "release"})
            QCOMPARE(
                s.column(QStringLiteral("select distinct Title as v from %1 where Title = 'pilot cohort'")
                             .arg(table)),
                QStringList{"Pilot cohort"});
        QCOMPARE(s.column("select distinct Dataset as v from dataset where Dataset = 'pilot cohort'"),
                 QStringList{"Pilot cohort"});
        QCOMPARE(released(s, "Pilot cohort"), 3);
    }

    void appendModeNeverAsks() {
        Session s;
        check(*s.doc, kChecked);
        const int before = requests(s, "Adults with CI");
        s.fe.dialogs["recordsRequest"].enqueue(request("Adults with CI", 1));
        s.doc->OnRequest();
        QVERIFY(s.fe.questions.isEmpty());
        QCOMPARE(s.fe.texts(), QStringList{"Data Released!"});
        QCOMPARE(requests(s, "Adults with CI"), before + 3);
        QCOMPARE(s.scalar("select count(distinct SubjectId) as n from release where Title = 'Adults with CI' "
                          "and ReturnDate is null and SubjectId in (1010, 1011, 1012)"),
                 3);
    }

    void returnedDatasetIsNeitherOfferedNorRequestedAgain_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::newRow("new dataset, same name") << 0 << "Adults with CI";
        QTest::newRow("new dataset, other case") << 0 << "ADULTS WITH CI";
        QTest::newRow("append") << 1 << "Adults with CI";
    }
    void returnedDatasetIsNeitherOfferedNorRequestedAgain() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        Session s;
        const QString name = "Adults with CI";
        QVERIFY(s.exec("update release set ReturnDate = '2025-03-04' where Irb = ? and Title = ?",
                       {TestRegistry::irb(), name}));
        QVERIFY(released(s, name) == 0);
        const int before = requests(s, name);
        QVERIFY(ReleaseRequest::loadTitles(s.core(), TestRegistry::irb()).size() > 0);
        QVERIFY(!ReleaseRequest::loadTitles(s.core(), TestRegistry::irb()).contains(name));

        check(*s.doc, kChecked);
        QStringList titles;
        s.fe.dialogs["recordsRequest"].enqueue(request(typed, mode, &titles));
        s.doc->OnRequest();
        QVERIFY(!titles.isEmpty());
        QVERIFY(!titles.contains(name));
        QCOMPARE(s.fe.texts().size(), 1);
        QVERIFY2(s.fe.texts().first().contains("was returned on 03/04/2025"),
                 qPrintable(s.fe.texts().first()));
        QVERIFY(s.fe.texts().first().contains(typed));
        QCOMPARE(s.fe.messages.first().icon, Frontend::Error);
        QVERIFY(s.fe.questions.isEmpty());
        // Nothing written, nothing revived.
        QCOMPARE(requests(s, name), before);
        QCOMPARE(released(s, name), 0);
        QVERIFY(s.dbErrors.isEmpty());
    }

    void partlyReturnedNameIsNotRefused() {
        // A dataset with subjects still out is open, whatever earlier rows say.
        Session s;
        const QString name = "Adults with CI";
        QVERIFY(s.scalar("select count(*) as n from release where Irb = ? and Title = ?",
                         {TestRegistry::irb(), name}) > 1);
        QVERIFY(
            s.exec("update release set ReturnDate = '2025-03-04' where ReleaseId = (select min(ReleaseId) "
                   "from release where Irb = ? and Title = ?)",
                   {TestRegistry::irb(), name}));
        QVERIFY(ReleaseRequest::returnedOn(s.core(), TestRegistry::irb(), name).isEmpty());
        QVERIFY(ReleaseRequest::returnedOn(s.core(), TestRegistry::irb(), "Never released").isEmpty());
        QVERIFY(ReleaseRequest::loadTitles(s.core(), TestRegistry::irb()).contains(name));
    }

    void failingRequestLeavesNothing_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("new dataset") << int(ReleaseRequest::CreateNew);
        QTest::newRow("existing dataset") << int(ReleaseRequest::AppendExisting);
    }
    void failingRequestLeavesNothing() {
        QFETCH(int, mode);
        Session s;
        const QString name = mode == ReleaseRequest::CreateNew ? "Broken" : "Adults with CI";
        const QStringList datasetsBefore = s.column("select Dataset || '|' || coalesce(Query, '') as v "
                                                    "from dataset order by DatasetId");
        const int requestsBefore = s.scalar("select count(*) as n from request");
        const int releasedBefore = s.scalar("select count(*) as n from release");
        const QString firstThree =
            "select count(*) as n from release where Title = ? and SubjectId in (1010, 1011, 1012)";
        const int firstThreeBefore = s.scalar(firstThree, {name});
        // 999999 has no subject row: its request fails half-way through.
        check(*s.doc, {1010, 1011, 999999, 1012});
        s.fe.dialogs["recordsRequest"].enqueue(request(name, mode));
        s.doc->OnRequest();
        QCOMPARE(s.fe.texts(), QStringList{"Error in data write!\r\nThe request of subject 999999 could not "
                                           "be written; nothing was requested and the dataset was not "
                                           "released."});
        QCOMPARE(s.fe.messages.first().icon, Frontend::Error);
        QVERIFY(!s.dbErrors.isEmpty()); // MyADO reported the database's reason
        QCOMPARE(s.fe.busyDepth, 0);
        // Nothing of it was kept: no dataset, no saved query, no pending request.
        QCOMPARE(
            s.column("select Dataset || '|' || coalesce(Query, '') as v from dataset order by DatasetId"),
            datasetsBefore);
        QCOMPARE(s.scalar("select count(*) as n from request"), requestsBefore);
        QCOMPARE(s.scalar("select count(*) as n from release"), releasedBefore);

        // A later request under the same name releases its own subjects only.
        s.fe.messages.clear();
        check(*s.doc, {1013});
        s.fe.dialogs["recordsRequest"].enqueue(request(name, mode));
        s.doc->OnRequest();
        QCOMPARE(s.fe.texts(), QStringList{"Data Released!"});
        QCOMPARE(s.scalar(firstThree, {name}), firstThreeBefore);
        QCOMPARE(s.scalar("select count(*) as n from release where Title = ? and SubjectId = 1013", {name}),
                 1);
    }

    void failedReleaseKeepsNoRequest() {
        Session s;
        // The release cannot be written: its table refuses every new row.
        QVERIFY(s.exec("create trigger refuse_release before insert on release "
                       "begin select raise(abort, 'refused'); end"));
        check(*s.doc, kChecked);
        s.fe.dialogs["recordsRequest"].enqueue(request("Unreleased", 0));
        s.doc->OnRequest();
        QCOMPARE(s.fe.texts(), QStringList{"Error in data write!\r\nThe dataset could not be released; none "
                                           "of its subjects was requested."});
        QCOMPARE(requests(s, "Unreleased"), 0);
        QCOMPARE(s.scalar("select count(*) as n from dataset where Dataset = 'Unreleased'"), 0);
    }

    // One more subject into a released dataset (the released list's Siblings
    // command): request and release together or not at all.
    void releaseSubjectKeepsRequestAndReleaseTogether_data() {
        QTest::addColumn<int>("subject");
        QTest::addColumn<bool>("refuseRelease");
        QTest::addColumn<QString>("message");
        QTest::newRow("released") << 1013 << false << "Data Released!";
        QTest::newRow("unknown subject") << 999999 << false << "Error in data write!";
        QTest::newRow("release refused")
            << 1013 << true << "Error in data write!\r\nThe subject could not be released.";
    }
    void releaseSubjectKeepsRequestAndReleaseTogether() {
        QFETCH(int, subject);
        QFETCH(bool, refuseRelease);
        QFETCH(QString, message);
        Session s;
        if (refuseRelease)
            QVERIFY(s.exec("create trigger refuse_release before insert on release "
                           "begin select raise(abort, 'refused'); end"));
        const QString name = "Adults with CI";
        const QString ofSubject = QStringLiteral(" and SubjectId = %1").arg(subject);
        const QString requests = "select count(*) as n from request where Title = ?" + ofSubject;
        const QString releases = "select count(*) as n from release where Title = ?" + ofSubject;
        const int requestsBefore = s.scalar(requests, {name});
        const int releasesBefore = s.scalar(releases, {name});
        const bool ok = ReleaseRequest::releaseSubject(s.core(), &s.fe, TestRegistry::irb(), s.doc->m_nPersId,
                                                       subject, name, QDate(2024, 3, 9));
        QCOMPARE(ok, message == "Data Released!");
        QCOMPARE(s.fe.texts(), QStringList{message});
        QCOMPARE(s.fe.messages.first().icon, ok ? Frontend::NoIcon : Frontend::Error);
        QCOMPARE(s.scalar(requests, {name}), requestsBefore + (ok ? 1 : 0));
        QCOMPARE(s.scalar(releases, {name}), releasesBefore + (ok ? 1 : 0));
    }

    // Two sessions take the same new name at the same moment, again and again:
    // one of them creates the dataset, the other is asked whether to append
    // (and says No); the subjects of the two are never merged.
    void racingSessionsNeverMergeANewName() {
        TestRegistryCopy registry;
        QVERIFY(registry.isValid());
        QMutex errorsLock;
        QStringList errors;
        MyADO::setErrorSink([&](const QString& text) {
            QMutexLocker lock(&errorsLock);
            errors.append(text);
        });
        constexpr int kRounds = 25;
        const QList<int> subjects[2] = {{1010, 1011}, {1012, 1013}};
        struct Seen {
            QStringList texts;
            QStringList questions;
        };
        QList<Seen> seen[2];
        std::barrier start(2);
        auto session = [&](int who) {
            MyADO core; // a connection belongs to the thread that opened it
            const bool connected = registry.connect(core);
            for (int round = 0; round < kRounds; ++round) {
                FakeFrontend fe;
                fe.answers.enqueue(Frontend::No);
                ReleaseRequest::Input input;
                input.irb = TestRegistry::irb();
                input.persId = 1;
                input.subjectIds = subjects[who];
                input.name = QString("Race %1").arg(round);
                input.description = QString("QUERY PARAMETERS\r\nsession %1").arg(who);
                input.date = QDate(2026, 3, 7);
                start.arrive_and_wait();
                if (connected)
                    ReleaseRequest::submit(core, &fe, input);
                seen[who].append({fe.texts(), fe.questions});
            }
            core.Close();
        };
        std::thread first(session, 0);
        std::thread second(session, 1);
        first.join();
        second.join();
        MyADO::setErrorSink(nullptr);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("\n")));

        MyADO core;
        QVERIFY(registry.connect(core));
        for (int round = 0; round < kRounds; ++round) {
            const QString name = QString("Race %1").arg(round);
            QStringList members;
            core.BindStringParam("@Title", name);
            QVERIFY(core.RunTextQuery("select SubjectId from release where Title = ? order by SubjectId"));
            for (; !core.IsEOF(); core.MoveNext())
                members.append(QString::number(core.GetIntField("SubjectId")));
            core.RemoveParams();
            // One session released its two subjects; the other wrote nothing.
            const int winner = seen[0][round].texts == QStringList{"Data Released!"} ? 0 : 1;
            const int loser = 1 - winner;
            QCOMPARE(seen[winner][round].texts, QStringList{"Data Released!"});
            QVERIFY(seen[winner][round].questions.isEmpty());
            QVERIFY2(seen[loser][round].texts.isEmpty(), qPrintable(seen[loser][round].texts.join("; ")));
            QCOMPARE(seen[loser][round].questions, QStringList{ReleaseRequest::kNameUsed});
            QStringList expected;
            for (int id : subjects[winner])
                expected.append(QString::number(id));
            QCOMPARE(members, expected);
        }
        core.Close();
    }

    void unusableNamesAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("only blanks") << "   "
                                     << "Please enter a dataset name for your request.";
        const QString control = "A dataset name cannot hold line breaks, tabs or other control characters.";
        QTest::newRow("line break") << "Spring\r\n2026" << control;
        QTest::newRow("tab") << "Spring\t2026" << control;
        QTest::newRow("other control") << QString("Spring") + QChar(0x1b) << control;
        QTest::newRow("101 characters")
            << QString(101, 'x') << "The dataset name can hold at most 100 characters; this one has 101.";
        QTest::newRow("emoji beyond 100 characters")
            << QString(99, 'x') + QString::fromUtf8("\U0001F600\U0001F600")
            << "The dataset name can hold at most 100 characters; this one has 101.";
    }
    void unusableNamesAreRefused() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        Session s;
        const int datasets = s.scalar("select count(*) as n from dataset");
        check(*s.doc, kChecked);
        s.fe.dialogs["recordsRequest"].enqueue(request(name, 0));
        s.doc->OnRequest();
        QCOMPARE(s.fe.texts(), QStringList{message});
        QCOMPARE(s.scalar("select count(*) as n from dataset"), datasets);
    }

    void longestNameIsKeptWhole() {
        Session s;
        check(*s.doc, kChecked);
        // 100 characters as the database counts them, the last an emoji.
        const QString name = QString(99, 'x') + QString::fromUtf8("\U0001F600");
        s.fe.dialogs["recordsRequest"].enqueue(request(name, 0));
        s.doc->OnRequest();
        QCOMPARE(s.fe.texts(), QStringList{"Data Released!"});
        QCOMPARE(s.column("select Title as v from release where Title like 'xxx%'"),
                 (QStringList{name, name, name}));
    }

    // --- the dialog ---

    void dialogShowsAgreementAndStartsInCreateMode() {
        FakeFrontend fe;
        CRecordsRequestDlg dlg(&fe);
        dlg.setTitles({"beta", "Alpha", "", "Gamma"});
        QCOMPARE(dlg.windowTitle(), QString("Records Request"));
        auto* agreement = dlg.findChild<QLabel*>("static1165");
        QVERIFY(agreement->text().startsWith("Zelvar User Agreement:  Protected Health Information (PHI)"));
        QVERIFY(agreement->text().endsWith("Kestwick Institutional Review Board (IRB)."));
        QVERIFY(agreement->text().size() > 256);
        auto* combo = dlg.findChild<QComboBox*>("combo1173");
        auto* edit = dlg.findChild<QLineEdit*>("edit1121");
        QVERIFY(dlg.findChild<QRadioButton*>("radio1174")->isChecked());
        QVERIFY(!edit->isHidden());
        QVERIFY(combo->isHidden());
        // Sorted without regard to case; empty titles left out; nothing chosen.
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, (QStringList{"Alpha", "beta", "Gamma"}));
        QCOMPARE(combo->currentIndex(), -1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save("/tmp/release-request-dialog.png");
    }

    void dialogValidation_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("result");
        QTest::newRow("create, empty name")
            << 0 << "" << -1 << "Please enter a dataset name for your request."
            << "edit1121"
            << "";
        QTest::newRow("append, nothing chosen")
            << 1 << "typed" << -1 << "Please select a dataset name for your request."
            << "combo1173"
            << "";
        QTest::newRow("create drops blanks around the name") << 0 << " New name " << -1 << ""
                                                             << ""
                                                             << "New name";
        QTest::newRow("create, only blanks")
            << 0 << "   " << -1 << "Please enter a dataset name for your request."
            << "edit1121"
            << "";
        QTest::newRow("create, control character")
            << 0 << QString("New") + QChar(0x7) << -1
            << "A dataset name cannot hold line breaks, tabs or other control characters."
            << "edit1121"
            << "";
        QTest::newRow("append takes the title") << 1 << "typed" << 1 << ""
                                                << ""
                                                << "Bravo";
    }
    void dialogValidation() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(int, chosen);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, result);
        FakeFrontend fe;
        CRecordsRequestDlg dlg(&fe);
        dlg.setTitles({"Alpha", "Bravo"});
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.findChild<QLineEdit*>("edit1121")->setText(typed);
        dlg.findChild<QRadioButton*>(mode ? "radio1175" : "radio1174")->click();
        dlg.findChild<QComboBox*>("combo1173")->setCurrentIndex(chosen);
        const bool ok = dlg.validate();
        QCOMPARE(ok, message.isEmpty());
        if (!ok) {
            QCOMPARE(fe.texts(), QStringList{message});
            QCOMPARE(fe.messages.first().icon, Frontend::Information);
            QCOMPARE(dlg.focusWidget()->objectName(), focus);
        } else {
            QVERIFY(fe.messages.isEmpty());
            QCOMPARE(dlg.resultName(), result);
            QCOMPARE(dlg.mode(), mode);
        }
    }

    void switchingModesSwapsEditAndCombo() {
        FakeFrontend fe;
        CRecordsRequestDlg dlg(&fe);
        dlg.setTitles({"Alpha"});
        auto* combo = dlg.findChild<QComboBox*>("combo1173");
        auto* edit = dlg.findChild<QLineEdit*>("edit1121");
        edit->setText("kept");
        dlg.findChild<QRadioButton*>("radio1175")->click();
        QVERIFY(edit->isHidden());
        QVERIFY(!combo->isHidden());
        combo->setCurrentIndex(0);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::qWait(50);
        dlg.grab().save("/tmp/release-request-dialog-append.png");
        // Back to create: the choice is emptied, the typed name kept.
        dlg.findChild<QRadioButton*>("radio1174")->click();
        QVERIFY(!edit->isHidden());
        QVERIFY(combo->isHidden());
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(edit->text(), QString("kept"));
        // An IRB without titles: append mode cannot pass.
        dlg.setTitles({});
        dlg.findChild<QRadioButton*>("radio1175")->click();
        QVERIFY(!dlg.validate());
    }

    // A request that loses to another session on a PostgreSQL registry (a
    // serialization failure, a deadlock) runs again, and what the lost rounds
    // reported is not shown.
    void lostRequestsRunAgainOnTheServer_data() {
        QTest::addColumn<int>("losses");
        QTest::addColumn<QString>("state"); // what the trigger raises
        QTest::newRow("two serialization failures") << 2 << "40001";
        QTest::newRow("a deadlock") << 1 << "40P01";
    }
    void lostRequestsRunAgainOnTheServer() {
        QFETCH(int, losses);
        QFETCH(QString, state);
        LosingServer server(losses, state);
        QVERIFY2(server.isReady(), qPrintable(server.error));
        QCOMPARE(server.submit(), ReleaseRequest::Outcome::Released);
        QCOMPARE(server.reports, QStringList());
        QCOMPARE(server.count("request"), kChecked.size());
        QCOMPARE(server.count("release"), kChecked.size());
        QCOMPARE(server.count("dataset"), 1);
        QCOMPARE(server.count("AuditTrail"), 1);
    }

    // A request that keeps losing stops after four rounds, one that fails for
    // another reason after one; either is shown once and leaves nothing.
    void requestsThatKeepLosingStop() {
        LosingServer server(1000, "P0001");
        QVERIFY2(server.isReady(), qPrintable(server.error));
        QCOMPARE(server.submit(), ReleaseRequest::Outcome::RequestFailed);
        const qint64 oneRound = server.rowsSeen();
        const QStringList oneRoundReports = server.reports;
        QVERIFY(oneRound > 0);
        QVERIFY(!oneRoundReports.filter(LosingServer::textOf("P0001")).isEmpty());

        QVERIFY2(server.raise("40001"), qPrintable(server.error));
        QCOMPARE(server.submit(), ReleaseRequest::Outcome::RequestFailed);
        QCOMPARE(server.rowsSeen(), 4 * oneRound);
        // The last round's reports alone, as one round gives them.
        QCOMPARE(server.reports.size(), oneRoundReports.size());
        QVERIFY(!server.reports.filter(LosingServer::textOf("40001")).isEmpty());
        for (const char* table : {"request", "release", "dataset", "AuditTrail"})
            QCOMPARE(server.count(table), 0);
    }
};

QTEST_MAIN(TestRequest)
#include "tst_Request.moc"
