#pragma once

#include "reports/ReportDateRange.h"
#include "reports/ReportRows.h"

#include <QList>
#include <QStringList>

class MyADO;

// The "Demographics" summary: the total, adults and children by sex, then
// ethnicity, race and Hispanic enrollment by sex, over the participations
// (code 0) of the IRB in the included datasets that started within the range.
class DemographicsReport {
public:
    static QList<int> columnWidths();

    // The rows in their fixed order. Counts are of joined rows, so a subject
    // in two included datasets counts twice. Stops at the first failing
    // statement (MyADO shows the error) with the rows built so far; complete,
    // when given, tells whether every statement ran.
    static ReportRows build(MyADO& ado, const QString& irb, const QStringList& datasets,
                            const ReportDateRange& range, bool* complete = nullptr);

    // An empty group value is shown as "No Data".
    static QString valueText(const QString& value);
};
