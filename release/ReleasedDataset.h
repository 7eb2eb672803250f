#pragma once

#include "release/ReleaseEntry.h"
#include "release/ReleasedDatasetLoader.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CSubject;
class ReleasedListModel;

// The loaded dataset behind the released data list: its name, its
// "DATASET PARAMETERS" text, the entries in load order and the rows of the
// model (one per entry whose subject row was found).
class ReleasedDataset {
public:
    explicit ReleasedDataset(ReleasedListModel& model) : m_model(model) {}

    // Reloads every entry and row of m_strDatasetName. The parameters text is
    // replaced only when the dataset's row is found. At most 500 subjects.
    void load(ReleasedDatasetLoader& loader);

    // What a load reads from the registry, before anything is shown: read on
    // any thread (Fetch touches no model), shown on the model's (Show).
    struct Fetched {
        Fetched();
        ~Fetched();
        Fetched(Fetched&&) noexcept;
        Fetched& operator=(Fetched&&) noexcept;

        bool hasParams = false;
        QString params; // the "DATASET PARAMETERS" text
        QList<int> ids;
        std::vector<std::unique_ptr<CSubject>> subjects;
        QList<ReleasedDatasetLoader::SubjectRow> rows;

        // The ids of the subjects that show will list (those with a row), in order.
        QList<int> shownIds() const;
    };
    static Fetched fetch(ReleasedDatasetLoader& loader, const QString& name);
    // Replaces every entry and row with the fetched ones.
    void show(Fetched& fetched);
    // Appends one subject (unless all entries are used) as a load would, with
    // the parameters text refreshed. False when no row was added.
    bool Append(ReleasedDatasetLoader& loader, int subjectId);
    // Whether some entry has this subject id.
    bool IsInDataset(int subjectId) const;
    // Removes every row and entry.
    void clear();

    ReleasedListModel& model() { return m_model; }

    ReleaseEntry m_entries[kReleaseCapacity];
    int m_nEntryCount = 0;
    QString m_strDatasetParams;
    QString m_strDatasetName;

private:
    void loadParams(ReleasedDatasetLoader& loader);
    static bool fetchParams(ReleasedDatasetLoader& loader, const QString& name, QString& params);
    // Makes the entry's row; false when the subject has no row in the registry.
    bool addRow(ReleasedDatasetLoader& loader, const ReleaseEntry& entry);

    ReleasedListModel& m_model;
};
