#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>

class Frontend;
class QWidget;

// The modal runners of the report dialogs by dialog name ("reports",
// "subjects", "demographics"), in the form WidgetFrontend::registerDialog
// takes. The Reports dialog shows "Please make a selection!" through the
// frontend.
using ReportDialogRunner = std::function<bool(QWidget* parent, QVariantMap& values)>;
QMap<QString, ReportDialogRunner> ReportDialogRunners(Frontend* frontend);
