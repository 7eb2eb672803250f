#pragma once

#include "reports/ReportRows.h"

#include <QString>
#include <QStringList>

// A dataset report as plain text: the title, the datasets, then the rows in
// columns padded with blanks, one line each (batch mode prints this).
class ReportText {
public:
    static QString format(const QString& title, const QStringList& datasets, const ReportRows& rows);
};
