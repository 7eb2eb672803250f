#pragma once

#include "pindle/ColumnTable.h"
#include "pindle/ProviderError.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace pindle {

// The current result set of a MyADO: a cursor over rows whose columns are found
// by name, without regard to letter case.
class ResultSet {
public:
    virtual ~ResultSet() = default;

    virtual bool eof() const = 0;
    // Moves to the next row; false (with the error filled) when reading failed,
    // after which the result set is at its end.
    virtual bool moveNext(ProviderError& error) = 0;
    // The value of a column of the current row; a null QVariant for NULL.
    virtual QVariant value(int column) const = 0;
    // Whether the column is declared as a date (its text values are dates).
    virtual bool isDateColumn(int column) const = 0;
    // Lets go of any pending statement, keeping the rows not read yet, so that
    // the next statement on the connection starts from fresh data.
    virtual void settle() {}
    // How many rows there are from the current one on, found without handing
    // their values over; -1 when that would mean fetching them (a server's
    // rows cross the network). The result set is at its end afterwards.
    virtual qint64 countRemaining() { return -1; }

    // The index of the named column, -1 when there is none.
    int columnIndex(const QString& name) const { return m_columns ? m_columns->index(name) : -1; }

protected:
    void setColumnNames(const QStringList& names) { m_columns = std::make_shared<const ColumnTable>(names); }
    // Shares a table made once for many result sets (those of one prepared statement).
    void setColumns(std::shared_ptr<const ColumnTable> columns) { m_columns = std::move(columns); }
    const ColumnTable* columns() const { return m_columns.get(); }

private:
    std::shared_ptr<const ColumnTable> m_columns;
};

} // namespace pindle
