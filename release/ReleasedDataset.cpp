#include "release/ReleasedDataset.h"

#include "records/Subject.h"
#include "release/ReleaseColumns.h"
#include "release/ReleasedDatasetLoader.h"
#include "release/ReleasedListModel.h"

#include <memory>

void ReleasedDataset::clear() {
    m_model.clear();
    m_nEntryCount = 0;
}

ReleasedDataset::Fetched::Fetched() = default;
ReleasedDataset::Fetched::~Fetched() = default;
ReleasedDataset::Fetched::Fetched(Fetched&&) noexcept = default;
ReleasedDataset::Fetched& ReleasedDataset::Fetched::operator=(Fetched&&) noexcept = default;

bool ReleasedDataset::fetchParams(ReleasedDatasetLoader& loader, const QString& name, QString& params) {
    QString query;
    if (!loader.loadQuery(name, query))
        return false;
    params = QStringLiteral("DATASET PARAMETERS\r\n") + query;
    return true;
}

void ReleasedDataset::loadParams(ReleasedDatasetLoader& loader) {
    fetchParams(loader, m_strDatasetName, m_strDatasetParams);
}

bool ReleasedDataset::addRow(ReleasedDatasetLoader& loader, const ReleaseEntry& entry) {
    auto subject = std::make_unique<CSubject>();
    if (!loader.LoadSubject(entry.m_nSubjectId, *subject))
        return false;
    const bool siblings = loader.hasRelatives(entry.m_nSubjectId);
    const QStringList cells = ReleaseColumns::cells(*subject, siblings, entry.m_bParticDate);
    m_model.appendRow(std::move(subject), cells, entry.m_nStatus);
    return true;
}

void ReleasedDataset::load(ReleasedDatasetLoader& loader) {
    Fetched fetched = fetch(loader, m_strDatasetName);
    show(fetched);
}

ReleasedDataset::Fetched ReleasedDataset::fetch(ReleasedDatasetLoader& loader, const QString& name) {
    Fetched fetched;
    fetched.hasParams = fetchParams(loader, name, fetched.params);
    fetched.ids = loader.subjectIds(name, kReleaseCapacity);
    for (int id : fetched.ids) {
        fetched.subjects.push_back(std::make_unique<CSubject>());
        fetched.subjects.back()->m_nSubjectId = id;
        fetched.rows.append(ReleasedDatasetLoader::SubjectRow{});
        fetched.rows.last().subject = fetched.subjects.back().get();
    }
    loader.loadRows(name, fetched.rows);
    return fetched;
}

QList<int> ReleasedDataset::Fetched::shownIds() const {
    QList<int> shown;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].found)
            shown.append(ids[i]);
    return shown;
}

void ReleasedDataset::show(Fetched& fetched) {
    clear();
    if (fetched.hasParams)
        m_strDatasetParams = fetched.params;
    for (qsizetype i = 0; i < fetched.rows.size(); ++i) {
        const ReleasedDatasetLoader::SubjectRow& row = fetched.rows[i];
        m_entries[m_nEntryCount++] = ReleaseEntry{fetched.ids[i], row.status, row.particDate};
        // A subject without a row in the registry keeps its entry but shows no row.
        if (!row.found)
            continue;
        const QStringList cells = ReleaseColumns::cells(*row.subject, row.relatives, row.particDate);
        m_model.appendRow(std::move(fetched.subjects[static_cast<size_t>(i)]), cells, row.status);
    }
}

bool ReleasedDataset::Append(ReleasedDatasetLoader& loader, int subjectId) {
    if (m_nEntryCount >= kReleaseCapacity)
        return false;
    ReleaseEntry& entry = m_entries[m_nEntryCount++];
    entry.m_nSubjectId = subjectId;
    loadParams(loader);
    entry.m_nStatus = loader.status(subjectId, m_strDatasetName);
    entry.m_bParticDate = loader.particDateFlag(subjectId);
    return addRow(loader, entry);
}

bool ReleasedDataset::IsInDataset(int subjectId) const {
    for (int i = 0; i < m_nEntryCount; ++i)
        if (m_entries[i].m_nSubjectId == subjectId)
            return true;
    return false;
}
