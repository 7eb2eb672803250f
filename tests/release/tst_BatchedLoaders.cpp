// The loaders that send their statements in one batch give what the same
// statements give one call at a time, on the test registry; a statement that
// fails inside the batch is reported and the other rows still arrive.

#include "pindle/MyADO.h"
#include "records/CurrentStudy.h"
#include "records/Subject.h"
#include "release/ReleasedDataset.h"
#include "release/ReleasedDatasetLoader.h"
#include "release/ReleasedListModel.h"
#include "support/TestRegistry.h"

#include <QtTest>

namespace {

QString subjectText(const CSubject& s) {
    return QStringList{QString::number(s.m_nSubjectId),
                       s.m_strLastname,
                       s.m_strFirstname,
                       s.m_strAddress,
                       s.m_strCity,
                       s.m_strZip,
                       s.m_strPhone1,
                       s.m_strEmail,
                       s.m_strBirth,
                       s.m_strSex,
                       QString::number(s.m_nAge),
                       s.m_strBilingual,
                       s.m_strNotes}
        .join(QLatin1Char('|'));
}

// The biggest released dataset of the test IRB.
QString biggestDataset(MyADO& core) {
    ReleasedDatasetLoader loader(core, TestRegistry::irb());
    QString name;
    int most = 0;
    for (const DatasetSummary& d : loader.DatasetsByIrb())
        if (d.subjects > most) {
            most = d.subjects;
            name = d.title;
        }
    return name;
}

struct Rows {
    std::vector<std::unique_ptr<CSubject>> subjects;
    QList<ReleasedDatasetLoader::SubjectRow> rows;

    explicit Rows(const QList<int>& ids) {
        for (int id : ids) {
            subjects.push_back(std::make_unique<CSubject>());
            subjects.back()->m_nSubjectId = id;
            rows.append(ReleasedDatasetLoader::SubjectRow{});
            rows.last().subject = subjects.back().get();
        }
    }
};

} // namespace

class TestBatchedLoaders : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_reports.clear();
        MyADO::SetErrorSink([this](const QString& text) { m_reports.append(text); });
    }
    void cleanup() { MyADO::SetErrorSink(nullptr); }

    void currentStudyMarksEqualOneCallAtATime() {
        MyADO core;
        QVERIFY(TestRegistry::shared().connect(core));
        // Every subject with a study row (some of them ended), and as many without.
        QList<int> ids;
        QVERIFY(core.RunTextQuery("Select SubjectId from Subjects where SubjectId in "
                                  "(Select SubjectId from CurrentStudy) or SubjectId % 50 = 0 "
                                  "order by SubjectId"));
        for (; !core.IsEOF(); core.MoveNext())
            ids.append(core.GetIntField("SubjectId"));
        ids.append(999999); // no such subject
        QList<bool> single;
        for (int id : ids)
            single.append(CurrentStudy::InStudy(core, id));
        QVERIFY2(single.contains(true) && single.contains(false), "the registry marks some subjects only");
        QCOMPARE(CurrentStudy::Marks(core, ids), single);
        QCOMPARE(CurrentStudy::Marks(core, {}), QList<bool>());
        QVERIFY(m_reports.isEmpty());
    }

    void releasedRowsEqualOneCallAtATime() {
        MyADO core;
        QVERIFY(TestRegistry::shared().connect(core));
        const QString name = biggestDataset(core);
        QVERIFY(!name.isEmpty());
        ReleasedDatasetLoader loader(core, TestRegistry::irb());
        QList<int> ids = loader.SubjectIds(name, RELEASE_CAPACITY);
        QVERIFY(ids.size() > 3);
        ids.insert(1, 999999); // a subject without a row

        Rows batched(ids);
        const int before = loader.statements();
        loader.LoadRows(name, batched.rows);
        QCOMPARE(loader.statements() - before, 5 * int(ids.size()));
        bool someStatus = false;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const int id = ids[i];
            const ReleasedDatasetLoader::SubjectRow& row = batched.rows[i];
            QCOMPARE(row.status, loader.Status(id, name));
            QCOMPARE(row.particDate, loader.ParticDateFlag(id));
            CSubject subject;
            QCOMPARE(row.found, loader.LoadSubject(id, subject));
            if (row.found)
                QCOMPARE(subjectText(*row.subject), subjectText(subject));
            QCOMPARE(row.relatives, loader.HasRelatives(id));
            someStatus = someStatus || row.status != 0 || row.particDate != 0 || row.relatives;
        }
        QVERIFY2(someStatus, "the dataset has rows with a status, a date or relatives");
        QVERIFY(!batched.rows[1].found);

        // The released list built from the batch lists every subject that has a row.
        ReleasedListModel model;
        ReleasedDataset dataset(model);
        dataset.m_strDatasetName = name;
        dataset.Load(loader);
        QCOMPARE(dataset.m_nEntryCount, int(ids.size()) - 1);
        QCOMPARE(model.rows(), int(ids.size()) - 1);
        QVERIFY(m_reports.isEmpty());
    }

    void failingStatementInsideTheBatch() {
        // One of the five procedures fails for every subject: each failing call is
        // reported once, the other columns still arrive.
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        {
            MyADO admin;
            QVERIFY(copy.connect(admin));
            QVERIFY(admin.RunTextQuery("UPDATE sys_procedures SET body = 'SELECT adate FROM NoSuchTable' "
                                       "WHERE name = 'uspGetParticDate'"));
            admin.Close();
        }
        MyADO core;
        QVERIFY(copy.connect(core));
        const QString name = biggestDataset(core);
        ReleasedDatasetLoader loader(core, TestRegistry::irb());
        const QList<int> ids = loader.SubjectIds(name, 3);
        QCOMPARE(ids.size(), 3);
        Rows batched(ids);
        loader.LoadRows(name, batched.rows);
        QCOMPARE(m_reports.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(m_reports[i].contains(QStringLiteral("Call %1 of 15 (uspGetParticDate)").arg(4 + i)),
                     qPrintable(m_reports[i]));
            QCOMPARE(batched.rows[i].particDate, 0);
            QVERIFY(batched.rows[i].found);
            QCOMPARE(batched.rows[i].subject->m_nSubjectId, ids[i]);
            QVERIFY(!batched.rows[i].subject->m_strLastname.isEmpty());
        }
        core.Close();
    }

private:
    QStringList m_reports;
};

QTEST_GUILESS_MAIN(TestBatchedLoaders)
#include "tst_BatchedLoaders.moc"
