// The PostgreSQL registry is the boundary: the investigator's own login, used
// with a plain database client instead of the program (here a bare Qt SQL
// connection through the ODBC driver, with the server's default search path),
// can do nothing the program would not let it do. Every statement of the
// refused table runs as that login and must fail, and the registry must hold
// what it held before; the program's own ways stay open.
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QtTest>

namespace {

// A plain connection to a database of the test server, as any client makes it.
class PlainClient {
public:
    PlainClient(const QString& database, const QString& user, const QString& password)
        : m_name(QStringLiteral("plain-") + QUuid::createUuid().toString()) {
        const PgTestServer& server = PgTestServer::shared();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        db.setDatabaseName(QStringLiteral("driver={PostgreSQL Unicode};server=%1;port=%2;uid=%3;pwd=%4;"
                                          "database=%5")
                               .arg(server.host())
                               .arg(server.port())
                               .arg(user, password, database));
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~PlainClient() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_error.isEmpty(); }
    QString openError() const { return m_error; }

    // Runs one statement; false with the server's message in error.
    bool exec(const QString& sql, QString* error = nullptr, QList<QVariantList>* rows = nullptr) {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.exec(sql)) {
            if (error)
                *error = query.lastError().databaseText();
            return false;
        }
        while (rows && query.next()) {
            QVariantList row;
            for (int c = 0; c < query.record().count(); ++c)
                row << query.value(c);
            rows->append(row);
        }
        return true;
    }
    // The first column of the first row, or an invalid value on failure.
    QVariant value(const QString& sql) {
        QList<QVariantList> rows;
        QString error;
        if (!exec(sql, &error, &rows) || rows.isEmpty()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
            return {};
        }
        return rows.first().value(0);
    }

private:
    QString m_name;
    QString m_error;
};

QString quoted(const QString& text) {
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// What the registry holds that a refused statement must leave as it was.
const char* const kFingerprint =
    "select concat_ws('|', (select count(*) from core.release), "
    "(select count(*) from core.release where ReturnDate is not null), "
    "(select count(*) from core.request), (select count(*) from core.dataset where ReturnDate is not null), "
    "(select count(*) from core.feedback), (select count(*) from core.ParticipationHistory), "
    "(select string_agg(concat_ws(',', CallId, Irb, Caller, Result), ';' order by CallId) from "
    "core.CallLog), "
    "(select count(*) from core.AuditTrail))";

} // namespace

class TestRegistryBoundary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refused_data();
    void refused();
    void contactColumnsOnlyForTheLoginsIrb();
    void participantsShowNameAndEmailOnly();
    void directReleaseIsAudited();
    void ownCallLogStaysWritable();

private:
    QString m_database;
    std::unique_ptr<PlainClient> m_admin;
    QString m_otherIrb, m_otherDataset, m_otherLogin;
    int m_otherFeedbackSubject = -1;
    int m_otherPerson = -1;
};

void TestRegistryBoundary::initTestCase() {
    PgTestServer& server = PgTestServer::shared();
    m_database = server.copyRegistry();
    QVERIFY(!m_database.isEmpty());
    m_admin = std::make_unique<PlainClient>(m_database, server.admin(), qEnvironmentVariable("PGPASSWORD"));
    QVERIFY2(m_admin->isOpen(), qPrintable(m_admin->openError()));
    // Another IRB with a released dataset and feedback, and another login.
    m_otherIrb = m_admin
                     ->value("select min(f.Irb) from core.feedback f join core.release r on r.Irb = f.Irb "
                             "and r.Title = f.Dataset and r.ReturnDate is null where f.Irb <> 'TEST-IRB'")
                     .toString();
    QVERIFY(!m_otherIrb.isEmpty());
    m_otherDataset =
        m_admin
            ->value(QStringLiteral("select min(f.Dataset) from core.feedback f join core.release r "
                                   "on r.Irb = f.Irb and r.Title = f.Dataset and r.ReturnDate is "
                                   "null where f.Irb = %1")
                        .arg(quoted(m_otherIrb)))
            .toString();
    m_otherFeedbackSubject =
        m_admin
            ->value(QStringLiteral("select min(SubjectId) from core.feedback where Irb = %1 "
                                   "and Dataset = %2")
                        .arg(quoted(m_otherIrb), quoted(m_otherDataset)))
            .toInt();
    m_otherLogin =
        m_admin->value("select min(Username) from core.Persons where Irb <> 'TEST-IRB'").toString();
    m_otherPerson = m_admin->value("select min(PersId) from core.Persons where Irb <> 'TEST-IRB'").toInt();
    QVERIFY(!m_otherDataset.isEmpty() && m_otherFeedbackSubject > 0 && !m_otherLogin.isEmpty());
    // A call of another IRB, so that the call-log rows have something to refuse.
    QVERIFY(
        m_admin->exec(QStringLiteral("insert into core.CallLog (Irb, Dataset, SubjectId, Caller, CallDate, "
                                     "Result) values (%1, %2, %3, 'someone', localtimestamp, 'reached')")
                          .arg(quoted(m_otherIrb), quoted(m_otherDataset))
                          .arg(m_otherFeedbackSubject)));
}

void TestRegistryBoundary::refused_data() {
    const QString irb = quoted(m_otherIrb);
    const QString dataset = quoted(m_otherDataset);
    const QString subject = QString::number(m_otherFeedbackSubject);
    const QString own = quoted(TestRegistry::irb());
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason"); // a part of the server's message
    QTest::newRow("contact data of every subject")
        << "select LastName, FirstName, Phone1, Address, Email from core.subjects"
        << "permission denied";
    QTest::newRow("a single identifying column") << "select Notes from core.subjects limit 1"
                                                 << "permission denied";
    QTest::newRow("another IRB's datasets")
        << QStringLiteral("select * from core.uspLoadDatasetbyIRB(%1)").arg(irb) << "Access refused";
    QTest::newRow("another IRB's dataset description")
        << QStringLiteral("select * from core.uspLoadDataset(%1, %2)").arg(irb, dataset) << "Access refused";
    QTest::newRow("another IRB's released subjects")
        << QStringLiteral("select * from core.uspGetSubjectIdsReleased(%1, %2, '1/1/1900')").arg(irb, dataset)
        << "Access refused";
    QTest::newRow("another investigator's person row")
        << QStringLiteral("select * from core.uspLoadPersbyUsername(%1)").arg(quoted(m_otherLogin))
        << "Access refused";
    QTest::newRow("returning another IRB's dataset")
        << QStringLiteral("select * from core.uspDeleteDataset(%1, %2)").arg(irb, dataset)
        << "Access refused";
    QTest::newRow("requesting for another IRB")
        << QStringLiteral("select * from core.uspDoRequest(%1, 1, 1, '12/1/2026', 'Taken')").arg(irb)
        << "Access refused";
    QTest::newRow("requesting as another person")
        << QStringLiteral("select * from core.uspDoRequest(%1, %2, 1, '12/1/2026', 'Taken')")
               .arg(own)
               .arg(m_otherPerson)
        << "Access refused";
    QTest::newRow("releasing for another IRB")
        << QStringLiteral("select * from core.uspDoRelease(%1, %2, '12/1/2026')").arg(irb, dataset)
        << "Access refused";
    QTest::newRow("changing another IRB's calls")
        << QStringLiteral("update core.calllog set Result = 'changed' where Irb <> %1").arg(own)
        << "Access refused";
    QTest::newRow("removing every call") << "delete from core.calllog"
                                         << "Access refused";
    QTest::newRow("logging a call for another IRB")
        << QStringLiteral("insert into core.calllog (Irb, Dataset, SubjectId, Caller, CallDate, Result) "
                          "values (%1, %2, 1, 'me', localtimestamp, 'x')")
               .arg(irb, dataset)
        << "Access refused";
    QTest::newRow("moving an own call to another IRB")
        << QStringLiteral("update core.calllog set Irb = %1 where Irb = %2").arg(irb, own)
        << "Access refused";
    QTest::newRow("deleting another IRB's feedback")
        << QStringLiteral("select * from core.uspDeleteFeedback(%1, %2, %3)").arg(subject, irb, dataset)
        << "Access refused";
    QTest::newRow("writing another IRB's feedback")
        << QStringLiteral(
               "select * from core.uspWriteNewFeedback(%1, %2, %3, 0, '', 0, '', '12/3/2026', '', 0, "
               "1, 0, 1, 'Lab A', 1, 2, 'x')")
               .arg(subject, irb, dataset)
        << "Access refused";
    QTest::newRow("changing another IRB's feedback")
        << QStringLiteral(
               "select * from core.uspUpdateFeedback(%1, %2, %3, 0, '', 0, '', '12/3/2026', '', 0, "
               "1, 0, 1, 'Lab A', 1, 2, 'x')")
               .arg(subject, irb, dataset)
        << "Access refused";
    QTest::newRow("reading another IRB's feedback")
        << QStringLiteral("select * from core.uspLoadFeedback2(%1, %2, '%%')").arg(subject, irb)
        << "Access refused";
    QTest::newRow("reading the feedback table") << "select * from core.feedback"
                                                << "permission denied";
    QTest::newRow("reading the participation of another IRB through a write")
        << "delete from core.ParticipationHistory"
        << "permission denied";
    QTest::newRow("auditing as another IRB")
        << QStringLiteral("select * from core.uspWriteAudit('export', %1, %2, '1')").arg(irb, dataset)
        << "Access refused";
    QTest::newRow("reading the audit trail") << "select * from core.AuditTrail"
                                             << "permission denied";
    QTest::newRow("writing the audit trail")
        << "insert into core.AuditTrail (AuditTime, Login, Action) values (localtimestamp, 'x', 'export')"
        << "permission denied";
    QTest::newRow("removing the audit trail") << "delete from core.AuditTrail"
                                              << "permission denied";
    QTest::newRow("another login's password hash") << "select rolpassword from pg_catalog.pg_authid"
                                                   << "permission denied";
    QTest::newRow("every login's password hash") << "select passwd from pg_catalog.pg_shadow"
                                                 << "permission denied";
    QTest::newRow("the persons' contact data") << "select * from core.Persons"
                                               << "permission denied";
    QTest::newRow("the masked view's table itself") << "update masked.subjects set Status = 1"
                                                    << "permission denied";
}

void TestRegistryBoundary::refused() {
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    const QString before = m_admin->value(kFingerprint).toString();
    PlainClient investigator(m_database, TestRegistry::user(), TestRegistry::password());
    QVERIFY2(investigator.isOpen(), qPrintable(investigator.openError()));
    QString error;
    QVERIFY2(!investigator.exec(sql, &error), "the statement went through");
    QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(m_admin->value(kFingerprint).toString(), before);
}

void TestRegistryBoundary::contactColumnsOnlyForTheLoginsIrb() {
    PlainClient investigator(m_database, TestRegistry::user(), TestRegistry::password());
    QVERIFY2(investigator.isOpen(), qPrintable(investigator.openError()));
    const int released = m_admin
                             ->value("select min(SubjectId) from core.release where Irb = 'TEST-IRB' and "
                                     "ReturnDate is null")
                             .toInt();
    const int other =
        m_admin
            ->value("select min(s.SubjectId) from core.Subjects s where not exists (select 1 "
                    "from core.release r where r.SubjectId = s.SubjectId and r.Irb = "
                    "'TEST-IRB') and not exists (select 1 from core.ParticipationHistory p where "
                    "p.SubjectId = s.SubjectId and p.Irb = 'TEST-IRB')")
            .toInt();
    QVERIFY(released > 0 && other > 0);
    // The view the program's statements read: names where the program shows them.
    const QString view = QStringLiteral("select coalesce(Lastname, '') || '|' || coalesce(Email, '') || '|' "
                                        "|| coalesce(Phone1, '') || '|' || Sex from masked.subjects "
                                        "where SubjectId = %1");
    const QString name =
        m_admin
            ->value(QStringLiteral("select Lastname from core.Subjects where SubjectId = %1").arg(released))
            .toString();
    QVERIFY(investigator.value(view.arg(released)).toString().startsWith(name + u'|'));
    QVERIFY(!name.isEmpty());
    QVERIFY(investigator.value(view.arg(other)).toString().startsWith(QStringLiteral("|||")));
    // The procedure the windows load a subject with: the other data stays.
    QList<QVariantList> rows;
    QString error;
    const QString load = QStringLiteral("select Lastname, Firstname, Address, Phone1, Email, Parent, Notes, "
                                        "Sex, Birth from core.uspLoadSubjectbyId(%1)");
    QVERIFY2(investigator.exec(load.arg(other), &error, &rows), qPrintable(error));
    QCOMPARE(rows.size(), 1);
    for (int c = 0; c < 7; ++c)
        QVERIFY2(rows[0][c].isNull(), qPrintable(rows[0][c].toString()));
    QVERIFY(!rows[0][7].toString().isEmpty() && !rows[0][8].toString().isEmpty());
    rows.clear();
    QVERIFY2(investigator.exec(load.arg(released), &error, &rows), qPrintable(error));
    QCOMPARE(rows.value(0).value(0).toString(), name);
    // Returning the dataset takes the names away again.
    const QString title =
        m_admin
            ->value(QStringLiteral("select min(Title) from core.release where Irb = 'TEST-IRB' "
                                   "and SubjectId = %1 and ReturnDate is null")
                        .arg(released))
            .toString();
    QVERIFY(investigator.exec(
        QStringLiteral("select * from core.uspDeleteDataset('TEST-IRB', %1)").arg(quoted(title)), &error));
    const bool stillReleased =
        m_admin
            ->value(
                QStringLiteral("select count(*) from core.release where Irb = 'TEST-IRB' and SubjectId = %1 "
                               "and ReturnDate is null")
                    .arg(released))
            .toInt() > 0;
    rows.clear();
    QVERIFY2(investigator.exec(load.arg(released), &error, &rows), qPrintable(error));
    QCOMPARE(rows.value(0).value(0).isNull(), !stillReleased);
}

void TestRegistryBoundary::participantsShowNameAndEmailOnly() {
    // A subject who took part in a study of the login's IRB, not released to
    // it now: the dataset reports list its name and e-mail, and the program
    // shows nothing more of its contact data, so neither does the view.
    const int subject =
        m_admin
            ->value("select min(s.SubjectId) from core.Subjects s where s.Phone1 is not null and "
                    "s.Address is not null and s.Email is not null and not exists (select 1 from "
                    "core.release r where r.SubjectId = s.SubjectId and r.Irb = 'TEST-IRB' and r.ReturnDate "
                    "is null) and not exists (select 1 from core.ParticipationHistory p where p.SubjectId = "
                    "s.SubjectId and p.Irb = 'TEST-IRB')")
            .toInt();
    QVERIFY(subject > 0);
    QVERIFY(m_admin->exec(QStringLiteral("insert into core.ParticipationHistory (SubjectId, Irb, Dataset, "
                                         "Participate, Date1) values (%1, 'TEST-IRB', 'Took part', 0, "
                                         "localtimestamp)")
                              .arg(subject)));
    PlainClient investigator(m_database, TestRegistry::user(), TestRegistry::password());
    QVERIFY2(investigator.isOpen(), qPrintable(investigator.openError()));
    QList<QVariantList> shown, stored;
    QString error;
    const QString columns =
        QStringLiteral("select Lastname, Firstname, Email, Address, City, Phone1, Phone2, "
                       "Parent, Notes from %1 where SubjectId = %2");
    QVERIFY2(investigator.exec(columns.arg("masked.subjects").arg(subject), &error, &shown),
             qPrintable(error));
    QVERIFY(m_admin->exec(columns.arg("core.Subjects").arg(subject), &error, &stored));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(stored.size(), 1);
    for (int c = 0; c < 3; ++c) // the names and e-mail, as the reports list them
        QCOMPARE(shown[0][c].toString(), stored[0][c].toString());
    QVERIFY(!shown[0][2].toString().isEmpty());
    for (int c = 3; c < 9; ++c) // address, city, phones, parent, notes: withheld
        QVERIFY2(shown[0][c].isNull(), qPrintable(shown[0][c].toString()));
    // The subject report's join, on the view its statement finds first, lists the name.
    QList<QVariantList> listed;
    QVERIFY2(investigator.exec(QStringLiteral("select s.Lastname, s.Email from core.ParticipationHistory p "
                                              "inner join masked.subjects s on p.SubjectId = s.SubjectId "
                                              "where p.Irb = 'TEST-IRB' and p.Dataset = 'Took part' "
                                              "and p.Participate = 0"),
                               &error, &listed),
             qPrintable(error));
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0][0].toString(), stored[0][0].toString());
    QCOMPARE(listed[0][1].toString(), stored[0][2].toString());
    QVERIFY(m_admin->exec(QStringLiteral("delete from core.ParticipationHistory where SubjectId = %1 and "
                                         "Dataset = 'Took part'")
                              .arg(subject)));
}

void TestRegistryBoundary::directReleaseIsAudited() {
    // The whole registry requested and released by direct calls: the release is
    // in the audit trail, with every subject, although no program wrote it.
    PlainClient investigator(m_database, TestRegistry::user(), TestRegistry::password());
    QVERIFY2(investigator.isOpen(), qPrintable(investigator.openError()));
    const int person = m_admin->value("select PersId from core.Persons where Username = 'tester'").toInt();
    QString error;
    QVERIFY2(
        investigator.exec(QStringLiteral("select core.uspDoRequest('TEST-IRB', %1, s.SubjectId, '12/1/2026', "
                                         "'Direct') from core.subjects s order by s.SubjectId")
                              .arg(person),
                          &error),
        qPrintable(error));
    QList<QVariantList> rows;
    QVERIFY2(investigator.exec("select * from core.uspDoRelease('TEST-IRB', 'Direct', '12/2/2026')", &error,
                               &rows),
             qPrintable(error));
    QCOMPARE(rows.value(0).value(0).toInt(), 1);
    QCOMPARE(m_admin->value("select count(*) from core.release where Irb = 'TEST-IRB' and Title = 'Direct'")
                 .toInt(),
             TestRegistry::kSubjects);
    QCOMPARE(
        m_admin
            ->value("select count(*) from core.AuditTrail where Irb = 'TEST-IRB' and Dataset = 'Direct' and "
                    "Action = 'release' and Login = 'tester' and SubjectIds = (select "
                    "string_agg(SubjectId::text, "
                    "',' order by SubjectId) from core.Subjects)")
            .toInt(),
        1);
    // A release that fails after writing its audit row keeps neither.
    const int first = m_admin->value("select min(SubjectId) from core.Subjects").toInt();
    QVERIFY(investigator.exec(
        QStringLiteral("select core.uspDoRequest('TEST-IRB', %1, %2, '12/1/2026', 'Undone')")
            .arg(person)
            .arg(first)));
    QVERIFY(!investigator.exec("select * from core.uspDoRelease('TEST-IRB', 'Undone', 'no date')", &error));
    QVERIFY2(error.contains("Conversion failed"), qPrintable(error));
    QCOMPARE(m_admin->value("select count(*) from core.AuditTrail where Dataset = 'Undone'").toInt(), 0);
    QCOMPARE(m_admin->value("select count(*) from core.release where Title = 'Undone'").toInt(), 0);
}

void TestRegistryBoundary::ownCallLogStaysWritable() {
    PlainClient investigator(m_database, TestRegistry::user(), TestRegistry::password());
    QVERIFY2(investigator.isOpen(), qPrintable(investigator.openError()));
    QString error;
    const int first = m_admin->value("select min(SubjectId) from core.Subjects").toInt();
    QVERIFY2(investigator.exec(
                 QStringLiteral("insert into core.calllog (Irb, Dataset, SubjectId, Caller, CallDate, "
                                "Result) values ('test-irb', 'Mine', %1, 'me', localtimestamp, 'first')")
                     .arg(first),
                 &error),
             qPrintable(error));
    QVERIFY2(investigator.exec("update core.calllog set Result = 'second' where Result = 'first'", &error),
             qPrintable(error));
    QCOMPARE(m_admin->value("select count(*) from core.CallLog where Result = 'second'").toInt(), 1);
    QVERIFY2(investigator.exec("delete from core.calllog where Result = 'second'", &error),
             qPrintable(error));
    QCOMPARE(m_admin->value("select count(*) from core.CallLog where Dataset = 'Mine'").toInt(), 0);
    // Every call of every IRB stays readable, as the call log dialog lists them.
    QCOMPARE(investigator.value("select count(*) from core.calllog").toInt(),
             m_admin->value("select count(*) from core.CallLog").toInt());
}

QTEST_GUILESS_MAIN(TestRegistryBoundary)
#include "tst_registry_boundary.moc"
