#pragma once

#include "records/Subject.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <vector>

// The rows of the released data list: 21 cell texts, the status (also the icon
// index), the feedback mark and the subject's record, which the row owns. The
// list view shows it; the export and the batch mode read it the same way.
class ReleasedListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The row's status under Qt::UserRole.
    static constexpr int kStatusRole = Qt::UserRole;

    explicit ReleasedListModel(QObject* parent = nullptr);
    ~ReleasedListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Removes every row, deleting the records.
    void clear();
    // Appends a row; returns its index.
    int appendRow(std::unique_ptr<CSubject> subject, const QStringList& cells, int status);
    // Removes one row and deletes its record.
    void removeRow(int row);
    // The row's status and icon, with its mark, replaced; texts and record kept.
    void setRowStatus(int row, int status);

    int rows() const { return static_cast<int>(m_rows.size()); }
    // The listed subjects' ids in row order.
    QList<int> subjectIds() const;
    const CSubject* subject(int row) const;
    CSubject* subject(int row);
    QString cell(int row, int column) const;
    const QStringList& cells(int row) const;
    int status(int row) const;
    bool feedbackMark(int row) const;
    // Whether every row carries the feedback mark (true for no rows).
    bool allMarked() const;

    // Sorts ascending by the column's rule; rows that compare equal keep
    // their order.
    void sortByColumn(int column);

private:
    struct Row {
        std::unique_ptr<CSubject> subject;
        QStringList cells;
        int status = 0;
        bool mark = false;
    };
    bool valid(int row) const { return row >= 0 && row < rows(); }

    std::vector<Row> m_rows;
};
