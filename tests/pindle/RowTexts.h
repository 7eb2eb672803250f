#pragma once

#include "pindle/MyADO.h"

#include <QList>
#include <QStringList>

// The rows of the current result set, each as "column=value" texts joined by
// commas: what a batch's call and the same call alone are compared by.
inline QStringList readRows(MyADO& ado, const QList<const char*>& columns) {
    QStringList rows;
    for (; !ado.IsEOF(); ado.MoveNext()) {
        QStringList cells;
        for (const char* c : columns)
            cells.append(QStringLiteral("%1=%2").arg(QLatin1String(c), ado.GetStringField(c)));
        rows.append(cells.join(QLatin1Char(',')));
    }
    return rows;
}
