#pragma once

#include "reports/ReportDateRange.h"
#include "reports/ReportQuery.h"

#include <QStringList>

// The statements of the dataset reports, all run as text on "Core".
class ReportStatements {
public:
    // The distinct datasets of the IRB, ordered by name; column Dataset.
    static ReportQuery availableDatasets(const QString& irb);

    // Every participation (code 0) of the IRB in the included datasets:
    // lastname, firstname, birth (MM/DD/YYYY), sex, ethnicity, email, dataset;
    // ordered by lastname, firstname, dataset.
    static ReportQuery subjectList(const QString& irb, const QStringList& datasets);

    // The six counts of the demographic summary over the same filter:
    // participations (code 0) of the IRB in the included datasets whose start
    // date lies in the range.
    enum class Count { Total, Adults, Children, Ethnicity, Race, Hispanic };
    static ReportQuery demographic(Count count, const QString& irb, const QStringList& datasets,
                                   const ReportDateRange& range);

    // Race, Ethnicity, Sex and the number of subjects (column total) among
    // the subjects released to the IRB in the included datasets, each subject
    // counted once however many of the datasets released it.
    static ReportQuery inclusionCounts(const QString& irb, const QStringList& datasets);

    // Age at the start of participation from which a subject counts as an
    // adult: the difference in calendar years of birth date and start date.
    static constexpr int kAdultYears = 19;

private:
    // "?, ?, ..." for n values.
    static QString markers(qsizetype n);
};
