#pragma once

#include <QList>
#include <QString>

class CSubject;
class MyADO;

// One released dataset of the IRB as the Select Dataset dialog lists it.
struct DatasetSummary {
    QString title;
    int subjects = 0;
};

// The statements behind the released data list, on the "Core" connection for
// one IRB. Each binds its parameters in the procedure's order, runs, reads and
// removes them; a statement that fails is not read (MyADO has reported it) and
// counts as "nothing found". The loader counts the statements it runs.
class ReleasedDatasetLoader {
public:
    ReleasedDatasetLoader(MyADO& core, const QString& irb) : m_core(core), m_irb(irb) {}

    // uspLoadDatasetbyIRB: the IRB's released datasets in the order returned.
    QList<DatasetSummary> datasetsByIrb();

    // uspLoadDataset: the dataset's saved query text; false when no row came back.
    bool loadQuery(const QString& name, QString& query);
    // uspGetSubjectIdsReleased (date "1/1/1900"): at most limit ids, in row order.
    QList<int> subjectIds(const QString& name, int limit);
    // uspLoadFeedback2 ("%%"): whether a feedback row's Dataset is the name,
    // compared exactly.
    bool hasFeedback(int subjectId, const QString& name);
    // uspCheckCallLog: whether a call is logged for the subject in the dataset.
    bool callLogged(int subjectId, const QString& name);
    // The status value: 1 for feedback, plus 3 for a logged call.
    int status(int subjectId, const QString& name);
    // uspGetParticDate: 1 when a row came back with a non-empty adate, else 0.
    int particDateFlag(int subjectId);
    // uspLoadSubjectbyId: the columns the list shows; false when no row.
    bool LoadSubject(int subjectId, CSubject& subject);
    // uspGetRelatives: whether the registry records any relative.
    bool hasRelatives(int subjectId);
    // uspDeleteDataset: returns the dataset. The run result.
    int deleteDataset(const QString& name);

    // What the released list shows of one subject.
    struct SubjectRow {
        int status = 0;     // as Status()
        int particDate = 0; // as particDateFlag()
        bool found = false; // as LoadSubject()
        bool relatives = false;
        CSubject* subject = nullptr; // filled when found
    };
    // The five statements of each subject (feedback, participation date, call
    // log, subject row, relatives) for every subject, in one batch, in that
    // order. Each row's subject must point to a CSubject to fill.
    void loadRows(const QString& name, QList<SubjectRow>& rows);

    int statements() const { return m_nStatements; }
    const QString& irb() const { return m_irb; }
    MyADO& core() { return m_core; }

private:
    int runProcedure(const char* name);
    void queue(const char* name);
    // The parameters of each statement, and the reading of its current result.
    void bindFeedback(int subjectId);
    bool readFeedback(const QString& name);
    void bindCallLog(int subjectId, const QString& name);
    void bindParticDate(int subjectId);
    int readParticDate();
    void readSubject(CSubject& subject);

    MyADO& m_core;
    QString m_irb;
    int m_nStatements = 0;
};
