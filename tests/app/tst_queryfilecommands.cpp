// Query files in the session: NOT kept through Save and Open, the question
// before a changed query is replaced or the program ends, the recent-file
// list, and the messages of queries that cannot run, in the window's document
// and in batch mode.
#include "app/CommandIds.h"
#include "app/Doc.h"
#include "app/RecentFiles.h"
#include "app/main/ProgramViews.h"
#include "app/main/QueryApp.h"
#include "app/ui/MainFrame.h"
#include "query/FieldCatalogue.h"
#include "support/AnsweredProgram.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

const char* const kSaveQuestion = "Save changes to the query?";

FakeFrontend::DialogScript login() {
    return [](QVariantMap& v) {
        const TestRegistry& reg = TestRegistry::shared();
        v["user"] = reg.user();
        v["password"] = TestRegistry::password();
        v["server"] = reg.dir();
        return true;
    };
}

// A logged-in document on the shared test registry.
struct Session {
    FakeFrontend fe;
    CDoc doc{&fe};
    Session() {
        fe.dialogs["login"].enqueue(login());
        QVERIFY(doc.OnNewDocument());
        doc.BuildFieldCatalogue();
    }
    // Adds the catalogue field with one value, as the parameter form does.
    void addParam(const QString& expr, const QString& value, bool negate) {
        const CQueryField* entry = FieldCatalogue::findByExpr(doc.m_fieldCatalogue, expr);
        QVERIFY(entry);
        CQueryField param = *entry;
        param.m_values = QStringList{value};
        param.m_bNot = negate ? 1 : 0;
        doc.m_queryParams.append(param);
        doc.m_bHasParams = 1;
    }
    QSet<int> results() const {
        QSet<int> ids;
        for (int i = 0; i < doc.m_nResultCount; ++i)
            ids.insert(doc.m_results[i].m_nSubjectId);
        return ids;
    }
};

QSet<int> subjectsWhere(const QString& condition) {
    MyADO core;
    if (!TestRegistry::shared().connect(core) ||
        !core.RunTextQuery(("select SubjectId from Subjects where Status = 0 and " + condition).toUtf8()))
        return {};
    QSet<int> ids;
    for (; !core.IsEOF(); core.MoveNext())
        ids.insert(core.GetIntField("SubjectId"));
    return ids;
}

QString queryBinary() {
    return qEnvironmentVariable("QUERY_BUILD_DIR") + "/query";
}

// Runs a batch sub-command (with the test login, except "sql", which needs
// none); returns the exit code, -2 for a crash.
int runBatch(const QStringList& args, QString* out, QString* err) {
    const TestRegistry& reg = TestRegistry::shared();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUERY_PASSWORD", TestRegistry::password());
    p.setProcessEnvironment(env);
    const QStringList login{"--server", reg.dir(), "--user", reg.user()};
    p.start(queryBinary(), args + (args.value(0) == "sql" ? QStringList() : login));
    if (!p.waitForFinished(60000))
        return -1;
    *out = QString::fromUtf8(p.readAllStandardOutput());
    *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

QString regression(const QString& name) {
    return QStringLiteral(QUERY_TESTS_SOURCE_DIR "/query/qry-regressions/") + name;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers the next message box of the windowed program with the button.
void answerNextBox(QMessageBox::StandardButton button, QString* text) {
    QTimer::singleShot(50, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(button, text);
            return;
        }
        *text = box->text();
        box->button(button)->click();
    });
}

} // namespace

class TestQueryFileCommands : public QObject {
    Q_OBJECT
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(m_settingsDir.isValid() && m_dir.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        QCoreApplication::setOrganizationName("Local AppWizard-Generated Applications");
        QCoreApplication::setApplicationName("Query");
    }

    void cleanup() { QSettings().remove("Recent File List"); }

    // A query with NOT comes back with NOT, and selects what it selected.
    void notSurvivesSaveAndOpen() {
        Session s;
        s.addParam("Subjects.Sex", "Female", true);
        s.doc.RunQuery();
        QVERIFY(s.fe.messages.isEmpty());
        const QSet<int> before = s.results();
        QCOMPARE(before, subjectsWhere("Sex != 'Female'"));

        const QString path = m_dir.filePath("not-female.qry");
        s.fe.fileNames.enqueue(path);
        QVERIFY(s.doc.OnCmdMsg(cmd::FileSaveAs));
        QCOMPARE(readAll(path), QByteArray("V1.2\n0;1;Subjects.Sex;Gender;;;1;Female;\nDATA POINTS\n.\n"));
        s.fe.fileNames.enqueue(path);
        QVERIFY(s.doc.OnCmdMsg(cmd::FileOpen));
        QCOMPARE(s.doc.m_queryParams.size(), 1);
        QCOMPARE(s.doc.m_queryParams[0].m_bNot, 1);
        s.doc.RunQuery();
        QVERIFY(s.fe.messages.isEmpty());
        QCOMPARE(s.results(), before);
        QVERIFY(s.fe.questions.isEmpty()); // nothing changed since the save
    }

    // Queries that cannot mean what the user drew or typed say why, and the
    // previous results stay.
    void problemsAreShownBeforeAnythingRuns_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("maximum without minimum") << "refused-maximum-without-minimum.qry"
                                                 << "Right Ear AC at 1000 Hz: a maximum without a minimum.";
        QTest::newRow("minimum below maximum")
            << "refused-minimum-below-maximum.qry"
            << "Right Ear AC at 1000 Hz:\r\nthe minimum (60 dB) lies below the maximum (20 dB).";
        QTest::newRow("birth date abc") << "refused-birth-date-abc.qry"
                                        << "Birth Date: \"abc\" is not a date.";
    }
    void problemsAreShownBeforeAnythingRuns() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        Session s;
        s.addParam("Subjects.Sex", "Female", false);
        s.doc.RunQuery();
        const int count = s.doc.m_nResultCount;
        QVERIFY(count > 0);
        QVERIFY(s.doc.ReadQueryFile(regression(file)));
        s.fe.tabsShown.clear();
        s.doc.RunQuery();
        QCOMPARE(s.fe.messages.size(), 1);
        QVERIFY2(s.fe.messages[0].text.startsWith(message), qPrintable(s.fe.messages[0].text));
        QVERIFY(s.fe.tabsShown.isEmpty());

        QString out;
        QString err;
        for (const char* command : {"sql", "run"}) {
            QCOMPARE(runBatch({command, regression(file)}, &out, &err), 1);
            // On one line (sql) or the box's lines (run).
            QVERIFY2(err.simplified().startsWith(QString(message).replace("\r\n", " ")), qPrintable(err));
            QVERIFY(out.isEmpty());
        }
    }

    // Files that once crashed the reader are refused in every path.
    void crashFileIsRefused() {
        QString out;
        QString err;
        for (const char* command : {"sql", "run"}) {
            const QString file = regression("invalid-index-overflow.qry");
            QCOMPARE(runBatch({command, file}, &out, &err), 1);
            // The batch message names the command and the file.
            QCOMPARE(err.trimmed(), QString("query %1: %2: Invalid File Format!").arg(command, file));
        }
        Session s;
        QVERIFY(!s.doc.ReadQueryFile(regression("invalid-index-overflow.qry")));
        QCOMPARE(s.fe.texts(), QStringList{"Invalid File Format!"});
        QVERIFY(s.doc.m_queryParams.isEmpty());
    }

    void oldEightBitFileMatchesItsText() {
        const QString path = m_dir.filePath("cafe.qry");
        writeFile(path, "V1.1\n0;1;Subjects.School;School District;;;Caf\xe9 District;\nDATA POINTS\n.\n");
        QString out;
        QString err;
        QCOMPARE(runBatch({"sql", path}, &out, &err), 0);
        QVERIFY2(out.contains(QString::fromUtf8("Subjects.School = 'Caf\u00e9 District'")), qPrintable(out));
    }

    // --- the question before a changed query is replaced ---

    void saveModifiedAnswers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes saves") << int(Frontend::Yes) << true << true;
        QTest::newRow("No discards") << int(Frontend::No) << true << false;
        QTest::newRow("Cancel stops") << int(Frontend::Cancel) << false << false;
    }
    void saveModifiedAnswers() {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        Session s;
        QVERIFY(!s.doc.isQueryModified());
        const QString other = m_dir.filePath("other.qry");
        writeFile(other, "V1.1\n0;1;Subjects.Race;Race;;;Asian;\nDATA POINTS\n.\n");
        const QString mine = m_dir.filePath(QString("mine-%1.qry").arg(answer));
        s.addParam("Subjects.Sex", "Male", false);
        QVERIFY(s.doc.isQueryModified());

        s.fe.answers.enqueue(Frontend::Answer(answer));
        if (saved)
            s.fe.fileNames << mine; // Save As
        s.fe.fileNames << other;    // Open
        QVERIFY(s.doc.OnCmdMsg(cmd::FileOpen));
        QCOMPARE(s.fe.questions, QStringList{kSaveQuestion});
        QCOMPARE(QFile::exists(mine), saved);
        if (saved)
            QCOMPARE(readAll(mine), QByteArray("V1.1\n0;1;Subjects.Sex;Gender;;;Male;\nDATA POINTS\n.\n"));
        QCOMPARE(s.doc.m_queryParams.size(), 1);
        QCOMPARE(s.doc.m_queryParams[0].m_strSqlExpr, QString(goesOn ? "Subjects.Race" : "Subjects.Sex"));
        QCOMPARE(s.doc.isQueryModified(), !goesOn);
    }

    void onlyRealChangesAsk() {
        Session s;
        // Points that only move with the window are no change.
        CCriteriaPoint min;
        min.m_nCode = 405;
        min.m_nType = AC_MIN;
        min.m_nEar = EAR_RIGHT;
        min.m_nResponse = RESPONSE_LEVEL;
        min.m_x = 600;
        min.m_y = 200;
        s.doc.m_criteriaPoints.append(min);
        QVERIFY(s.doc.isQueryModified());
        const QString path = m_dir.filePath("points.qry");
        s.fe.fileNames.enqueue(path);
        QVERIFY(s.doc.OnCmdMsg(cmd::FileSaveAs));
        QVERIFY(!s.doc.isQueryModified());
        s.doc.m_criteriaPoints[0].m_x = 700;
        s.doc.m_criteriaPoints[0].m_y = 250;
        QVERIFY(!s.doc.isQueryModified());
        // NOT alone is a change.
        s.addParam("Subjects.Sex", "Male", false);
        QVERIFY(s.doc.OnCmdMsg(cmd::FileSave)); // to the file of the Save As
        QVERIFY(!s.doc.isQueryModified());
        s.doc.m_queryParams[0].m_bNot = 1;
        QVERIFY(s.doc.isQueryModified());
        // A Save As that is cancelled leaves it changed, and so stops Open.
        s.doc.m_strQueryFile.clear();
        s.fe.answers.enqueue(Frontend::Yes);
        QVERIFY(s.doc.OnCmdMsg(cmd::FileOpen));
        QCOMPARE(s.fe.questions, QStringList{kSaveQuestion});
        QCOMPARE(s.doc.m_queryParams[0].m_bNot, 1);
        QVERIFY(s.doc.isQueryModified());
    }

    void closingTheWindowAsks() {
        Session s;
        CMainFrame frame(&s.doc, [](ViewClass v, CDoc* d, QWidget* p) { return createProgramView(v, d, p); });
        frame.show();
        s.addParam("Subjects.Sex", "Male", false);
        s.fe.answers.enqueue(Frontend::Cancel);
        QVERIFY(!frame.close());
        QVERIFY(frame.isVisible());
        QCOMPARE(s.fe.questions, QStringList{kSaveQuestion});
        s.fe.answers.enqueue(Frontend::No);
        QVERIFY(frame.routeCommand(cmd::AppExit));
        QVERIFY(!frame.isVisible());
        QCOMPARE(s.fe.questions.size(), 2);
        // Unchanged: no question.
        frame.show();
        s.doc.OnNewDocument();
        QVERIFY(frame.close());
        QCOMPARE(s.fe.questions.size(), 2);
    }

    // --- the windowed program: File > New and the recent-file list ---

    void recentFilesKeepFourNewestFirst() {
        for (const char* name : {"a.qry", "b.qry", "c.qry", "d.qry", "b.qry", "e.qry"})
            RecentFiles::add(m_dir.filePath(name));
        QCOMPARE(RecentFiles::list(), QStringList({m_dir.filePath("e.qry"), m_dir.filePath("b.qry"),
                                                   m_dir.filePath("d.qry"), m_dir.filePath("c.qry")}));
    }

    void windowAddsOpensAndAsks() {
        const TestRegistry& reg = TestRegistry::shared();
        AnsweredProgram app;
        app.login = [&](LoginValues& v) {
            v.user = reg.user();
            v.password = TestRegistry::password();
            v.server = reg.dir();
            return true;
        };
        const QString saved = m_dir.filePath("saved.qry");
        const QString opened = m_dir.filePath("opened.qry");
        writeFile(opened, "V1.1\n0;1;Subjects.Race;Race;;;Asian;\nDATA POINTS\n.\n");
        QStringList recentAfterOpen;
        QStringList recentAfterSave;
        QString firstParamAfterMru;
        QString question;
        int paramsAfterCancelledNew = -1;
        int paramsAfterNew = -1;
        QTimer::singleShot(0, [&] {
            CDoc* doc = app.m_pMainFrame->GetDocument();
            doc->ReadQueryFile(opened);
            recentAfterOpen = RecentFiles::list();
            doc->m_strQueryFile = saved;
            doc->m_queryParams[0].m_bNot = 1;
            doc->WriteQueryFile();
            recentAfterSave = RecentFiles::list();
            // The second entry is the file opened first.
            doc->ResetQuery();
            app.OnCmdMsg(cmd::FileMru + 1);
            firstParamAfterMru =
                doc->m_queryParams.isEmpty() ? QString() : doc->m_queryParams[0].m_strSqlExpr;
            // Changed, then New: Cancel keeps the query, No discards it.
            doc->m_queryParams[0].m_values = QStringList{"White"};
            answerNextBox(QMessageBox::Cancel, &question);
            app.OnCmdMsg(cmd::FileNew);
            paramsAfterCancelledNew = doc->m_queryParams.size();
            QString second;
            answerNextBox(QMessageBox::No, &second);
            app.OnCmdMsg(cmd::FileNew);
            paramsAfterNew = doc->m_queryParams.size();
            QApplication::exit(0);
        });
        QCOMPARE(app.run({"query"}), 0);
        QCOMPARE(recentAfterOpen, QStringList{opened});
        QCOMPARE(recentAfterSave, QStringList({saved, opened}));
        QCOMPARE(firstParamAfterMru, QString("Subjects.Race"));
        QCOMPARE(question, QString(kSaveQuestion));
        QCOMPARE(paramsAfterCancelledNew, 1);
        QCOMPARE(paramsAfterNew, 0);
    }
};

QTEST_MAIN(TestQueryFileCommands)
#include "tst_queryfilecommands.moc"
