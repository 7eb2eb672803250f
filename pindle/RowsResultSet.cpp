#include "pindle/RowsResultSet.h"

namespace pindle {

RowsResultSet::RowsResultSet(const QStringList& columns, const std::vector<bool>& dateColumns)
    : m_dateColumns(dateColumns) {
    setColumnNames(columns);
}

bool RowsResultSet::moveNext(ProviderError&) {
    if (!eof())
        ++m_current;
    return true;
}

qint64 RowsResultSet::countRemaining() {
    const qint64 remaining = m_current < m_rows.size() ? static_cast<qint64>(m_rows.size() - m_current) : 0;
    m_current = m_rows.size();
    return remaining;
}

QVariant RowsResultSet::value(int column) const {
    if (eof() || column < 0 || column >= m_rows[m_current].size())
        return {};
    return m_rows[m_current][column];
}

bool RowsResultSet::isDateColumn(int column) const {
    return column >= 0 && static_cast<size_t>(column) < m_dateColumns.size() &&
           m_dateColumns[static_cast<size_t>(column)];
}

} // namespace pindle
