// The document: login loop, person lookup, File > New, reset, password change,
// the Query command and query files, and the batch frame.
#include "app/Doc.h"
#include "pindle/MyADO.h"
#include "query/MatchCount.h"
#include "support/FakeFrontend.h"
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <sys/resource.h>

namespace {

// A login dialog script answering with the given values.
FakeFrontend::DialogScript login(const QString& user, const QString& password, const QString& server) {
    return [=](QVariantMap& v) {
        v["user"] = user;
        v["password"] = password;
        v["server"] = server;
        return true;
    };
}

QString queryBinary() {
    return qEnvironmentVariable("QUERY_BUILD_DIR") + "/query";
}

// Runs the query binary with the test login on the shared registry, or on the
// given registry directory; returns the exit code.
int runQuery(const QStringList& args, QString* out = nullptr, QString* err = nullptr,
             const QString& server = QString()) {
    const TestRegistry& reg = TestRegistry::shared();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUERY_PASSWORD", TestRegistry::password());
    p.setProcessEnvironment(env);
    p.start(queryBinary(),
            args + QStringList{"--server", server.isEmpty() ? reg.dir() : server, "--user", reg.user()});
    if (!p.waitForFinished(60000))
        return -1;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

// The text of a PDF, through poppler's pdftotext.
QString pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first integer column of a statement's first row, -1 without a row.
int firstInt(MyADO& ado, const QString& sql) {
    return ado.RunTextQuery(sql.toUtf8().constData()) && !ado.IsEOF() ? ado.GetIntField("id") : -1;
}

// The rows of the registry's audit trail, oldest first: action, login, IRB,
// dataset and subject ids, joined by '|'.
QStringList auditRows(const QString& dir) {
    MyADO core;
    QStringList rows;
    const QByteArray server = dir.toUtf8(), user = TestRegistry::user().toUtf8(),
                     password = TestRegistry::password().toUtf8();
    if (!core.SetDataSource(server.constData(), user.constData(), password.constData(), "Core") ||
        !core.RunTextQuery("select Action, Login, Irb, Dataset, SubjectIds from AuditTrail order by AuditId"))
        return {"unreadable"};
    for (; !core.IsEOF(); core.MoveNext())
        rows << QStringList{core.GetStringField("Action"), core.GetStringField("Login"),
                            core.GetStringField("Irb"), core.GetStringField("Dataset"),
                            core.GetStringField("SubjectIds")}
                    .join('|');
    core.Close();
    return rows;
}

// Each earlier audiogram of a gathered history: its test date, whether it is a
// legacy one, its tester and its number of points, newest first.
QStringList historyLines(const CDoc& doc) {
    QStringList lines;
    for (qsizetype i = 1; i < doc.m_history.m_audHistory.size(); ++i) {
        const CAudiogram& a = doc.m_history.m_audHistory.at(i);
        lines << QString("%1 %2 %3 %4")
                     .arg(a.m_testInfo.TestDate)
                     .arg(a.m_testInfo.Imported)
                     .arg(a.m_testInfo.TestedBy)
                     .arg(a.m_points.size());
    }
    return lines;
}

} // namespace

class TestDoc : public QObject {
    Q_OBJECT

private slots:
    void loginLoopKeepsValuesAndRetries() {
        const TestRegistry& reg = TestRegistry::shared();
        FakeFrontend fe;
        QVariantMap seenOnRetry;
        fe.dialogs["login"].enqueue(login(reg.user(), "wrong", reg.dir()));
        fe.dialogs["login"].enqueue([&](QVariantMap& v) {
            seenOnRetry = v;
            v["password"] = TestRegistry::password();
            return true;
        });
        CDoc doc(&fe);
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(fe.texts(), QStringList{"Login Failed!"});
        QCOMPARE(fe.messages.first().icon, Frontend::Error);
        // The dialog comes back with what was typed before.
        QCOMPARE(seenOnRetry.value("user").toString(), reg.user());
        QCOMPARE(seenOnRetry.value("password").toString(), QString("wrong"));
        QCOMPARE(seenOnRetry.value("server").toString(), reg.dir());
        QVERIFY(doc.m_adoCore.IsConnected());
        QCOMPARE(doc.GetTitle(), QString("Zelvar Query Demo"));
        QCOMPARE(doc.m_strIrb, TestRegistry::irb());
        QVERIFY(doc.m_nPersId > 0);
    }

    void cancelledLoginFails() {
        FakeFrontend fe; // no script: the login dialog is cancelled
        CDoc doc(&fe);
        QVERIFY(!doc.OnNewDocument());
        QVERIFY(!doc.m_adoCore.IsConnected());
        QVERIFY(fe.messages.isEmpty());
    }

    void unreadableRegistryGivesLoginFailed_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("cause"); // on the message's second line
        QTest::newRow("missing directory") << "/nonexistent/registry"
                                           << "/nonexistent/registry is not a registry directory.";
        QTest::newRow("empty directory") << QString("EMPTY") << "master.sqlite is missing";
    }
    void unreadableRegistryGivesLoginFailed() {
        QFETCH(QString, server);
        QFETCH(QString, cause);
        QTemporaryDir empty;
        if (server == "EMPTY")
            server = empty.path();
        FakeFrontend fe;
        fe.dialogs["login"].enqueue(login("tester", "x", server));
        CDoc doc(&fe);
        QVERIFY(!doc.OnNewDocument());
        QCOMPARE(fe.texts().size(), 1);
        const QStringList lines = fe.texts().first().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QString("Login Failed!"));
        QVERIFY2(lines.last().contains(cause), qPrintable(lines.last()));
        QCOMPARE(fe.dialogsRun.size(), 2);
    }

    void fileNewKeepsSessionAndSendsHint127() {
        const TestRegistry& reg = TestRegistry::shared();
        FakeFrontend fe;
        fe.dialogs["login"].enqueue(login(reg.user(), TestRegistry::password(), reg.dir()));
        CDoc doc(&fe);
        QVERIFY(doc.OnNewDocument());
        doc.m_nResultCount = 7;
        doc.m_nMatchCount = 7;
        doc.m_nLastResultIndex = 6;
        doc.m_bResultSubjectLoaded = 1;
        doc.m_audRelease.TestId = 42;
        QSignalSpy spy(&doc, &CDoc::viewsUpdate);
        // What the views find when they are told: the reset state, not the old results.
        QList<int> seen;
        connect(&doc, &CDoc::viewsUpdate, this, [&] {
            seen = {doc.m_nResultCount, doc.m_nMatchCount, doc.m_nLastResultIndex,
                    doc.m_bResultSubjectLoaded};
        });
        QVERIFY(doc.OnNewDocument());
        QCOMPARE(seen, (QList<int>{0, MatchCount::kUnknown, -1, 0}));
        QCOMPARE(fe.dialogsRun, QStringList{"login"}); // no second login
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(1).toInt(), int(HINT_NEW_SESSION));
        QCOMPARE(doc.m_nResultCount, 0);
        QCOMPARE(doc.m_audRelease.TestId, 42); // the released audiogram survives
        QCOMPARE(fe.tabsShown.last(), QString("Query/General Data"));
        // The released list is only made its strip's current tab, never
        // brought forward (that would ask for a dataset).
        QCOMPARE(fe.tabsSelected, QStringList{"Released Data/List"});
        QVERIFY(!fe.tabsShown.contains("Released Data/List"));
    }

    void loginWithoutPersonIsRefused() {
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        {
            MyADO core;
            QVERIFY(copy.connect(core));
            core.BindStringParam("@name", TestRegistry::user());
            QVERIFY(core.RunTextQuery("update Persons set Username = 'someone-else' where Username = ?"));
            core.RemoveParams();
        }
        FakeFrontend fe;
        fe.dialogs["login"].enqueue(login(TestRegistry::user(), TestRegistry::password(), copy.dir()));
        CDoc doc(&fe);
        // Refused, and the login asked again (cancelled here).
        QVERIFY(!doc.OnNewDocument());
        QCOMPARE(fe.dialogsRun, (QStringList{"login", "login"}));
        QCOMPARE(fe.texts(), QStringList{CDoc::noPersonText(TestRegistry::user())});
        QVERIFY(fe.texts().first().contains("\"" + TestRegistry::user() + "\""));
        QCOMPARE(fe.messages.first().icon, Frontend::Error);
        QVERIFY(doc.m_strIrb.isEmpty());
        QCOMPARE(doc.m_nPersId, -1);
        QVERIFY(doc.GetTitle().isEmpty());

        // Batch mode says so and exits non-zero.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUERY_PASSWORD", TestRegistry::password());
        p.setProcessEnvironment(env);
        p.start(queryBinary(), {"whoami", "--server", copy.dir(), "--user", TestRegistry::user()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).isEmpty());
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).startsWith("No person of the registry"));
    }

    void resetQueryValues() {
        FakeFrontend fe;
        CDoc doc(&fe);
        doc.m_nResultCount = 3;
        doc.m_nLastResultIndex = 2;
        doc.m_nCheckedCount = 4;
        doc.m_bJoinAud = 1;
        doc.m_bJoinCi = 1;
        doc.m_strQueryFile = "x.qry";
        doc.m_strQueryDescription = "d";
        doc.m_strIrb = "IRB";
        doc.m_history.m_nAudiogramNumber = 5;
        doc.m_subject.m_nSubjectId = 9;
        doc.m_nMatchCount = 1897;
        doc.m_strMatchingSubjects = "select subjects.subjectid from subjects where subjects.status = 0 ";
        doc.m_bCohortLoaded = 1;
        doc.m_cohort.total = 1897;
        doc.ResetQuery();
        QCOMPARE(doc.m_nResultCount, 0);
        QCOMPARE(doc.m_nMatchCount, MatchCount::kUnknown);
        QVERIFY(doc.m_strMatchingSubjects.isEmpty());
        QCOMPARE(doc.m_bCohortLoaded, 0);
        QCOMPARE(doc.m_cohort.total, 0);
        QVERIFY(!doc.loadCohort()); // no query, no cohort
        QCOMPARE(doc.m_nLastResultIndex, -1);
        QCOMPARE(doc.m_nCheckedCount, 0);
        QCOMPARE(doc.m_bJoinAud, 0);
        QCOMPARE(doc.m_bJoinCi, 1); // the other join flags stay
        QCOMPARE(doc.m_history.m_nAudiogramNumber, 1);
        QCOMPARE(doc.m_subject.m_nSubjectId, -1);
        QVERIFY(doc.m_strQueryFile.isEmpty());
        QVERIFY(doc.m_strQueryDescription.isEmpty());
        QCOMPARE(doc.m_strIrb, QString("IRB"));
    }

    void passwordChangeNeedsNewPasswordNextTime() {
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        FakeFrontend fe;
        fe.dialogs["login"].enqueue(login(TestRegistry::user(), TestRegistry::password(), copy.dir()));
        CDoc doc(&fe);
        QVERIFY(doc.OnNewDocument());
        fe.dialogs["newPassword"].enqueue([](QVariantMap& v) {
            if (v.value("current").toString() != TestRegistry::password())
                return false;
            v["new"] = "n3w-Secret";
            return true;
        });
        QVERIFY(doc.OnCmdMsg(cmd::ChangePassword));
        QVERIFY(fe.messages.isEmpty());
        QCOMPARE(doc.m_strPassword, QString("n3w-Secret"));
        // The next statement carries no leftover password parameters.
        QVERIFY(doc.m_adoCore.RunTextQuery("select count(*) as n from Subjects"));

        MyADO oldLogin, newLogin;
        const QByteArray dir = copy.dir().toLocal8Bit();
        const QByteArray user = TestRegistry::user().toLocal8Bit();
        QCOMPARE(oldLogin.SetDataSource(dir, user, TestRegistry::password().toLocal8Bit(), "Core"), 0);
        QCOMPARE(newLogin.SetDataSource(dir, user, "n3w-Secret", "Core"), 1);
    }

    void passwordChangeStoppedByCancelKeepsThePassword() {
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        FakeFrontend fe;
        fe.dialogs["login"].enqueue(login(TestRegistry::user(), TestRegistry::password(), copy.dir()));
        CDoc doc(&fe);
        QVERIFY(doc.OnNewDocument());
        fe.dialogs["newPassword"].enqueue([](QVariantMap& v) {
            v["new"] = "n3w-Secret";
            return true;
        });
        fe.cancelLongWorkFor = QStringList{CDoc::kChangingPassword};
        QVERIFY(doc.OnCmdMsg(cmd::ChangePassword));
        QCOMPARE(fe.longWork, QStringList{CDoc::kChangingPassword});
        QVERIFY(fe.messages.isEmpty());
        QCOMPARE(doc.m_strPassword, TestRegistry::password());
        MyADO oldLogin;
        QCOMPARE(oldLogin.SetDataSource(copy.dir().toLocal8Bit(), TestRegistry::user().toLocal8Bit(),
                                        TestRegistry::password().toLocal8Bit(), "Core"),
                 1);
    }

    void passwordChangeCancelledRunsNothing() {
        FakeFrontend fe;
        CDoc doc(&fe);
        doc.m_strPassword = "old";
        QVERIFY(doc.OnCmdMsg(cmd::ChangePassword));
        QCOMPARE(doc.m_strPassword, QString("old"));
        QVERIFY(fe.messages.isEmpty());
    }

    void commandStates() {
        FakeFrontend fe;
        CDoc doc(&fe);
        CmdUI ui;
        QVERIFY(doc.OnUpdateCmdUI(cmd::Prev, ui));
        QVERIFY(ui.enabled); // history not loaded yet
        QVERIFY(doc.OnUpdateCmdUI(cmd::Next, ui));
        QVERIFY(!ui.enabled);
        QVERIFY(doc.OnUpdateCmdUI(cmd::Home, ui));
        QVERIFY(!ui.enabled);
        QVERIFY(!doc.OnUpdateCmdUI(cmd::SymbolAcMin, ui)); // a view's command
        QVERIFY(!doc.OnCmdMsg(cmd::SymbolAcMin));
    }

    void queryFileRoundTripGivesSameResult() {
        const TestRegistry& reg = TestRegistry::shared();
        FakeFrontend fe;
        fe.dialogs["login"].enqueue(login(reg.user(), TestRegistry::password(), reg.dir()));
        CDoc doc(&fe);
        QVERIFY(doc.OnNewDocument());
        doc.BuildFieldCatalogue();
        QVERIFY(doc.m_fieldCatalogue.size() == 116);
        CQueryField sex = *doc.m_fieldCatalogue.at(0);
        for (const CQueryField& f : doc.m_fieldCatalogue)
            if (f.m_strSqlExpr == "Subjects.Sex")
                sex = f;
        sex.m_values = QStringList{"Female"};
        doc.m_queryParams.append(sex);
        doc.m_bHasParams = 1;
        doc.RunQuery();
        QVERIFY(fe.messages.isEmpty());
        QVERIFY(doc.m_nResultCount > 0);
        QCOMPARE(fe.tabsShown.last(), QString("Results"));
        // The count and the cohort cover the same subjects: every one that matched.
        QVERIFY(doc.m_nMatchCount >= doc.m_nResultCount);
        QCOMPARE(doc.m_bCohortLoaded, 0);
        QVERIFY(doc.loadCohort());
        QCOMPARE(doc.m_cohort.total, doc.m_nMatchCount);
        QCOMPARE(doc.m_cohort.genders.size(), 1);
        QCOMPARE(doc.m_cohort.genders.first().sex, QString("Female"));
        QList<int> first;
        for (int i = 0; i < doc.m_nResultCount; ++i)
            first.append(doc.m_results[i].m_nSubjectId);

        QTemporaryDir dir;
        const QString path = dir.filePath("female.qry");
        fe.fileNames.enqueue(path);
        QVERIFY(doc.OnCmdMsg(cmd::FileSaveAs));
        QCOMPARE(doc.m_strQueryFile, path);
        fe.fileNames.enqueue(path);
        QVERIFY(doc.OnCmdMsg(cmd::FileOpen));
        QVERIFY(fe.messages.isEmpty());
        QCOMPARE(doc.m_nResultCount, 0);
        QCOMPARE(doc.m_queryParams.size(), 1);
        doc.RunQuery();
        QList<int> second;
        for (int i = 0; i < doc.m_nResultCount; ++i)
            second.append(doc.m_results[i].m_nSubjectId);
        QCOMPARE(second, first);
    }

    // A statement the registry refuses is no empty result: the results, their
    // count and the description that a request would store stay those of the
    // previous query, and the user is told that the query failed.
    void failedQueryKeepsThePreviousResults() {
        TestRegistryCopy copy;
        FakeFrontend fe;
        fe.dialogs["login"].enqueue(login(TestRegistry::user(), TestRegistry::password(), copy.dir()));
        CDoc doc(&fe);
        QVERIFY(doc.OnNewDocument());
        doc.BuildFieldCatalogue();
        QStringList dbErrors;
        MyADO::setErrorSink([&](const QString& text) { dbErrors << text; });
        const auto field = [&](const char* expr, const QString& value) {
            for (const CQueryField& f : doc.m_fieldCatalogue)
                if (f.m_strSqlExpr == QLatin1String(expr)) {
                    CQueryField param = f;
                    param.m_values = QStringList{value};
                    doc.m_queryParams.append(param);
                }
            doc.m_bHasParams = 1;
        };
        field("Subjects.Sex", "Female");
        doc.RunQuery();
        QVERIFY(fe.messages.isEmpty());
        const int listed = doc.m_nResultCount;
        const int matched = doc.m_nMatchCount;
        const QString description = doc.m_strQueryDescription;
        const QList<ResultEntry> results(doc.m_results, doc.m_results + listed);
        QVERIFY(listed > 0);

        // The speech table out of reach: the next query's statement fails.
        QVERIFY(doc.m_adoCore.RunTextQuery("alter table speech rename to speech_elsewhere"));
        field("speech.TestName", "MLU");
        const int tabsShown = int(fe.tabsShown.size());
        doc.RunQuery();
        MyADO::setErrorSink(nullptr);
        QVERIFY(!dbErrors.isEmpty());
        QCOMPARE(fe.texts(), QStringList{CDoc::kQueryFailed});
        QCOMPARE(fe.messages.first().icon, Frontend::Error);
        QCOMPARE(doc.m_nResultCount, listed);
        QCOMPARE(doc.m_nMatchCount, matched);
        QCOMPARE(doc.m_strQueryDescription, description);
        QCOMPARE(doc.m_bJoinSpeech, 0);
        for (int i = 0; i < listed; ++i)
            QCOMPARE(doc.m_results[i].m_nSubjectId, results[i].m_nSubjectId);
        QCOMPARE(int(fe.tabsShown.size()), tabsShown);
        QCOMPARE(MatchCount::text(doc.m_nResultCount, doc.m_nMatchCount), MatchCount::text(listed, matched));
    }

    void batchPrintsReports() {
        const TestRegistry& reg = TestRegistry::shared();
        MyADO core;
        QVERIFY(reg.connect(core));
        // A subject with an audiogram released to the test IRB, and a released
        // dataset of the test IRB.
        core.BindStringParam("@Irb", TestRegistry::irb());
        QVERIFY(core.RunTextQuery("select s.SubjectId as id, s.Lastname as last from Subjects s "
                                  "where exists (select 1 from aud a where a.SubjectId = s.SubjectId) "
                                  "and exists (select 1 from release r where r.SubjectId = s.SubjectId "
                                  "and r.Irb = ? and r.ReturnDate is null) "
                                  "order by s.SubjectId limit 1"));
        core.RemoveParams();
        const int subject = core.GetIntField("id");
        const QString lastName = core.GetStringField("last");
        QVERIFY(subject > 0);
        core.BindStringParam("@Irb", TestRegistry::irb());
        QVERIFY(core.RunTextQuery("select Title, count(*) as n from release where Irb = ? and "
                                  "ReturnDate is null group by Title order by Title limit 1"));
        const QString dataset = core.GetStringField("Title");
        const int released = core.GetIntField("n");
        core.RemoveParams();
        QVERIFY(!dataset.isEmpty() && released > 0);

        QTemporaryDir dir;
        const QString one = dir.filePath("one.pdf");
        QString err;
        QCOMPARE(runQuery({"print", QString::number(subject), "--pdf", one}, nullptr, &err), 0);
        const QString text = pdfText(one);
        QCOMPARE(text.count('\f'), 1); // one page
        QVERIFY(text.contains(lastName));
        QVERIFY(text.contains("KEY TO AUDIOGRAM"));

        const QString all = dir.filePath("all.pdf");
        QCOMPARE(runQuery({"print", "--dataset", dataset, "--pdf", all}), 0);
        QCOMPARE(pdfText(all).count('\f'), released);

        QCOMPARE(runQuery({"print", "--dataset", "No such dataset", "--pdf", dir.filePath("x.pdf")}, nullptr,
                          &err),
                 1);
        QCOMPARE(err.trimmed().count('\n'), 0);
        QCOMPARE(runQuery({"print", "999999", "--pdf", dir.filePath("y.pdf")}, nullptr, &err), 1);
        QVERIFY(err.contains("not released"));
        QVERIFY(!QFile::exists(dir.filePath("y.pdf")));
        // Without --pdf the command line cannot run.
        QCOMPARE(runQuery({"print", QString::number(subject)}, nullptr, &err), 2);
    }

    void batchPrintRefusesSubjectsNotReleasedToTheIrb_data() {
        QTest::addColumn<QString>("change");
        // How the chosen subject (a released one of the test IRB, :id) is made
        // unreachable for the IRB.
        QTest::newRow("never released") << "delete from release where SubjectId = :id";
        QTest::newRow("only in a returned dataset")
            << "update release set ReturnDate = '01/02/2020' where SubjectId = :id";
        QTest::newRow("released to another IRB")
            << "update release set Irb = 'OTHER-IRB' where SubjectId = :id";
    }
    void batchPrintRefusesSubjectsNotReleasedToTheIrb() {
        QFETCH(QString, change);
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        MyADO core;
        QVERIFY(copy.connect(core));
        const int subject = firstInt(core, "select SubjectId as id from release where Irb = 'TEST-IRB' and "
                                           "ReturnDate is null order by SubjectId limit 1");
        QVERIFY(subject > 0);
        QVERIFY(core.RunTextQuery("select Lastname from Subjects where SubjectId = " +
                                  QByteArray::number(subject)));
        const QString lastName = core.GetStringField("Lastname");
        QVERIFY(
            core.RunTextQuery(QString(change).replace(":id", QString::number(subject)).toUtf8().constData()));
        core.Close();
        const QStringList auditedBefore = auditRows(copy.dir());

        QTemporaryDir dir;
        const QString pdf = dir.filePath("refused.pdf");
        QString out, err;
        QCOMPARE(runQuery({"print", QString::number(subject), "--pdf", pdf}, &out, &err, copy.dir()), 1);
        QCOMPARE(err.trimmed(),
                 QString("query print: subject %1 is not released to IRB TEST-IRB").arg(subject));
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!out.contains(lastName) && !err.contains(lastName));
        QCOMPARE(auditRows(copy.dir()), auditedBefore); // nothing was accessed
    }

    void batchAccessToContactDataIsAudited() {
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        MyADO core;
        QVERIFY(copy.connect(core));
        QVERIFY(core.RunTextQuery("select Title from release where Irb = 'TEST-IRB' and ReturnDate is null "
                                  "order by Title limit 1"));
        const QString dataset = core.GetStringField("Title");
        QVERIFY(!dataset.isEmpty());
        core.BindStringParam("@Irb", TestRegistry::irb());
        core.BindStringParam("@Name", dataset);
        core.BindStringParam("@Date", "1/1/1900");
        QVERIFY(core.RunStoredProcedure("uspGetSubjectIdsReleased"));
        core.RemoveParams();
        QStringList ids;
        for (; !core.IsEOF(); core.MoveNext())
            ids << QString::number(core.GetIntField("SubjectId"));
        core.Close();
        QVERIFY(!ids.isEmpty());
        const QStringList auditedBefore = auditRows(copy.dir());

        QTemporaryDir dir;
        QCOMPARE(
            runQuery({"print", ids.first(), "--pdf", dir.filePath("one.pdf")}, nullptr, nullptr, copy.dir()),
            0);
        QCOMPARE(runQuery({"print", "--dataset", dataset, "--pdf", dir.filePath("all.pdf")}, nullptr, nullptr,
                          copy.dir()),
                 0);
        QCOMPARE(
            runQuery({"export", dataset, "--csv", dir.filePath("all.csv")}, nullptr, nullptr, copy.dir()), 0);
        QString err;
        QCOMPARE(runQuery({"report", "demographics", "--datasets", dataset}, nullptr, &err, copy.dir()), 0);
        QVERIFY2(!err.contains("audit"), qPrintable(err));

        const QString who = TestRegistry::user() + "|" + TestRegistry::irb() + "|" + dataset + "|";
        QCOMPARE(auditRows(copy.dir()).mid(auditedBefore.size()),
                 (QStringList{"print|" + who + ids.first(), "print|" + who + ids.join(','),
                              "export|" + who + ids.join(','), "report|" + who}));
    }

    void batchSubjectReportAuditsItsSubjects() {
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        MyADO core;
        QVERIFY(copy.connect(core));
        // The IRB's dataset with the most participants in its report.
        QVERIFY(core.RunTextQuery("select Dataset from ParticipationHistory where Irb = 'TEST-IRB' and "
                                  "Participate = 0 and Dataset in (select Dataset from dataset where Irb = "
                                  "'TEST-IRB') group by Dataset order by count(*) desc limit 1"));
        const QString dataset = core.GetStringField("Dataset");
        QVERIFY(!dataset.isEmpty());
        core.BindStringParam("@p", dataset);
        QVERIFY(
            core.RunTextQuery("select SubjectId as id from ParticipationHistory where Irb = 'TEST-IRB' and "
                              "Dataset = ? and Participate = 0"));
        core.RemoveParams();
        QList<int> expected;
        for (; !core.IsEOF(); core.MoveNext())
            expected << core.GetIntField("id");
        core.Close();
        QVERIFY(!expected.isEmpty());
        const int before = int(auditRows(copy.dir()).size());

        QString out;
        QCOMPARE(runQuery({"report", "subjects", "--datasets", dataset}, &out, nullptr, copy.dir()), 0);
        const QStringList added = auditRows(copy.dir()).mid(before);
        QCOMPARE(added.size(), 1);
        const QStringList fields = added.first().split('|');
        QCOMPARE(fields.mid(0, 4),
                 (QStringList{"report", TestRegistry::user(), TestRegistry::irb(), dataset}));
        QList<int> recorded;
        for (const QString& id : fields.at(4).split(','))
            recorded << id.toInt();
        std::sort(recorded.begin(), recorded.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(recorded, expected);
    }

    void loginFailureTellsTheCause_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("damage"); // file of the registry copy and what becomes of it
        QTest::addColumn<QString>("cause");  // in the second line; empty: "Login Failed!" alone
        const QString right = TestRegistry::password();
        QTest::newRow("wrong password") << TestRegistry::user() << "not-it"
                                        << ""
                                        << "";
        QTest::newRow("unknown user") << "nobody" << right << ""
                                      << "";
        QTest::newRow("missing Core") << TestRegistry::user() << right << "Core.sqlite:remove"
                                      << "\"Core\"";
        QTest::newRow("corrupt Core") << TestRegistry::user() << right << "Core.sqlite:garbage"
                                      << "Core.sqlite: file is not a database";
        QTest::newRow("corrupt logins") << TestRegistry::user() << right << "master.sqlite:garbage"
                                        << "master.sqlite: file is not a database";
        QTest::newRow("no registry") << TestRegistry::user() << right << "master.sqlite:remove"
                                     << "master.sqlite";
    }
    void loginFailureTellsTheCause() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, damage);
        QFETCH(QString, cause);
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        if (!damage.isEmpty()) {
            const QString file = QDir(copy.dir()).filePath(damage.section(':', 0, 0));
            QFile::remove(file + "-wal");
            QFile::remove(file + "-shm");
            QVERIFY(QFile::remove(file));
            if (damage.endsWith(":garbage")) {
                QFile f(file);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(QByteArray(8192, 'x'));
            }
        }
        // The window: one box, the cause on its second line.
        FakeFrontend fe;
        fe.dialogs["login"].enqueue(login(user, password, copy.dir()));
        CDoc doc(&fe);
        QVERIFY(!doc.OnNewDocument());
        QCOMPARE(fe.messages.size(), 1);
        const QStringList lines = fe.texts().first().split('\n');
        QCOMPARE(lines.first(), QString("Login Failed!"));
        QCOMPARE(lines.size(), cause.isEmpty() ? 1 : 2);
        if (!cause.isEmpty())
            QVERIFY2(lines.last().contains(cause), qPrintable(lines.last()));

        // Batch mode: the same lines on standard error, exit code 1.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUERY_PASSWORD", password);
        p.setProcessEnvironment(env);
        p.start(queryBinary(), {"whoami", "--server", copy.dir(), "--user", user});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()).trimmed().split('\n'), lines);
    }

    void loginOnAFullDiskTellsTheCause() {
        // A file-size limit of 0 stands for a full disk: the registry's shared
        // memory file cannot grow.
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUERY_PASSWORD", TestRegistry::password());
        p.setProcessEnvironment(env);
        p.start("bash", {"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" whoami --server \"$1\" --user \"$2\"",
                         queryBinary(), copy.dir(), TestRegistry::user()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        const QStringList lines = QString::fromUtf8(p.readAllStandardError()).trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QString("Login Failed!"));
        QVERIFY2(lines.last().contains("disk I/O error"), qPrintable(lines.last()));
    }

    void historyOnAServerUsesTheAudOpenedAtLogin() {
        // A subject with legacy and "Core" audiograms, the same on both back ends.
        MyADO aud;
        QVERIFY(TestRegistry::shared().connect(aud, "Aud"));
        QVERIFY(aud.RunTextQuery("select PatientNum as unit from info group by PatientNum "
                                 "having count(*) >= 2 order by PatientNum"));
        QList<int> units;
        for (; !aud.IsEOF(); aud.MoveNext())
            units << aud.GetIntField("unit");
        aud.Close();
        MyADO core;
        QVERIFY(TestRegistry::shared().connect(core));
        int subject = -1;
        for (int unit : units) {
            core.BindIntParam("@unit", unit);
            subject = firstInt(core, "select min(s.SubjectId) as id from Subjects s where s.Unit = ? and "
                                     "(select count(*) from aud a where a.SubjectId = s.SubjectId) >= 2");
            core.RemoveParams();
            if (subject > 0)
                break;
        }
        core.Close();
        QVERIFY2(subject > 0, "no subject with legacy and earlier audiograms");

        PgTestServer& pg = PgTestServer::shared();
        const QStringList servers{TestRegistry::shared().dir(), pg.serverText(pg.registry())};
        QList<QStringList> histories;
        for (const QString& server : servers) {
            FakeFrontend fe;
            fe.dialogs["login"].enqueue(login(TestRegistry::user(), TestRegistry::password(), server));
            CDoc doc(&fe);
            QVERIFY(doc.OnNewDocument());
            const bool embedded = doc.m_adoCore.isEmbedded();
            QCOMPARE(embedded, server == servers.first());
            // On a server "Aud" is being opened in the background, not yet the document's.
            QCOMPARE(doc.m_audOpening.valid(), !embedded);
            QVERIFY(!doc.m_adoAud.IsConnected());
            doc.SelectResultSubject(QString::number(subject));
            doc.OnAudPrev();
            QVERIFY(doc.m_adoAud.IsConnected());
            QVERIFY(!doc.m_audOpening.valid());
            QCOMPARE(fe.texts(), QStringList());
            QCOMPARE(doc.m_history.m_nHistoryCount, doc.m_history.m_audHistory.size() - 1);
            histories << historyLines(doc);
        }
        QVERIFY2(histories.first().size() >= 4, qPrintable(histories.first().join('\n')));
        QVERIFY(histories.first().filter(QRegularExpression(" 1 ")).size() >= 2); // legacy ones
        QCOMPARE(histories.last(), histories.first());
    }

    void failedBackgroundOpeningOfAudLeavesTheFirstPrevAsBefore() {
        // A server registry whose "Aud" cannot be opened: the login says nothing
        // about it; the first Prev tries again and says what it always said.
        PgTestServer& pg = PgTestServer::shared();
        const QString database = pg.copyRegistry();
        QVERIFY(!database.isEmpty());
        QString error;
        QVERIFY2(pg.adminExec(database, "drop schema aud cascade", &error), qPrintable(error));
        MyADO core;
        QVERIFY(pg.connect(core, database));
        const int subject =
            firstInt(core, "select min(s.SubjectId) as id from Subjects s where s.Unit >= 0 "
                           "and exists (select 1 from aud a where a.SubjectId = s.SubjectId)");
        core.Close();
        QVERIFY(subject > 0);
        QStringList reports;
        MyADO::setErrorSink([&](const QString& text) { reports << text; });
        FakeFrontend fe;
        fe.dialogs["login"].enqueue(
            login(TestRegistry::user(), TestRegistry::password(), pg.serverText(database)));
        CDoc doc(&fe);
        const bool loggedIn = doc.OnNewDocument();
        doc.SelectResultSubject(QString::number(subject));
        doc.OnAudPrev();
        MyADO::setErrorSink(nullptr);
        QVERIFY(loggedIn);
        QVERIFY(!doc.m_adoAud.IsConnected());
        QCOMPARE(fe.texts(), QStringList{"Unable to connect to Database Aud!"});
        QCOMPARE(reports, QStringList());
        QCOMPARE(doc.m_history.m_nHistoryCount, 0);
    }

    void sessionEndOverwritesThePassword() {
        const TestRegistry& reg = TestRegistry::shared();
        FakeFrontend fe;
        fe.dialogs["login"].enqueue(login(reg.user(), TestRegistry::password(), reg.dir()));
        CDoc doc(&fe);
        QVERIFY(doc.OnNewDocument());
        doc.m_strPassword = QString(TestRegistry::password()); // this document's own buffer
        doc.m_strPassword.detach();
        const int length = int(doc.m_strPassword.size());
        const QChar* held = doc.m_strPassword.constData();
        doc.endSession();
        QVERIFY(doc.m_strPassword.isEmpty());
        // The buffer that held it is still this string's, and holds zeros.
        QCOMPARE(doc.m_strPassword.constData(), held);
        for (int i = 0; i < length; ++i)
            QCOMPARE(held[i], QChar());
    }

    void runningProgramWritesNoCoreFile() {
        // Allow core files to the child, as a shell could; the program turns them off.
        rlimit allowed{};
        QVERIFY(getrlimit(RLIMIT_CORE, &allowed) == 0);
        allowed.rlim_cur = allowed.rlim_max == RLIM_INFINITY ? rlim_t(1) << 30 : allowed.rlim_max;
        QVERIFY2(allowed.rlim_cur > 0, "core files cannot be allowed here");
        QVERIFY(setrlimit(RLIMIT_CORE, &allowed) == 0);
        QProcess p; // the windowed program waits in its login dialog
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(queryBinary(), QStringList());
        QVERIFY(p.waitForStarted(30000));
        QString limit;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QFile limits(QString("/proc/%1/limits").arg(p.processId()));
                if (!limits.open(QIODevice::ReadOnly))
                    return false;
                for (const QString& line : QString::fromLatin1(limits.readAll()).split('\n'))
                    if (line.startsWith("Max core file size"))
                        limit = line.simplified();
                return limit == "Max core file size 0 0 bytes";
            }(),
            20000);
        p.kill();
        p.waitForFinished(10000);
    }

    void batchRunMatchesIndependentSelection() {
        QTemporaryDir dir;
        const QString file = dir.filePath("female.qry");
        QFile qry(file);
        QVERIFY(qry.open(QIODevice::WriteOnly));
        qry.write("V1.1\n0;1;Subjects.Sex;Gender;;;Female;\nDATA POINTS\n.\n");
        qry.close();

        QString out;
        QCOMPARE(runQuery({"run", file}, &out), 0);
        QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(), QString("SubjectId,Years,Months"));
        QSet<int> found;
        int previousAge = -1;
        for (const QString& line : lines) {
            const QStringList f = line.split(',');
            QCOMPARE(f.size(), 3);
            found.insert(f[0].toInt());
            const int age = f[1].toInt() * 12 + f[2].toInt();
            QVERIFY(age >= previousAge); // ordered by age
            previousAge = age;
        }

        MyADO core;
        QVERIFY(TestRegistry::shared().connect(core));
        QVERIFY(core.RunTextQuery("select SubjectId from Subjects where Status = 0 and Sex = 'Female'"));
        QSet<int> expected;
        for (; !core.IsEOF(); core.MoveNext())
            expected.insert(core.GetIntField("SubjectId"));
        QVERIFY(!expected.isEmpty() && expected.size() <= 500);
        QCOMPARE(found, expected);
    }

    void programHelpListsEverySubcommand() {
        QProcess p;
        p.start(queryBinary(), {"--help"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* name :
             {"whoami", "sql", "run", "audiogram", "print", "datasets", "export", "report"})
            QVERIFY2(out.contains(QString("\n  %1 ").arg(name)), name);
    }

    void mistypedSubcommandIsNamedAndNeverStartsTheWindow_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("with batch options")
            << QStringList{"exprot", "Pilot cohort", "--server", "/tmp", "--user", "someone"};
        QTest::newRow("bare word") << QStringList{"whoamI"};
        QTest::newRow("options only") << QStringList{"--server", "/tmp", "--user", "someone"};
    }
    void mistypedSubcommandIsNamedAndNeverStartsTheWindow() {
        QFETCH(QStringList, args);
        QProcess p;
        // No display: a window would wait for ever, or fail to start.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(queryBinary(), args);
        const bool finished = p.waitForFinished(20000);
        if (!finished)
            p.kill();
        QVERIFY(finished);
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(err.count('\n'), 2);
        QVERIFY2(err.endsWith("\nTry 'query --help'.\n"), qPrintable(err));
        QVERIFY2(err.contains("unknown sub-command \"" + args.first() + "\""), qPrintable(err));
        for (const char* known : {"whoami", "export", "report"})
            QVERIFY2(err.contains(known), known);
    }

    void batchWhoami_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("right") << TestRegistry::password() << 0;
        QTest::newRow("wrong") << QString("not-it") << 1;
    }
    void batchWhoami() {
        QFETCH(QString, password);
        QFETCH(int, exitCode);
        const TestRegistry& reg = TestRegistry::shared();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUERY_PASSWORD", password);
        p.setProcessEnvironment(env);
        p.start(queryBinary(), {"whoami", "--server", reg.dir(), "--user", reg.user()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), exitCode);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (exitCode == 0) {
            QVERIFY(out.contains("IRB: " + TestRegistry::irb()));
            QVERIFY(out.contains("Person id: "));
        } else {
            QCOMPARE(err.trimmed(), QString("Login Failed!"));
        }
        QVERIFY(!out.contains(password) && !err.contains(password));
    }
};

QTEST_GUILESS_MAIN(TestDoc)
#include "tst_doc.moc"
