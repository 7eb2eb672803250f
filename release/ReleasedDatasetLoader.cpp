#include "release/ReleasedDatasetLoader.h"

#include "pindle/MyADO.h"
#include "records/Subject.h"
#include "records/SubjectRow.h"

namespace {
const char* const kFeedback = "uspLoadFeedback2";
const char* const kCallLog = "uspCheckCallLog";
const char* const kParticDate = "uspGetParticDate";
const char* const kSubject = "uspLoadSubjectbyId";
const char* const kRelatives = "uspGetRelatives";
} // namespace

int ReleasedDatasetLoader::runProcedure(const char* name) {
    ++m_nStatements;
    return m_core.RunStoredProcedure(name);
}

void ReleasedDatasetLoader::queue(const char* name) {
    ++m_nStatements;
    m_core.addBatchCall(name);
}

QList<DatasetSummary> ReleasedDatasetLoader::datasetsByIrb() {
    QList<DatasetSummary> datasets;
    m_core.BindStringParam(QStringLiteral("@Irb"), m_irb);
    if (runProcedure("uspLoadDatasetbyIRB"))
        for (; !m_core.IsEOF(); m_core.MoveNext())
            datasets.append({m_core.GetStringField("Title"), m_core.GetIntField("c")});
    m_core.RemoveParams();
    return datasets;
}

bool ReleasedDatasetLoader::loadQuery(const QString& name, QString& query) {
    m_core.BindStringParam(QStringLiteral("@Irb"), m_irb);
    m_core.BindStringParam(QStringLiteral("@Name"), name);
    bool found = false;
    if (runProcedure("uspLoadDataset") && !m_core.IsEOF()) {
        query = m_core.GetStringField("Query");
        found = true;
    }
    m_core.RemoveParams();
    return found;
}

QList<int> ReleasedDatasetLoader::subjectIds(const QString& name, int limit) {
    QList<int> ids;
    m_core.BindStringParam(QStringLiteral("@Irb"), m_irb);
    m_core.BindStringParam(QStringLiteral("@Name"), name);
    m_core.BindStringParam(QStringLiteral("@Date"), QStringLiteral("1/1/1900"));
    if (runProcedure("uspGetSubjectIdsReleased"))
        for (; !m_core.IsEOF() && ids.size() < limit; m_core.MoveNext())
            ids.append(m_core.GetIntField("SubjectId"));
    m_core.RemoveParams();
    return ids;
}

void ReleasedDatasetLoader::bindFeedback(int subjectId) {
    m_core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    m_core.BindStringParam(QStringLiteral("@Irb"), m_irb);
    m_core.BindStringParam(QStringLiteral("@Dataset"), QStringLiteral("%%"));
}

bool ReleasedDatasetLoader::readFeedback(const QString& name) {
    bool found = false;
    for (; !m_core.IsEOF(); m_core.MoveNext())
        if (m_core.GetStringField("Dataset") == name)
            found = true;
    return found;
}

bool ReleasedDatasetLoader::hasFeedback(int subjectId, const QString& name) {
    bindFeedback(subjectId);
    const bool found = runProcedure(kFeedback) && readFeedback(name);
    m_core.RemoveParams();
    return found;
}

void ReleasedDatasetLoader::bindCallLog(int subjectId, const QString& name) {
    m_core.BindStringParam(QStringLiteral("@Dataset"), name);
    m_core.BindStringParam(QStringLiteral("@IRB"), m_irb);
    m_core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
}

bool ReleasedDatasetLoader::callLogged(int subjectId, const QString& name) {
    bindCallLog(subjectId, name);
    const bool found = runProcedure(kCallLog) && !m_core.IsEOF();
    m_core.RemoveParams();
    return found;
}

int ReleasedDatasetLoader::status(int subjectId, const QString& name) {
    int status = hasFeedback(subjectId, name) ? 1 : 0;
    if (callLogged(subjectId, name))
        status += 3;
    return status;
}

void ReleasedDatasetLoader::bindParticDate(int subjectId) {
    m_core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
}

int ReleasedDatasetLoader::readParticDate() {
    return m_core.IsEOF() || m_core.GetStringField("adate").isEmpty() ? 0 : 1;
}

int ReleasedDatasetLoader::particDateFlag(int subjectId) {
    bindParticDate(subjectId);
    const int flag = runProcedure(kParticDate) ? readParticDate() : 0;
    m_core.RemoveParams();
    return flag;
}

bool ReleasedDatasetLoader::LoadSubject(int subjectId, CSubject& s) {
    m_core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    const bool found = runProcedure(kSubject) && !m_core.IsEOF();
    if (found)
        readSubject(s);
    m_core.RemoveParams();
    return found;
}

void ReleasedDatasetLoader::readSubject(CSubject& s) {
    records::readSubjectRow(m_core, s, records::SubjectRowReader::ReleasedList);
}

bool ReleasedDatasetLoader::hasRelatives(int subjectId) {
    m_core.BindIntParam(QStringLiteral("@id"), subjectId);
    const bool found = runProcedure(kRelatives) && !m_core.IsEOF();
    m_core.RemoveParams();
    return found;
}

void ReleasedDatasetLoader::loadRows(const QString& name, QList<SubjectRow>& rows) {
    const int n = static_cast<int>(rows.size());
    if (n == 0)
        return;
    // The same statements as one subject at a time, in the order a load runs them.
    for (const SubjectRow& row : rows) {
        bindFeedback(row.subject->m_nSubjectId);
        queue(kFeedback);
    }
    for (const SubjectRow& row : rows) {
        bindParticDate(row.subject->m_nSubjectId);
        queue(kParticDate);
    }
    for (const SubjectRow& row : rows) {
        bindCallLog(row.subject->m_nSubjectId, name);
        queue(kCallLog);
    }
    for (const SubjectRow& row : rows) {
        m_core.BindIntParam(QStringLiteral("@SubjectId"), row.subject->m_nSubjectId);
        queue(kSubject);
        m_core.BindIntParam(QStringLiteral("@id"), row.subject->m_nSubjectId);
        queue(kRelatives);
    }
    m_core.runBatch();
    for (int i = 0; i < n; ++i) {
        SubjectRow& row = rows[i];
        row.status = m_core.selectBatchResult(i) && readFeedback(name) ? 1 : 0;
        row.particDate = m_core.selectBatchResult(n + i) ? readParticDate() : 0;
        if (m_core.selectBatchResult(2 * n + i) && !m_core.IsEOF())
            row.status += 3;
        row.found = m_core.selectBatchResult(3 * n + 2 * i) && !m_core.IsEOF();
        if (row.found)
            readSubject(*row.subject);
        row.relatives = m_core.selectBatchResult(3 * n + 2 * i + 1) && !m_core.IsEOF();
    }
}

int ReleasedDatasetLoader::deleteDataset(const QString& name) {
    m_core.BindStringParam(QStringLiteral("@Irb"), m_irb);
    m_core.BindStringParam(QStringLiteral("@Dataset"), name);
    const int ran = runProcedure("uspDeleteDataset");
    m_core.RemoveParams();
    return ran;
}
