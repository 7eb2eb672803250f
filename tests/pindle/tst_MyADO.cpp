// MyADO over an embedded registry: login, statements, procedures, reading
// columns, the error reports and the edge cases of the ADO-style behaviour.

#include "PindleFixture.h"

#include "pindle/CoreDumps.h"
#include "pindle/RegistryLogin.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <thread>

#include <sodium.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

class TestMyADO : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loginOutcomes_data();
    void loginOutcomes();
    void secondAttemptAfterFailureStartsAfresh();
    void failedReconnectOfConnectedInstanceIsReported();

    void textColumns_data();
    void textColumns();
    void numberColumns_data();
    void numberColumns();
    void badValuesAreReported_data();
    void badValuesAreReported();
    void columnNamesIgnoreCase();
    void readingPastTheEndIsReported();

    void failedStatementReportsTwoBoxesAndKeepsPreviousRows();
    void nextStatementSeesOtherConnectionsWrites();
    void parametersLiveUntilRemoveParams();
    void textQueryParameters();
    void procedureErrors_data();
    void procedureErrors();
    void procedureResultIsLastRowSet();
    void procedureRollsBackOnError();
    void procedureConvertsParameters();
    void procedureWithoutRowsLeavesEmptyResult();

    void neverConnectedInstanceIsQuiet();
    void audIsReadOnly();
    void copiesShareTheConnection();
    void closeEndsTheConnection();
    void largeResultStreams();
    void errorWhileStreamingIsReported();
    void writesWhileRowsPending();
    void comErrorTexts_data();
    void comErrorTexts();
    void programStatementsRun();
    void passwordChange();
    void everyLoginCostsOnePasswordCheck_data();
    void everyLoginCostsOnePasswordCheck();
    void proceduresAreLookedUpQuietly();
    void closedDirectoryIsNoMissingRegistry();
    void coreDumpsCanBeTurnedOff();
    void otherThreadIsRefusedWhileTheConnectionIsBusy();

private:
    std::unique_ptr<PindleFixture> m_fx;
};

void TestMyADO::init() {
    m_fx = std::make_unique<PindleFixture>();
    QVERIFY(m_fx->build());
}

void TestMyADO::cleanup() {
    m_fx.reset();
}

void TestMyADO::loginOutcomes_data() {
    QTest::addColumn<QString>("server"); // "dir" = the fixture, otherwise a file of it or a path
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("damage"); // a file to overwrite with junk first
    QTest::addColumn<int>("expected");
    // What the failure says for the person logging in; empty for a refused
    // user name or password, which must not tell which of the two.
    QTest::addColumn<QString>("cause");

    QTest::newRow("core") << "dir"
                          << "Investigator" << true << "Core"
                          << "" << 1 << QString("");
    QTest::newRow("user in other case") << "dir"
                                        << "INVESTIGATOR" << true << "Core"
                                        << "" << 1 << QString("");
    QTest::newRow("database in other case") << "dir"
                                            << "investigator" << true << "core"
                                            << "" << 1 << QString("");
    QTest::newRow("aud") << "dir"
                         << "investigator" << true << "Aud"
                         << "" << 1 << QString("");
    QTest::newRow("wrong password") << "dir"
                                    << "investigator" << false << "Core"
                                    << "" << 0 << QString("");
    QTest::newRow("unknown user") << "dir"
                                  << "nobody" << true << "Core"
                                  << "" << 0 << QString("");
    QTest::newRow("empty user") << "dir"
                                << "" << true << "Core"
                                << "" << 0 << QString("");
    QTest::newRow("missing database") << "dir"
                                      << "investigator" << true << "Other"
                                      << "" << 0 << QString("\"Other\"");
    QTest::newRow("database as path") << "dir"
                                      << "investigator" << true << "../Core"
                                      << "" << 0 << QString("\"../Core\"");
    QTest::newRow("missing directory") << "missing/"
                                       << "investigator" << true << "Core"
                                       << "" << 0 << QString("is not a registry directory");
    QTest::newRow("file as directory") << "Core.sqlite"
                                       << "investigator" << true << "Core"
                                       << "" << 0 << QString("is not a registry directory");
    QTest::newRow("corrupt master") << "dir"
                                    << "investigator" << true << "Core"
                                    << "master.sqlite" << 0
                                    << QString("master.sqlite: file is not a database");
    QTest::newRow("corrupt core") << "dir"
                                  << "investigator" << true << "Core"
                                  << "Core.sqlite" << 0 << QString("Core.sqlite: file is not a database");
    QTest::newRow("corrupt aud") << "dir"
                                 << "investigator" << true << "Aud"
                                 << "Aud.sqlite" << 0 << QString("Aud.sqlite: file is not a database");
    // "empty:" cuts the file to nothing instead: damaged, never taken for a new database.
    QTest::newRow("empty core") << "dir"
                                << "investigator" << true << "Core"
                                << "empty:Core.sqlite" << 0 << QString("Core.sqlite is empty (0 bytes)");
}

void TestMyADO::loginOutcomes() {
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(bool, rightPassword);
    QFETCH(QString, database);
    QFETCH(QString, damage);
    QFETCH(int, expected);
    QFETCH(QString, cause);

    const bool empty = damage.startsWith(QLatin1String("empty:"));
    if (empty)
        damage = damage.mid(6);
    if (!damage.isEmpty()) {
        QFile f(m_fx->file(damage));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (!empty)
            f.write(QByteArray(4096, 'x'));
    }
    const QString path = server == QLatin1String("dir") ? m_fx->dir() : m_fx->file(server);
    const QByteArray password = rightPassword ? m_fx->password() : m_fx->password() + "!";
    MyADO ado;
    QCOMPARE(ado.SetDataSource(path.toUtf8().constData(), user.toUtf8().constData(), password.constData(),
                               database.toUtf8().constData()),
             expected);
    QCOMPARE(ado.IsConnected(), expected);
    if (cause.isEmpty())
        QCOMPARE(ado.connectFailureCause(), QString());
    else
        QVERIFY2(ado.connectFailureCause().contains(cause), qPrintable(ado.connectFailureCause()));
    // A first attempt shows nothing from the library: the login dialog has its own message.
    QCOMPARE(m_fx->reports, QStringList());
    // A missing database must not have been created by the attempt, nor an empty one filled.
    QVERIFY(!QFile::exists(m_fx->file(QStringLiteral("Other.sqlite"))));
    if (empty)
        QCOMPARE(QFileInfo(m_fx->file(damage)).size(), 0);
    if (expected == 1) {
        QCOMPARE(ado.RunTextQuery("select count(*) as n from sqlite_master"), 1);
        QVERIFY(ado.GetIntField("n") > 0);
    }
}

void TestMyADO::secondAttemptAfterFailureStartsAfresh() {
    MyADO ado;
    QCOMPARE(ado.SetDataSource(m_fx->dirBytes().constData(), "investigator", "wrong", "Core"), 0);
    QCOMPARE(ado.RunTextQuery("select 1 as a"), 0); // silent: never connected
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery("select 1 as a"), 1);
    QCOMPARE(ado.GetIntField("a"), 1);
    QCOMPARE(m_fx->reports, QStringList());
}

void TestMyADO::failedReconnectOfConnectedInstanceIsReported() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.SetDataSource(m_fx->dirBytes().constData(), "investigator", "wrong", "Core"), 0);
    // Once connected, the instance reports: the login error, then the COM-style text.
    QCOMPARE(m_fx->reports.size(), 2);
    QCOMPARE(m_fx->reports[0], QStringLiteral("Error number: 4818\tLogin failed for user 'investigator'.\n"));
    QVERIFY(m_fx->reports[1].startsWith(
        QStringLiteral("Error\nCode = 80004005\nUnspecified errorPindle SQLite")));
    QCOMPARE(ado.RunTextQuery("select 1"), 0);
}

void TestMyADO::textColumns_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    QTest::newRow("trailing blanks trimmed") << 1 << "LastName"
                                             << "Smith";
    QTest::newRow("leading blanks kept") << 1 << "FirstName"
                                         << "  Ann";
    QTest::newRow("NULL text") << 2 << "FirstName"
                               << "";
    QTest::newRow("placeholder date text") << 1 << "Code"
                                           << "";
    QTest::newRow("placeholder with trailing blanks") << 2 << "Code"
                                                      << "";
    QTest::newRow("integer as text") << 1 << "SubjectId"
                                     << "1";
    QTest::newRow("real as text") << 1 << "Score"
                                  << "1.5";
    QTest::newRow("date column") << 1 << "Birthdate"
                                 << "02/29/2000";
    QTest::newRow("date column at 1900-01-01") << 3 << "Birthdate"
                                               << "";
    QTest::newRow("datetime afternoon") << 1 << "Seen"
                                        << "12/17/2026 6:21:00 PM";
    QTest::newRow("datetime midnight") << 2 << "Seen"
                                       << "12/17/2026";
    QTest::newRow("datetime morning") << 4 << "Seen"
                                      << "01/05/2026 9:05:07 AM";
    QTest::newRow("NULL datetime") << 3 << "Seen"
                                   << "";
}

void TestMyADO::textColumns() {
    QFETCH(int, id);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    ado.BindIntParam(QStringLiteral("@subjectid"), id);
    QCOMPARE(ado.RunStoredProcedure("uspLoadSubjectbyId"), 1);
    QCOMPARE(ado.IsEOF(), 0);
    QCOMPARE(ado.GetStringField(column.toUtf8().constData()), expected);
    QCOMPARE(m_fx->reports, QStringList());
}

void TestMyADO::numberColumns_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<float>("asFloat");

    QTest::newRow("integer") << "select Status as v from Subjects where SubjectId = 1" << 0 << 0.0f;
    QTest::newRow("NULL integer, silent")
        << "select Status as v from Subjects where SubjectId = 2" << -1 << -1.0f;
    QTest::newRow("NULL real, silent")
        << "select Score as v from Subjects where SubjectId = 2" << -1 << -1.0f;
    QTest::newRow("half rounds to even, down")
        << "select Score as v from Subjects where SubjectId = 3" << 2 << 2.5f;
    QTest::newRow("half rounds to even, up")
        << "select Score as v from Subjects where SubjectId = 4" << 4 << 3.5f;
    QTest::newRow("number in text with blanks")
        << "select Code as v from Subjects where SubjectId = 4" << 12 << 12.0f;
    QTest::newRow("negative") << "select -7 as v" << -7 << -7.0f;
}

void TestMyADO::numberColumns() {
    QFETCH(QString, sql);
    QFETCH(int, asInt);
    QFETCH(float, asFloat);
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery(sql.toUtf8().constData()), 1);
    QCOMPARE(ado.GetIntField("v"), asInt);
    QCOMPARE(ado.GetFloatField("v"), asFloat);
    QCOMPARE(m_fx->reports, QStringList());
}

void TestMyADO::badValuesAreReported_data() {
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("report"); // the start of the one COM-style text

    const QString missing = QStringLiteral("Error\nCode = 800a0cc1\nUnknown error 0x800A0CC1Pindle"
                                           "Item cannot be found in the collection");
    const QString mismatch =
        QStringLiteral("Error\nCode = 80020005\nType mismatch.PindleThe value 'abc' of column "
                       "'Code' is not a number.");
    QTest::newRow("missing column, text") << "string"
                                          << "NoSuchColumn" << missing;
    QTest::newRow("missing column, int") << "int"
                                         << "NoSuchColumn" << missing;
    QTest::newRow("missing column, float") << "float"
                                           << "NoSuchColumn" << missing;
    QTest::newRow("text as int") << "int"
                                 << "Code" << mismatch;
    QTest::newRow("text as float") << "float"
                                   << "Code" << mismatch;
}

void TestMyADO::badValuesAreReported() {
    QFETCH(QString, getter);
    QFETCH(QString, column);
    QFETCH(QString, report);
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery("select * from Subjects where SubjectId = 3"), 1);
    const QByteArray name = column.toUtf8();
    if (getter == QLatin1String("string"))
        QCOMPARE(ado.GetStringField(name.constData()), QString());
    else if (getter == QLatin1String("int"))
        QCOMPARE(ado.GetIntField(name.constData()), -1);
    else
        QCOMPARE(ado.GetFloatField(name.constData()), -1.0f);
    QCOMPARE(m_fx->reports.size(), 1);
    QVERIFY2(m_fx->reports[0].startsWith(report), qPrintable(m_fx->reports[0]));
}

void TestMyADO::columnNamesIgnoreCase() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery("select SubjectId, LastName from Subjects where SubjectId = 4"), 1);
    QCOMPARE(ado.GetIntField("subjectid"), 4);
    QCOMPARE(ado.GetIntField("SUBJECTID"), 4);
    QCOMPARE(ado.GetStringField("lastNAME"), QStringLiteral("Young"));
    QCOMPARE(m_fx->reports, QStringList());
}

void TestMyADO::readingPastTheEndIsReported() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery("select SubjectId from Subjects where SubjectId = 4"), 1);
    ado.MoveNext();
    QCOMPARE(ado.IsEOF(), -1);
    ado.MoveNext(); // past the end: nothing happens
    QCOMPARE(ado.GetIntField("SubjectId"), -1);
    QCOMPARE(m_fx->reports.size(), 1);
    QVERIFY(m_fx->reports[0].startsWith(QStringLiteral("Error\nCode = 800a0bcd\n")));
}

void TestMyADO::nextStatementSeesOtherConnectionsWrites() {
    MyADO reader, writer;
    QVERIFY(m_fx->connect(reader, "Core"));
    QVERIFY(m_fx->connect(writer, "Core"));
    // A result set read only in part must not pin the reader to old data.
    QCOMPARE(reader.RunTextQuery("select SubjectId from Subjects order by SubjectId"), 1);
    QCOMPARE(reader.GetIntField("SubjectId"), 1);
    QCOMPARE(writer.RunTextQuery("insert into Subjects(SubjectId, LastName) values (77, 'New')"), 1);
    QCOMPARE(reader.RunTextQuery("select count(*) as n from Subjects"), 1);
    QCOMPARE(reader.GetIntField("n"), 5);

    // The rows of a settled result set stay readable after a failed run.
    QCOMPARE(reader.RunTextQuery("select SubjectId from Subjects order by SubjectId"), 1);
    reader.MoveNext();
    QCOMPARE(reader.RunTextQuery("selec nothing"), 0);
    QList<int> rest;
    for (; reader.IsEOF() == 0; reader.MoveNext())
        rest.append(reader.GetIntField("SubjectId"));
    QCOMPARE(rest, QList<int>({2, 3, 4, 77}));
    m_fx->reports.clear();
}

void TestMyADO::failedStatementReportsTwoBoxesAndKeepsPreviousRows() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery("select SubjectId from Subjects order by SubjectId"), 1);
    QCOMPARE(ado.GetIntField("SubjectId"), 1);
    ado.MoveNext();

    QCOMPARE(ado.RunTextQuery("selec SubjectId from Subjects"), 0);
    QCOMPARE(m_fx->reports.size(), 2);
    QCOMPARE(m_fx->reports[0], QStringLiteral("Error number: 1\tnear \"selec\": syntax error\n"));
    QCOMPARE(m_fx->reports[1],
             QStringLiteral("Error\nCode = 80040e14\nIDispatch error #3092Pindle SQLitenear "
                            "\"selec\": syntax error"));

    // The caller that ignores the failure goes on reading the previous rows.
    QList<int> rest;
    while (ado.IsEOF() == 0) {
        rest.append(ado.GetIntField("SubjectId"));
        ado.MoveNext();
    }
    QCOMPARE(rest, QList<int>({2, 3, 4}));

    // The connection stays usable, and the old error is not shown again.
    m_fx->reports.clear();
    QCOMPARE(ado.RunTextQuery("select count(*) as n from Subjects"), 1);
    QCOMPARE(ado.GetIntField("n"), 4);
    QCOMPARE(ado.GetIntField("nothing"), -1);
    QCOMPARE(m_fx->reports.size(), 1);
    QVERIFY(!m_fx->reports[0].contains(QLatin1String("selec")));
}

void TestMyADO::parametersLiveUntilRemoveParams() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    ado.BindIntParam(QStringLiteral("@subjectid"), 4);
    QCOMPARE(ado.RunStoredProcedure("uspLoadSubjectbyId"), 1);
    QCOMPARE(ado.GetStringField("LastName"), QStringLiteral("Young"));

    // Without RemoveParams the first parameter is sent again: the same row comes back.
    QCOMPARE(ado.RunStoredProcedure("uspLoadSubjectbyId"), 1);
    QCOMPARE(ado.GetStringField("LastName"), QStringLiteral("Young"));

    // ... followed by any new one, which is one too many.
    ado.BindIntParam(QStringLiteral("@subjectid"), 3);
    QCOMPARE(ado.RunStoredProcedure("uspLoadSubjectbyId"), 0);
    QCOMPARE(m_fx->reports.size(), 2);
    QCOMPARE(m_fx->reports[0],
             QStringLiteral("Error number: 1fd0\tProcedure or function uspLoadSubjectbyId has too "
                            "many arguments specified.\n"));

    ado.RemoveParams();
    ado.BindIntParam(QStringLiteral("@subjectid"), 3);
    QCOMPARE(ado.RunStoredProcedure("uspLoadSubjectbyId"), 1);
    QCOMPARE(ado.GetStringField("LastName"), QStringLiteral("Brown"));
}

void TestMyADO::textQueryParameters() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    ado.BindStringParam(QStringLiteral("@caller"), QStringLiteral("O'Hara"));
    ado.BindStringParam(QStringLiteral("@empty"), QString());
    ado.BindFloatParam(QStringLiteral("@f"), 0.25f);
    QCOMPARE(ado.RunTextQuery("select ?1 as caller, ?2 as e, ?2 is null as nul, ?3 as f"), 1);
    QCOMPARE(ado.GetStringField("caller"), QStringLiteral("O'Hara"));
    QCOMPARE(ado.GetStringField("e"), QString());
    QCOMPARE(ado.GetIntField("nul"), 0); // an empty string, not NULL
    QCOMPARE(ado.GetFloatField("f"), 0.25f);

    // Too few values for the markers is an error too.
    QCOMPARE(ado.RunTextQuery("select ?1, ?2, ?3, ?4"), 0);
    QCOMPARE(m_fx->reports.size(), 2);
    QVERIFY(m_fx->reports[0].contains(QLatin1String("4 parameter markers but 3 bound values")));

    // A batch of statements numbers its markers across the batch.
    ado.RemoveParams();
    ado.BindIntParam(QStringLiteral("@id"), 4);
    ado.BindStringParam(QStringLiteral("@caller"), QStringLiteral("Rae"));
    ado.BindIntParam(QStringLiteral("@id"), 4);
    QCOMPARE(ado.RunTextQuery("insert into CallLog(SubjectId, Caller) values(?, ?); "
                              "select count(*) as n from CallLog where SubjectId = ?"),
             1);
    QCOMPARE(ado.GetIntField("n"), 1);
}

void TestMyADO::procedureErrors_data() {
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QStringList>("args"); // "i:5" int, "s:text" string
    QTest::addColumn<QString>("provider");

    QTest::newRow("missing procedure")
        << "uspNope" << QStringList() << "Error number: afc\tCould not find stored procedure 'uspNope'.\n";
    QTest::newRow("missing argument")
        << "uspLoadSubjectbyId" << QStringList()
        << "Error number: c9\tProcedure or function 'uspLoadSubjectbyId' expects "
           "parameter '@subjectid', which was not supplied.\n";
    QTest::newRow("too many arguments")
        << "uspTwoResults" << QStringList({"i:1"})
        << "Error number: 1fd0\tProcedure or function uspTwoResults has too many "
           "arguments specified.\n";
    QTest::newRow("undeclared variable") << "uspUndeclared" << QStringList()
                                         << "Error number: 89\tMust declare the scalar variable \"@nope\".\n";
    QTest::newRow("text for an int") << "uspLoadSubjectbyId" << QStringList({"s:abc"})
                                     << "Error number: 1fb2\tError converting data type varchar to int.\n";
    QTest::newRow("text for a date")
        << "uspAddCall" << QStringList({"s:I1", "i:1", "s:Me", "s:2/30/2026"})
        << "Error number: f1\tConversion failed when converting date and/or time from "
           "character string.\n";
}

void TestMyADO::procedureErrors() {
    QFETCH(QString, procedure);
    QFETCH(QStringList, args);
    QFETCH(QString, provider);
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery("select 5 as kept"), 1);
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("i:")))
            ado.BindIntParam(QStringLiteral("@p"), a.mid(2).toInt());
        else
            ado.BindStringParam(QStringLiteral("@p"), a.mid(2));
    }
    QCOMPARE(ado.RunStoredProcedure(procedure.toUtf8().constData()), 0);
    QCOMPARE(m_fx->reports.size(), 2);
    QCOMPARE(m_fx->reports[0], provider);
    QVERIFY(m_fx->reports[1].startsWith(
        QStringLiteral("Error\nCode = 80040e14\nIDispatch error #3092Pindle SQLite")));
    QCOMPARE(ado.GetIntField("kept"), 5);
}

void TestMyADO::procedureResultIsLastRowSet() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunStoredProcedure("usptworesults"), 1); // names ignore letter case
    QCOMPARE(ado.GetIntField("b"), 2);
    QCOMPARE(m_fx->reports, QStringList());
    ado.MoveNext();
    QCOMPARE(ado.IsEOF(), -1);

    ado.BindIntParam(QStringLiteral("@subjectid"), 1);
    QCOMPARE(ado.RunStoredProcedure("uspAge"), 1);
    QCOMPARE(ado.GetIntField("months"), 322); // 2000-02-29 to 2026-12-17
}

void TestMyADO::procedureRollsBackOnError() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    ado.BindStringParam(QStringLiteral("@name"), QStringLiteral("NEW"));
    QCOMPARE(ado.RunStoredProcedure("uspFailsHalfway"), 0);
    ado.RemoveParams();
    QCOMPARE(ado.RunTextQuery("select count(*) as n from Certification where idno = 'NEW'"), 1);
    QCOMPARE(ado.GetIntField("n"), 0);
}

void TestMyADO::procedureConvertsParameters() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    ado.BindStringParam(QStringLiteral("@irb"), QStringLiteral("IRB-2026-0001-LONG")); // varchar(10)
    ado.BindStringParam(QStringLiteral("@subjectid"), QStringLiteral(" 4 "));
    ado.BindStringParam(QStringLiteral("@caller"), QStringLiteral("Rae"));
    ado.BindStringParam(QStringLiteral("@calldate"), QStringLiteral("12/17/2026 6:21 PM"));
    QCOMPARE(ado.RunStoredProcedure("uspAddCall"), 1); // @result takes its default
    const int callId = ado.GetIntField("CallId");
    QVERIFY(callId > 0);
    ado.RemoveParams();

    const QByteArray list =
        QStringLiteral("Select CallId, Caller, CONVERT(Char, calldate, 101) as cdate, "
                       "CONVERT(Char, calldate, 100) as calltime, irb, dataset, result, CallDate "
                       "from calllog where SubjectId = %1 order by calldate desc")
            .arg(4)
            .toUtf8();
    QCOMPARE(ado.RunTextQuery(list.constData()), 1);
    QCOMPARE(ado.GetIntField("CallId"), callId);
    QCOMPARE(ado.GetStringField("irb"), QStringLiteral("IRB-2026-0"));
    QCOMPARE(ado.GetStringField("cdate"), QStringLiteral("12/17/2026"));
    QCOMPARE(ado.GetStringField("calltime").right(7), QStringLiteral(" 6:21PM"));
    QCOMPARE(ado.GetStringField("CallDate"), QStringLiteral("12/17/2026 6:21:00 PM"));
    QCOMPARE(ado.GetStringField("result"), QString());
    QCOMPARE(m_fx->reports, QStringList());

    // Stored in ISO form, whatever form it was written in.
    QCOMPARE(ado.RunTextQuery("select CallDate || '' as raw from CallLog"), 1);
    QCOMPARE(ado.GetStringField("raw"), QStringLiteral("2026-12-17 18:21:00"));
}

void TestMyADO::procedureWithoutRowsLeavesEmptyResult() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery("select 1 as a"), 1);
    ado.BindIntParam(QStringLiteral("@x"), 1);
    QCOMPARE(ado.RunStoredProcedure("uspNoRows"), 1);
    QCOMPARE(ado.IsEOF(), -1);
    ado.MoveNext();
    QCOMPARE(m_fx->reports, QStringList());
}

void TestMyADO::neverConnectedInstanceIsQuiet() {
    MyADO ado;
    QCOMPARE(ado.IsConnected(), 0);
    ado.BindIntParam(QStringLiteral("@x"), 1);
    QCOMPARE(ado.RunTextQuery("select 1"), 0);
    QCOMPARE(ado.RunStoredProcedure("uspNoRows"), 0);
    QCOMPARE(ado.IsEOF(), -1);
    ado.MoveNext();
    QCOMPARE(ado.GetStringField("a"), QString());
    QCOMPARE(ado.GetIntField("a"), -1);
    QCOMPARE(ado.GetFloatField("a"), -1.0f);
    ado.RemoveParams();
    ado.Close();
    QCOMPARE(m_fx->reports, QStringList());
}

void TestMyADO::audIsReadOnly() {
    MyADO aud;
    QVERIFY(m_fx->connect(aud, "Aud"));
    const QByteArray info =
        "SELECT CONVERT(char, Info.[Date], 101) AS date, Info.Testedby, Other.Reliability, "
        "Other.Method, Other.Comment, Other.Recomm FROM Info INNER JOIN Other ON "
        "Info.PatientIndex = Other.PatientIndex WHERE (Info.PatientIndex = 11)";
    QCOMPARE(aud.RunTextQuery(info.constData()), 1);
    QCOMPARE(aud.GetStringField("date"), QStringLiteral("11/20/1997"));
    QCOMPARE(aud.GetStringField("Recomm"), QStringLiteral("recheck"));
    QCOMPARE(aud.RunTextQuery("Select PatientIndex from info WHERE PatientNum = 7 order by date desc "), 1);
    QCOMPARE(aud.GetIntField("PatientIndex"), 11);

    QCOMPARE(aud.RunTextQuery("delete from Info"), 0);
    QCOMPARE(m_fx->reports.size(), 2);
    QVERIFY2(m_fx->reports[0].contains(QLatin1String("readonly")) ||
                 m_fx->reports[0].contains(QLatin1String("read-only")) ||
                 m_fx->reports[0].contains(QLatin1String("query_only")),
             qPrintable(m_fx->reports[0]));
    QCOMPARE(aud.RunTextQuery("select count(*) as n from Info"), 1);
    QCOMPARE(aud.GetIntField("n"), 2);

    MyADO core;
    QVERIFY(m_fx->connect(core, "Core"));
    QCOMPARE(core.RunTextQuery("delete from Certification where type = 1"), 1);
}

void TestMyADO::copiesShareTheConnection() {
    MyADO a;
    QVERIFY(m_fx->connect(a, "Core"));
    MyADO b(a);
    QCOMPARE(b.IsConnected(), 1);
    a.BindIntParam(QStringLiteral("@subjectid"), 1);
    QCOMPARE(b.RunStoredProcedure("uspLoadSubjectbyId"), 1); // the command and its parameters are shared
    QCOMPARE(b.GetStringField("LastName"), QStringLiteral("Smith"));
    QCOMPARE(a.IsEOF(), -1); // a has no result set of its own yet
    b.RemoveParams();

    MyADO c;
    c = b;
    QCOMPARE(c.RunTextQuery("select 7 as seven"), 1);
    QCOMPARE(c.GetIntField("seven"), 7);
    QCOMPARE(b.GetStringField("LastName"), QStringLiteral("Smith"));
}

void TestMyADO::closeEndsTheConnection() {
    MyADO a;
    QVERIFY(m_fx->connect(a, "Core"));
    MyADO b(a);
    QCOMPARE(b.RunTextQuery("select SubjectId from Subjects"), 1);
    a.Close();
    QCOMPARE(b.IsEOF(), -1); // its pending rows went with the connection
    QCOMPARE(b.RunTextQuery("select 1"), 0);
    QCOMPARE(m_fx->reports.size(), 1);
    QVERIFY(m_fx->reports[0].contains(QLatin1String("Operation is not allowed when the object is closed.")));
    // A closed connection opens again with a new SetDataSource.
    QVERIFY(m_fx->connect(a, "Core"));
    QCOMPARE(a.RunTextQuery("select 1 as one"), 1);
}

void TestMyADO::largeResultStreams() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(
        ado.RunTextQuery("with recursive n(i) as (select 1 union all select i + 1 from n where i < 300000) "
                         "select i as SubjectId, i % 1000 as age from n"),
        1);
    int read = 0;
    while (ado.IsEOF() == 0 && read < 500) {
        QCOMPARE(ado.GetIntField("SubjectId"), read + 1);
        ado.MoveNext();
        ++read;
    }
    QCOMPARE(read, 500);
    // Reading 500 of 300,000 rows must not cost the other 299,500.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // The next statement replaces the pending one.
    QCOMPARE(ado.RunTextQuery("select count(*) as n from Subjects"), 1);
    QCOMPARE(ado.GetIntField("n"), 4);
}

void TestMyADO::errorWhileStreamingIsReported() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(
        ado.RunTextQuery("select tdate_iso(column1) as d from (values ('1/1/2000'), ('2/2/2000'), ('bad'))"),
        1);
    QCOMPARE(ado.GetStringField("d"), QStringLiteral("2000-01-01"));
    ado.MoveNext();
    QCOMPARE(ado.GetStringField("d"), QStringLiteral("2000-02-02"));
    QCOMPARE(m_fx->reports, QStringList());
    ado.MoveNext(); // the third row fails to compute
    QCOMPARE(ado.IsEOF(), -1);
    QCOMPARE(m_fx->reports.size(), 2);
    QCOMPARE(m_fx->reports[0],
             QStringLiteral("Error number: 1\tConversion failed when converting date and/or time "
                            "from character string.\n"));
    QVERIFY(m_fx->reports[1].startsWith(QStringLiteral("Error\nCode = 80040e14\n")));
}

void TestMyADO::writesWhileRowsPending() {
    MyADO reader;
    QVERIFY(m_fx->connect(reader, "Core"));
    MyADO writer(reader); // the same connection
    QCOMPARE(reader.RunTextQuery("select SubjectId from Subjects order by SubjectId"), 1);
    QCOMPARE(reader.GetIntField("SubjectId"), 1);

    writer.BindStringParam(QStringLiteral("@irb"), QStringLiteral("I1"));
    writer.BindIntParam(QStringLiteral("@subjectid"), 2);
    writer.BindStringParam(QStringLiteral("@caller"), QStringLiteral("Rae"));
    writer.BindStringParam(QStringLiteral("@calldate"), QStringLiteral("1/2/2026"));
    QCOMPARE(writer.RunStoredProcedure("uspAddCall"), 1);
    writer.RemoveParams();
    QCOMPARE(writer.RunTextQuery("update Subjects set Status = 1 where SubjectId = 4"), 1);

    // The pending rows go on, and the writes are kept.
    reader.MoveNext();
    QCOMPARE(reader.GetIntField("SubjectId"), 2);
    MyADO other;
    QVERIFY(m_fx->connect(other, "Core"));
    QCOMPARE(other.RunTextQuery("select count(*) as n from CallLog where SubjectId = 2"), 1);
    QCOMPARE(other.GetIntField("n"), 1);
    QCOMPARE(m_fx->reports, QStringList());
}

// PrintComError and TESTHR are protected: a subclass reaches them, as the
// library's own code does.
class ComErrorProbe : public MyADO {
public:
    using MyADO::PrintComError;
    using MyADO::TESTHR;
};

void TestMyADO::comErrorTexts_data() {
    QTest::addColumn<qlonglong>("code");
    QTest::addColumn<QString>("expected"); // "" = nothing reported

    QTest::newRow("failed statement")
        << qlonglong(0x80040E14) << "Error\nCode = 80040e14\nIDispatch error #3092";
    QTest::newRow("other provider code")
        << qlonglong(0x80040E37) << "Error\nCode = 80040e37\nIDispatch error #3127";
    QTest::newRow("0x0200 of the range")
        << qlonglong(0x80040200) << "Error\nCode = 80040200\nUnknown error 0x80040200";
    QTest::newRow("ADO code") << qlonglong(0x800A0CC1) << "Error\nCode = 800a0cc1\nUnknown error 0x800A0CC1";
    QTest::newRow("unspecified") << qlonglong(0x80004005) << "Error\nCode = 80004005\nUnspecified error";
    QTest::newRow("success code") << qlonglong(0) << "";
    QTest::newRow("positive code") << qlonglong(1) << "";
}

void TestMyADO::comErrorTexts() {
    QFETCH(qlonglong, code);
    QFETCH(QString, expected);
    ComErrorProbe quiet;
    quiet.TESTHR(static_cast<long>(code)); // never connected: silent
    QCOMPARE(m_fx->reports, QStringList());

    ComErrorProbe probe;
    QVERIFY(m_fx->connect(probe, "Core"));
    probe.TESTHR(static_cast<long>(code));
    QCOMPARE(m_fx->reports, expected.isEmpty() ? QStringList() : QStringList({expected}));
    m_fx->reports.clear();
    probe.PrintComError(static_cast<long>(code), QStringLiteral("Src"), QStringLiteral("Desc"));
    QCOMPARE(m_fx->reports.size(), 1);
    QVERIFY(m_fx->reports[0].endsWith(QLatin1String("SrcDesc")));
}

void TestMyADO::programStatementsRun() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery(
                 "select distinct subjects.subjectid, datediff(mm,subjects.birthdate,GetDate())as age "
                 "from subjects where subjects.status = 0 and Subjects.Birthdate between '1/1/1990' "
                 "and '12/31/2005'  Order by age "),
             1);
    QCOMPARE(ado.GetIntField("SubjectId"), 1);
    QVERIFY(ado.GetIntField("age") >= 321);
    ado.MoveNext();
    QCOMPARE(ado.IsEOF(), -1);

    QCOMPARE(ado.RunTextQuery("SELECT distinct idno from Certification where type=0 order by idno"), 1);
    QStringList ids;
    for (; ado.IsEOF() == 0; ado.MoveNext())
        ids.append(ado.GetStringField("idno"));
    QCOMPARE(ids, QStringList({"A1", "B7"}));

    // Date columns compare and sort as dates whatever the literal's form.
    QCOMPARE(ado.RunTextQuery(
                 "select SubjectId from Subjects where Birthdate > '1/1/2000' order by Birthdate desc"),
             1);
    QList<int> found;
    for (; ado.IsEOF() == 0; ado.MoveNext())
        found.append(ado.GetIntField("SubjectId"));
    QCOMPARE(found, QList<int>({4, 1}));
    QCOMPARE(m_fx->reports, QStringList());
}

void TestMyADO::passwordChange() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunStoredProcedure("uspWhoAmI"), 1);
    QCOMPARE(ado.GetStringField("login"), QStringLiteral("Investigator"));

    const QString fresh = QStringLiteral("n3w-") + QString::fromUtf8(m_fx->password()).left(8);
    ado.BindStringParam(QStringLiteral("@pwd"), fresh);
    ado.BindStringParam(QStringLiteral("@old"), QStringLiteral("not the password"));
    QCOMPARE(ado.RunStoredProcedure("uspSetPassword"), 0);
    QCOMPARE(m_fx->reports.size(), 2);
    QVERIFY(m_fx->reports[0].contains(QLatin1String("Old (current) password incorrect for user.")));
    ado.RemoveParams();

    ado.BindStringParam(QStringLiteral("@pwd"), fresh);
    ado.BindStringParam(QStringLiteral("@old"), QString::fromUtf8(m_fx->password()));
    QCOMPARE(ado.RunStoredProcedure("uspSetPassword"), 1);
    ado.RemoveParams();

    MyADO again;
    QCOMPARE(again.SetDataSource(m_fx->dirBytes().constData(), "investigator", m_fx->password().constData(),
                                 "Core"),
             0);
    QCOMPARE(
        again.SetDataSource(m_fx->dirBytes().constData(), "investigator", fresh.toUtf8().constData(), "Core"),
        1);
}

void TestMyADO::everyLoginCostsOnePasswordCheck_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("outcome");
    QTest::newRow("right") << "investigator" << true << true << int(pindle::RegistryLogin::Accepted);
    QTest::newRow("wrong password") << "investigator" << false << true << int(pindle::RegistryLogin::Refused);
    QTest::newRow("unknown user") << "nobody" << true << false << int(pindle::RegistryLogin::Refused);
    QTest::newRow("empty user") << "" << false << false << int(pindle::RegistryLogin::Refused);
}

void TestMyADO::everyLoginCostsOnePasswordCheck() {
    QFETCH(QString, user);
    QFETCH(bool, rightPassword);
    QFETCH(bool, known);
    QFETCH(int, outcome);
    QStringList hashesChecked;
    const auto counting = [&](const QString& hash, const QString& password) {
        hashesChecked << hash;
        return pindle::verifyPassword(hash, password);
    };
    const QString password = QString::fromUtf8(m_fx->password()) + (rightPassword ? "" : "!");
    const pindle::RegistryLogin login =
        pindle::checkRegistryLogin(m_fx->file("master.sqlite"), user, password, counting);
    QCOMPARE(int(login.outcome), outcome);
    QCOMPARE(login.cause, QString());
    // One full Argon2id check whether the login exists or not ...
    QCOMPARE(hashesChecked.size(), 1);
    const QString standIn = pindle::standInPasswordHash();
    QCOMPARE(hashesChecked.first() == standIn, !known);
    // ... and the stand-in costs what a stored hash costs: the same algorithm
    // and parameters, so the verification does the same work.
    const QString stored = pindle::hashPassword("anything");
    QCOMPARE(standIn.section('$', 1, 3), stored.section('$', 1, 3));
    const QByteArray standInBytes = standIn.toLatin1();
    QCOMPARE(crypto_pwhash_str_needs_rehash(standInBytes.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                            crypto_pwhash_MEMLIMIT_INTERACTIVE),
             0);
    QVERIFY(!pindle::verifyPassword(standIn, password));
}

void TestMyADO::closedDirectoryIsNoMissingRegistry() {
    if (getuid() == 0)
        QSKIP("root opens every directory: there is no permission to deny");
    const QFile::Permissions before = QFile::permissions(m_fx->dir());
    QVERIFY(QFile::setPermissions(m_fx->dir(), QFile::Permissions()));
    MyADO ado;
    const int connected = ado.SetDataSource(m_fx->dir().toUtf8().constData(), "investigator",
                                            m_fx->password().constData(), "Core");
    QFile::setPermissions(m_fx->dir(), before);
    QCOMPARE(connected, 0);
    QVERIFY2(ado.connectFailureCause().contains("permission denied"), qPrintable(ado.connectFailureCause()));
    QVERIFY(!ado.connectFailureCause().contains("missing"));
}

void TestMyADO::proceduresAreLookedUpQuietly() {
    MyADO ado;
    QCOMPARE(ado.hasProcedure("uspWhoAmI"), -1); // not connected: no answer
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery("SELECT SubjectId FROM Subjects ORDER BY SubjectId"), 1);
    QCOMPARE(ado.hasProcedure("uspWhoAmI"), 1);
    QCOMPARE(ado.hasProcedure("USPWHOAMI"), 1);
    QCOMPARE(ado.hasProcedure("uspNoSuchThing"), 0);
    QCOMPARE(ado.hasProcedure("uspWhoAmI' OR 1=1 --"), 0);
    QCOMPARE(m_fx->reports, QStringList());
    // The rows read before are still there.
    QCOMPARE(ado.GetIntField("SubjectId"), 1);
}

void TestMyADO::coreDumpsCanBeTurnedOff() {
    QVERIFY(pindle::disableCoreDumps());
    rlimit core{};
    QVERIFY(getrlimit(RLIMIT_CORE, &core) == 0);
    QCOMPARE(core.rlim_cur, rlim_t(0));
    QCOMPARE(core.rlim_max, rlim_t(0));
    QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}

void TestMyADO::otherThreadIsRefusedWhileTheConnectionIsBusy() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.RunTextQuery("select 7 as seven"), 1);
    const MyADO copy(ado); // copies share the connection, and so its guard
    QSemaphore started;
    bool held = false;
    int workerRan = -1;
    // The worker keeps the connection for its work, whose statement runs
    // until it is cancelled.
    std::thread worker([&] {
        const MyADO::Hold hold(ado);
        held = hold.held();
        started.release();
        workerRan = ado.RunTextQuery("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                     "SELECT count(*) AS c FROM n");
    });
    auto stop = qScopeGuard([&] {
        ado.cancel();
        worker.join();
    });
    started.acquire();
    QVERIFY(held);
    QCOMPARE(ado.RunTextQuery("select 1 as one"), 0);
    const QString busy = QStringLiteral("Operation cannot be performed while executing asynchronously.");
    QVERIFY2(!m_fx->reports.isEmpty() && m_fx->reports.last().contains(busy),
             qPrintable(m_fx->reports.join('|')));
    QVERIFY(m_fx->reports.last().startsWith(QStringLiteral("Error\nCode = 800a0e7f\n")));

    // Every other use from this thread is refused too, without touching the rows.
    MyADO other(copy);
    m_fx->reports.clear();
    QCOMPARE(other.RunStoredProcedure("uspLoadSubjectbyId"), 0);
    other.BindIntParam(QStringLiteral("@subjectid"), 1);
    other.addBatchCall("uspLoadSubjectbyId");
    QCOMPARE(other.runBatch(), 0);
    QCOMPARE(other.beginTrans(), 0);
    QCOMPARE(other.hasProcedure("uspLoadSubjectbyId"), -1); // no answer
    QCOMPARE(other.IsEOF(), -1);
    QCOMPARE(other.GetIntField("seven"), -1);
    other.MoveNext();
    QCOMPARE(m_fx->reports.size(), 3); // the statement, the batch and the transaction
    for (const QString& report : std::as_const(m_fx->reports))
        QVERIFY2(report.contains(busy), qPrintable(report));

    ado.cancel();
    worker.join();
    stop.dismiss();
    QCOMPARE(workerRan, 0);
    ado.clearCancel();
    // The connection is this thread's again, with nothing left over.
    QCOMPARE(other.batchCallCount(), 0);
    QCOMPARE(other.RunTextQuery("select 8 as eight"), 1);
    QCOMPARE(other.GetIntField("eight"), 8);
    QVERIFY(m_fx->reports.size() == 3);
}

QTEST_GUILESS_MAIN(TestMyADO)
#include "tst_MyADO.moc"
