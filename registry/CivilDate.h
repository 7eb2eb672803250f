#pragma once

#include <string>

namespace registry {

// Calendar dates as day numbers (days since 1970-01-01), for the demo data's
// arithmetic, written as the ISO texts the registry stores.
struct CivilDate {
    int year = 1970;
    int month = 1;
    int day = 1;

    static int toDays(int year, int month, int day);
    static CivilDate fromDays(int days);
    static std::string iso(int days);
    // "YYYY-MM-DD HH:MM:00"
    static std::string isoDateTime(int days, int hour, int minute);
    // "MM/DD/YYYY", as the program writes dates into the registry.
    static std::string us(int days);
    // Whole months from one day to another (as the registry's datediff counts).
    static int monthsBetween(int fromDays, int toDays);
};

} // namespace registry
