#include "pindle/OdbcResultSet.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace pindle {

OdbcResultSet::OdbcResultSet(std::shared_ptr<Connection> connection, QSqlQuery query)
    : m_connection(std::move(connection)), m_query(std::move(query)) {
    const QSqlRecord record = m_query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i) {
        names.append(record.fieldName(i));
        const int type = record.field(i).metaType().id();
        m_dateColumns.push_back(type == QMetaType::QDate || type == QMetaType::QDateTime);
    }
    setColumnNames(names);
    m_connection->addLiveResult(this);
}

OdbcResultSet::~OdbcResultSet() {
    detach();
    m_connection->removeLiveResult(this);
}

bool OdbcResultSet::start(ProviderError& error) {
    return fetch(error);
}

bool OdbcResultSet::moveNext(ProviderError& error) {
    if (!m_onRow)
        return true;
    return fetch(error);
}

bool OdbcResultSet::fetch(ProviderError& error) {
    m_onRow = m_query.next();
    if (m_onRow)
        return true;
    const QSqlError e = m_query.lastError();
    detach();
    if (e.type() == QSqlError::NoError)
        return true;
    error = {e.nativeErrorCode().section(QLatin1Char(';'), 0, 0).toLong(), e.databaseText()};
    return false;
}

QVariant OdbcResultSet::value(int column) const {
    return m_onRow ? m_query.value(column) : QVariant();
}

bool OdbcResultSet::isDateColumn(int column) const {
    return column >= 0 && static_cast<size_t>(column) < m_dateColumns.size() &&
           m_dateColumns[static_cast<size_t>(column)];
}

void OdbcResultSet::detach() {
    m_onRow = false;
    if (m_query.isActive())
        m_query.finish();
    m_query = QSqlQuery();
}

} // namespace pindle
