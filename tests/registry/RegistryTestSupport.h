#pragma once

#include "pindle/MyADO.h"

#include <QString>
#include <QStringList>

// Helpers shared by the registry suites: a MyADO error recorder and short ways
// to run statements and read one value.
class ErrorRecorder {
public:
    ErrorRecorder() {
        MyADO::setErrorSink([this](const QString& text) { m_errors << text; });
    }
    ~ErrorRecorder() { MyADO::setErrorSink(nullptr); }
    QStringList take() {
        const QStringList errors = m_errors;
        m_errors.clear();
        return errors;
    }

private:
    QStringList m_errors;
};

// The first column "v" of the first row of a text statement, as text. The
// rows are walked to the end so that the statement does not keep the
// connection's read snapshot open.
inline QString lookup(MyADO& ado, const QString& sql) {
    ado.RemoveParams();
    if (!ado.RunTextQuery(sql.toUtf8().constData()) || ado.IsEOF())
        return QString();
    const QString value = ado.GetStringField("v");
    while (!ado.IsEOF())
        ado.MoveNext();
    return value;
}

inline int lookupInt(MyADO& ado, const QString& sql) {
    return lookup(ado, sql).toInt();
}

// The number of rows the current result set still has; walks it to the end.
inline int countRows(MyADO& ado) {
    int rows = 0;
    while (!ado.IsEOF()) {
        ++rows;
        ado.MoveNext();
    }
    return rows;
}
