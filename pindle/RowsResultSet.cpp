#include "pindle/RowsResultSet.h"

namespace pindle {

RowsResultSet::RowsResultSet(const QStringList& columns, const std::vector<bool>& dateColumns)
    : RowsResultSet(std::make_shared<const ColumnTable>(columns, dateColumns)) {}

RowsResultSet::RowsResultSet(std::shared_ptr<const ColumnTable> columns) {
    setColumns(std::move(columns));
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
    return columns() && columns()->isDate(column);
}

} // namespace pindle
