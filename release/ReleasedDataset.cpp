#include "release/ReleasedDataset.h"

#include "records/Subject.h"
#include "release/ReleaseColumns.h"
#include "release/ReleasedDatasetLoader.h"
#include "release/ReleasedListModel.h"

#include <memory>

void ReleasedDataset::Clear() {
    m_model.clear();
    m_nEntryCount = 0;
}

void ReleasedDataset::loadParams(ReleasedDatasetLoader& loader) {
    QString query;
    if (loader.LoadQuery(m_strDatasetName, query))
        m_strDatasetParams = QStringLiteral("DATASET PARAMETERS\r\n") + query;
}

bool ReleasedDataset::addRow(ReleasedDatasetLoader& loader, const ReleaseEntry& entry) {
    auto subject = std::make_unique<CSubject>();
    if (!loader.LoadSubject(entry.m_nSubjectId, *subject))
        return false;
    const bool siblings = loader.HasRelatives(entry.m_nSubjectId);
    const QStringList cells = ReleaseColumns::Cells(*subject, siblings, entry.m_bParticDate);
    m_model.appendRow(std::move(subject), cells, entry.m_nStatus);
    return true;
}

void ReleasedDataset::Load(ReleasedDatasetLoader& loader) {
    Clear();
    loadParams(loader);
    const QList<int> ids = loader.SubjectIds(m_strDatasetName, RELEASE_CAPACITY);
    std::vector<std::unique_ptr<CSubject>> subjects;
    QList<ReleasedDatasetLoader::SubjectRow> rows;
    for (int id : ids) {
        subjects.push_back(std::make_unique<CSubject>());
        subjects.back()->m_nSubjectId = id;
        rows.append(ReleasedDatasetLoader::SubjectRow{});
        rows.last().subject = subjects.back().get();
    }
    loader.LoadRows(m_strDatasetName, rows);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ReleasedDatasetLoader::SubjectRow& row = rows[i];
        m_entries[m_nEntryCount++] = ReleaseEntry{ids[i], row.status, row.particDate};
        // A subject without a row in the registry keeps its entry but shows no row.
        if (!row.found)
            continue;
        const QStringList cells = ReleaseColumns::Cells(*row.subject, row.relatives, row.particDate);
        m_model.appendRow(std::move(subjects[static_cast<size_t>(i)]), cells, row.status);
    }
}

bool ReleasedDataset::Append(ReleasedDatasetLoader& loader, int subjectId) {
    if (m_nEntryCount >= RELEASE_CAPACITY)
        return false;
    ReleaseEntry& entry = m_entries[m_nEntryCount++];
    entry.m_nSubjectId = subjectId;
    loadParams(loader);
    entry.m_nStatus = loader.Status(subjectId, m_strDatasetName);
    entry.m_bParticDate = loader.ParticDateFlag(subjectId);
    return addRow(loader, entry);
}

bool ReleasedDataset::IsInDataset(int subjectId) const {
    for (int i = 0; i < m_nEntryCount; ++i)
        if (m_entries[i].m_nSubjectId == subjectId)
            return true;
    return false;
}
