#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

#include "base/DialogValues.h"

#include <functional>

class Frontend;
class QWidget;

// The modal runners of the report result dialogs by dialog name ("subjects",
// "demographics", "inclusion"), in the form WidgetFrontend::registerDialog
// takes.
using ReportDialogRunner = std::function<bool(QWidget* parent, QVariantMap& values)>;
QMap<QString, ReportDialogRunner> ReportDialogRunners();

// The Reports dialog over parent: the values in and, when it closes with
// "Done", out; "Query" calls onQuery meanwhile. It shows "Please make a
// selection!" through the frontend. True when closed with "Done".
bool runReportsDialog(QWidget* parent, Frontend* frontend, ReportsValues& values,
                      const std::function<void(const ReportsValues& values)>& onQuery);
