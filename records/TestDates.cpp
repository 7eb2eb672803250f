#include "records/TestDates.h"

#include "records/TextNumber.h"

#include <cmath>

namespace {

struct DateParts {
    int month = 0;
    int day = 0;
    int year = 0;
};

// Month in the first two characters, day in characters 4 and 5, year in the
// last four.
DateParts parseDate(const QString& text) {
    DateParts parts;
    parts.month = leadingInt(text.left(2));
    parts.day = leadingInt(text.mid(3, 2));
    parts.year = leadingInt(text.right(4));
    return parts;
}

QString trimTrailing(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

int sign(int value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

} // namespace

int CompareTestDates(const QString& a, const QString& b) {
    const QString first = trimTrailing(a);
    const QString second = trimTrailing(b);
    if (first.isEmpty())
        return -1;
    if (second.isEmpty())
        return 1;
    const DateParts x = parseDate(first);
    const DateParts y = parseDate(second);
    if (x.year != y.year)
        return sign(x.year - y.year);
    if (x.month != y.month)
        return sign(x.month - y.month);
    return sign(x.day - y.day);
}

int DayNumber(int year, int month, int day) {
    int years = 0;
    int months = 0;
    if (month > 2) {
        years = year - 70;
        months = month + 1;
    } else {
        years = year - 71;
        months = month + 13;
    }
    return day - 64 + static_cast<int>(std::trunc(365.25 * years)) +
           static_cast<int>(std::trunc(30.6 * months));
}

double AgeInYears(const QString& birth, const QString& date) {
    const QString from = trimTrailing(birth);
    const QString to = trimTrailing(date);
    if (from.isEmpty() || to.isEmpty())
        return 0.0;
    const DateParts b = parseDate(from);
    const DateParts d = parseDate(to);
    const int days = DayNumber(d.year - 1900, d.month, d.day) - DayNumber(b.year - 1900, b.month, b.day);
    double age = days * (1.0 / 365.25);
    if (age < 0.0)
        age += 100.0;
    return age;
}

int ageAtTest(const QString& birth, const QString& testDate) {
    if (birth.trimmed().isEmpty() || testDate.trimmed().isEmpty())
        return -1;
    return static_cast<int>(std::trunc(AgeInYears(birth, testDate)));
}
