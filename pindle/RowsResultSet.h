#pragma once

#include "pindle/ResultSet.h"

#include <QList>
#include <QVariant>

#include <vector>

namespace pindle {

// A result set held in memory: the rows of a stored procedure's result (read
// before its transaction ends), or an empty result of a statement without rows.
class RowsResultSet : public ResultSet {
public:
    RowsResultSet() = default;
    RowsResultSet(const QStringList& columns, const std::vector<bool>& dateColumns);
    explicit RowsResultSet(std::shared_ptr<const ColumnTable> columns);

    void appendRow(QList<QVariant> row) { m_rows.push_back(std::move(row)); }

    bool eof() const override { return m_current >= m_rows.size(); }
    qint64 countRemaining() override;
    bool moveNext(ProviderError& error) override;
    QVariant value(int column) const override;
    bool isDateColumn(int column) const override;

private:
    std::vector<QList<QVariant>> m_rows;
    size_t m_current = 0;
};

} // namespace pindle
