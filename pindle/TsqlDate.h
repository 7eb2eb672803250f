#pragma once

#include <QString>

#include <optional>
#include <string_view>

namespace pindle {

// A date, optionally with a time of day, read from any of the written forms the
// registry meets: "M/D/YYYY", "MM/DD/YYYY" (also with '-' or a backslash for '/', as the
// date fields accept them), "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]",
// "M/D/YYYY h:mm[:ss] AM", "M/D/YYYY HH:MM[:SS]" (one digit minutes too) and SQL Server's style 100
// "Mon dd yyyy hh:miAM". Parsing works on raw bytes without allocating, because
// the TDATE collation parses both sides of every comparison of a sort.
struct TsqlDate {
    int year = 1900;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool hasTime = false; // a time of day was written (even midnight)

    static std::optional<TsqlDate> parse(std::string_view text);
    // Day 0 is 1900-01-01, SQL Server's base date for numbers read as dates.
    static TsqlDate fromDayNumber(long long days);

    long long dayNumber() const;
    long long secondNumber() const { return dayNumber() * 86400 + hour * 3600 + minute * 60 + second; }
    bool isMidnight() const { return hour == 0 && minute == 0 && second == 0; }

    // "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" when a time was written.
    QString iso() const;
    // "MM/DD/YYYY" (SQL Server style 101).
    QString us() const;
    // "Mon dd yyyy hh:miAM" (SQL Server style 100/0), day and hour right-aligned in two places.
    QString style100() const;
    // "YYYY-MM-DD HH:MM:SS" always (SQL Server style 120).
    QString odbc() const;
    // What ADO shows for a datetime on a US system: "MM/DD/YYYY", followed by
    // " h:mm:ss AM" when the time is not midnight.
    QString usDateTime() const;
};

} // namespace pindle
