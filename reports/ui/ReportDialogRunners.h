#pragma once

#include "base/DialogValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Frontend;
class QWidget;

// A report's result dialog (Subjects, Demographics, Inclusion) over parent, or
// over the Reports dialog while that is open, with the included datasets and
// the report's rows.
void runReportResultDialog(QWidget* parent, ReportKind kind, const QStringList& datasets,
                           const QList<QStringList>& rows);

// The Reports dialog over parent: the values in and, when it closes with
// "Done", out; "Query" calls onQuery meanwhile. It shows "Please make a
// selection!" through the frontend. True when closed with "Done".
bool runReportsDialog(QWidget* parent, Frontend* frontend, ReportsValues& values,
                      const std::function<void(const ReportsValues& values)>& onQuery);
