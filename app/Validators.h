#pragma once

#include <QString>

// Checks and conversions behind the typed fields of dialogs and forms. Pure text
// functions, so that the document logic and batch mode can use them as well.

// How many characters a typed field reads from its control; the rest is ignored.
inline constexpr int kNumberFieldChars = 9;
inline constexpr int kDateTimeFieldChars = 19;

// The empty values of the typed fields.
inline constexpr int kEmptyInt = -1;
inline constexpr float kEmptyFloat = -999.0f;

// The messages shown when a check fails.
inline constexpr char kInvalidNumericText[] = "Invalid characters in numeric field.";
inline constexpr char kInvalidDateText[] = "Error: Invalid Date - use MM/DD/YYYY or MM-DD-YYYY format.";
inline constexpr char kInvalidTimeText[] = "Error: Invalid Time - use HH:MM format.";

// True when every character is one of "0123456789-" (the empty text included).
bool IsIntegerText(const QString& text);
// True when every character is one of "0123456789.+-" (the empty text included).
bool IsDecimalText(const QString& text);
// True for the empty text and for month, day and year separated by '/', '-' or
// '\' with 1 <= month <= 12, 1 <= day <= 31 and 1900 <= year <= 2030. Parts
// after the third are ignored; the day is not checked against the month.
bool IsValidDateText(const QString& text);
// True for the empty text and for hour:minute on a twelve-hour clock
// (1 <= hour <= 12, 0 <= minute <= 59). Parts after the second are ignored.
bool IsValidTimeText(const QString& text);

// The date a typed date field means, as the registry is to store it: the
// month, day and year that IsValidDateText reads, written MM/DD/YYYY, so that
// "3-5-2026", "03\05\2026" and "3/5/2026 10:00" all reach every back end as
// "03/05/2026". The empty text stays empty; a text that fails the check is
// returned unchanged, for the registry to refuse.
QString storedDateText(const QString& typed);
// The time a typed time field means: the hour and minute that IsValidTimeText
// reads, written H:MM, with " AM" or " PM" when the text names one after the
// minute ("7:5" is "7:05", "12:00:99" is "12:00", "7:05pm" is "7:05 PM"). The
// empty text stays empty; a text that fails the check is returned unchanged.
QString storedTimeText(const QString& typed);

// The number at the start of the text, read as C's atoi does: blanks, an
// optional sign and digits, stopping at the first character that does not fit;
// 0 when there is no digit. Values beyond the int range are clamped.
int leadingIntValue(const QString& text);
// The decimal number at the start of the text, read as C's atof does for a
// text of digits, signs and points: "+3.25" is 3.25, "1.2.3" is 1.2, "-" is 0.
double leadingDecimalValue(const QString& text);
