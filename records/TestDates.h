#pragma once

#include <QString>

// Date functions on "MM/DD/YYYY" texts, shared by the audiogram views, the
// forms and the reports.

// 1 when a is later than b, -1 when earlier, 0 when equal. An empty a is
// earlier than anything; otherwise an empty b is earlier than a.
int CompareTestDates(const QString& a, const QString& b);

// A day count in which (70, 1, 1), i.e. 1 Jan 1970, is 0. year counts from 1900.
int DayNumber(int year, int month, int day);

// Age in years from birth to date; 0.0 when either is empty, +100 when negative.
double AgeInYears(const QString& birth, const QString& date);

// Whole years of age at a test, as the audiogram's header and the data form
// show it; -1 (shown empty) when either date is missing: a "0" would read as
// a baby.
int ageAtTest(const QString& birth, const QString& testDate);
