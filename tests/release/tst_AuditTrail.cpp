// The audit trail of access to contact data in the window: loading a released
// dataset, releasing, exporting and printing each leave one record; a registry
// without the audit procedure is told once per session.
#include "ReleaseTestSupport.h"

#include "app/CommandIds.h"
#include "release/AuditTrail.h"
#include "release/ReleaseRequest.h"
#include "release/ui/ListRelease.h"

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
        QCOMPARE(auditRecords(s), QStringList());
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

        QCOMPARE(auditRecords(s), (QStringList{record("load", kFixture, "1001,1002,1003,1004,1005"),
                                               record("release", kFixture, "1020"),
                                               record("export", kFixture, "1001,1002,1003,1004,1005,1020"),
                                               record("release", "Audit set", "1012,1010,1011"),
                                               record("print", "", "1003")}));
        QCOMPARE(s.dbErrors, QStringList());
    }

    void registryWithoutTheProcedureIsToldOncePerSession() {
        Session s;
        QVERIFY(s.exec("delete from sys_procedures where name = 'uspWriteAudit'"));
        s.fe.messages.clear();
        for (int i = 0; i < 2; ++i)
            QVERIFY(!AuditTrail::record(s.core(), &s.fe, AuditTrail::Action::Export, TestRegistry::irb(),
                                        "Any", {1001}));
        QCOMPARE(s.fe.texts(), QStringList{AuditTrail::kNotKept});
        QCOMPARE(s.fe.messages.first().icon, Frontend::Warning);
        QCOMPARE(s.dbErrors, QStringList()); // asked without an error box
        QCOMPARE(auditRecords(s), QStringList());

        // The next session asks again.
        AuditTrail::newSession();
        QVERIFY(
            !AuditTrail::record(s.core(), &s.fe, AuditTrail::Action::Print, TestRegistry::irb(), "", {1}));
        QCOMPARE(s.fe.messages.size(), 2);
    }

    void idsAreOneCommaSeparatedParameter() {
        QCOMPARE(AuditTrail::idList({}), QString());
        QCOMPARE(AuditTrail::idList({7}), QString("7"));
        QCOMPARE(AuditTrail::idList({1003, 17, 1003}), QString("1003,17,1003"));
    }
};

QTEST_MAIN(TestAuditTrail)
#include "tst_AuditTrail.moc"
