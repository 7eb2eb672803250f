#pragma once

#include "reports/ReportRows.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>

class MyADO;

// The "Subject Data" report: one row per participation (code 0) of the IRB in
// the included datasets, after a first row of column titles.
class SubjectReport {
public:
    static QStringList heading(); // "NAME", "AGE", "GENDER", "ETHNICITY", "DATASET"
    static QList<int> columnWidths();

    // The heading row and then "Lastname, Firstname", age in whole years today
    // ("%.0f"; 0 without a birth date), sex, ethnicity, dataset. Stops at a
    // failing statement (MyADO shows the error) with the rows read so far;
    // complete, when given, tells whether the statement ran.
    // idsByDataset, when given, receives the subjects' ids listed under each
    // dataset's name in lower case (for the audit trail).
    static ReportRows build(MyADO& ado, const QString& irb, const QStringList& datasets, const QDate& today,
                            bool* complete = nullptr, QHash<QString, QList<int>>* idsByDataset = nullptr);
};
