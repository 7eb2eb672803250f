#pragma once

#include <QDate>
#include <QString>
#include <QTextStream>

// Conventions shared by the command lines of query and query-registry.
namespace cli {

// How every date option is written, for help texts and messages.
inline constexpr char kDateForms[] = "MM/DD/YYYY or YYYY-MM-DD";

// A date typed on the command line: MM/DD/YYYY (one-digit month and day
// allowed) or ISO 8601 YYYY-MM-DD. Invalid when it is neither or no real day.
QDate parseDate(const QString& text);

// Flushes a stream on standard output (or any file) down to the file
// descriptor. Empty when every byte was written, else why not (for example
// "No space left on device").
QString flushFailure(QTextStream& out);

} // namespace cli
