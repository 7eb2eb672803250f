#include "release/ReleasedListModel.h"

#include "release/ReleaseColumns.h"
#include "release/ReleaseEntry.h"
#include "release/ReleaseSort.h"
#include "release/StatusIcons.h"

#include <algorithm>

ReleasedListModel::ReleasedListModel(QObject* parent) : QAbstractTableModel(parent) {}

ReleasedListModel::~ReleasedListModel() = default;

int ReleasedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows();
}

int ReleasedListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ReleaseColumns::Count;
}

QVariant ReleasedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !valid(index.row()))
        return {};
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.cells.value(index.column());
    case Qt::DecorationRole:
        if (index.column() == ReleaseColumns::SubjectName)
            return StatusIcons::icon(row.status);
        return {};
    case kStatusRole:
        return row.status;
    default:
        return {};
    }
}

QVariant ReleasedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ReleaseColumns::heading(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void ReleasedListModel::clear() {
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int ReleasedListModel::appendRow(std::unique_ptr<CSubject> subject, const QStringList& cells, int status) {
    const int at = rows();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.push_back(Row{std::move(subject), cells, status, hasFeedbackMark(status)});
    endInsertRows();
    return at;
}

void ReleasedListModel::removeRow(int row) {
    if (!valid(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void ReleasedListModel::setRowStatus(int row, int status) {
    if (!valid(row))
        return;
    Row& r = m_rows[static_cast<size_t>(row)];
    r.status = status;
    r.mark = hasFeedbackMark(status);
    emit dataChanged(index(row, 0), index(row, ReleaseColumns::Count - 1));
}

const CSubject* ReleasedListModel::subject(int row) const {
    return valid(row) ? m_rows[static_cast<size_t>(row)].subject.get() : nullptr;
}

QList<int> ReleasedListModel::subjectIds() const {
    QList<int> ids;
    ids.reserve(rows());
    for (const auto& row : m_rows)
        ids.append(row.subject->m_nSubjectId);
    return ids;
}

CSubject* ReleasedListModel::subject(int row) {
    return valid(row) ? m_rows[static_cast<size_t>(row)].subject.get() : nullptr;
}

QString ReleasedListModel::cell(int row, int column) const {
    return valid(row) ? m_rows[static_cast<size_t>(row)].cells.value(column) : QString();
}

const QStringList& ReleasedListModel::cells(int row) const {
    static const QStringList none;
    return valid(row) ? m_rows[static_cast<size_t>(row)].cells : none;
}

int ReleasedListModel::status(int row) const {
    return valid(row) ? m_rows[static_cast<size_t>(row)].status : STATUS_NONE;
}

bool ReleasedListModel::feedbackMark(int row) const {
    return valid(row) && m_rows[static_cast<size_t>(row)].mark;
}

bool ReleasedListModel::allMarked() const {
    return std::all_of(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.mark; });
}

void ReleasedListModel::sortByColumn(int column) {
    if (m_rows.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Where each row came from, to move the persistent indexes with their rows.
    std::vector<int> order(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    auto key = [this](int i) {
        const Row& r = m_rows[static_cast<size_t>(i)];
        return ReleaseSort::Key{r.subject.get(), r.cells.value(ReleaseColumns::Participation)};
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return ReleaseSort::compare(key(a), key(b), column) < 0; });

    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newRowOf(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newRowOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
        sorted.push_back(std::move(m_rows[static_cast<size_t>(order[i])]));
    }
    m_rows = std::move(sorted);

    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOf[static_cast<size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
