#pragma once

#include "reports/ReportDateRange.h"
#include "reports/ReportRows.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

class MyADO;

// The dataset reports the program offers. The values are those the Reports
// dialog and its callers have always used for the kind; the Frontend seam
// declares the enum opaquely.
enum class ReportKind : int { Subjects = 0, Demographics = 1, Inclusion = 2 };

// What a report reads: the login's IRB, its included datasets, the date
// range (for the kinds that take one) and the day ages are counted to.
struct ReportRequest {
    QString irb;
    QStringList datasets;
    ReportDateRange range;
    QDate today;
};

// What reading a report gave: its rows (the heading first); complete is false
// when a statement failed (MyADO showed the error) and the rows stop there;
// the ids of the listed subjects under each dataset's name in lower case,
// for the audit trail.
struct ReportOutcome {
    ReportRows rows;
    bool complete = false;
    QHash<QString, QList<int>> idsByDataset;
};

// One row of the table of report kinds: everything the window, batch mode
// and the dialogs need to know of a kind beside its own files.
struct ReportKindInfo {
    ReportKind kind;
    const char* name;  // the word that names it on the command line
    const char* title; // printed pages and text output
    bool takesDates;   // reads the From/To range
    bool audited;      // its rows name subjects: recorded in the audit trail
    ReportOutcome (*read)(MyADO& ado, const ReportRequest& request);
};

namespace reportkinds {

// Every kind, in the order of the enum.
std::span<const ReportKindInfo> all();
const ReportKindInfo& info(ReportKind kind);
// The kind a command-line word names (exactly); nullptr for none.
const ReportKindInfo* named(const QString& name);
// The names joined as "subjects|demographics|inclusion" (separator "|") or
// "subjects, demographics or inclusion" (separator ", " with lastSeparator).
QString names(const QString& separator, const QString& lastSeparator = QString());

} // namespace reportkinds
