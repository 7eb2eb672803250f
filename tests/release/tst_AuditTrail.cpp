// The audit trail of access to contact data in the window: loading a released
// dataset, releasing, exporting and printing each leave one record; a registry
// without the audit procedure is told once per session.
#include "ReleaseTestSupport.h"

#include "app/CommandIds.h"
#include "release/AuditTrail.h"
#include "release/ReleaseRequest.h"
#include "release/ui/ListRelease.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace reltest;

namespace {

// Every audit record of the session's registry: action, login, IRB, dataset
// and subject ids joined by '|', oldest first.
QStringList auditRecords(Session& s) {
    return s.column("select Action || '|' || Login || '|' || Irb || '|' || Dataset || '|' || SubjectIds as v "
                    "from AuditTrail order by AuditId");
}

QString record(const QString& action, const QString& dataset, const QString& ids) {
    return QStringList{action, TestRegistry::user(), TestRegistry::irb(), dataset, ids}.join('|');
}

} // namespace

class TestAuditTrail : public QObject {
    Q_OBJECT

private slots:
    void windowAccessIsRecordedOncePerAction() {
        Session s;
        s.makeFixture();
        // The fixture's release is recorded by the release procedure itself.
        const QString fixtureRelease = record("release", kFixture, "1001,1002,1003,1004,1005");
        QCOMPARE(auditRecords(s), QStringList{fixtureRelease});
        CListRelease list(s.doc.get());
        s.fe.dialogs["selectDataset"].enqueue(answer({{"name", kFixture}}));
        list.AskNewDataset();
        QVERIFY(list.AddReleasedSubject(1020));

        QTemporaryDir dir;
        s.fe.fileNames.enqueue(dir.filePath("out.csv"));
        QVERIFY(list.OnCmdMsg(cmd::FileSave));

        ReleaseRequest::Input input;
        input.irb = TestRegistry::irb();
        input.persId = s.doc->m_nPersId;
        input.subjectIds = {1012, 1010, 1011};
        input.name = "Audit set";
        input.date = QDate(2024, 3, 9);
        QCOMPARE(ReleaseRequest::submit(s.core(), &s.fe, input).outcome, ReleaseRequest::Outcome::Released);

        s.doc->m_nReleaseSubjectId = 1003;
        QVERIFY(s.doc->SelectReleaseSubject());
        QPdfWriter pdf(dir.filePath("one.pdf"));
        QVERIFY(s.doc->PrintAudiogram(&pdf));

        QCOMPARE(
            auditRecords(s),
            (QStringList{fixtureRelease, record("load", kFixture, "1001,1002,1003,1004,1005"),
                         record("release", kFixture, "1020"),
                         record("export", kFixture, "1001,1002,1003,1004,1005,1020"),
                         record("release", "Audit set", "1012,1010,1011"), record("print", "", "1003")}));
        QCOMPARE(s.dbErrors, QStringList());
    }

    void registryWithoutTheProcedureIsToldOncePerSession() {
        Session s;
        QVERIFY(s.exec("delete from sys_procedures where name = 'uspWriteAudit'"));
        s.fe.messages.clear();
        // The act goes on without a record.
        for (int i = 0; i < 2; ++i)
            QVERIFY(AuditTrail::record(s.core(), &s.fe, AuditTrail::Action::Export, TestRegistry::irb(),
                                       "Any", {1001}));
        QCOMPARE(s.fe.texts(), QStringList{AuditTrail::kNotKept});
        QCOMPARE(s.fe.messages.first().icon, Frontend::Warning);
        QCOMPARE(s.dbErrors, QStringList()); // asked without an error box
        QCOMPARE(auditRecords(s), QStringList());

        // The next session asks again.
        AuditTrail::newSession();
        QVERIFY(AuditTrail::record(s.core(), &s.fe, AuditTrail::Action::Print, TestRegistry::irb(), "", {1}));
        QCOMPARE(s.fe.messages.size(), 2);
    }

    // Anything but the registry's own answer that it has no audit procedure
    // stops the act: a failing call, or no answer to the look-up at all.
    void unrecordedAccessIsStopped_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("no audit table") << "drop table AuditTrail";
        QTest::newRow("a trail that refuses rows")
            << "create trigger AuditTrail_full before insert on AuditTrail "
               "begin select raise(abort, 'database or disk is full'); end";
    }
    void unrecordedAccessIsStopped() {
        QFETCH(QString, damage);
        Session s;
        s.makeFixture();
        auto stopped = [&s] {
            const bool told = s.fe.texts().contains(AuditTrail::kNotRecorded) && !s.dbErrors.isEmpty();
            s.fe.messages.clear();
            s.dbErrors.clear();
            return told;
        };
        // A list loaded while the trail still worked.
        CListRelease shown(s.doc.get());
        s.fe.dialogs["selectDataset"].enqueue(answer({{"name", kFixture}}));
        shown.AskNewDataset();
        QCOMPARE(shown.listModel().rows(), kMembers.size());
        s.doc->m_nReleaseSubjectId = 1003;
        QVERIFY(s.doc->SelectReleaseSubject());
        QVERIFY(s.exec(damage));
        s.fe.messages.clear();

        // An export leaves the file that was there.
        QTemporaryDir dir;
        const QString csv = dir.filePath("out.csv");
        QFile old(csv);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("before\n") == 7);
        old.close();
        s.fe.fileNames.enqueue(csv);
        QVERIFY(shown.OnCmdMsg(cmd::FileSave));
        QVERIFY(stopped());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("before\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});

        // A printout reaches no printer.
        QPdfWriter pdf(dir.filePath("one.pdf"));
        QVERIFY(!s.doc->PrintAudiogram(&pdf));
        QVERIFY(stopped());

        // Loading the dataset shows none of its rows.
        CListRelease fresh(s.doc.get());
        s.fe.dialogs["selectDataset"].enqueue(answer({{"name", kFixture}}));
        fresh.AskNewDataset();
        QCOMPARE(fresh.listModel().rows(), 0);
        QVERIFY(stopped());
    }

    // A registry whose release procedure does not record the release itself
    // (an SQL Server site's): the program records it in the same transaction,
    // and a release that cannot be recorded is not kept.
    void releaseWithoutItsRecordIsNotKept_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("records");
        QTest::newRow("recorded by the program") << "" << int(ReleaseRequest::Outcome::Released) << 1;
        QTest::newRow("a failing audit procedure")
            << "update sys_procedures set body = 'SELECT * FROM gone' where name = 'uspWriteAudit'"
            << int(ReleaseRequest::Outcome::AuditFailed) << 0;
        QTest::newRow("no audit procedure") << "delete from sys_procedures where name = 'uspWriteAudit'"
                                            << int(ReleaseRequest::Outcome::Released) << 0;
    }
    void releaseWithoutItsRecordIsNotKept() {
        QFETCH(QString, damage);
        QFETCH(int, outcome);
        QFETCH(int, records);
        Session s;
        // The release procedure as such a site has it: no audit row, no Audited column.
        QVERIFY(
            s.exec("update sys_procedures set body = ? where name = 'uspDoRelease'",
                   {"INSERT INTO release (Irb, Title, SubjectId, PersId, RequestDate, ReleaseDate) "
                    "SELECT @Irb, @Title, r.SubjectId, min(r.PersId), min(r.RequestDate), @RequestDate "
                    "FROM request r WHERE r.Irb = @Irb AND r.Title = @Title AND r.Released = 0 "
                    "GROUP BY r.SubjectId ORDER BY min(r.RequestId); "
                    "UPDATE request SET Released = 1 WHERE Irb = @Irb AND Title = @Title AND Released = 0"}));
        if (!damage.isEmpty())
            QVERIFY(s.exec(damage));
        s.fe.messages.clear();
        ReleaseRequest::Input input;
        input.irb = TestRegistry::irb();
        input.persId = s.doc->m_nPersId;
        input.subjectIds = {1012, 1010};
        input.name = "Site set";
        input.date = QDate(2024, 3, 9);
        QCOMPARE(int(ReleaseRequest::submit(s.core(), &s.fe, input).outcome), outcome);
        const bool released = outcome == int(ReleaseRequest::Outcome::Released);
        QCOMPARE(s.scalar("select count(*) as n from release where Title = 'Site set'"), released ? 2 : 0);
        QCOMPARE(s.scalar("select count(*) as n from request where Title = 'Site set'"), released ? 2 : 0);
        QCOMPARE(auditRecords(s),
                 records ? QStringList{record("release", "Site set", "1012,1010")} : QStringList());
        if (!released)
            QVERIFY(s.fe.texts().contains(ReleaseRequest::auditFailedText()));
    }

    void idsAreOneCommaSeparatedParameter() {
        QCOMPARE(AuditTrail::idList({}), QString());
        QCOMPARE(AuditTrail::idList({7}), QString("7"));
        QCOMPARE(AuditTrail::idList({1003, 17, 1003}), QString("1003,17,1003"));
    }
};

QTEST_MAIN(TestAuditTrail)
#include "tst_AuditTrail.moc"
