#include "pindle/OdbcResultSet.h"

#include "pindle/RowsResultSet.h"
#include "pindle/StatementTrace.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace pindle {

namespace {

void describe(const QSqlRecord& record, QStringList& names, std::vector<bool>& dateColumns) {
    for (int i = 0; i < record.count(); ++i) {
        names.append(record.fieldName(i));
        const int type = record.field(i).metaType().id();
        dateColumns.push_back(type == QMetaType::QDate || type == QMetaType::QDateTime);
    }
}

ProviderError fetchError(const QSqlQuery& query) {
    const QSqlError e = query.lastError();
    return {e.nativeErrorCode().section(QLatin1Char(';'), 0, 0).toLong(), e.databaseText()};
}

} // namespace

OdbcResultSet::OdbcResultSet(std::shared_ptr<Connection> connection, QSqlQuery query)
    : m_connection(std::move(connection)), m_query(std::move(query)) {
    QStringList names;
    describe(m_query.record(), names, m_dateColumns);
    setColumnNames(names);
    m_connection->addLiveResult(this);
}

std::shared_ptr<RowsResultSet> OdbcResultSet::readAll(QSqlQuery& query, ProviderError& error) {
    QStringList names;
    std::vector<bool> dateColumns;
    const QSqlRecord record = query.record();
    describe(record, names, dateColumns);
    auto rows = std::make_shared<RowsResultSet>(names, dateColumns);
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            row.append(query.value(c));
        rows->appendRow(std::move(row));
    }
    if (query.lastError().type() != QSqlError::NoError) {
        error = fetchError(query);
        return nullptr;
    }
    return rows;
}

OdbcResultSet::~OdbcResultSet() {
    detach();
    m_connection->removeLiveResult(this);
}

bool OdbcResultSet::start(ProviderError& error) {
    return fetch(error);
}

bool OdbcResultSet::moveNext(ProviderError& error) {
    if (m_settled) {
        if (m_next < m_buffer.size())
            ++m_next;
        m_onRow = m_next < m_buffer.size();
        return true;
    }
    if (!m_onRow)
        return true;
    return fetch(error);
}

void OdbcResultSet::settle() {
    if (m_settled)
        return;
    const bool pending = m_query.isActive();
    const int columns = m_query.record().count();
    while (m_onRow) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(m_query.value(c));
        m_buffer.push_back(std::move(row));
        m_onRow = m_query.next();
    }
    // A fetch error past the rows read ends them, as a failing MoveNext would.
    detach();
    if (pending)
        traceStatement("settle");
    m_settled = true;
    m_next = 0;
    m_onRow = !m_buffer.empty();
}

bool OdbcResultSet::fetch(ProviderError& error) {
    m_onRow = m_query.next();
    if (m_onRow)
        return true;
    const bool failed = m_query.lastError().type() != QSqlError::NoError;
    if (failed)
        error = fetchError(m_query);
    detach();
    return !failed;
}

QVariant OdbcResultSet::value(int column) const {
    if (m_settled)
        return m_onRow && column >= 0 && column < m_buffer[m_next].size() ? m_buffer[m_next].at(column)
                                                                          : QVariant();
    return m_onRow ? m_query.value(column) : QVariant();
}

bool OdbcResultSet::isDateColumn(int column) const {
    return column >= 0 && static_cast<size_t>(column) < m_dateColumns.size() &&
           m_dateColumns[static_cast<size_t>(column)];
}

void OdbcResultSet::detach() {
    if (m_settled)
        return; // the buffered rows stay readable
    m_onRow = false;
    if (m_query.isActive())
        m_query.finish();
    m_query = QSqlQuery();
}

} // namespace pindle
