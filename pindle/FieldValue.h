#pragma once

#include <QString>
#include <QVariant>

// Reading a column value the way ADO hands it to the program.
namespace pindle::fieldvalue {

enum class Status { Ok, Null, Mismatch, Overflow };

// Text of a value. Dates (QDate, QDateTime, or a date text in a column declared
// as a date) read as "MM/DD/YYYY", with " h:mm:ss AM" added when the time is not
// midnight. Trailing white space is trimmed and "01/01/1900" (the registry's
// placeholder for a missing date) reads as "".
Status toText(const QVariant& value, bool dateColumn, QString& out);
// Numbers: integers as they are, fractions rounded half to even, texts parsed.
Status toInt(const QVariant& value, int& out);
Status toFloat(const QVariant& value, float& out);

} // namespace pindle::fieldvalue
