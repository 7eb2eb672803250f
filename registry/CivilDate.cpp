#include "registry/CivilDate.h"

#include <cstdio>

namespace registry {

// Days from civil and back (proleptic Gregorian calendar, any year).
int CivilDate::toDays(int year, int month, int day) {
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate CivilDate::fromDays(int days) {
    days += 719468;
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int doe = days - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    CivilDate d;
    d.day = doy - (153 * mp + 2) / 5 + 1;
    d.month = mp < 10 ? mp + 3 : mp - 9;
    d.year = yoe + era * 400 + (d.month <= 2);
    return d;
}

std::string CivilDate::iso(int days) {
    const CivilDate d = fromDays(days);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::string CivilDate::isoDateTime(int days, int hour, int minute) {
    const CivilDate d = fromDays(days);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00", d.year, d.month, d.day, hour, minute);
    return text;
}

std::string CivilDate::us(int days) {
    const CivilDate d = fromDays(days);
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.month, d.day, d.year);
    return text;
}

int CivilDate::monthsBetween(int from, int to) {
    const CivilDate a = fromDays(from);
    const CivilDate b = fromDays(to);
    return (b.year - a.year) * 12 + (b.month - a.month);
}

} // namespace registry
