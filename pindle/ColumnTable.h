#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pindle {

// The columns of a result: their lookup by name, without regard to letter
// case, and which of them hold dates. It never changes once made, so that every
// result set of one prepared statement can share the one its statement made.
class ColumnTable {
public:
    // The first of several columns of the same name wins, as a lookup by name does.
    explicit ColumnTable(const QStringList& names, std::vector<bool> dateColumns = {});

    // The index of the named column, -1 when there is none.
    int index(const QString& name) const { return m_index.value(name.toLower(), -1); }
    bool isDate(int column) const {
        return column >= 0 && static_cast<size_t>(column) < m_dates.size() &&
               m_dates[static_cast<size_t>(column)];
    }

private:
    QHash<QString, int> m_index;
    std::vector<bool> m_dates;
};

} // namespace pindle
