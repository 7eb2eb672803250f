#include "pindle/ColumnTable.h"

namespace pindle {

ColumnTable::ColumnTable(const QStringList& names, std::vector<bool> dateColumns)
    : m_dates(std::move(dateColumns)) {
    m_index.reserve(names.size());
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i)
        m_index.insert(names[i].toLower(), i);
}

} // namespace pindle
