#include "registry/CivilDate.h"

#include "pindle/CivilDays.h"

#include <cstdio>

namespace registry {

int CivilDate::toDays(int year, int month, int day) {
    return static_cast<int>(pindle::daysFromCivil(year, month, day));
}

CivilDate CivilDate::fromDays(int days) {
    const pindle::YearMonthDay d = pindle::civilFromDays(days);
    return {d.year, d.month, d.day};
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
