// The comma-delimited export of the released data list: fields that survive a
// spreadsheet as they stand, the file's lines, the Save command, and the batch
// sub-commands "datasets" and "export".
#include "ReleaseTestSupport.h"
#include "release/CsvExport.h"
#include "release/ReleaseColumns.h"
#include "release/ReleasedDataset.h"
#include "release/ReleasedDatasetLoader.h"
#include "release/ui/ListRelease.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace reltest;

namespace {

// RFC 4180: records of fields separated by commas, quoted fields may hold
// commas, doubled quotes and line breaks; records end with CR LF.
QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !record.isEmpty()) {
        record.append(field);
        records.append(record);
    }
    return records;
}

QString queryBinary() {
    return qEnvironmentVariable("QUERY_BUILD_DIR") + "/query";
}

struct Run {
    int code;
    QByteArray out, err;
};

Run runQuery(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUERY_PASSWORD", TestRegistry::password());
    p.setProcessEnvironment(env);
    p.start(queryBinary(), args);
    if (!p.waitForFinished(60000))
        return {-1, {}, "timeout"};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A row with hostile values in every kind of field.
std::unique_ptr<CSubject> hostile() {
    auto s = std::make_unique<CSubject>();
    s->m_strLastname = "O\"Neil, Jr";
    s->m_strFirstname = "=HYPERLINK(\"http://x\")";
    s->m_strSex = "Male";
    s->m_strBirth = "03/07/2019";
    s->m_nAge = 30;
    s->m_strParent = "Pat, \"Sam\" Smith";
    s->m_strPhone1 = "+1 608 555 0101";
    s->m_strPhone1Type = "Cell";
    s->m_strPhone2 = "0";
    s->m_strEmail = "@evil";
    s->m_strAddress = "12 Main St,\r\nApt 4";
    s->m_strCity = "Kestwick";
    s->m_strState = "WI";
    s->m_strZip = "53703";
    s->m_strContact = "-cmd";
    s->m_strEthnicity = "Not Hispanic";
    s->m_strPrimaryLang = "Espa\u00f1ol";
    s->m_strPatImpression = "line one\nline two";
    s->m_strScreeningImpr = "";
    return s;
}

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

private slots:
    void hostileValuesReadBackAsTheSameFields() {
        ReleasedListModel model;
        auto s = hostile();
        const QStringList cells = ReleaseColumns::cells(*s, false, 0);
        model.appendRow(std::move(s), cells, 0);
        const QString params =
            "DATASET PARAMETERS\r\nQUERY PARAMETERS\r\nAge (Years, Months) between 5 and 12\r\n"
            "Name = \"x\"";
        const QByteArray bytes = CsvExport::build("=Study, \"A\"", params, model);
        QVERIFY(!bytes.startsWith("\xef\xbb\xbf"));
        const QList<QStringList> records = parseCsv(QString::fromUtf8(bytes));
        QCOMPARE(records.size(), 7);
        QCOMPARE(records[0], QStringList{"'=Study, \"A\""});
        QCOMPARE(records[1], QStringList{"DATASET PARAMETERS"});
        QCOMPARE(records[2], QStringList{"QUERY PARAMETERS"});
        QCOMPARE(records[3], QStringList{"Age (Years, Months) between 5 and 12"});
        QCOMPARE(records[4], QStringList{"Name = \"x\""});
        QCOMPARE(records[5], CsvExport::kHeader.split(','));
        const QStringList expected{"O\"Neil, Jr",
                                   "'=HYPERLINK(\"http://x\")",
                                   "M",
                                   "03/07/2019",
                                   "2y6mo",
                                   "Pat, \"Sam\" Smith",
                                   "Cell  +1 608 555 0101",
                                   "",
                                   "'@evil",
                                   "12 Main St,\r\nApt 4 Kestwick, WI  53703",
                                   "'-cmd",
                                   "Not Hispanic",
                                   "Espa\u00f1ol",
                                   "line one\nline two",
                                   ""};
        QCOMPARE(records[6], expected);
        QCOMPARE(records[6].size(), records[5].size());
        // UTF-8 on disk.
        QVERIFY(bytes.contains("Espa\xc3\xb1ol"));
    }

    void emptyListIsNameParametersAndHeader() {
        ReleasedListModel model;
        const QByteArray bytes = CsvExport::build("Empty", "DATASET PARAMETERS\r\nQUERY PARAMETERS", model);
        QCOMPARE(bytes, QByteArray("Empty\r\nDATASET PARAMETERS\r\nQUERY PARAMETERS\r\n") +
                            CsvExport::kHeader.toUtf8() + "\r\n");
    }

    void proposedFileNameIsNoPath() {
        QCOMPARE(CsvExport::proposedFileName("Adults with CI"), QString("Adults with CI"));
        QCOMPARE(CsvExport::proposedFileName("../a/b:c*?"), QString(".._a_b_c__"));
    }

    void saveCommandWritesTheListInItsOrder() {
        Session s;
        s.makeFixture();
        QVERIFY(
            s.exec("update Subjects set Lastname = 'Comma, Inc', Firstname = '=2+2', Address = '5 Oak, Rear' "
                   "where SubjectId = ?",
                   {int(A)}));
        CListRelease list(s.doc.get());
        s.fe.dialogs["selectDataset"].enqueue(answer({{"name", kFixture}}));
        list.AskNewDataset();
        list.sortRowsByColumn(ReleaseColumns::Age);

        QTemporaryDir dir;
        const QString path = dir.filePath("out.csv");
        s.fe.fileNames.enqueue(path);
        QVERIFY(list.OnCmdMsg(cmd::FileSave));
        QVERIFY(s.fe.messages.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes, CsvExport::build(kFixture, list.dataset().m_strDatasetParams, list.listModel()));
        const QList<QStringList> records = parseCsv(QString::fromUtf8(bytes));
        // name, 4 parameter lines, header, 5 rows in the sorted order
        QCOMPARE(records.size(), 1 + 4 + 1 + 5);
        for (int r = 0; r < 5; ++r) {
            const CSubject* subject = list.rowSubject(r);
            const QStringList& rec = records[6 + r];
            QCOMPARE(rec.size(), 15);
            const QString first = subject->m_strFirstname.startsWith('=') ? "'" + subject->m_strFirstname
                                                                          : subject->m_strFirstname;
            QCOMPARE(rec[0], subject->m_strLastname);
            QCOMPARE(rec[1], first);
            QCOMPARE(rec[4], list.cellText(r, ReleaseColumns::Age));
            QCOMPARE(rec[9], list.cellText(r, ReleaseColumns::Address));
        }
        const int a = [&] {
            for (int r = 0; r < 5; ++r)
                if (list.rowSubject(r)->m_nSubjectId == A)
                    return r;
            return -1;
        }();
        QCOMPARE(records[6 + a][0], QString("Comma, Inc"));
        QCOMPARE(records[6 + a][1], QString("'=2+2"));
        QVERIFY(records[6 + a][9].startsWith("5 Oak, Rear "));

        // Cancel writes nothing; an unwritable path says so.
        QVERIFY(list.OnCmdMsg(cmd::FileSaveAs));
        QVERIFY(s.fe.messages.isEmpty());
        s.fe.fileNames.enqueue(dir.filePath("missing/dir/out.csv"));
        list.OnCmdMsg(cmd::FileSaveAs);
        QCOMPARE(s.fe.texts(), QStringList{"Error: Can't open output file."});
        QCOMPARE(s.fe.messages.first().icon, Frontend::Error);
    }

    // --- batch ---

    void batchDatasetsListsTitlesAndSizes() {
        if (!QFileInfo::exists(queryBinary()))
            QSKIP("the query program is not built (QUERY_BUILD_DIR)");
        const TestRegistry& reg = TestRegistry::shared();
        const Run run = runQuery({"datasets", "--server", reg.dir(), "--user", reg.user()});
        QCOMPARE(run.code, 0);
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(run.out).replace("\n", "\r\n"));
        QCOMPARE(rows.first(), (QStringList{"Dataset", "Subjects"}));
        MyADO core;
        QVERIFY(reg.connect(core));
        ReleasedDatasetLoader loader(core, TestRegistry::irb());
        const QList<DatasetSummary> expected = loader.datasetsByIrb();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(rows.size(), expected.size() + 1);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(rows[i + 1], (QStringList{expected[i].title, QString::number(expected[i].subjects)}));
        core.Close();
    }

    void batchExportWritesTheSaveCommandsFile() {
        if (!QFileInfo::exists(queryBinary()))
            QSKIP("the query program is not built (QUERY_BUILD_DIR)");
        const TestRegistry& reg = TestRegistry::shared();
        MyADO core;
        QVERIFY(reg.connect(core));
        ReleasedDatasetLoader loader(core, TestRegistry::irb());
        const QString name = loader.datasetsByIrb().first().title;
        ReleasedListModel model;
        ReleasedDataset dataset(model);
        dataset.m_strDatasetName = name;
        dataset.load(loader);
        QVERIFY(model.rows() > 0);
        const QByteArray expected = CsvExport::build(name, dataset.m_strDatasetParams, model);
        core.Close();

        QTemporaryDir dir;
        const QString out = dir.filePath("export.csv");
        Run run = runQuery({"export", name, "--csv", out, "--server", reg.dir(), "--user", reg.user()});
        QCOMPARE(run.code, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);

        run = runQuery({"export", name, "--server", reg.dir(), "--user", reg.user()});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, expected);

        run = runQuery({"export", "No such dataset", "--server", reg.dir(), "--user", reg.user()});
        QVERIFY(run.code != 0);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.err.contains("No such dataset"));
    }
};

QTEST_MAIN(TestCsvExport)
#include "tst_CsvExport.moc"
