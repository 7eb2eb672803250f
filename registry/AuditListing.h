#pragma once

#include <QDate>
#include <QString>

class QTextStream;

namespace registry {

// Which rows of the audit trail the administrator asks for: all by default; a
// day range (both days included) and one login (letter case ignored).
struct AuditFilter {
    QDate from;
    QDate to;
    QString user;
};

// Writes the audit trail of the embedded registry in dir, oldest first: a
// heading line, then one tab-separated line per record (time, login, IRB,
// action, dataset, subject ids). False with error set when the registry or its
// trail cannot be read.
bool listAudit(const QString& dir, const AuditFilter& filter, QTextStream& out, QString* error);

} // namespace registry
